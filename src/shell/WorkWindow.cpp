/*
 * Keeps a name-keyed catalogue of windows, each with its kind, start-pane effect and loader; every
 * registration and every removal that finds its name emits WindowCatalogue::changed, which menus
 * and toolbars use for their enabled states. ShowWindow calls the loader and, when the window is a
 * work window and the main window is loaded, puts it maximised in MDIClient, then calls WorkWindow
 * with Load; anything else is shown as its own window. WorkWindow applies the entry's start-pane
 * effect to the main window: Load hides pctMain and, for one effect, stops the banner timer, while
 * any other event undoes this.
 */
#include "shell/WorkWindow.h"

#include "shell/MDImain.h"
#include "shell/frmAbout.h"

#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

struct WindowEntry {
    FormKind kind;
    StartPaneEffect effect;
    WindowLoader load;
};

QHash<QString, WindowEntry>& Catalogue() {
    static QHash<QString, WindowEntry> catalogue;
    return catalogue;
}

MDImain* MainWindow() {
    return qobject_cast<MDImain*>(FindForm(u"MDImain"_s));
}

// Keeps the frame of a work window in step with the window: hidden when the
// window is hidden or closed, gone when the window is deleted.
class SubWindowFollower : public QObject {
public:
    // Parented to the form, so the follower is deleted with it; when the form is destroyed the
    // frame is deleted later as well.
    SubWindowFollower(QWidget* form, QMdiSubWindow* frame) : QObject(form), m_frame(frame) {
        form->installEventFilter(this);
        connect(form, &QObject::destroyed, frame, [frame] { frame->deleteLater(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* form = static_cast<QWidget*>(watched);
        // isHidden is true only when the form itself was hidden, not when its frame or an ancestor
        // hid it, so minimising or hiding the frame does not feed back here.
        if (event->type() == QEvent::Hide && form->isHidden() && m_frame) m_frame->hide();
        return false;
    }

private:
    // A QPointer becomes null if the frame is deleted first, as WA_DeleteOnClose can do, so the
    // filter never touches a deleted frame.
    QPointer<QMdiSubWindow> m_frame;
};

void ShowAsWork(QWidget* form, MDImain* main) {
    // A form already held in a sub-window keeps its frame; only a first showing adds one.
    auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!frame) {
        frame = main->MDIClient->addSubWindow(form);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        new SubWindowFollower(form, frame);
    }
    form->show();
    frame->showMaximized();
    main->MDIClient->setActiveSubWindow(frame);
}

void ShowOnItsOwn(QWidget* form) {
    // A minimised window is restored rather than only shown, so it really comes into sight.
    if (form->isMinimized())
        form->showNormal();
    else
        form->show();
    form->raise();
    form->activateWindow();
}

} // namespace

WindowCatalogue* WindowCatalogue::Instance() {
    static WindowCatalogue instance;
    return &instance;
}

void RegisterWindow(const QString& name, FormKind kind, StartPaneEffect effect, WindowLoader load) {
    // Only work windows act on the start pane, so any other kind is stored as Untouched.
    if (kind != FormKind::Work) effect = StartPaneEffect::Untouched;
    // A name already present is replaced, and changed is emitted all the same.
    Catalogue().insert(name, WindowEntry{kind, effect, std::move(load)});
    emit WindowCatalogue::Instance()->changed();
}

void UnregisterWindow(const QString& name) {
    // changed is emitted only when an entry was really removed.
    if (Catalogue().remove(name)) emit WindowCatalogue::Instance()->changed();
}

bool IsWindowRegistered(const QString& name) {
    return Catalogue().contains(name);
}

QStringList RegisteredWindows(FormKind kind) {
    QStringList names;
    for (auto it = Catalogue().cbegin(); it != Catalogue().cend(); ++it)
        if (it->kind == kind) names << it.key();
    // Sorted, so the list does not depend on the hash's order.
    names.sort();
    return names;
}

QWidget* ShowWindow(const QString& name) {
    const auto it = Catalogue().constFind(name);
    if (it == Catalogue().cend() || !it->load) return nullptr;
    // The kind is read before load() runs, and the iterator is not used after that call.
    const FormKind kind = it->kind;
    QWidget* form = it->load();
    if (!form) return nullptr;
    MDImain* main = MainWindow();
    if (kind == FormKind::Work && main) {
        ShowAsWork(form, main);
        // A window brought forward again is not left under a start pane that
        // was shown meanwhile (the main window's close request shows it).
        WorkWindow(form, WorkWindowEvent::Load);
    } else {
        ShowOnItsOwn(form);
    }
    return form;
}

void BringForward(QWidget* form) {
    if (!form) return;
    const auto it = Catalogue().constFind(form->objectName());
    MDImain* main = MainWindow();
    // A form not in the catalogue, or not the instance FindForm returns for its name, is shown on
    // its own without going through the catalogue.
    if (it == Catalogue().cend() || FindForm(form->objectName()) != form) {
        ShowOnItsOwn(form);
        return;
    }
    ShowWindow(form->objectName());
    if (it->kind == FormKind::Work && main) {
        // The main window is raised too, since a work window is seen only inside its work area.
        main->raise();
        main->activateWindow();
    }
}

void RegisterShellWindows() {
    // The check stops a second registration, which would replace the entry and emit changed again.
    if (!IsWindowRegistered(u"frmAbout"_s)) RegisterWindow<frmAbout>();
}

void WorkWindow(QWidget* form, WorkWindowEvent event) {
    if (!form) return;
    const auto it = Catalogue().constFind(form->objectName());
    // Only registered work windows affect the start pane; anything else returns here.
    if (it == Catalogue().cend() || it->kind != FormKind::Work) return;
    MDImain* main = MainWindow();
    if (!main) return;
    const bool load = event == WorkWindowEvent::Load;
    switch (it->effect) {
    case StartPaneEffect::HidePaneStopBanner:
        // For example, with HidePaneStopBanner a Load stops Timer1 and hides pctMain, and any
        // other event starts Timer1 again and shows pctMain.
        if (load)
            main->Timer1->stop();
        else
            main->Timer1->start();
        // Falls through so that this effect changes the pane exactly as HidePaneOnly does.
        [[fallthrough]];
    case StartPaneEffect::HidePaneOnly:
        main->pctMain->setVisible(!load);
        break;
    case StartPaneEffect::Untouched:
        break;
    }
}
