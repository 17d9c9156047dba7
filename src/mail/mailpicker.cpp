/*
 * Supplies the format of the mail recipient picker and the rules that turn picked rows, workbook
 * grid rows and folder contacts into recipients. AddMailRows appends to the lists. It skips empty
 * addresses and counts duplicates, both within the batch and against the lists. AddFolderMail
 * feeds it the contacts that ReadFolderMailContacts reads from a folder.
 */
#include "mail/mailpicker.h"

#include "shell/database.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

const PickerFormat& MailPickerFormat() {
    // Built once, on the first call, as a function-local static.
    static const PickerFormat format = [] {
        PickerFormat f;
        f.columns = {
            {u"ID"_s, 900, true, false},      {u"Phone"_s, 900, true, false}, {u"이  름"_s, 855, false, true},
            {u"E-Mail"_s, 1905, false, true}, {u"선택"_s, 540, false, true},
        };
        f.select = u"ID, Name, HandPhone, EMail"_s;
        f.idColumn = 0;
        f.phoneColumn = 1;
        f.nameColumn = 2;
        f.numberColumn = 3;
        f.markColumn = 4;
        f.cells = [](const QStringList& v) {
            // This reorders the SELECT order ID, Name, HandPhone, EMail into the column order ID,
            // Phone, Name, E-Mail; a missing value reads as an empty string.
            return QStringList{v.value(0), v.value(2), v.value(1), v.value(3)};
        };
        f.markable = MailMarkable;
        f.markableAll = MailMarkableAll;
        f.searchFields = MailSearchFieldCaptions();
        return f;
    }();
    return format;
}

bool MailMarkable(const QString& address) {
    // A blank-only address such as "  " is refused here but passes MailMarkableAll, which refuses
    // only the empty text.
    return !address.trimmed().isEmpty();
}

bool MailMarkableAll(const QString& address) {
    return !address.isEmpty();
}

QStringList MailSearchFieldCaptions() {
    return {u"성명"_s, u"핸드폰"_s, u"이메일"_s, u"회사명"_s, u"직위"_s};
}

bool MailResultEmpty(int dataRows, const QString& firstId) {
    // An empty ID in the only row means no result: one row with an empty ID gives true, while two
    // rows give false whatever the first ID is.
    return dataRows <= 0 || (dataRows == 1 && firstId.isEmpty());
}

MailAddOutcome AddMailRows(MailRecipients& lists, const QList<MailRecipient>& rows) {
    MailAddOutcome outcome;
    // Judged first, appended in one insertion: a list view laid out again
    // after every row would make a large add grow with the square.
    QList<MailRecipient> accepted;
    accepted.reserve(rows.size());
    QSet<QString> taken;
    for (const MailRecipient& row : rows) {
        if (row.mail.isEmpty()) continue;
        // The match is exact text. Rows a, a, "", b, with b already in the lists, add only a and
        // count 2 duplicates. The empty address is skipped without being counted.
        if (taken.contains(row.mail) || lists.HoldsAddress(row.mail)) {
            ++outcome.duplicates;
            continue;
        }
        taken.insert(row.mail);
        accepted.append(row);
    }
    if (!accepted.isEmpty()) lists.AppendAll(accepted);
    outcome.added = int(accepted.size());
    return outcome;
}

namespace {

// The cell of a grid row that feeds field. Column 0 is the mark: a field
// mapped to nothing reads as empty, never as the mark.
QString FieldCell(const QStringList& row, const QList<int>& fieldColumnMap, int field) {
    // With map {0, 3, 1}, field 1 reads column 3 and field 2 reads column 1; an unmapped field, or
    // one mapped to 0 or below, reads as empty.
    const int c = field < fieldColumnMap.size() ? fieldColumnMap[field] : 0;
    return c > 0 ? row.value(c) : QString();
}

// Grid rows before index 2 are never read as data.
constexpr qsizetype kFirstDataRow = 2;

} // namespace

bool WorkbookAddable(const QList<QStringList>& gridRows, const QList<int>& fieldColumnMap) {
    const qsizetype dataRows = gridRows.size() - kFirstDataRow;
    if (dataRows < 1) return false;
    // Two or more data rows are addable unread; a single data row counts only when its phone cell
    // holds text.
    return dataRows > 1 || !FieldCell(gridRows.at(kFirstDataRow), fieldColumnMap, kPhoneField).isEmpty();
}

QList<MailRecipient> MarkedWorkbookRecipients(const QList<QStringList>& gridRows,
                                              const QList<int>& fieldColumnMap) {
    QList<MailRecipient> out;
    const QString on = QString(QChar(kMarkOn));
    for (qsizetype r = kFirstDataRow; r < gridRows.size(); ++r) {
        const QStringList& row = gridRows.at(r);
        // Only a mark cell equal to the single character kMarkOn counts.
        if (row.value(0) != on) continue;
        const QString mail = FieldCell(row, fieldColumnMap, kMailField);
        if (mail.isEmpty()) continue;
        // Workbook rows carry the typed-entry ID, since they have no contact ID of their own.
        out.append(MailRecipient{MailRecipients::kTypedId, FieldCell(row, fieldColumnMap, kPhoneField),
                                 FieldCell(row, fieldColumnMap, kNameField), mail});
    }
    return out;
}

LoadedMailRow TidyLoadedMailRow(const QString& column2, const QString& column3) {
    LoadedMailRow row;
    row.phone = column2.trimmed();
    row.mail = column3.trimmed();
    // A phone missing its leading zero gets one: "1012345678" becomes "01012345678". An empty
    // phone stays empty.
    if (!row.phone.isEmpty() && !row.phone.startsWith(u'0')) row.phone.prepend(u'0');
    row.marked = !row.mail.isEmpty();
    return row;
}

// Only rows of the folder with Layer 0 are read, in ID order. A failing prepare or exec returns an
// empty list.
QList<MailRecipient> ReadFolderMailContacts(const QString& userId, int folderId) {
    QList<MailRecipient> out;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT ID, HandPhone, Name, EMail FROM tblMyMdb "
                   "WHERE pID = ? AND User_ID = ? AND Layer = 0 ORDER BY ID"_s))
        return out;
    q.addBindValue(folderId);
    q.addBindValue(userId);
    if (!q.exec()) return out;
    while (q.next())
        out.append(MailRecipient{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString()});
    return out;
}

bool AddFolderMail(MailRecipients& lists, const QList<MailRecipient>& contacts) {
    // True only when at least one new address was appended; a folder whose addresses are all empty
    // or duplicates gives false.
    return AddMailRows(lists, contacts).added > 0;
}
