#pragma once
// Window conventions of the program. Every window is a Qt class named as the
// window (also its objectName), exists once, is loaded on first use through
// Form<T>() and unloaded (closed, then deleted) through UnloadForm. The
// registry below knows every loaded window and its kind; CloseAllForm,
// MouseBusy/MouseNormal and SetFormFont work on windows.

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

enum class FormKind {
    Main,     // MDImain
    Hidden,   // never shown: frmSocket and the like
    Work,     // children of the main window, closed before the next one opens
    Separate, // windows beside the main window (composers, settings, About, progress)
    Dialog,   // shown modally by the window that uses them
};

// Adds a loaded window to the registry under its objectName (set from the
// class name when empty) and marks it to be deleted when it closes.
void RegisterForm(QWidget* form, FormKind kind);
// The loaded window of that name, nullptr when it is not loaded.
QWidget* FindForm(const QString& name);
bool IsFormLoaded(const QString& name);
std::optional<FormKind> FormKindOf(const QWidget* form);
// Loaded windows in the order they were loaded.
QList<QWidget*> LoadedForms();
// Closes the window (its own close handling runs; it may refuse) and deletes
// it. True when it is unloaded. A window that refuses (a save that failed
// keeps it with what was typed) is brought forward and made the active one,
// so that nothing shown meanwhile stays over it.
bool UnloadForm(QWidget* form);

// The one instance of window class F, loaded (constructed and registered with
// F::kFormKind) when it is not loaded. F's constructor is its load.
template <class F> F* Form() {
    const QString name = QString::fromLatin1(F::staticMetaObject.className());
    if (auto* loaded = qobject_cast<F*>(FindForm(name))) return loaded;
    auto* form = new F();
    RegisterForm(form, F::kFormKind);
    return form;
}

template <class F> bool IsLoaded() {
    return qobject_cast<F*>(FindForm(QString::fromLatin1(F::staticMetaObject.className()))) != nullptr;
}

// Face "돋움" on the window and each widget in it; sizes and styles kept.
void SetFormFont(QWidget* window);

// all true: unloads every loaded window except MDImain and frmSocket (modal
// dialogs included: their exec returns). all false: unloads the work windows.
// A window that refuses to close stays loaded, in front. False when one
// stayed: what was to follow the close (another work window, hiding the main
// window) must not go over it.
bool CloseAllForm(bool all);

// Busy pointer, and the window's push buttons, menu actions, text boxes and
// picture buttons disabled (masked fields, combo boxes, grids and options
// stay usable). MouseNormal first processes pending events, then
// gives each of those controls back the enabled state it had before
// MouseBusy, then the pointer. Nested calls on one window count; only the
// outermost MouseNormal restores. MouseNormal without MouseBusy does nothing.
void MouseBusy(QWidget* window);
void MouseNormal(QWidget* window);
bool IsMouseBusy(const QWidget* window);
