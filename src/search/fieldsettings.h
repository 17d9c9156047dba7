#pragma once
// The field settings' changes to the user's own contact fields
// (shell/userfields.h): adding, changing and deleting definitions, each
// announced to the open windows when stored.
//
// Names are stored as typed. They compare without regard to ASCII case and
// with the blanks around them trimmed, so two fields never share a name as
// the condition search and the merge fields see it.

#include "shell/userfields.h"

#include <QString>
#include <QStringList>

#include <optional>

// The type texts of the settings window, in list order: "숫  자", "날  짜",
// "문  자" (two blanks inside).
QStringList DataTypeTexts();
// 1, 2 or 3 for the three texts compared exactly; 3 for any other text.
int DataTypeCode(const QString& typeText);
// The text of a stored type code: 1 and 2 their own, anything else "문  자".
QString DataTypeText(int code);

// The user's field whose trimmed stored name equals the typed text as it
// stands (ASCII case ignored); the first in FieldCode order when several do.
std::optional<UserFieldDef> LookupField(const QString& userId, const QString& typedName);

enum class FieldChange {
    Done,
    TooMany,     // seven fields already
    EmptyName,   // add without a name
    Duplicate,   // another field of the user has the name
    NotSelected, // change or delete without a selected field
    NotLast,     // delete of a field that is not the last
    Failed,      // the database refused
};

// Adds a field at the end of the user's list.
FieldChange AddField(const QString& userId, const QString& name, const QString& typeText,
                     const QString& description);

// Changes the user's field fieldCode (0: none selected). An empty name is
// stored; a name another field of the user has is refused.
FieldChange ChangeField(const QString& userId, qint64 fieldCode, const QString& name, const QString& typeText,
                        const QString& description);

// Whether the user's field fieldCode may be deleted: NotSelected for 0,
// NotLast when the user has fields and fieldCode is not the highest.
FieldChange CheckDeleteField(const QString& userId, qint64 fieldCode);

// Deletes the definition and, in the same transaction, empties its value
// column on the user's contacts, so a field added later at that position
// starts without the old values. Checks as CheckDeleteField first.
FieldChange DeleteField(const QString& userId, qint64 fieldCode);
