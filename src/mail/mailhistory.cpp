/*
 * Reads and deletes the user's mail history through the shared database connection. ListMailings
 * adds up Quant while it reads the rows. MailingRecipients finds a mailing's recipients by the
 * exact SendTime text.
 */
#include "mail/mailhistory.h"

#include "shell/database.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

MailingList ListMailings(const QString& user, const QString& from, const QString& to) {
    MailingList list;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    // BETWEEN compares texts here, so time order matches text order only while both bounds share
    // SendTime's fixed-width layout.
    q.prepare(u"SELECT SendTime, Title, Quant FROM tblMail WHERE SendTime BETWEEN ? AND ? AND User_ID = ? "
              "ORDER BY SendTime DESC"_s);
    q.addBindValue(from);
    q.addBindValue(to);
    q.addBindValue(user);
    if (!q.exec()) return list;
    while (q.next()) {
        // A Quant that does not convert to a number reads as 0 and adds nothing to the total.
        MailingRow row{q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()};
        list.total += row.quant;
        list.rows.append(row);
    }
    return list;
}

QStringList MailingRecipients(const QString& user, const QString& sendTime) {
    QStringList out;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    q.prepare(u"SELECT MailAddress FROM tblMailNo WHERE User_Id = ? AND SendTime = ? ORDER BY Layer"_s);
    q.addBindValue(user);
    q.addBindValue(sendTime);
    if (!q.exec()) return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

bool DeleteMailHistory(const QString& user) {
    DbTransaction transaction;
    // Without an active transaction nothing is deleted and false is returned.
    if (!transaction.isActive()) return false;
    for (const QString& sql :
         {u"DELETE FROM tblMail WHERE User_ID = ?"_s, u"DELETE FROM tblMailNo WHERE User_Id = ?"_s}) {
        QSqlQuery q(gDBCon());
        q.prepare(sql);
        q.addBindValue(user);
        // A failing delete returns before the commit is reached.
        if (!q.exec()) return false;
    }
    return transaction.commit();
}
