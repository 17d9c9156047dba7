#pragma once
// Merge fields: names in square brackets inside a message, replaced by the
// recipient's values just before the message is laid out in pages.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The message with its merge fields filled for the user's contact ContactID
// (-1 for a number typed by hand). Fixed names: "성명" the trimmed name, "이름"
// the trimmed name without its first character, "성" its first character,
// "직위" the trimmed position. Any other name is the first of the user's own
// fields (FieldCode order) it names (FindUserField: the stored name without
// the blanks around it, or as it stands), filled with the contact's trimmed
// value of it. A missing or empty value, or no such contact of the user, gives
// "**"; so does a date field holding only a mask's placeholder
// ("____-__-__"). A bracketed name that is neither stays as it is.
//
// One pass from left to right: an inserted value is never scanned again, an
// unknown name or an empty "[]" is kept and the scan goes on just after its
// "[", and an unclosed "[" ends the expansion with the rest copied as it is.
// The field list and the contact's values are each read at most once a call;
// definitions that cannot be read make no name an own field.
QString ReplaceMsgTag(int contactId, const QString& message);

// One message filled for a whole batch of contacts. The user's fields and the
// contacts' values are read in two statements instead of one per contact:
// the field list, then only the columns the message names, for all the
// contacts at once. The message is laid out once, so filling it for one
// contact only joins its pieces. Replace(id) gives what
// ReplaceMsgTag(id, message) gives for the database as it was when the batch
// was read. The user's field definitions are read only for a name that is
// not fixed; when they cannot be read, no name is an own field (its bracket
// stays as written) and Unread() tells why: a sending stops rather than send
// the bracket. So it does when the contacts' values cannot be read, at the
// start or part-way through the rows: none is kept, as each contact would
// get "**" for every field.
// What a bracketed merge-field name stands for: one of the fixed names or the
// user's own field in column OwnColumn of the value table (-1: a field beyond
// the table's seven columns, which never has a value). Date: an own date
// field, whose stored mask placeholder merges as no value.
struct MergeField {
    enum Kind { FullName, GivenName, FamilyName, Position, Own } kind;
    int ownColumn;
    bool date = false;
};

class MergeFieldBatch {
public:
    MergeFieldBatch(const QList<int>& contactIds, const QString& message);
    QString Replace(int contactId) const;
    // The database's message when what the message needs could not be
    // read: the user's definitions, for a field that is not fixed, or the
    // contacts' values; nothing otherwise.
    const std::optional<QString>& Unread() const { return m_unread; }

private:
    // A piece of the message: text as it stands (Literal), or a field drawn
    // from a column of the contact's values (-1: none, always "**").
    struct Segment {
        MergeField field;
        int column;
        QString text;
        bool literal = false;
    };
    QList<Segment> m_segments;
    int m_width = 0;               // values read per contact
    QStringList m_values;          // row after row, m_width values each
    QHash<int, qsizetype> m_rowOf; // contact ID -> row
    std::optional<QString> m_unread;
};

// What was held back because the values a merge needs could not be read
// (MergeFieldBatch::Unread).
enum class UnreadMergeStop {
    NothingSent,  // a sending: no message went
    NoticesHeld,  // the mail's notices: the contacts' notices did not go
    NobodyListed, // a preview: no recipient is listed
};

// The box that tells it: what was held back, then the database's reason on
// a line of its own.
QString UnreadMergeBox(UnreadMergeStop stop, const QString& reason);
