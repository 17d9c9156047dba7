#include "sms/reservbox.h"

#include "shell/fieldinput.h"
#include "sms/ComposerSend.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

// The box's text after a key or a paste: an hour or a minute, or nothing
// yet while the user edits.
class ReservValidator : public QValidator {
public:
    ReservValidator(ReservPart part, QObject* parent) : QValidator(parent), m_part(part) {}

    State validate(QString& input, int&) const override {
        if (input.isEmpty()) return Intermediate;
        const bool names = m_part == ReservPart::Hour ? NamesReservHour(input) : NamesReservMinute(input);
        return names ? Acceptable : Invalid;
    }

private:
    ReservPart m_part;
};

// Enter in the box: nothing happens.
class EnterDropped : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

} // namespace

void SetupReservBox(QLineEdit* box, ReservPart part) {
    box->setMaxLength(2);
    box->setValidator(new ReservValidator(part, box));
    // Digits, Backspace, Delete, Tab and the editing keys; a paste typed in
    // through the validator or refused whole.
    BindField(box, FieldFlag::DigitsOnly);
    box->installEventFilter(new EnterDropped(box));
}
