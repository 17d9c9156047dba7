#pragma once
// Merge fields: names in square brackets inside a message, replaced by the
// recipient's values just before the message is laid out in pages.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The message with its merge fields filled for the user's contact ContactID
// (-1 for a number typed by hand). Fixed names: "성명" the trimmed name, "이름"
// the trimmed name without its first character, "성" its first character,
// "직위" the trimmed position. Any other name is the first of the user's own
// fields (FieldCode order) named exactly so, filled with the contact's trimmed
// value of it. A missing or empty value, or no such contact of the user, gives
// "**". A bracketed name that is neither stays as it is.
//
// One pass from left to right: an inserted value is never scanned again, an
// unknown name or an empty "[]" is kept and the scan goes on just after its
// "[", and an unclosed "[" ends the expansion with the rest copied as it is.
// The field list and the contact's values are each read at most once a call.
QString ReplaceMsgTag(int contactId, const QString& message);

// What a merge field can draw from one contact, trimmed.
struct MergeValues {
    QString name;
    QString position;
    QString fields[7]; // field0 .. field6 of the contact's own-field row
};

// One message filled for a whole batch of contacts. The user's fields and the
// contacts' values are read in two statements instead of one per contact:
// the field list, then only the columns the message names, for all the
// contacts at once. Replace(id) gives what ReplaceMsgTag(id, message) gives
// for the database as it was when the batch was read.
class MergeFieldBatch {
public:
    MergeFieldBatch(const QList<int>& contactIds, const QString& message);
    QString Replace(int contactId) const;

private:
    QString m_message;
    QStringList m_fieldNames;
    QHash<int, MergeValues> m_values;
};
