#include "platform/datebox.h"

#include "platform/dateformat.h"

#include <QAction>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QValidator>

using namespace Qt::Literals::StringLiterals;

namespace {

// The parts of a masked date "yyyy-MM-dd": where each starts and its length.
constexpr int kYearAt = 0, kMonthAt = 5, kDayAt = 8, kDateLength = 10;

// The value of a part whose digits are all there, else -1.
int PartValue(const QString& text, int at, int length) {
    if (text.size() < at + length) return -1;
    int value = 0;
    for (int i = at; i < at + length; ++i) {
        if (!text.at(i).isDigit()) return -1;
        value = value * 10 + text.at(i).digitValue();
    }
    return value;
}

// The last day the month shown can have: of February in a leap year while
// the year is not whole, of the longest month while the month is not.
int LastDayShown(const QString& text) {
    const int month = PartValue(text, kMonthAt, 2);
    if (month < 1 || month > 12) return 31;
    const int year = PartValue(text, kYearAt, 4);
    return QDate(year > 0 ? year : 2000, month, 1).daysInMonth();
}

// The box's own text box: its one line edit.
QLineEdit* TextOf(const QDateEdit* box) {
    return box->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

int TypedDay::Type(int day, int lastDay) {
    m_typed = day;
    m_shown = Held(day, lastDay);
    return m_shown;
}

int TypedDay::Back(int lastDay) {
    m_shown = Held(m_typed, lastDay);
    return m_shown;
}

int TypedDay::Fit(int shown, int lastDay) {
    if (IsSet() && shown == m_shown) return Back(lastDay);
    const int held = Held(shown, lastDay);
    // A day the rule moved is the typing's own: the day typed comes back
    // from it.
    if (IsSet() && held != shown) m_shown = held;
    return held;
}

DateBoxTyping::DateBoxTyping(QDateEdit* box) : QObject(box), m_box(box) {
    setObjectName(u"dateBoxTyping"_s);
    box->installEventFilter(this);
    if (QLineEdit* edit = TextOf(box)) edit->installEventFilter(this);
    connect(box, &QDateTimeEdit::dateChanged, this, [this](QDate date) {
        if (m_undoing) return;
        if (!m_ownChange) m_day.Clear();
        if ((m_ownChange || m_editKey) && m_stepBefore) {
            // The first change of the user's step: the date before it is
            // what an undo gives back.
            if (!m_stepTaken && date != *m_stepBefore) {
                m_undone.append(*m_stepBefore);
                m_redone.clear();
                m_stepTaken = true;
            }
        } else if (!m_ownChange) {
            // The calendar, the wheel or the window: no step to undo, and
            // the steps before it are gone, as a text set anew leaves none.
            m_undone.clear();
            m_redone.clear();
            EndStep();
        }
    });
}

DateBoxTyping* DateBoxTyping::Of(const QDateEdit* box) {
    return box ? box->findChild<DateBoxTyping*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool DateBoxTyping::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The box passes its keys to its text box, and a key this filter
        // hands to the box comes back here.
        if (watched != m_box || m_ownChange || m_editKey) return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (!m_box->isReadOnly()) {
            if (key.matches(QKeySequence::Undo)) {
                Undo();
                return true;
            }
            if (key.matches(QKeySequence::Redo)) {
                Redo();
                return true;
            }
            if (IsEditKey(key)) {
                EditByKey(key);
                return true;
            }
        }
        return TypeKey(key);
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // The caret moved or the date was stepped: the next digit starts a
        // part anew.
        EndPart();
        EndStep();
        return false;
    case QEvent::FocusOut:
        if (watched != m_box) return false;
        // A box losing the focus as it is destroyed is a date box no more
        // (only its widget part is left): nothing of it can be read.
        if (qobject_cast<QDateEdit*>(watched))
            FinishEdit();
        else
            EndEdit();
        EndStep();
        return false;
    case QEvent::ContextMenu: {
        // What the right-click menu does to the date (a paste, a cut, a
        // step) is a step of its own; its undo and redo are the box's.
        if (watched != m_box || m_editKey || m_box->isReadOnly()) return false;
        const auto& ask = *static_cast<QContextMenuEvent*>(event);
        FinishEdit();
        EndStep();
        m_stepBefore = m_box->date();
        m_stepTaken = false;
        m_editKey = true;
        QContextMenuEvent copy(ask.reason(), ask.pos(), ask.globalPos(), ask.modifiers());
        QCoreApplication::sendEvent(m_box, &copy);
        m_editKey = false;
        EndStep();
        return true;
    }
    case QEvent::ChildPolished:
        // The text box's right-click menu, about to show: its undo and
        // redo are the box's.
        if (auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child()))
            TakeMenuUndo(menu, watched);
        return false;
    default:
        return false;
    }
}

// The keys that change the date other than by a digit typed: a paste, a cut,
// a deletion, a step up or down.
bool DateBoxTyping::IsEditKey(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut);
    }
}

// An editing key handed to the box as a step of its own.
void DateBoxTyping::EditByKey(const QKeyEvent& key) {
    EndPart();
    EndStep();
    m_stepBefore = m_box->date();
    m_stepTaken = false;
    m_editKey = true;
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(m_box, &copy);
    m_editKey = false;
    EndStep();
}

void DateBoxTyping::EndStep() {
    m_stepBefore.reset();
}

// One undo gives back the date before the last step: a run of digits typed
// (what the box made of them when left included), a paste, a cut, a
// deletion or a step by a key.
void DateBoxTyping::Undo() {
    StepTo(m_undone, m_redone);
}

void DateBoxTyping::Redo() {
    StepTo(m_redone, m_undone);
}

// The date last kept in Dates shown again, the date shown kept in Other.
void DateBoxTyping::StepTo(QList<QDate>& dates, QList<QDate>& other) {
    FinishEdit();
    EndStep();
    if (dates.isEmpty()) return;
    other.append(m_box->date());
    const QDate date = dates.takeLast();
    const QDateTimeEdit::Section section = m_box->currentSection();
    m_undoing = true;
    m_box->setDate(date);
    m_undoing = false;
    m_day.Clear();
    if (section != QDateTimeEdit::NoSection) m_box->setSelectedSection(section);
}

// The undo and redo of Menu, the right-click menu of the box's text box
// Edit, made the box's own.
void DateBoxTyping::TakeMenuUndo(QMenu* menu, QObject* edit) {
    for (QAction* action : menu->actions()) {
        const QString label = action->text().section(u'\t', 0, 0);
        const bool undo = label == QLineEdit::tr("&Undo");
        if (!undo && label != QLineEdit::tr("&Redo")) continue;
        disconnect(action, &QAction::triggered, edit, nullptr);
        action->setEnabled(!m_box->isReadOnly() && !(undo ? m_undone : m_redone).isEmpty());
        connect(action, &QAction::triggered, this, undo ? &DateBoxTyping::Undo : &DateBoxTyping::Redo);
    }
}

// A key pressed in the box. The first digit typed into a part, wherever the
// caret stands in it, starts the part anew: the part is selected so the digit
// replaces it (a part always shows all its digits, so a digit put in beside
// them would make a three-digit month, or join a day left half typed). The
// next digits complete the part. A digit the part cannot take is never the
// start of another value: a day past the month's end ("31" in February, where
// the box has already written the "3" as "03") holds as the month's last day
// and is kept as the day typed; any other is refused. True when the key was
// dealt with here.
bool DateBoxTyping::TypeKey(const QKeyEvent& key) {
    const QString text = key.text();
    const bool digit = text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9' &&
                       !(key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    QDateTimeEdit::Section section = m_box->currentSection();
    QLineEdit* edit = TextOf(m_box);
    if (!digit || m_box->isReadOnly() || section == QDateTimeEdit::NoSection || !edit || !edit->validator()) {
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
            FinishEdit();
        else
            EndPart();
        if (!IsModifierKey(key.key())) EndStep();
        return false;
    }
    // The first digit of a run: the date before it is the step's.
    if (!m_stepBefore) {
        m_stepBefore = m_box->date();
        m_stepTaken = false;
    }
    if (edit->hasSelectedText() && edit->selectedText().size() > m_box->sectionText(section).size()) {
        // A selection over more than one part (Ctrl+A, Shift+Home, a drag):
        // the digit starts the first part it covers, and the typing goes on
        // from there part by part. The box always holds a whole date, so
        // the parts not typed keep theirs.
        edit->setCursorPosition(edit->selectionStart());
        section = m_box->currentSection();
        m_box->setSelectedSection(section);
        EndPart();
    }
    if (m_digits.isEmpty() || m_section != section) {
        // A new part (also one the box moved on to after a complete one).
        if (!edit->hasSelectedText()) m_box->setSelectedSection(section);
        m_section = section;
        m_digits = text;
        Forward(key);
        return true;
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
        m_digits += text;
        Forward(key);
        return true;
    }
    const int wanted = (m_digits + text).toInt();
    const QDate date = m_box->date();
    if (section == QDateTimeEdit::DaySection && m_digits.size() == 1 && wanted <= 31 &&
        wanted > date.daysInMonth()) {
        const QDate held(date.year(), date.month(), TypedDay::Held(wanted, date.daysInMonth()));
        if (held >= m_box->minimumDate() && held <= m_box->maximumDate()) {
            m_ownChange = true;
            m_box->setDate(held);
            m_box->setSelectedSection(section);
            m_ownChange = false;
            m_day.Type(wanted, date.daysInMonth());
        }
    }
    // The part is complete: the next digit starts it anew.
    EndPart();
    return true;
}

bool DateBoxTyping::IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr ||
           key == Qt::Key_Meta;
}

// Hands a digit the box takes to the box, then notes what it made of it.
void DateBoxTyping::Forward(const QKeyEvent& key) {
    m_ownChange = true;
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(m_box, &copy);
    if (m_section == QDateTimeEdit::DaySection) {
        if (const int day = m_digits.toInt(); day >= 1 && day <= 31)
            m_day.Type(day, m_box->date().daysInMonth());
    } else {
        TakeTypedDay();
    }
    m_ownChange = false;
}

// A month or year typed after the day: the box's date takes the day typed
// again, or the month's last day where the month has no such day. Only once
// the box shows a whole date, so a part half typed ("1" of a month) is left
// for its next digit.
void DateBoxTyping::TakeTypedDay() {
    if (!m_day.IsSet()) return;
    const QDate date = m_box->date();
    if (m_box->text() != date.toString(m_box->displayFormat())) return;
    const QDate wanted(date.year(), date.month(), m_day.Back(date.daysInMonth()));
    if (wanted == date || wanted < m_box->minimumDate() || wanted > m_box->maximumDate()) return;
    const QDateTimeEdit::Section section = m_box->currentSection();
    m_box->setDate(wanted);
    m_box->setSelectedSection(section);
}

// The user ends the edit (leaves the box, or Enter): before the box tells the
// window, a part left half typed is completed, as the box itself would, and
// the date takes the day typed. The date the box then holds is the one it
// ends with.
void DateBoxTyping::FinishEdit() {
    m_ownChange = true;
    m_box->interpretText();
    TakeTypedDay();
    m_ownChange = false;
    EndEdit();
}

void SetupDateBox(QDateEdit* box) {
    if (!box) return;
    box->setDisplayFormat(ShortDateFormat());
    box->setCalendarPopup(true);
    // Once, however often set up.
    if (!DateBoxTyping::Of(box)) new DateBoxTyping(box);
}

MaskedDateTyping::MaskedDateTyping(QLineEdit* mask) : QObject(mask), m_mask(mask) {
    setObjectName(u"maskedDateTyping"_s);
    mask->installEventFilter(this);
}

MaskedDateTyping* MaskedDateTyping::Of(const QLineEdit* mask) {
    return mask ? mask->findChild<MaskedDateTyping*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool MaskedDateTyping::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_mask) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto& key = *static_cast<QKeyEvent*>(event);
        const QString text = key.text();
        const bool digit = text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9' &&
                           !(key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        // A box showing a stored text its mask could not take, or one the
        // user may not change, is left to its own handling.
        if (!digit || m_mask->isReadOnly() || m_mask->inputMask().isEmpty()) return false;
        return TypeDigit(text.at(0));
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The edit begins or ends: what the box shows is the date typed.
        m_day.Clear();
        return false;
    default:
        return false;
    }
}

// A digit typed where the caret stands (or over the selection, which the
// mask empties first), by the rule of the date parts. Always true: the key
// is dealt with here, taken or refused.
bool MaskedDateTyping::TypeDigit(QChar digit) {
    int at = m_mask->cursorPosition();
    if (m_mask->hasSelectedText()) {
        at = m_mask->selectionStart();
        m_mask->del(); // the mask keeps its places: the selection empties
    }
    if (at == kMonthAt - 1 || at == kDayAt - 1) ++at; // past a dash
    if (at >= kDateLength) return true;
    QString text = m_mask->displayText();
    text[at] = digit;
    const int value = digit.digitValue();
    if (at == kMonthAt || at == kDayAt) {
        // The part's first digit. One no two-digit month (day) starts is
        // that month (day) whole.
        if (value > (at == kMonthAt ? 1 : 3)) {
            Write(at, u"0"_s + digit);
            if (at == kDayAt) m_day.Type(value, LastDayShown(text));
            FitDay();
            return true;
        }
        // The digit after it, left from before, stays where the two make a
        // month (a day of the month shown); else it is emptied for the next
        // digit.
        const int part = PartValue(text, at, 2);
        Write(at, digit);
        if (part == 0 || part > (at == kMonthAt ? 12 : LastDayShown(text))) {
            m_mask->setSelection(at + 1, 1);
            m_mask->del();
            m_mask->setCursorPosition(at + 1);
        }
        if (at == kMonthAt) FitDay();
        return true;
    }
    if (at == kMonthAt + 1 || at == kDayAt + 1) {
        const int part = PartValue(text, at - 1, 2);
        if (part == 0 || part > (at == kMonthAt + 1 ? 12 : 31)) return true; // no such month (day)
        if (at == kDayAt + 1) {
            if (part >= 0)
                Write(kDayAt, u"%1"_s.arg(m_day.Type(part, LastDayShown(text)), 2, 10, QChar(u'0')));
            else
                Write(at, digit);
            return true;
        }
        Write(at, digit);
        FitDay();
        return true;
    }
    Write(at, digit); // a year's digit
    FitDay();
    return true;
}

// Writes Digits from Position as typed (an edit of the user's); the caret
// stands after them, past a dash.
void MaskedDateTyping::Write(int position, const QString& digits) {
    m_mask->setSelection(position, int(digits.size()));
    m_mask->insert(digits);
    int after = position + int(digits.size());
    if (after == kMonthAt - 1 || after == kDayAt - 1) ++after;
    m_mask->setCursorPosition(after);
}

// The month or year changed: a whole day the month does not have holds as
// its last day, and the day typed in this edit comes back where it can.
void MaskedDateTyping::FitDay() {
    const QString text = m_mask->displayText();
    const int day = PartValue(text, kDayAt, 2);
    if (day < 1) return;
    const int fitted = m_day.Fit(day, LastDayShown(text));
    if (fitted == day) return;
    const int caret = m_mask->cursorPosition();
    m_mask->setSelection(kDayAt, 2);
    m_mask->insert(u"%1"_s.arg(fitted, 2, 10, QChar(u'0')));
    m_mask->setCursorPosition(caret);
}

void SetupMaskedDateBox(QLineEdit* mask) {
    if (mask && !MaskedDateTyping::Of(mask)) new MaskedDateTyping(mask);
}
