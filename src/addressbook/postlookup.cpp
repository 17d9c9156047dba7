/*
 * Reads the tblPost rows whose Village starts with the condition, ordered by Post_No, into PostRow
 * values.
 */
#include "addressbook/postlookup.h"

#include "shell/database.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

QList<PostRow> SearchPost(const QString& condition) {
    QList<PostRow> rows;
    if (condition.isEmpty()) return rows;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT Post_No, Wide, City, Village, H_Num FROM tblPost WHERE Village LIKE ? "
                   "ORDER BY Post_No"_s))
        return rows;
    // The trailing % makes this a prefix match: a condition abc becomes the pattern abc%.
    q.addBindValue(condition + u"%"_s);
    if (!q.exec()) return rows;
    while (q.next()) {
        rows.append({q.value(0).toString(),
                     q.value(1).toString() + u' ' + q.value(2).toString() + u' ' + q.value(3).toString(),
                     q.value(4).toString()});
    }
    return rows;
}
