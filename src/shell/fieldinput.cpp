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
#include <QValidator>

namespace {

constexpr const char* kFlagsProperty = "tessaroFieldFlags";
constexpr const char* kEnteredProperty = "tessaroFieldEntered";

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

// Telephone fields: every change, typed or set by code, leaves the number
// re-dashed with the caret at the end. The line edit runs this on each change
// before it reports the text, so its listeners see only the dashed form.
class RedashValidator : public QValidator {
public:
    RedashValidator(bool mobile, QObject* parent) : QValidator(parent), m_mobile(mobile) {}

    State validate(QString& input, int& pos) const override {
        input = m_mobile ? FormatHandPhone(input) : FormatTelNo(input);
        pos = int(input.size());
        return Acceptable;
    }

private:
    bool m_mobile;
};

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
        if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            if (auto* old = dynamic_cast<const RedashValidator*>(edit->validator())) {
                edit->setValidator(nullptr);
                delete old;
            }
            if (flags & (FieldFlag::MobileNumber | FieldFlag::TelNumber)) {
                edit->setValidator(new RedashValidator(bool(flags & FieldFlag::MobileNumber), edit));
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* field = boundField(watched);
        if (!field) return false;
        const FieldFlags flags = BoundFlags(field);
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
                field->setProperty(kEnteredProperty, false);
                if (flags & FieldFlag::FocusColours) TxtFocusOut(field);
            } else {
                if (activation && field->property(kEnteredProperty).toBool()) break;
                field->setProperty(kEnteredProperty, true);
                m_entering = field; // completed in focusChanged, after the field's own handling
            }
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

    QHash<QWidget*, std::function<void()>> m_onEnter;
    QSet<QWidget*> m_watched;
    QPointer<QWidget> m_entering;
    bool m_focusHooked = false;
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
