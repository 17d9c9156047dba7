#include "shell/fieldinput.h"

#include "platform/inputmode.h"
#include "shell/telephone.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>

namespace {

constexpr const char* kFlagsProperty = "tessaroFieldFlags";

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

bool IsDigitText(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// One object filters the events of every bound field.
class FieldBinder : public QObject {
public:
    static FieldBinder& instance() {
        static FieldBinder* binder = new FieldBinder(qApp);
        return *binder;
    }

    void bind(QWidget* field, FieldFlags flags, std::function<void()> onEnter) {
        field->setProperty(kFlagsProperty, uint(flags.toInt()));
        if (onEnter)
            m_onEnter.insert(field, std::move(onEnter));
        else
            m_onEnter.remove(field);
        field->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        if (!m_watched.contains(field)) {
            m_watched.insert(field);
            connect(field, &QObject::destroyed, this, [this, field] {
                m_watched.remove(field);
                m_onEnter.remove(field);
            });
        }
        if (flags & FieldFlag::DigitsOnly) SetInputMode(field, InputMode::Off);
        if (flags & (FieldFlag::MobileNumber | FieldFlag::TelNumber)) {
            if (auto* edit = qobject_cast<QLineEdit*>(field)) {
                disconnect(edit, &QLineEdit::textChanged, this, nullptr);
                connect(edit, &QLineEdit::textChanged, this, [this, edit] { redash(edit); });
                redash(edit);
            }
        }
        if (!m_focusHooked) {
            m_focusHooked = true;
            connect(qApp, &QApplication::focusChanged, this, &FieldBinder::focusChanged);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* field = boundField(watched);
        if (!field) return false;
        const FieldFlags flags = BoundFlags(field);
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Activating another window or opening a popup is no change of field.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
            if (event->type() == QEvent::FocusIn)
                m_entering = field; // completed in focusChanged, after the field's own handling
            else if (flags & FieldFlag::FocusColours)
                TxtFocusOut(field);
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((flags & FieldFlag::DigitsOnly) && !NumberKeyOnly(*key)) return true;
            if (flags & FieldFlag::EnterMoves) {
                const int code = key->key();
                const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
                if (enter || code == Qt::Key_Escape) {
                    QPointer<QWidget> guard(field);
                    if (enter) {
                        const auto action = m_onEnter.value(field);
                        if (action) action();
                    }
                    if (guard) EnterToTab(guard, code);
                    return true;
                }
            }
            break;
        }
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
    explicit FieldBinder(QObject* parent) : QObject(parent) {}

    // The bound field an object belongs to: itself, or the combo box whose
    // text box it is.
    QWidget* boundField(QObject* object) const {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget) return nullptr;
        if (widget->property(kFlagsProperty).isValid()) return widget;
        if (auto* combo = qobject_cast<QComboBox*>(widget->parentWidget());
            combo && combo->lineEdit() == widget && combo->property(kFlagsProperty).isValid())
            return combo;
        return nullptr;
    }

    void focusChanged(QWidget*, QWidget* now) {
        QWidget* field = boundField(now);
        if (!field || field != m_entering) return;
        m_entering = nullptr;
        const FieldFlags flags = BoundFlags(field);
        if (flags & FieldFlag::FocusColours) TxtFocusIn(field);
        if (!(flags & FieldFlag::DigitsOnly)) {
            if (flags & FieldFlag::Hangul)
                HangulOn(field);
            else if (flags & FieldFlag::Latin)
                HangulOff(field);
        }
    }

    void redash(QLineEdit* edit) {
        if (m_redashing) return;
        const FieldFlags flags = BoundFlags(edit);
        const QString text = edit->text();
        const QString formatted =
            (flags & FieldFlag::MobileNumber) ? FormatHandPhone(text) : FormatTelNo(text);
        m_redashing = true;
        if (formatted != text) edit->setText(formatted);
        edit->setCursorPosition(int(formatted.size()));
        m_redashing = false;
    }

    QHash<QWidget*, std::function<void()>> m_onEnter;
    QSet<QWidget*> m_watched;
    QPointer<QWidget> m_entering;
    bool m_focusHooked = false;
    bool m_redashing = false;
};

} // namespace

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
    const QString text = key.text();
    if (text.isEmpty()) return true; // arrows, Home, End and the like produce no character
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false; // Ctrl+V too
    return text.size() == 1 && IsDigitText(text);
}

void BindField(QWidget* field, FieldFlags flags, std::function<void()> onEnter) {
    if (field) FieldBinder::instance().bind(field, flags, std::move(onEnter));
}

FieldFlags BoundFlags(const QWidget* field) {
    if (!field) return {};
    return FieldFlags::fromInt(field->property(kFlagsProperty).toUInt());
}
