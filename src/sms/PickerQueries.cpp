/*
 * Reads and changes the contact table tblMyMdb for the pickers: contact rows have Layer 0, folder
 * rows another Layer, and pID links a row to its folder. The listings build a SELECT from the
 * caller's column list, add bound filters and the fixed name order, and return each row as strings
 * through Run and ReadPickerRecords; a failing prepare or execute gives an empty list. The folder
 * functions count a folder's children and delete a folder only while nothing hangs under it,
 * inside one transaction. The caption lists give the texts the windows show and map search fields
 * to columns.
 */
#include "sms/PickerQueries.h"

#include "shell/database.h"
#include "shell/telephone.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <array>
#include <string_view>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Names ordered as the original database ordered them: ASCII letters without
// regard to case; the ID keeps equal names in a fixed order.
const QString kNameOrder = u" ORDER BY Name COLLATE NOCASE, ID"_s;

// Values bind in order to the ? placeholders; a failed prepare or exec gives an empty list, which
// looks the same as no matches.
PickerRecords Run(const QString& sql, const QVariantList& values) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) return {};
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) return {};
    return ReadPickerRecords(q);
}

} // namespace

// Position i is the entry passed to ListIndexContacts: 0 lists every contact, any other compares
// namekey with i.
QStringList IndexCaptions() {
    return {u"전체"_s, u"ㄱ"_s, u"ㄴ"_s, u"ㄷ"_s, u"ㄹ"_s, u"ㅁ"_s, u"ㅂ"_s, u"ㅅ"_s,
            u"ㅇ"_s,   u"ㅈ"_s, u"ㅊ"_s, u"ㅋ"_s, u"ㅌ"_s, u"ㅍ"_s, u"ㅎ"_s, u"기타"_s};
}

namespace {
// Field list text and the column it searches. The SMS lists offer every
// field but the e-mail address, which only the mail picker offers.
const std::array<std::pair<const char16_t*, const char16_t*>, 5> kSearchFields{{
    {u"성명", u"Name"},
    {u"핸드폰", u"HandPhone"},
    {u"이메일", u"EMail"},
    {u"회사명", u"offname"},
    {u"직위", u"offposition"},
}};
const char16_t* const kMailOnlyField = u"이메일";
} // namespace

QStringList SearchFieldCaptions() {
    QStringList out;
    for (const auto& [caption, column] : kSearchFields)
        if (std::u16string_view(caption) != kMailOnlyField) out << QString::fromUtf16(caption);
    return out;
}

// Unknown text gives an empty column, which SearchContacts reads as no field filter.
QString SearchFieldColumn(const QString& fieldText) {
    for (const auto& [caption, column] : kSearchFields)
        if (fieldText == QString::fromUtf16(caption)) return QString::fromUtf16(column);
    return {};
}

PickerRecords ReadPickerRecords(QSqlQuery& query) {
    PickerRecords rows;
    // The column count is read once; each row's values become strings in column order, a Null
    // value becoming an empty string.
    const int columns = query.record().count();
    while (query.next()) {
        QStringList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c)
            values.append(query.value(c).toString());
        rows.append(std::move(values));
    }
    return rows;
}

PickerRecords ListIndexContacts(const QString& columns, const QString& userId, int entry) {
    QString sql = u"SELECT "_s + columns + u" FROM tblMyMdb WHERE User_ID = ? AND Layer = 0"_s;
    QVariantList values{userId};
    // Entry 0 ("전체") adds no filter; entry 3 adds "AND namekey = ?" bound to 3.
    if (entry != 0) {
        sql += u" AND namekey = ?"_s;
        values << entry;
    }
    return Run(sql + kNameOrder, values);
}

PickerRecords ListFolderContacts(const QString& columns, const QString& userId, int folderId) {
    // Bound in placeholder order: folderId to pID, then userId to User_ID.
    return Run(u"SELECT "_s + columns + u" FROM tblMyMdb WHERE Layer = 0 AND pID = ? AND User_ID = ?"_s +
                   kNameOrder,
               {folderId, userId});
}

PickerRecords SearchContacts(const QString& columns, const QString& userId, const QString& fieldText,
                             const QString& text) {
    QString sql = u"SELECT "_s + columns + u" FROM tblMyMdb WHERE User_ID = ? AND Layer = 0"_s;
    QVariantList values{userId};
    // The column comes from the fixed field list; the text is bound.
    if (const QString column = SearchFieldColumn(fieldText); !column.isEmpty()) {
        const ContainsTest test = ContainsText(column, text);
        sql += u" AND "_s + test.sql;
        values << test.value;
    }
    return Run(sql + kNameOrder, values);
}

QList<FolderContact> ReadFolderContacts(const QString& userId, int folderId) {
    QList<FolderContact> out;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    // Ordered by ID, not by name; the ID is read as a 64-bit number.
    if (!q.prepare(u"SELECT ID, Name, HandPhone FROM tblMyMdb "
                   "WHERE pID = ? AND User_ID = ? AND Layer = 0 ORDER BY ID"_s))
        return out;
    q.addBindValue(folderId);
    q.addBindValue(userId);
    if (!q.exec()) return out;
    while (q.next())
        out.append(FolderContact{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

std::optional<FolderChildCounts> ReadFolderChildCounts(const QString& userId, int folderId) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    // Each comparison counts 1 or 0 per row, so the first sum counts subfolders and the second
    // contacts.
    if (!q.prepare(u"SELECT sum(Layer <> 0), sum(Layer = 0) FROM tblMyMdb WHERE User_ID = ? AND pID = ?"_s))
        return std::nullopt;
    q.addBindValue(userId);
    q.addBindValue(folderId);
    // A failing query returns nullopt; ShowMenu then withholds Delete and the fourth item.
    if (!q.exec() || !q.next()) return std::nullopt;
    // A folder without children sums to Null on both: 0.
    return FolderChildCounts{q.value(0).toInt(), q.value(1).toInt()};
}

FolderDeleteResult DeleteEmptyFolder(const QString& userId, int folderId) {
    // The fixed folder is refused before any database work.
    if (folderId == kUndeletableFolderId) return FolderDeleteResult::Refused;
    DbTransaction tx;
    if (!tx.isActive()) return FolderDeleteResult::Failed;

    QSqlQuery depth(gDBCon());
    depth.setForwardOnly(true);
    if (!depth.prepare(
            u"SELECT IFNULL(Lavel, 0) FROM tblMyMdb WHERE ID = ? AND User_ID = ? AND Layer <> 0"_s))
        return FolderDeleteResult::Failed;
    depth.addBindValue(folderId);
    depth.addBindValue(userId);
    if (!depth.exec()) return FolderDeleteResult::Failed;
    // No folder row with that ID for the user: nothing to delete, reported as Kept.
    if (!depth.next()) return FolderDeleteResult::Kept;
    // A Lavel of 0 or Null refuses the folder; the DELETE repeats this test so the row check and
    // the removal agree.
    if (depth.value(0).toInt() == 0) return FolderDeleteResult::Refused;
    // Frees the read before the delete runs in the same transaction.
    depth.finish();

    // One statement: the row goes only while nothing hangs under it, so a
    // contact added since the menu was opened keeps the folder.
    QSqlQuery del(gDBCon());
    if (!del.prepare(u"DELETE FROM tblMyMdb WHERE ID = ? AND User_ID = ? AND Layer <> 0 "
                     "AND IFNULL(Lavel, 0) <> 0 AND ID <> ? "
                     "AND NOT EXISTS (SELECT 1 FROM tblMyMdb AS c WHERE c.pID = ?)"_s))
        return FolderDeleteResult::Failed;
    del.addBindValue(folderId);
    del.addBindValue(userId);
    del.addBindValue(kUndeletableFolderId);
    del.addBindValue(folderId);
    if (!del.exec()) return FolderDeleteResult::Failed;
    // 0 rows means a child appeared or the row went since the check: the transaction still commits
    // and the result is Kept.
    const int removed = del.numRowsAffected();
    del.finish();
    if (!tx.commit()) return FolderDeleteResult::Failed;
    return removed > 0 ? FolderDeleteResult::Deleted : FolderDeleteResult::Kept;
}
