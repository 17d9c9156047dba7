#pragma once
// What the recipient picker reads from and writes to the address book: the
// contact listings behind its result grid (initial index, folder, field
// search), the contacts of one folder for adding them all, and the folder
// menu's child counts and delete. Every value is bound; the column lists come
// from the code, never from what the user typed.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlQuery;

// The values of one contact, in the order of the listing's column list.
using PickerRecords = QList<QStringList>;

// The sixteen entries of the initial-consonant index: 0 "전체" (every
// contact), 1 to 14 the consonants "ㄱ" to "ㅎ", 15 "기타".
inline constexpr int kIndexEntries = 16;
QStringList IndexCaptions();

// The field list of the simple search, in its order: "성명", "핸드폰",
// "회사명", "직위".
QStringList SearchFieldCaptions();
// The column searched for a field list text compared exactly ("이메일", the
// mail picker's, included); "" for any other text ("선택", a typed word), which adds no condition.
QString SearchFieldColumn(const QString& fieldText);

// Reads every row of an executed query, each as the texts of its columns
// (Null as "").
PickerRecords ReadPickerRecords(QSqlQuery& query);

// The user's contacts (never folders), ordered by name with ASCII letters
// compared without regard to case, then by ID. An empty list when nothing
// matches or the statement fails. `columns` is the fixed column list the
// picker shows, e.g. "ID, Name, HandPhone".
//
// Index entry 0 lists every contact, any other entry those whose namekey is
// the entry.
PickerRecords ListIndexContacts(const QString& columns, const QString& userId, int entry);
// The contacts directly in the folder, not those of its subfolders.
PickerRecords ListFolderContacts(const QString& columns, const QString& userId, int folderId);
// The contacts whose field (by its field list text) contains text; '%' and
// '_' in text are wildcards. A field text naming no field lists every
// contact.
PickerRecords SearchContacts(const QString& columns, const QString& userId, const QString& fieldText,
                             const QString& text);

// One contact of a folder, as the folder menu adds it to the recipients.
struct FolderContact {
    qint64 id = 0;
    QString name;
    QString handPhone; // as stored; may be empty
};
// The user's contacts directly in the folder, in ID order; empty on failure.
QList<FolderContact> ReadFolderContacts(const QString& userId, int folderId);

// The user's rows directly under a folder.
struct FolderChildCounts {
    int subfolders = 0;
    int contacts = 0;
    bool isEmpty() const { return subfolders == 0 && contacts == 0; }
};
// Nothing when the counts cannot be read.
std::optional<FolderChildCounts> ReadFolderChildCounts(const QString& userId, int folderId);

// The folder that is never deleted.
inline constexpr int kUndeletableFolderId = 15;

enum class FolderDeleteResult {
    Deleted, // the folder's row is gone
    Refused, // the folder is a root folder (depth 0) or the folder 15
    Kept,    // not the user's folder, or it has a row under it by now
    Failed,  // a statement failed; everything was rolled back
};
// Deletes the user's folder in one transaction, only when no row of any
// user has it as parent at that moment.
FolderDeleteResult DeleteEmptyFolder(const QString& userId, int folderId);
