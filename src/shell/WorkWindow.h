#pragma once
// How the menus and the picture toolbars reach the windows, and what a work
// window does to the main window's start pane.
//
// Each subsystem registers its windows here by name: how to load the one
// instance (usually Form<F>()), its kind, and for a work window its effect on
// the start pane. A menu item or toolbar item is enabled exactly while the
// window it opens is registered.
//
// Work windows open maximised inside the main window, one at a time (the
// menus close the open work windows first); separate windows are top-level
// windows without a parent and stay open beside them.

#include "shell/windowprocs.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// What a work window does to the main window's start pane (pctMain) and its
// banner timer (Timer1) while it is open.
enum class StartPaneEffect {
    HidePaneStopBanner, // the work windows of the menus
    HidePaneOnly,       // frmSendSet: the banner keeps turning
    Untouched,          // the print windows, opened over the work window that called them
};

using WindowLoader = std::function<QWidget*()>;

// Registers (or replaces) the window called name. Only a Work window has a
// start-pane effect; for the other kinds it is Untouched whatever is given.
void RegisterWindow(const QString& name, FormKind kind, StartPaneEffect effect, WindowLoader load);
template <class F> void RegisterWindow(StartPaneEffect effect = StartPaneEffect::HidePaneStopBanner) {
    RegisterWindow(QString::fromLatin1(F::staticMetaObject.className()), F::kFormKind, effect,
                   [] { return static_cast<QWidget*>(Form<F>()); });
}
void UnregisterWindow(const QString& name);
bool IsWindowRegistered(const QString& name);
// The names of the registered windows of that kind, in alphabetical order.
QStringList RegisteredWindows(FormKind kind);

// Loads the window when it is not loaded and shows it without blocking: a
// work window maximised inside the main window and made the active one, any
// other window on its own; a window already open is brought forward and
// activated, with its start-pane effect applied again. nullptr when name is
// not registered or its loader gave nothing.
// The caller closes the work windows first where its action says so.
QWidget* ShowWindow(const QString& name);

// Makes a loaded window the one in front, as after a save that failed (its
// box closed): a registered window is shown as ShowWindow shows it, a work
// window over a start pane shown meanwhile and its main window made the
// active window; any other window is raised and activated.
void BringForward(QWidget* form);

// The windows of this subsystem that the menus open (the About window).
// Called by the main window's load; calling it again changes nothing.
void RegisterShellWindows();

// Announces every change of the registrations, so that menus and toolbars
// enable their items again.
class WindowCatalogue : public QObject {
    Q_OBJECT
public:
    static WindowCatalogue* Instance();

signals:
    void changed();
};

enum class WorkWindowEvent { Load, Unload };

// The procedure every work window calls: at its load (Load) and when its
// close has been accepted (Unload, from its closeEvent, not from its
// destructor, which runs only after the next window has loaded). It applies
// the window's registered start-pane effect to the main window: Load hides
// pctMain (and stops Timer1), Unload shows it (and starts Timer1). A window
// that is not a registered work window, or no main window, changes nothing.
void WorkWindow(QWidget* form, WorkWindowEvent event);
