/*
 * Builds what the detail windows list and show: the contact-list query for each way a listing
 * starts, the grid column of each user-defined field, a listed contact's grid cells, and the
 * user's root folder from tblMyMdb. UserFieldColumns' result is what DetailGridRow takes as
 * fieldColumns.
 */
#include "addressbook/detaillist.h"

#include "shell/database.h"
#include "shell/maskvalue.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

ContactListQuery DetailListQuery(PanelPolicy policy, DetailListing listing, const QString& userId,
                                 std::optional<int> folderId, int indexEntry, SearchColumn column,
                                 const QString& text) {
    ContactListQuery query;
    query.userId = userId;
    query.folderId = folderId;
    // An index listing sets only indexEntry; a search sets only the column and text, so the other
    // pair keeps its default.
    if (listing == DetailListing::Index) {
        query.indexEntry = indexEntry;
    } else {
        query.column = column;
        query.text = text;
    }
    const bool edit = policy == PanelPolicy::DetailEdit;
    // Only the editable window's search button breaks ties by mobile number; the index, the
    // re-listing after a save and the read-only window leave it false.
    query.tieByHandphone = edit && listing == DetailListing::SearchButton;
    query.withFieldValues = edit;
    return query;
}

QList<int> UserFieldColumns(const QList<UserFieldDef>& fields, const QStringList& headers) {
    // By position: several fields may share a name (even "").
    QList<int> columns;
    // Capped at seven and at the grid: with 3 fields and 7 headers the columns are 5, 6 and 7, and
    // 7 equals headers.size(), a column put drops, so the third value is not shown.
    for (int k = 0; k < fields.size() && k < kMaxUserFields; ++k)
        columns << std::min(kDetailFixedColumns + k, int(headers.size()));
    return columns;
}

QString DetailFieldCell(const UserFieldDef& field, const QString& stored) {
    // A non-date value passes unchanged; a date goes through ViewDateText, then MaskedValueText.
    if (field.dataType != kUserFieldDate) return stored;
    return MaskedValueText(ViewDateText(stored));
}

QStringList DetailGridRow(PanelPolicy policy, const ContactListRow& row, const QStringList& headers,
                          const QList<UserFieldDef>& fields, const QList<int>& fieldColumns) {
    QStringList cells(headers.size());
    // Writes only inside the row's width, so a column past headers.size() is skipped rather than
    // growing the row.
    const auto put = [&cells](int col, const QString& text) {
        if (col >= 0 && col < cells.size()) cells[col] = text;
    };
    put(0, QString::number(row.id));
    put(2, row.name);
    put(3, row.handphone);
    put(4, row.folderName);
    if (policy == PanelPolicy::DetailView) {
        put(5, row.phone1);
        put(6, row.offname);
        put(7, row.offposition);
        put(8, SexText(row.sex, RegistVariant::UserField));
        put(9, row.address);
        return cells;
    }
    // Without the contact's flag the user-field cells stay empty. fieldColumns must be no longer
    // than fields, since fields.at(k) is indexed by it.
    if (!row.chkUserField) return cells;
    for (int k = 0; k < fieldColumns.size(); ++k) {
        const QString& value = row.field[size_t(k)];
        put(fieldColumns.at(k), DetailFieldCell(fields.at(k), value));
    }
    return cells;
}

std::optional<FolderRef> ReadRootFolder(const QString& userId) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    // ORDER BY ID with LIMIT 1 picks the lowest-ID root of several; a failed prepare or exec, or
    // no row, gives nothing.
    if (!q.prepare(u"SELECT ID, Name FROM tblMyMdb WHERE Layer = 1 AND Lavel = 0 AND User_ID = ? "
                   "ORDER BY ID LIMIT 1"_s))
        return std::nullopt;
    q.addBindValue(userId);
    if (!q.exec() || !q.next()) return std::nullopt;
    return FolderRef{q.value(0).toInt(), q.value(1).toString()};
}
