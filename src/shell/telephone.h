#pragma once
// Korean telephone numbers: dash formatting and the mobile-number check.
// Both formatters return their own result unchanged.

#include <QString>

QString FormatHandPhone(const QString& number);
QString FormatTelNo(const QString& number);

// The dash layout rewrites only a number written with ASCII digits, "-" and
// " " (the empty text included). Any other text is a number in a form of its
// own ("+82-10-1234-5678", "(02) 555-1234", "010.1234.5678"), which
// re-dashing would turn into a wrong number: it is shown and stored as
// written. Every telephone box, grid and import of the address book asks
// this one test before it lays a number out, so the rule is the same
// everywhere. The mobile check and the sending paths keep their own rules.
bool TakesTelephoneLayout(QStringView text);
// Text through Layout (FormatHandPhone, FormatTelNo or a window's own rule)
// when it takes the layout; otherwise Text as it stands.
QString LayOutTelephone(const QString& text, QString (*layout)(const QString&));
// What a window shows of a stored number it does not edit (the read-only
// detail window, the dashed registration list, the search list and what its
// export and printout write): Text through LayOutTelephone where the layout
// only adds dashes, that is when the number fits the layout (no group of the
// result longer than four digits) and every dash or blank written between
// its digits stays where it was. Any other number (an extension after it, a
// fourth group, groups of its own) is shown as stored, not joined or
// regrouped into a number it is not.
QString ShownTelephone(const QString& text, QString (*layout)(const QString&));

// Where the caret goes when Text, with the caret at Pos, is laid out as
// LaidOut: after as many digits as stood before it (at 0 when none did), so
// a digit typed, deleted or pasted in the middle of a number stays where it
// was put. A dash or blank deleted comes back with the layout, the caret
// before it. A text the layout kept as it was keeps its caret.
int TelephoneCaret(QStringView text, int pos, QStringView laidOut);

// 0 valid; -1 not 10 or 11 bytes or not all ASCII digits; -2 prefix not one of
// 010 011 016 017 018 019 013. The number is tested as given.
int CheckHandPhone(const QString& number);
// Whether Head begins with one of those mobile prefixes.
bool IsHandPhonePrefix(QStringView head);

// The "contains" test of a search box's text in a list's WHERE clause: sql
// holds one "?" for value. In a telephone column (handphone, phone1, phone2,
// fax) a text of digits, with or without dashes and blanks, matches the
// stored number whether or not it was stored with its dashes; any other text
// is looked for as typed. column is a name from the caller's fixed list.
struct ContainsTest {
    QString sql;
    QString value;
};
ContainsTest ContainsText(const QString& column, const QString& text);
