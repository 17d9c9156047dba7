#include "shell/windowprocs.h"

#include "platform/units.h"
#include "shell/PictureButton.h"
#include "shell/WorkWindow.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

struct FormEntry {
    QPointer<QWidget> form;
    FormKind kind;
    bool unloaded = false; // closed through UnloadForm, deletion pending
};

QList<FormEntry>& Registry() {
    static QList<FormEntry> registry;
    return registry;
}

// A window whose close was accepted is loaded no longer, even before the
// event loop (or the exec that showed it) deletes it: UnloadForm marks it,
// and a close by the user hides it and drops its delete-on-close mark as the
// deletion is scheduled. A dialog in exec has no such mark but is visible.
bool IsLive(const FormEntry& entry) {
    return entry.form && !entry.unloaded &&
           (entry.form->testAttribute(Qt::WA_DeleteOnClose) || entry.form->isVisible());
}

FormEntry* EntryOf(const QWidget* form) {
    for (FormEntry& entry : Registry())
        if (entry.form == form && IsLive(entry)) return &entry;
    return nullptr;
}

} // namespace

void RegisterForm(QWidget* form, FormKind kind) {
    if (!form) return;
    if (form->objectName().isEmpty())
        form->setObjectName(QString::fromLatin1(form->metaObject()->className()));
    form->setAttribute(Qt::WA_DeleteOnClose);
    auto& registry = Registry();
    registry.removeIf([](const FormEntry& entry) { return !entry.form; });
    for (FormEntry& entry : registry) {
        if (entry.form == form) {
            entry.kind = kind;
            return;
        }
    }
    registry.append(FormEntry{form, kind});
    QObject::connect(form, &QObject::destroyed, [form] {
        Registry().removeIf([form](const FormEntry& entry) { return entry.form == form || !entry.form; });
    });
}

QWidget* FindForm(const QString& name) {
    for (const FormEntry& entry : Registry())
        if (IsLive(entry) && entry.form->objectName() == name) return entry.form;
    return nullptr;
}

bool IsFormLoaded(const QString& name) {
    return FindForm(name) != nullptr;
}

std::optional<FormKind> FormKindOf(const QWidget* form) {
    if (const FormEntry* entry = EntryOf(form)) return entry->kind;
    return std::nullopt;
}

QList<QWidget*> LoadedForms() {
    QList<QWidget*> forms;
    for (const FormEntry& entry : Registry())
        if (IsLive(entry)) forms.append(entry.form);
    return forms;
}

bool UnloadForm(QWidget* form) {
    if (!form) return false;
    if (!EntryOf(form)) {
        // Not registered: close it all the same, deleting it once closed.
        form->setAttribute(Qt::WA_DeleteOnClose);
        return form->close();
    }
    QPointer<QWidget> guard(form);
    if (!form->close()) {
        if (guard && guard->isVisible()) BringForward(guard);
        return false;
    }
    // The close handling may have changed the registry: look the entry up again.
    for (FormEntry& entry : Registry())
        if (guard && entry.form == guard) entry.unloaded = true;
    return true;
}

void SetFormFont(QWidget* window) {
    if (!window) return;
    InstallFontSubstitutes();
    const QString face = u"돋움"_s;
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        QFont font = widget->font();
        font.setFamilies({face});
        widget->setFont(font);
    }
    QFont font = window->font();
    font.setFamilies({face});
    window->setFont(font);
}

bool CloseAllForm(bool all) {
    bool closed = true;
    QList<FormEntry> snapshot;
    for (const FormEntry& entry : Registry())
        if (IsLive(entry)) snapshot.append(entry);
    for (const FormEntry& entry : snapshot) {
        if (!entry.form) continue; // closed by an earlier one
        const QString name = entry.form->objectName();
        if (name == "MDImain"_L1 || name == "frmSocket"_L1) continue;
        if (!all && entry.kind != FormKind::Work) continue;
        if (!UnloadForm(entry.form)) closed = false; // a window that refuses stays
    }
    return closed;
}

namespace {

struct BusyState {
    int depth = 0;
    QList<QPair<QPointer<QObject>, bool>> saved; // control, enabled before
    QMetaObject::Connection destroyed;
};

QHash<const QWidget*, BusyState>& BusyWindows() {
    static QHash<const QWidget*, BusyState> busy;
    return busy;
}

// A text box of its own, not the text part of a combo box, spin box or grid
// editor, nor a masked field (a time field), which is a control of another kind.
bool IsTextBox(const QWidget* widget, const QWidget* window) {
    if (!qobject_cast<const QLineEdit*>(widget) && !qobject_cast<const QTextEdit*>(widget) &&
        !qobject_cast<const QPlainTextEdit*>(widget))
        return false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget); edit && !edit->inputMask().isEmpty())
        return false;
    for (const QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return false;
    return true;
}

} // namespace

void MouseBusy(QWidget* window) {
    if (!window) return;
    auto& busy = BusyWindows();
    if (auto it = busy.find(window); it != busy.end()) {
        ++it->depth;
        return;
    }
    BusyState state;
    state.depth = 1;
    auto keep = [&state](QObject* control, bool enabled) { state.saved.append({control, enabled}); };
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (qobject_cast<QPushButton*>(widget) || qobject_cast<PictureButton*>(widget) ||
            IsTextBox(widget, window)) {
            keep(widget, widget->isEnabled());
            widget->setEnabled(false);
        }
    }
    const auto actions = window->findChildren<QAction*>();
    for (QAction* action : actions) {
        keep(action, action->isEnabled());
        action->setEnabled(false);
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A window unloaded while busy gives the pointer back.
    state.destroyed = QObject::connect(window, &QObject::destroyed, [window] {
        if (BusyWindows().remove(window)) QGuiApplication::restoreOverrideCursor();
    });
    busy.insert(window, std::move(state));
}

void MouseNormal(QWidget* window) {
    auto& busy = BusyWindows();
    auto it = busy.find(window);
    if (!window || it == busy.end()) return;
    if (it->depth > 1) {
        --it->depth;
        return;
    }
    // Pending events run while the controls are still disabled; an action
    // started from them may make the window busy again.
    QCoreApplication::processEvents();
    it = busy.find(window);
    if (it == busy.end()) return; // unloaded meanwhile
    if (it->depth > 1) {
        --it->depth;
        return;
    }
    BusyState state = std::move(*it);
    busy.erase(it);
    QObject::disconnect(state.destroyed);
    for (const auto& [control, enabled] : state.saved) {
        if (auto* widget = qobject_cast<QWidget*>(control))
            widget->setEnabled(enabled);
        else if (auto* action = qobject_cast<QAction*>(control))
            action->setEnabled(enabled);
    }
    QGuiApplication::restoreOverrideCursor();
}

bool IsMouseBusy(const QWidget* window) {
    return BusyWindows().contains(window);
}
