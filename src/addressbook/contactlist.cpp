/*
 * Builds and runs the contact list query as one SELECT over tblMyMdb. It is left-joined to
 * tblMyMdb again for the folder's name and, on request, to the contact's first tblFieldValue row.
 * Placeholders are positional, so each condition's SQL and its value are appended together in the
 * same order. The rows are read by column position, and columns 9 to 16 exist only when the field
 * values were selected.
 */
#include "addressbook/contactlist.h"

#include "shell/database.h"
#include "shell/telephone.h"

#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

SearchColumn SearchColumnOf(const QString& caption, RegistVariant variant) {
    struct Choice {
        const char16_t* plain;
        const char16_t* user;
        SearchColumn column;
    };
    static constexpr Choice kChoices[] = {
        {u"이  름", u"성명", SearchColumn::Name},
        {u"핸드폰", u"핸드폰", SearchColumn::HandPhone},
        {u"회  사", u"회사명", SearchColumn::OffName},
        {u"직  위", u"직위", SearchColumn::OffPosition},
    };
    // Captions are compared exactly, blanks included, against the variant's column; an unknown
    // caption gives None.
    for (const Choice& c : kChoices)
        if (caption == QStringView(variant == RegistVariant::Plain ? c.plain : c.user)) return c.column;
    return SearchColumn::None;
}

QList<ContactListRow> RunContactList(const ContactListQuery& query) {
    QString sql = u"SELECT c.ID, c.Name, c.handphone, f.Name, c.phone1, c.offname, c.offposition, c.address, "
                  "c.sex"_s;
    if (query.withFieldValues)
        sql += u", c.ChkUserField, v.field0, v.field1, v.field2, v.field3, v.field4, v.field5, v.field6"_s;
    // The folder join also matches User_ID, so a pID naming another user's row leaves the folder
    // name empty.
    sql += u" FROM tblMyMdb c LEFT JOIN tblMyMdb f ON f.ID = c.pID AND f.User_ID = c.User_ID"_s;
    // A contact whose flag is set shows its first value row; one with the
    // flag cleared shows none, whatever rows it still has.
    if (query.withFieldValues)
        sql += u" LEFT JOIN tblFieldValue v ON c.ChkUserField <> 0 AND v.rowid = "
               "(SELECT MIN(rowid) FROM tblFieldValue WHERE ID = c.ID)"_s;
    sql += u" WHERE c.Layer = 0 AND c.User_ID = ?"_s;
    QVariantList values{query.userId};
    if (query.folderId) {
        sql += u" AND c.pID = ?"_s;
        values << *query.folderId;
    }
    // Entry 0 adds no namekey condition.
    if (query.indexEntry != 0) {
        sql += u" AND c.namekey = ?"_s;
        values << query.indexEntry;
    }
    // The column comes from this fixed list, never from the user's text.
    static const QHash<SearchColumn, QString> kColumns = {{SearchColumn::Name, u"c.Name"_s},
                                                          {SearchColumn::HandPhone, u"c.handphone"_s},
                                                          {SearchColumn::OffName, u"c.offname"_s},
                                                          {SearchColumn::OffPosition, u"c.offposition"_s}};
    // None is not in the map, so no search condition is added; the fragment from ContainsText and
    // its value are appended together to keep the placeholders in step.
    if (const auto it = kColumns.constFind(query.column); it != kColumns.cend()) {
        const ContainsTest test = ContainsText(*it, query.text);
        sql += u" AND "_s + test.sql;
        values << test.value;
    }
    // Jet stored True as -1, so its order put True before False; Null first.
    sql += u" ORDER BY c.Name COLLATE NOCASE, c.sex IS NOT NULL, c.sex DESC, "_s +
           (query.tieByHandphone ? u"c.handphone"_s : u"c.phone1"_s);

    QList<ContactListRow> rows;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) return rows;
    for (const QVariant& v : values)
        q.addBindValue(v);
    // A failed prepare or exec returns an empty list, just as a search that finds nothing does.
    if (!q.exec()) return rows;
    while (q.next()) {
        ContactListRow row;
        row.id = q.value(0).toInt();
        row.name = q.value(1).toString();
        row.handphone = q.value(2).toString();
        row.folderName = q.value(3).toString();
        row.phone1 = q.value(4).toString();
        row.offname = q.value(5).toString();
        row.offposition = q.value(6).toString();
        row.address = q.value(7).toString();
        row.sex = q.value(8);
        if (query.withFieldValues) {
            row.chkUserField = q.value(9).toInt() != 0;
            // Columns 10 to 16 hold field0 to field6; a Null value, or no joined row, leaves that
            // entry a null QString.
            for (int k = 0; k < int(row.field.size()); ++k) {
                const QVariant v = q.value(10 + k);
                if (!v.isNull()) row.field[size_t(k)] = v.toString();
            }
        }
        rows.append(std::move(row));
    }
    return rows;
}
