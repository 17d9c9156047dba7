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
// there: a day past the month's end ("31" typed into February) gives the
// month's last day, as the box itself does for "31" in November; any other
// such digit is refused. A typed date is that date, or the box says no.

class QDateEdit;

void SetupDateBox(QDateEdit* box);
