#include "platform/datebox.h"

#include "platform/dateformat.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace {

// One object watches the keys of every date box.
class DigitTyping : public QObject {
public:
    static DigitTyping& instance() {
        static DigitTyping* typing = new DigitTyping(QCoreApplication::instance());
        return *typing;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            StartPartAnew(static_cast<QDateEdit*>(watched), *static_cast<QKeyEvent*>(event));
        return false; // the box itself takes the key
    }

private:
    explicit DigitTyping(QObject* parent) : QObject(parent) {}

    // Before the box takes a digit it would refuse where the caret stands,
    // the part holding the caret is selected, so the digit replaces it.
    static void StartPartAnew(QDateEdit* box, const QKeyEvent& key) {
        const QString text = key.text();
        if (text.size() != 1 || !text.at(0).isDigit()) return;
        if (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return;
        if (box->isReadOnly() || box->currentSection() == QDateTimeEdit::NoSection) return;
        // The box's own text box: its one line edit.
        auto* edit = box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        if (!edit || edit->hasSelectedText() || !edit->validator()) return;
        QString typed = edit->text();
        int pos = edit->cursorPosition();
        typed.insert(pos, text);
        ++pos;
        if (edit->validator()->validate(typed, pos) != QValidator::Invalid) return; // a part being typed
        box->setSelectedSection(box->currentSection());
    }
};

} // namespace

void SetupDateBox(QDateEdit* box) {
    if (!box) return;
    box->setDisplayFormat(ShortDateFormat());
    box->setCalendarPopup(true);
    box->installEventFilter(&DigitTyping::instance()); // once, however often set up
}
