/*
 * Builds the one-line summary from three queries on tblSendNo, tblSend and tblFailMsg, all
 * filtered by the same user and send time.
 */
#include "sendpage.h"

#include "shell/database.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

// Each recipient row reads Layer=Return/ReturnCode. For example, Layer 2 with Return "2" and
// ReturnCode "02" gives 2=2/02.
QString SendPageState(const QString& user, const QString& sendTime) {
    QStringList rows;
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT Layer, \"Return\", ReturnCode FROM tblSendNo WHERE User_ID = ? AND SendTime = ? "
              "ORDER BY Layer"_s);
    q.addBindValue(user);
    q.addBindValue(sendTime);
    // Only a failing first query returns "query failed". When a later query fails, the line falls
    // back to "no page" or to no copies.
    if (!q.exec()) return u"query failed"_s;
    while (q.next())
        rows << u"%1=%2/%3"_s.arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString());

    // Only the first tblSend row is read. A null ReturnTime becomes an empty text, which gives
    // "rt=".
    QString counts = u"no page"_s;
    q.prepare(u"SELECT TotCount, ErrCount, CancelCount, SendCount, ReturnTime FROM tblSend "
              "WHERE User_Id = ? AND SendTime = ?"_s);
    q.addBindValue(user);
    q.addBindValue(sendTime);
    if (q.exec() && q.next())
        counts = u"T%1 E%2 C%3 S%4 rt=%5"_s.arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(q.value(3).toInt())
                     .arg(q.value(4).toString());

    QStringList copies;
    q.prepare(u"SELECT Layer FROM tblFailMsg WHERE User_ID = ? AND SendTime = ? ORDER BY Layer"_s);
    q.addBindValue(user);
    q.addBindValue(sendTime);
    if (q.exec())
        while (q.next())
            copies << QString::number(q.value(0).toInt());
    return rows.join(u' ') + u" | "_s + counts + u" | copies "_s +
           (copies.isEmpty() ? u"-"_s : copies.join(u','));
}
