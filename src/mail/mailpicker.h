#pragma once
// The rules of the mail recipient picker, apart from its widgets: the result
// grid's mail columns, which rows may be marked, how marked contacts, marked
// workbook rows and a whole folder reach the picker's recipient lists, and
// how a loaded workbook row is tidied. The lists are keyed by the exact
// address (case and blanks count).

#include "mail/MailRecipients.h"
#include "sms/PickerRows.h"

#include <QList>
#include <QString>
#include <QStringList>

// The mail picker's result grid: "ID" and "Phone" hidden (900 each), then
// "이  름" 855, "E-Mail" 1905 and "선택" 540, the last three centred; reads
// "ID, Name, HandPhone, EMail". A row holds the ID, the mobile number as
// stored, the name and the address (Null gives ""); the mark depends on the
// address.
const PickerFormat& MailPickerFormat();

// A click marks a row whose address holds more than blanks.
bool MailMarkable(const QString& address);
// Mark all marks every row with a non-empty address, blanks only included.
bool MailMarkableAll(const QString& address);

// "성명", "핸드폰", "이메일", "회사명", "직위".
QStringList MailSearchFieldCaptions();

// Nothing to add from the result grid: no data row, or one whose ID is empty.
bool MailResultEmpty(int dataRows, const QString& firstId);

struct MailAddOutcome {
    int added = 0;
    int duplicates = 0; // addresses listed already or met earlier in the pass
};

// Appends every row with a non-empty address that the lists do not hold and
// no earlier row of the pass carried, in order, as one insertion; the others
// with an address are counted as duplicates.
MailAddOutcome AddMailRows(MailRecipients& lists, const QList<MailRecipient>& rows);

// The workbook grid as the picker reads it: row 0 the header, row 1 the
// mapping row, data from row 2; column 0 the mark. FieldColumnMap entry 1
// feeds the name, 2 the mobile number, 3 the address; 0 feeds nothing.
inline constexpr int kNameField = 1;
inline constexpr int kPhoneField = 2;
inline constexpr int kMailField = 3;

// Whether adding from the workbook grid goes on at all: not without a data
// row, nor with exactly one whose mobile cell is empty.
bool WorkbookAddable(const QList<QStringList>& gridRows, const QList<int>& fieldColumnMap);
// The marked data rows (from row 2) that have an address in the column of
// the mail field, as recipients with the ID MailRecipients::kTypedId. An unmapped field reads as
// empty, so with the mail field unmapped nothing is taken.
QList<MailRecipient> MarkedWorkbookRecipients(const QList<QStringList>& gridRows,
                                              const QList<int>& fieldColumnMap);

// A workbook row right after the load, tidied by grid columns 2 and 3
// whatever the mapping says: both trimmed, a mobile number not starting with
// "0" gets one before it, and a row without an address is unmarked.
struct LoadedMailRow {
    QString phone;
    QString mail;
    bool marked = true;
};
LoadedMailRow TidyLoadedMailRow(const QString& column2, const QString& column3);

// The user's contacts directly in the folder with their addresses, in ID
// order; empty on failure.
QList<MailRecipient> ReadFolderMailContacts(const QString& userId, int folderId);
// Appends those with an address the lists do not hold yet, in order. True
// when at least one was added.
bool AddFolderMail(MailRecipients& lists, const QList<MailRecipient>& contacts);
