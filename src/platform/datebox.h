#pragma once
// The date pickers of the windows. A date box shows the process's short date
// format and pops up its calendar. Digits typed into one of its parts (year,
// month, day) replace that part, wherever a click or an arrow key left the
// caret in it: a part always shows all its digits ("04"), so a digit put in
// beside them would make a month of three digits, which the box refuses, and
// the user typing "09" after clicking the month would see nothing change.
// The first digit typed into a part starts it anew; the next ones complete
// it, and a complete part moves the typing on to the next one. A part left
// unfinished is completed when the box loses the focus, as the box always
// does. A digit the part being typed cannot take never starts another value
// there; any such digit is refused ("3" then "5" in a day leaves 3).
//
// The parts may be typed in any order. The box always holds a real date, so
// a window reading it at any moment gets one: a day past the month's end
// ("31" typed into February) holds as the month's last day. Until the user
// ends the edit (leaves the box or presses Enter), the day typed is kept, and
// a month or year typed after it takes it again where it has that day: "31"
// in February then month 03 is 03-31; "29" in February 2024, year 2023, then
// 2024 again is 2024-02-29. The date the box ends with is the date typed, or
// the last day of its month. A date changed otherwise (stepped, picked from
// the calendar, set by the window) drops the day typed.
//
// The box's text is rewritten part by part, which leaves its line edit's own
// undo half a date. The box keeps its own: one undo (Ctrl+Z or the menu's)
// gives back the date before the last step, a run of digits typed (the
// selection they replaced included) or an edit by a key (a paste, a cut, a
// deletion, a step up or down); redo takes it again. A date changed by the
// calendar, the wheel or the window is no step and ends the history.

#include <QDate>
#include <QDateTimeEdit>
#include <QList>
#include <QObject>
#include <QtGlobal>

#include <optional>

class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QMenu;

void SetupDateBox(QDateEdit* box);

// The masked date boxes of the contact forms ("____-__-__", which may stay
// empty and may show a stored text as it stands) take digits by the rule
// above wherever one lands in a part: a month's first digit past 1 and a
// day's first digit past 3 are that month or day ("9" is 09, and the typing
// moves on); a second digit that makes no month or day (00, 13, 32) is
// refused; a day past the month's end holds as the month's last day (of
// February in a leap year while the year is not whole), and a month or year
// typed later in the same edit takes the day typed again where it has it.
// Unlike a date box, a mask may be left with a part half typed or empty:
// leaving it then is refused by the form's date check.
void SetupMaskedDateBox(QLineEdit* mask);

// The day the user typed in one edit of a date, and the rule both kinds of
// box keep it by: a day past the month's end is held as the month's last
// day, and given back (the day typed restored) by a later month or year that
// has it.
class TypedDay {
public:
    // The day a month of LastDay days holds for Day.
    static int Held(int day, int lastDay) { return qMin(day, lastDay); }

    bool IsSet() const { return m_typed > 0; }
    // The user typed Day into a month of LastDay days: the day shown for it.
    int Type(int day, int lastDay);
    // The month or year changed to one of LastDay days: the day typed, as
    // that month holds it.
    int Back(int lastDay);
    // The same for a box that may show a day the typing did not leave there:
    // while it shows Shown, what the typing left, the day typed comes back;
    // any other day is only held within the month.
    int Fit(int shown, int lastDay);
    // The edit ended, or the date was changed otherwise.
    void Clear() { m_typed = m_shown = 0; }

private:
    int m_typed = 0; // 0: no day typed
    int m_shown = 0; // the day shown for it
};

// What the user is typing into one date box, and the filter of the box's
// keys, clicks and focus that keeps it. One per box, a child of it, made by
// SetupDateBox.
class DateBoxTyping : public QObject {
    Q_OBJECT
public:
    explicit DateBoxTyping(QDateEdit* box);

    // The box's typing state, null for a box not set up.
    static DateBoxTyping* Of(const QDateEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool IsModifierKey(int key);
    static bool IsEditKey(const QKeyEvent& key);
    bool TypeKey(const QKeyEvent& key);
    void EditByKey(const QKeyEvent& key);
    void EndStep();
    void Undo();
    void Redo();
    void StepTo(QList<QDate>& dates, QList<QDate>& other);
    void TakeMenuUndo(QMenu* menu, QObject* edit);
    void Forward(const QKeyEvent& key);
    void TakeTypedDay();
    void FinishEdit();
    // The part is complete or the caret moved: the next digit starts a part.
    void EndPart() { m_digits.clear(); }
    // The user went on: the date the box holds is the one it ends with.
    void EndEdit() {
        EndPart();
        m_day.Clear();
    }

    QDateEdit* const m_box;
    // The part being typed into and the digits typed into it so far ("" when
    // no part is being typed).
    QDateTimeEdit::Section m_section = QDateTimeEdit::NoSection;
    QString m_digits;
    // The day the user typed in this edit, past the month's end or not. A
    // month or year typed later takes it again where it can.
    TypedDay m_day;
    // True while a typed key, the completion of a part left half typed or
    // the day typed taken again is being worked: date changes then are the typing's
    // own and keep the day typed.
    bool m_ownChange = false;
    // The box's own undo: the date before each step, the last step last,
    // and the dates each undo left. A step is under way while
    // m_stepBefore holds the date before it; its first change is taken.
    QList<QDate> m_undone, m_redone;
    std::optional<QDate> m_stepBefore;
    bool m_stepTaken = false;
    bool m_editKey = false; // an editing key or the right-click menu is being handed to the box
    bool m_undoing = false; // an undo or redo sets the date
};

// What the user is typing into one masked date box: the filter of its
// digits and focus. One per box, a child of it, made by SetupMaskedDateBox.
class MaskedDateTyping : public QObject {
    Q_OBJECT
public:
    explicit MaskedDateTyping(QLineEdit* mask);

    static MaskedDateTyping* Of(const QLineEdit* mask);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TypeDigit(QChar digit);
    void Write(int position, const QString& digits);
    void FitDay();

    QLineEdit* const m_mask;
    // The day typed in this edit: a later month or year takes it again
    // while the box still shows what the typing left there.
    TypedDay m_day;
};
