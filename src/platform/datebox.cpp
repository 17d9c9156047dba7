#include "platform/datebox.h"

#include "platform/dateformat.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

// The part being typed into a box: its section, and the digits typed into
// it so far ("" when no part is being typed).
constexpr const char* kTypedSection = "tessaroTypedSection";
constexpr const char* kTypedDigits = "tessaroTypedDigits";

void EndPart(QDateEdit* box) {
    box->setProperty(kTypedDigits, QString());
}

// The box's own text box: its one line edit.
QLineEdit* TextOf(const QDateEdit* box) {
    return box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// One object watches the keys of every date box, and the clicks and focus
// changes that end a part being typed.
class DigitTyping : public QObject {
public:
    static DigitTyping& instance() {
        static DigitTyping* typing = new DigitTyping(QCoreApplication::instance());
        return *typing;
    }

    void watch(QDateEdit* box) {
        // Once, however often set up.
        box->removeEventFilter(this);
        box->installEventFilter(this);
        if (QLineEdit* edit = TextOf(box)) {
            edit->removeEventFilter(this);
            edit->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QDateEdit*>(watched);
        if (!box) box = qobject_cast<QDateEdit*>(watched->parent());
        if (!box) return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (watched != box) return false; // the box passes its keys to its text box
            return TypeKey(box, *static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::FocusOut:
        case QEvent::Wheel:
            // The caret moved, the date was stepped or the user went on:
            // the next digit starts a part anew.
            EndPart(box);
            return false;
        default:
            return false;
        }
    }

private:
    explicit DigitTyping(QObject* parent) : QObject(parent) {}

    // A digit typed into a box. The first digit typed into a part, wherever
    // the caret stands in it, starts the part anew: the part is selected so
    // the digit replaces it (a part always shows all its digits, so a digit
    // put in beside them would make a three-digit month, or join a day left
    // half typed). The next digits complete the part. A digit the part
    // cannot take is never the start of another value: a day past the
    // month's end ("31" in February, where the box has already written the
    // "3" as "03") gives the month's last day; any other is refused. True
    // when the key was dealt with here.
    static bool TypeKey(QDateEdit* box, const QKeyEvent& key) {
        const QString text = key.text();
        const bool digit = text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9' &&
                           !(key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        const QDateTimeEdit::Section section = box->currentSection();
        QLineEdit* edit = TextOf(box);
        if (!digit || box->isReadOnly() || section == QDateTimeEdit::NoSection || !edit ||
            !edit->validator()) {
            EndPart(box);
            return false;
        }
        const QString digits = box->property(kTypedDigits).toString();
        if (digits.isEmpty() || box->property(kTypedSection).toInt() != int(section)) {
            // A new part (also one the box moved on to after a complete one).
            if (!edit->hasSelectedText()) box->setSelectedSection(section);
            box->setProperty(kTypedSection, int(section));
            box->setProperty(kTypedDigits, text);
            return false;
        }
        QString typed = edit->text();
        int pos = edit->cursorPosition();
        if (edit->hasSelectedText()) {
            pos = edit->selectionStart();
            typed.remove(pos, edit->selectedText().size());
        }
        typed.insert(pos, text);
        ++pos;
        if (edit->validator()->validate(typed, pos) != QValidator::Invalid) {
            box->setProperty(kTypedDigits, digits + text);
            return false;
        }
        const int wanted = (digits + text).toInt();
        const QDate date = box->date();
        if (section == QDateTimeEdit::DaySection && digits.size() == 1 && wanted <= 31 &&
            wanted > date.daysInMonth()) {
            const QDate last(date.year(), date.month(), date.daysInMonth());
            if (last >= box->minimumDate() && last <= box->maximumDate()) {
                box->setDate(last);
                box->setSelectedSection(section);
            }
        }
        // The part is complete: the next digit starts it anew.
        EndPart(box);
        return true;
    }
};

} // namespace

void SetupDateBox(QDateEdit* box) {
    if (!box) return;
    box->setDisplayFormat(ShortDateFormat());
    box->setCalendarPopup(true);
    DigitTyping::instance().watch(box);
}
