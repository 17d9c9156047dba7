#include "shell/fieldinput.h"

#include "platform/inputmode.h"
#include "shell/boxedits.h"
#include "shell/maskvalue.h"
#include "shell/telephone.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSet>
#include <QTimer>
#include <QValidator>

using namespace Qt::Literals::StringLiterals;

namespace {

void SetBackground(QWidget* field, const QColor& color) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, color);
    if (qobject_cast<QComboBox*>(field))
        palette.setColor(QPalette::Button, color); // a list-only combo paints its face with it
    field->setPalette(palette);
}

QLineEdit* TextOf(QWidget* field) {
    if (auto* edit = qobject_cast<QLineEdit*>(field)) return edit;
    if (auto* combo = qobject_cast<QComboBox*>(field)) return combo->lineEdit();
    return nullptr;
}

// A masked box that shows nothing but its mask: its display text, its blank
// character read as "_", is a mask's placeholder. The mask names its blank
// after a ";" at its end, unless the blank is a space.
bool ShowsOnlyItsMask(const QLineEdit& edit) {
    const QString mask = edit.inputMask();
    const bool named = mask.size() >= 2 && mask.at(mask.size() - 2) == u';';
    QString shown = edit.displayText();
    shown.replace(named ? mask.back() : QChar(u' '), u'_');
    return IsMaskPlaceholder(shown);
}

// Whether the user has changed the text of a bound box since the program
// last set it (a widget without a text box: always).
bool TypedInto(QWidget* field) {
    if (QLineEdit* edit = TextOf(field)) return edit->isModified();
    return true;
}

bool IsDigitText(QStringView text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A text box's one validator. Telephone fields: every change, typed or set
// by code, leaves a number of digits, dashes and blanks re-dashed; a number
// in a form of its own stays as written. The caret stays after the digits it
// stood after (TelephoneCaret), so a digit typed, deleted or pasted in the
// middle stays in its place; a text set by code ends with the caret at the
// end. The line edit runs this on each change before it reports the text, so
// its listeners see only the dashed form. A length limit answers Invalid,
// which the line edit enforces on typed input only.
class FieldValidator : public QValidator {
public:
    FieldValidator(QString (*format)(const QString&), int maxLength, QObject* parent)
        : QValidator(parent), m_format(format), m_maxLength(maxLength) {}

    State validate(QString& input, int& pos) const override {
        if (m_format && TakesTelephoneLayout(input)) {
            const QString laidOut = LayOutTelephone(input, m_format);
            pos = TelephoneCaret(input, pos, laidOut);
            input = laidOut;
        }
        if (m_maxLength > 0 && input.size() > m_maxLength) return Invalid;
        return Acceptable;
    }

private:
    QString (*m_format)(const QString&);
    int m_maxLength;
};

// Masked boxes showing a stored text their mask cannot take. The mask is
// set aside while the text shows and comes back at the first edit, or when
// anything sets another text (the post-code lookup, a clear, a new load).
class UnmaskedText : public QObject {
public:
    static UnmaskedText& instance() {
        static UnmaskedText* shown = new UnmaskedText(qApp);
        return *shown;
    }

    bool holds(const QLineEdit* box) const { return m_held.contains(box); }

    void show(QLineEdit* box, const QString& text) {
        if (!m_watched.contains(box)) {
            m_watched.insert(box);
            box->installEventFilter(this);
            connect(box, &QLineEdit::textChanged, this,
                    [this, box](const QString& now) { changed(box, now); });
            connect(box, &QObject::destroyed, this, [this, box] {
                m_watched.remove(box);
                m_held.remove(box);
            });
        }
        const QScopedValueRollback busy(m_busy, true);
        // Shown again over a shown text, the box keeps the mask it had first.
        if (const auto it = m_held.find(box); it != m_held.end())
            it->text = text;
        else
            m_held.insert(box, {box->inputMask(), text});
        box->setInputMask(QString());
        box->setText(text);
        // A text longer than the box shows its start.
        box->setCursorPosition(0);
    }

    // The mask back on Box, holding Text.
    void restore(QLineEdit* box, const QString& text) {
        const auto it = m_held.constFind(box);
        if (it == m_held.cend()) return;
        const QScopedValueRollback busy(m_busy, true);
        const QString mask = it->mask;
        m_held.erase(it);
        box->setInputMask(mask);
        box->setText(text);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box || !holds(box) || box->isReadOnly()) return false;
        bool edits = false;
        if (event->type() == QEvent::KeyPress) {
            edits = IsEditingKey(*static_cast<QKeyEvent*>(event));
        } else if (event->type() == QEvent::InputMethod) {
            const auto* im = static_cast<QInputMethodEvent*>(event);
            edits = !im->commitString().isEmpty() || !im->preeditString().isEmpty();
        }
        if (edits) {
            // The user's edit lands in the empty mask, at its first position,
            // as in a box that was empty: the stored text does not fit the
            // mask, so no part of it could be kept under it.
            restore(box, QString());
            box->setCursorPosition(0);
        }
        return false; // the box takes the event
    }

private:
    // A box showing a stored text: the mask set aside, the text shown.
    struct Held {
        QString mask;
        QString text;
    };

    explicit UnmaskedText(QObject* parent) : QObject(parent) {}

    static bool IsEditingKey(const QKeyEvent& key) {
        if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return true;
        for (const auto edit :
             {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
              QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
              QKeySequence::DeleteCompleteLine})
            if (key.matches(edit)) return true;
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString text = key.text();
        return !text.isEmpty() && text.at(0).isPrint();
    }

    // Another text set by the program while the stored one shows: the mask
    // takes it. (A paste is typed in, its first key an edit.)
    void changed(QLineEdit* box, const QString& now) {
        const auto it = m_held.constFind(box);
        if (m_busy || it == m_held.cend() || now == it->text) return;
        restore(box, now);
    }

    QHash<const QLineEdit*, Held> m_held; // the boxes showing a stored text
    QSet<const QLineEdit*> m_watched;     // the boxes whose edits are watched
    bool m_busy = false;
};

// One object filters the events of every bound field.
class FieldBinder : public QObject {
public:
    static FieldBinder& instance() {
        static FieldBinder* binder = new FieldBinder(qApp);
        return *binder;
    }

    void bind(QWidget* field, FieldFlags flags, FieldOptions options) {
        if (!m_fields.contains(field))
            connect(field, &QObject::destroyed, this, [this, field] { m_fields.remove(field); });
        // A field bound again keeps whether it holds the focus.
        BoundField& bound = m_fields[field];
        bound.flags = flags;
        bound.onEnter = std::move(options.onEnter);
        field->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        if (flags & FieldFlag::DigitsOnly) SetInputMode(field, InputMode::Off);
        // The application gives a widget that takes the focus by the wheel
        // the focus before the wheel reaches it: such a combo would always
        // hold the focus when its wheel is looked at.
        if (auto* combo = qobject_cast<QComboBox*>(field);
            combo && (flags & FieldFlag::FocusedWheel) && combo->focusPolicy() == Qt::WheelFocus)
            combo->setFocusPolicy(Qt::StrongFocus);
        if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            // A box with its own handling of keys takes its pastes and its
            // undo through that handling.
            const FieldFlags own = FieldFlag::DigitsOnly | FieldFlag::MobileNumber | FieldFlag::TelNumber;
            OwnBoxEdits(edit, (flags & own) || !edit->inputMask().isEmpty() || ShowsUnmaskedText(edit),
                        flags & (FieldFlag::MobileNumber | FieldFlag::TelNumber));
            if (auto* old = dynamic_cast<const FieldValidator*>(edit->validator())) {
                edit->setValidator(nullptr);
                delete old;
            }
            QString (*format)(const QString&) = nullptr;
            if (flags & (FieldFlag::MobileNumber | FieldFlag::TelNumber)) {
                format = options.format                      ? options.format
                         : (flags & FieldFlag::MobileNumber) ? &FormatHandPhone
                                                             : &FormatTelNo;
            }
            bound.format = format;
            if (format && !bound.editsMarked) {
                // A re-dash while the user types sets the text anew, which
                // the line edit takes for a text set by the program: the box
                // would no longer count as typed into (isModified). Every
                // edit of the user marks it again.
                bound.editsMarked = true;
                connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setModified(true); });
            }
            if (format || options.maxLength > 0) {
                edit->setValidator(new FieldValidator(format, options.maxLength, edit));
                const QString text = edit->text();
                edit->setText(QString()); // run the new rule over the text it holds
                edit->setText(text);
            }
        }
        if (!m_focusHooked) {
            m_focusHooked = true;
            connect(qApp, &QApplication::focusChanged, this, &FieldBinder::focusChanged);
        }
    }

    FieldFlags flags(const QWidget* field) const {
        const auto it = m_fields.constFind(field);
        return it == m_fields.cend() ? FieldFlags() : it->flags;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* field = boundField(watched);
        if (!field) return false;
        BoundField& bound = m_fields[field];
        const FieldFlags flags = bound.flags;
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::PopupFocusReason) break;
            // Another window taking or giving back the activation is no
            // change of field; a window's first activation enters its field.
            const bool activation = reason == Qt::ActiveWindowFocusReason;
            if (event->type() == QEvent::FocusOut) {
                if (activation) break;
                bound.entered = false;
                bound.mouseEntered = false;
                if (flags & FieldFlag::FocusColours) uncolour(field);
            } else {
                if (activation && bound.entered) break;
                bound.entered = true;
                bound.mouseEntered = reason == Qt::MouseFocusReason;
                m_entering = field; // completed in focusChanged, after the field's own handling
            }
            break;
        }
        case QEvent::MouseButtonPress: {
            // A click into a masked box: the box's own handling would put the
            // caret under the pointer, where typing lands in the middle of
            // the mask or nowhere. An unfilled mask takes the caret at its
            // first position; a filled one entered by this click keeps the
            // selection of the whole text its focus made.
            auto* edit = qobject_cast<QLineEdit*>(field);
            if (!edit || edit->inputMask().isEmpty() || watched != field ||
                static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                break;
            const bool entered = bound.mouseEntered;
            bound.mouseEntered = false;
            if (!edit->hasFocus()) break;
            if (ShowsOnlyItsMask(*edit)) {
                edit->setCursorPosition(0);
                return true;
            }
            if (entered && (flags & FieldFlag::FocusColours)) {
                bound.heldPress = static_cast<QMouseEvent*>(event)->position().toPoint();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonDblClick: {
            // A telephone box's dashes are its own: to the user the number
            // is one word, which a double click selects whole. The button
            // held after it changes nothing of that.
            auto* edit = qobject_cast<QLineEdit*>(field);
            if (!edit || watched != field || !bound.format ||
                static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                break;
            edit->selectAll();
            bound.wholeSelected = true;
            return true;
        }
        case QEvent::MouseMove: {
            if (bound.wholeSelected && watched == field) return true;
            // A drag from the click that entered a filled masked box: the
            // selection runs from where the button went down, as the box
            // would have made it had it seen the press.
            auto* edit = qobject_cast<QLineEdit*>(field);
            if (!edit || watched != field || !bound.heldPress) break;
            if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)
                edit->setCursorPosition(edit->cursorPositionAt(*bound.heldPress));
            bound.heldPress.reset();
            break;
        }
        case QEvent::MouseButtonRelease:
            if (watched == field) {
                bound.heldPress.reset();
                bound.wholeSelected = false;
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // A paste into a bound text box never gets here: it is typed in
            // (BoxEdits).
            if ((flags & FieldFlag::DigitsOnly) && !NumberKeyOnly(*key)) return true;
            if (key->key() == Qt::Key_Delete && !(key->modifiers() & ~Qt::KeypadModifier) &&
                stepsOverSeparator(field, bound.format))
                return true;
            if (flags & FieldFlag::EnterMoves) {
                const int code = key->key();
                const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
                if (enter || code == Qt::Key_Escape) {
                    QPointer<QWidget> guard(field);
                    if (enter) {
                        const std::function<void()> action = bound.onEnter; // it may rebind the field
                        if (action) action();
                    }
                    if (guard) EnterToTab(guard, code);
                    return true;
                }
            }
            break;
        }
        case QEvent::Wheel:
            // An unfocused combo leaves the wheel to the page under it. The
            // event goes on to the parents only while it is not accepted.
            if ((flags & FieldFlag::FocusedWheel) && qobject_cast<QComboBox*>(field) && !field->hasFocus()) {
                event->ignore();
                return true;
            }
            break;
        case QEvent::InputMethod:
            if (flags & FieldFlag::DigitsOnly) {
                auto* im = static_cast<QInputMethodEvent*>(event);
                if (!IsDigitText(im->commitString()) || !im->preeditString().isEmpty()) return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // What the binder keeps of one bound field.
    struct BoundField {
        FieldFlags flags;
        QString (*format)(const QString&) = nullptr; // a telephone box's layout
        bool editsMarked = false;                    // user edits mark the box as typed into
        std::function<void()> onEnter;               // the field's own Enter action, if any
        bool entered = false;                        // the field has entered and not left since
        bool mouseEntered = false;                   // it entered by a click not yet handled
        std::optional<QPoint> heldPress;             // where that click, kept from the box, went down
        bool wholeSelected = false;                  // a double click selected it whole, the button held
    };

    explicit FieldBinder(QObject* parent) : QObject(parent) {}

    // Delete before a dash or blank of a laid-out number: the layout would
    // put it back at once, the caret before it, so that Delete could never
    // get past it. The caret steps over it instead, as Backspace steps back
    // over one (the layout's caret rule), and the next Delete takes the digit.
    static bool stepsOverSeparator(QWidget* field, QString (*format)(const QString&)) {
        auto* edit = qobject_cast<QLineEdit*>(field);
        if (!format || !edit || edit->isReadOnly() || edit->hasSelectedText()) return false;
        const QString text = edit->text();
        const int at = edit->cursorPosition();
        if (at >= text.size() || (text.at(at) != u'-' && text.at(at) != u' ')) return false;
        if (LayOutTelephone(QString(text).remove(at, 1), format) != text) return false;
        edit->setCursorPosition(at + 1);
        return true;
    }

    // The bound field an object belongs to: itself, or the combo box whose
    // text box it is.
    QWidget* boundField(QObject* object) const {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget) return nullptr;
        if (m_fields.contains(widget)) return widget;
        if (auto* combo = qobject_cast<QComboBox*>(widget->parentWidget());
            combo && combo->lineEdit() == widget && m_fields.contains(combo))
            return combo;
        return nullptr;
    }

    // A field shows the focus colour only while it is its window's focus
    // field. A dialog (a message box, a lookup) takes the focus without the
    // field's knowing, and the window may give it back to another field.
    void colour(QWidget* field) {
        TxtFocusIn(field);
        if (!m_coloured.contains(field)) m_coloured.append(field);
    }
    void uncolour(QWidget* field) {
        TxtFocusOut(field);
        m_coloured.removeAll(field);
    }
    static bool holdsFocus(QWidget* field) {
        QWidget* focus = field->window()->focusWidget();
        return focus && (focus == field || field->isAncestorOf(focus));
    }
    void dropStaleColours() {
        const QList<QPointer<QWidget>> coloured = m_coloured;
        for (const QPointer<QWidget>& field : coloured) {
            if (!field) {
                m_coloured.removeAll(field);
            } else if (!holdsFocus(field)) {
                if (const auto it = m_fields.find(field.data()); it != m_fields.end()) it->entered = false;
                uncolour(field);
            }
        }
    }

    void focusChanged(QWidget*, QWidget* now) {
        dropStaleColours();
        QWidget* field = boundField(now);
        if (!field || field != m_entering) return;
        m_entering = nullptr;
        const FieldFlags flags = this->flags(field);
        if (flags & FieldFlag::FocusColours) colour(field);
        if (!(flags & FieldFlag::DigitsOnly)) {
            if (flags & FieldFlag::Hangul)
                HangulOn(field);
            else if (flags & FieldFlag::Latin)
                HangulOff(field);
        }
    }

    QHash<const QWidget*, BoundField> m_fields; // every bound field, dropped when destroyed
    QPointer<QWidget> m_entering;
    QList<QPointer<QWidget>> m_coloured;
    bool m_focusHooked = false;
};

// Runs each bound field's leave check once the focus has left it.
class LeaveChecker : public QObject {
public:
    static LeaveChecker& instance() {
        static LeaveChecker* checker = new LeaveChecker(qApp);
        return *checker;
    }

    void bind(QWidget* field, LeaveCheck check) {
        if (!m_checks.contains(field)) {
            field->installEventFilter(this);
            connect(field, &QObject::destroyed, this, [this, field] {
                m_checks.remove(field);
                m_queued.remove(field);
            });
        }
        m_checks.insert(field, std::move(check));
    }

    // The check of Field when it applies now; true when there is none or it
    // passed.
    bool run(QWidget* field) {
        const auto it = m_checks.constFind(field);
        if (it == m_checks.cend() || !field->isEnabled() || !field->isVisible() ||
            !field->window()->isVisible())
            return true;
        const LeaveCheck check = *it; // the check may rebind the field
        return check();
    }

    bool isBound(QWidget* field) const { return m_checks.contains(field); }

    QWidget* firstRefusedTypedBox(QWidget* window) {
        // Every widget of a window sits in its focus chain, in tab order,
        // hidden pages included. A box hidden itself (a slot of no field) is
        // not in use.
        QList<QPointer<QWidget>> boxes;
        QWidget* top = window->window();
        QWidget* w = top;
        do {
            if (m_checks.contains(w) && window->isAncestorOf(w) && !w->isHidden() && TypedInto(w))
                boxes.append(w);
            w = w->nextInFocusChain();
        } while (w && w != top);
        for (const QPointer<QWidget>& box : std::as_const(boxes)) {
            if (!box) continue; // a check before it rebuilt the window's boxes
            const auto it = m_checks.constFind(box);
            if (it == m_checks.cend()) continue;
            const LeaveCheck check = *it; // the check may rebind the box
            if (!check()) return box;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusOut) return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking the activation, or a pop-up, is no leaving.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        auto* field = static_cast<QWidget*>(watched);
        if (m_queued.contains(field)) return false;
        m_queued.insert(field);
        QTimer::singleShot(0, field, [this, field] {
            m_queued.remove(field);
            if (!field->hasFocus()) run(field);
        });
        return false;
    }

private:
    explicit LeaveChecker(QObject* parent) : QObject(parent) {}

    QHash<QWidget*, LeaveCheck> m_checks;
    QSet<QWidget*> m_queued;
};

} // namespace

void BindLeaveCheck(QWidget* field, LeaveCheck check) {
    if (field && check) LeaveChecker::instance().bind(field, std::move(check));
}

bool PassLeaveCheck(QWidget* window) {
    if (!window) return true;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus)) return true;
    // A combo box's text box reports the focus for its combo.
    if (!LeaveChecker::instance().isBound(focus) && focus->parentWidget() &&
        qobject_cast<QComboBox*>(focus->parentWidget()))
        focus = focus->parentWidget();
    return LeaveChecker::instance().run(focus);
}

QWidget* FirstRefusedTypedBox(QWidget* window) {
    return window ? LeaveChecker::instance().firstRefusedTypedBox(window) : nullptr;
}

void TxtFocusIn(QWidget* field) {
    if (!field) return;
    SetBackground(field, QColor(223, 223, 221));
    if (QLineEdit* edit = TextOf(field)) edit->setSelection(0, int(edit->text().size()));
}

void TxtFocusOut(QWidget* field) {
    if (field) SetBackground(field, QColor(255, 255, 255));
}

void HangulOn(QWidget* field) {
    SetInputMode(field, InputMode::Hangul);
}

void HangulOff(QWidget* field) {
    SetInputMode(field, InputMode::Latin);
}

bool EnterToTab(QWidget* field, int key) {
    if (!field) return false;
    Qt::Key move;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        move = Qt::Key_Tab;
    else if (key == Qt::Key_Escape)
        move = Qt::Key_Backtab;
    else
        return false;
    // The Tab goes to the field's container, whose tab handling moves the
    // focus along the window's chain (a date box would move between its own
    // sections instead).
    QWidget* target = field->parentWidget() ? field->parentWidget() : field;
    QKeyEvent tab(QEvent::KeyPress, move, move == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(target, &tab);
    return true;
}

bool NumberKeyOnly(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Escape: // changes no text; dialogs and the Enter/Escape moves need it
        return true;
    default:
        break;
    }
    if (IsBoxEditingKey(key)) return !key.matches(QKeySequence::Paste) || IsDigitText(ClipboardText());
    const QString text = key.text();
    if (text.isEmpty()) return true; // arrows, Home, End and the like produce no character
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    return text.size() == 1 && IsDigitText(text);
}

bool IsBoxEditingKey(const QKeyEvent& key) {
    for (const auto edit : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                            QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(edit)) return true;
    return false;
}

void BindField(QWidget* field, FieldFlags flags, std::function<void()> onEnter) {
    FieldOptions options;
    options.onEnter = std::move(onEnter);
    BindField(field, flags, std::move(options));
}

void BindField(QWidget* field, FieldFlags flags, FieldOptions options) {
    if (field) FieldBinder::instance().bind(field, flags, std::move(options));
}

FieldFlags BoundFlags(const QWidget* field) {
    if (!field) return {};
    return FieldBinder::instance().flags(field);
}

void ShowInMask(QLineEdit* box, const std::optional<QString>& masked, const QString& stored) {
    if (!box) return;
    if (!masked && !MaskedValueText(stored).isEmpty()) {
        UnmaskedText::instance().show(box, stored);
        return;
    }
    if (UnmaskedText::instance().holds(box))
        UnmaskedText::instance().restore(box, masked.value_or(QString()));
    else
        box->setText(masked.value_or(QString()));
}

bool ShowsUnmaskedText(const QLineEdit* box) {
    return box && UnmaskedText::instance().holds(box);
}
