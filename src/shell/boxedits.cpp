#include "shell/boxedits.h"

#include "shell/fieldinput.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyleHints>

#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The characters a box's own layout puts in, which a paste may bring along
// but typing never needs: a telephone box's dashes and blanks, a mask's
// separators ("-" of a date or a post code).
bool IsLayoutChar(const QLineEdit& edit, bool telephone, QChar c) {
    if (telephone) return c == u'-' || c == u' ';
    const QString inputMask = edit.inputMask();
    QStringView mask = inputMask;
    if (const qsizetype blank = mask.lastIndexOf(u';'); blank >= 0) mask = mask.left(blank);
    bool escaped = false;
    for (const QChar m : mask) {
        if (!escaped && m == u'\\') {
            escaped = true;
            continue;
        }
        const bool separator = escaped || !QStringView(u"AaNnXx90Dd#HhBb<>![]{}").contains(m);
        escaped = false;
        if (separator && m == c) return true;
    }
    return false;
}

// What the user does to the text of a box with its own handling of keys (a
// digit-only or telephone box, a masked box), beyond the keys the box
// judges itself: the pastes and the undo.
//
// Every paste (Ctrl+V, Shift+Insert, the right-click menu's 붙여넣기, a
// middle click where the platform pastes so, a drop) is typed into the box
// character by character, through the box's own key handling, where the
// caret stands: the box takes exactly what typing could have put there.
// The characters its layout puts in itself are passed over. When any other
// character would not have been taken, the paste is refused whole and the
// box keeps its text and selection.
//
// The undo is the box's own: the box's handling rewrites its text (a
// re-dash, a mask's part typed over), which empties the line edit's own
// history. One undo takes back one step whole: typing, from its first
// character (the selection it replaced included) to the last, a run of
// deletions, a paste or a cut. A step ends when the user does anything else
// (moves the caret, selects, leaves the box, works elsewhere). A text the
// program sets empties the history, as a new text of a box always did.
class BoxEdits : public QObject {
public:
    static BoxEdits& instance() {
        static BoxEdits* edits = new BoxEdits(qApp);
        return *edits;
    }

    // Takes Edit's pastes and undo over (or gives them back); Telephone: its
    // dashes and blanks are the layout's.
    void own(QLineEdit* edit, bool owned, bool telephone) {
        if (!owned) {
            if (m_boxes.remove(edit)) disconnect(edit, nullptr, this, nullptr);
            return;
        }
        if (!m_filtering) {
            m_filtering = true;
            qApp->installEventFilter(this); // ahead of every filter of the box itself
        }
        if (!m_boxes.contains(edit)) {
            connect(edit, &QLineEdit::textEdited, this, [this, edit] { m_edited = edit; });
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { changed(edit); });
            // Destroyed, the box is no line edit any more: it is only
            // compared, never looked into.
            connect(edit, &QObject::destroyed, this, [this, edit] {
                m_boxes.remove(edit);
                if (m_stepBox == edit) m_stepBox = nullptr;
                if (m_edited == edit) m_edited = nullptr;
            });
        }
        Box& box = m_boxes[edit];
        box.telephone = telephone;
        box.last = StateOf(edit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::ContextMenu:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            break;
        default:
            return false;
        }
        if (m_typing) return false; // a paste's own keys
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const auto it = edit ? m_boxes.find(edit) : m_boxes.end();
        if (it == m_boxes.end()) {
            // The user works elsewhere: the step of the box edited last ends.
            // The window system hands every key and click to a window first,
            // which passes it on to its widget: that is no other work.
            if (watched->isWidgetType() && event->type() != QEvent::FocusIn &&
                event->type() != QEvent::FocusOut && event->type() != QEvent::MouseButtonRelease)
                endStep();
            return false;
        }
        if (edit->isReadOnly()) return false;
        if (m_stepBox && m_stepBox != edit) endStep();
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto& key = *static_cast<QKeyEvent*>(event);
            if (key.matches(QKeySequence::Undo)) {
                undo(edit);
                return true;
            }
            if (key.matches(QKeySequence::Redo)) {
                redo(edit);
                return true;
            }
            if (key.matches(QKeySequence::Paste)) {
                paste(edit, ClipboardText(QClipboard::Clipboard));
                return true;
            }
            if (!IsModifierKey(key.key())) begin(edit, KindOf(key));
            return false;
        }
        case QEvent::InputMethod:
            if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) begin(edit, Kind::Typing);
            return false;
        case QEvent::MouseButtonRelease: {
            // A middle click pastes the selection where the platform has one.
            const QClipboard* clipboard = QGuiApplication::clipboard();
            if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton || !clipboard ||
                !clipboard->supportsSelection())
                return false;
            edit->deselect();
            paste(edit, ClipboardText(QClipboard::Selection));
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasText()) return false;
            if (drop->source() == edit) {
                // Within the box, a drag moves its own characters.
                begin(edit, Kind::Single);
                return false;
            }
            edit->setCursorPosition(edit->cursorPositionAt(drop->position().toPoint()));
            if (paste(edit, drop->mimeData()->text()))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        case QEvent::ContextMenu:
            if (edit->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
            close(edit);
            showMenu(edit, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default: // a click, the focus coming or going: the step ends
            close(edit);
            return false;
        }
    }

private:
    enum class Kind { None, Typing, Deleting, Single };

    // What a box shows: its text (a masked box's with its blanks), where its
    // selection starts and its caret stands, whether the user has edited it.
    struct State {
        QString text;
        int anchor = 0;
        int caret = 0;
        bool unmasked = false; // a stored text shown with the mask set aside
        bool modified = false;

        bool sameView(const State& o) const {
            return text == o.text && anchor == o.anchor && caret == o.caret && unmasked == o.unmasked;
        }
    };

    struct Box {
        bool telephone = false;
        QList<State> undone;    // the state before each step, the last step last
        QList<State> redone;    // the state each undo left, the last undo last
        Kind open = Kind::None; // the step typing or deleting may go on with
        State last;             // as the last change left it
    };

    explicit BoxEdits(QObject* parent) : QObject(parent) {}

    static bool IsModifierKey(int key) {
        switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        default:
            return false;
        }
    }

    static Kind KindOf(const QKeyEvent& key) {
        if (key.matches(QKeySequence::Cut)) return Kind::Single;
        if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return Kind::Deleting;
        for (const auto erase : {QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                                 QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
            if (key.matches(erase)) return Kind::Deleting;
        const QString text = key.text();
        if (!(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            !text.isEmpty() && text.at(0).isPrint())
            return Kind::Typing;
        return Kind::None;
    }

    static State StateOf(const QLineEdit* edit) {
        State s;
        s.unmasked = ShowsUnmaskedText(edit);
        s.text = edit->inputMask().isEmpty() ? edit->text() : edit->displayText();
        s.caret = edit->cursorPosition();
        s.anchor = s.caret;
        if (edit->hasSelectedText())
            s.anchor = edit->selectionStart() == s.caret ? edit->selectionEnd() : edit->selectionStart();
        s.modified = edit->isModified();
        return s;
    }

    // An input event reaches Edit: what it may change is a step of Kind.
    void begin(QLineEdit* edit, Kind kind) {
        m_stepBox = edit;
        m_before = StateOf(edit);
        m_kind = kind;
        m_taken = false;
        if (kind != Kind::Typing && kind != Kind::Deleting) m_boxes[edit].open = Kind::None;
    }

    // The user turns to something else: the open step of the box edited
    // last ends.
    void endStep() {
        if (m_stepBox) close(m_stepBox);
    }
    void close(QLineEdit* edit) {
        if (const auto it = m_boxes.find(edit); it != m_boxes.end()) it->open = Kind::None;
        if (m_stepBox == edit) m_stepBox = nullptr;
    }

    // Edit's text changed. The line edit tells the user's edits (typed,
    // deleted, pasted, rewritten by the box's rule while typed) just before;
    // the mask coming back for the user's first edit of a stored text shown
    // without it is the user's too. Any other change is the program's.
    void changed(QLineEdit* edit) {
        const bool told = std::exchange(m_edited, nullptr) == edit;
        if (m_restoring) return;
        Box& box = m_boxes[edit];
        const bool stepping = m_stepBox == edit;
        if (!told && !(stepping && m_before.unmasked && !ShowsUnmaskedText(edit))) {
            box.undone.clear();
            box.redone.clear();
            box.open = Kind::None;
        } else if (!stepping) {
            // An edit no input event announced: a step of its own.
            box.undone.append(box.last);
            box.redone.clear();
            box.open = Kind::None;
        } else if (!m_taken) {
            m_taken = true;
            const bool run = m_kind == Kind::Typing || m_kind == Kind::Deleting;
            if (!run || box.open != m_kind) {
                box.undone.append(m_before);
                box.redone.clear();
            }
            box.open = run ? m_kind : Kind::None;
        }
        box.last = StateOf(edit);
    }

    void show(QLineEdit* edit, const State& s) {
        const QScopedValueRollback restoring(m_restoring, true);
        // A stored text shown with the mask set aside is shown so again;
        // any other text takes the mask back.
        ShowInMask(edit, s.unmasked ? std::nullopt : std::optional<QString>(s.text), s.text);
        if (s.anchor != s.caret)
            edit->setSelection(s.anchor, s.caret - s.anchor);
        else
            edit->setCursorPosition(s.caret);
        edit->setModified(s.modified);
        m_boxes[edit].last = StateOf(edit);
    }

    void undo(QLineEdit* edit) { stepTo(edit, &Box::undone, &Box::redone); }
    void redo(QLineEdit* edit) { stepTo(edit, &Box::redone, &Box::undone); }

    // The state last kept in Edit's States shown again, the state shown
    // kept in its Other.
    void stepTo(QLineEdit* edit, QList<State> Box::*states, QList<State> Box::*other) {
        endStep();
        close(edit);
        Box& box = m_boxes[edit];
        if ((box.*states).isEmpty()) return;
        (box.*other).append(StateOf(edit));
        const State shown = (box.*states).takeLast();
        show(edit, shown);
    }

    // Text typed into Edit where its caret stands, or refused whole: true
    // when it was taken.
    bool paste(QLineEdit* edit, const QString& text) {
        const Box kept = m_boxes.value(edit);
        const State before = StateOf(edit);
        begin(edit, Kind::Single);
        bool taken = !text.isEmpty();
        {
            const QScopedValueRollback typing(m_typing, true);
            for (qsizetype i = 0; taken && i < text.size(); ++i) {
                const QChar c = text.at(i);
                if (IsLayoutChar(*edit, kept.telephone, c)) continue;
                const State was = StateOf(edit);
                const int code = c >= u'0' && c <= u'9' ? Qt::Key_0 + (c.unicode() - u'0') : Qt::Key_unknown;
                QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
                QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(edit, &press);
                QCoreApplication::sendEvent(edit, &release);
                taken = !StateOf(edit).sameView(was);
            }
        }
        if (!taken) {
            show(edit, before);
            m_boxes[edit] = kept;
        }
        endStep();
        return taken;
    }

    // The box's right-click menu: the entries of a text box's menu, in Qt's
    // words and order, each going through the box's own handling.
    void showMenu(QLineEdit* edit, const QPoint& at) {
        const Box& box = m_boxes[edit];
        auto* menu = new QMenu(edit);
        menu->setObjectName(u"qt_edit_menu"_s);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<QLineEdit> target(edit);
        const auto add = [&](const char* label, QKeySequence::StandardKey key, bool enabled,
                             std::function<void(QLineEdit*)> act) {
            QString text = QLineEdit::tr(label);
            if (key != QKeySequence::UnknownKey &&
                QGuiApplication::styleHints()->showShortcutsInContextMenus())
                text += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
            QAction* action = menu->addAction(text);
            action->setEnabled(enabled);
            connect(action, &QAction::triggered, this, [target, act = std::move(act)] {
                if (target) act(target);
            });
        };
        const bool selected = edit->hasSelectedText();
        add("&Undo", QKeySequence::Undo, !box.undone.isEmpty(), [this](QLineEdit* e) { undo(e); });
        add("&Redo", QKeySequence::Redo, !box.redone.isEmpty(), [this](QLineEdit* e) { redo(e); });
        menu->addSeparator();
        add("Cu&t", QKeySequence::Cut, selected && edit->echoMode() == QLineEdit::Normal,
            [this](QLineEdit* e) {
                begin(e, Kind::Single);
                e->cut();
                endStep();
            });
        add("&Copy", QKeySequence::Copy, selected && edit->echoMode() == QLineEdit::Normal,
            [](QLineEdit* e) { e->copy(); });
        add("&Paste", QKeySequence::Paste, !ClipboardText(QClipboard::Clipboard).isEmpty(),
            [this](QLineEdit* e) { paste(e, ClipboardText(QClipboard::Clipboard)); });
        add("Delete", QKeySequence::UnknownKey, selected, [this](QLineEdit* e) {
            begin(e, Kind::Single);
            e->del();
            endStep();
        });
        menu->addSeparator();
        add("Select All", QKeySequence::SelectAll,
            !edit->text().isEmpty() && edit->selectedText() != edit->text(),
            [](QLineEdit* e) { e->selectAll(); });
        menu->popup(at);
    }

    QHash<const QLineEdit*, Box> m_boxes; // the boxes taken over
    bool m_filtering = false;             // the application's events are watched
    // The box the last input event reached, while its changes may still
    // come: the state it had before, the kind of step, whether the step
    // was taken.
    QLineEdit* m_stepBox = nullptr;
    State m_before;
    Kind m_kind = Kind::None;
    bool m_taken = false;
    QLineEdit* m_edited = nullptr; // the box whose change the line edit just told as the user's
    bool m_restoring = false;      // an undo, a redo or a refused paste puts a state back
    bool m_typing = false;         // a paste's characters are being typed
};

} // namespace

QString ClipboardText(QClipboard::Mode mode) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(mode) : QString();
}

void OwnBoxEdits(QLineEdit* edit, bool owned, bool telephone) {
    if (edit) BoxEdits::instance().own(edit, owned, telephone);
}
