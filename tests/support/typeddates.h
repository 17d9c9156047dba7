#pragma once
// Dates typed into the masked date boxes of the contact forms ("____-__-__")
// as a user types them: the caret put into a part with the arrow keys, the
// digits typed there. One table of cases for every window that has such a
// box, so each box is held to the same rule.

#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

struct TypedMaskDate {
    const char* name;
    // "@N": the caret to position N (Home, then Right up to it); "leave": the
    // focus to the next field; anything else: digits typed one key each.
    QStringList steps;
    QString shown; // the box once the steps are done and the box is left
    bool refused;  // leaving it last says "날자를 확인하십시요"
};

// The cases, starting from an empty box that has the focus.
QList<TypedMaskDate> TypedMaskDates();

// Runs Steps on Box, which has the focus; "leave" moves it to Next.
void TypeIntoDateMask(QLineEdit* box, QWidget* next, const QStringList& steps);
