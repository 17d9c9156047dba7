/*
 * Reads and writes the user's single tblMailSet row through the shared connection gDBCon(), and
 * checks a typed port before it is stored. The save looks the row up, then updates or inserts
 * inside one DbTransaction, so any failed step returns the database's error text without
 * committing.
 */
#include "mail/mailsettings.h"

#include "shell/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

std::optional<MailSettings> LoadMailSettings(const QString& user) {
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT mail1, mail2, SMTP, Port FROM tblMailSet WHERE User_ID = ?"_s);
    q.addBindValue(user);
    // A failed query and a missing row both give none; only the first matching row is read.
    if (!q.exec() || !q.next()) return std::nullopt;
    return MailSettings{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString()};
}

std::optional<int> CheckMailPort(const QString& port) {
    // At most five characters keeps value within int as it is built: "08080" gives 8080, while "0"
    // fails the range check below.
    if (port.isEmpty() || port.size() > 5) return std::nullopt;
    int value = 0;
    for (const QChar c : port) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < 1 || value > 65535) return std::nullopt;
    return value;
}

std::optional<QString> SaveMailSettings(const QString& user, const MailSettings& settings) {
    DbTransaction transaction;
    if (!transaction.isActive()) return gDBCon().lastError().text();
    QSqlQuery find(gDBCon());
    find.prepare(u"SELECT mail1 FROM tblMailSet WHERE User_ID = ?"_s);
    find.addBindValue(user);
    if (!find.exec()) return find.lastError().text();
    const bool exists = find.next();
    // finish() ends the SELECT before the write query runs on the same connection.
    find.finish();

    QSqlQuery write(gDBCon());
    if (exists) {
        write.prepare(u"UPDATE tblMailSet SET mail1 = ?, mail2 = ?, SMTP = ?, Port = ? WHERE User_ID = ?"_s);
        for (const QString& v : {settings.mail1, settings.mail2, settings.smtp, settings.port, user})
            write.addBindValue(v);
    } else {
        write.prepare(u"INSERT INTO tblMailSet (User_ID, mail1, mail2, SMTP, Port) VALUES (?, ?, ?, ?, ?)"_s);
        for (const QString& v : {user, settings.mail1, settings.mail2, settings.smtp, settings.port})
            write.addBindValue(v);
    }
    if (!write.exec()) return write.lastError().text();
    if (!transaction.commit()) return gDBCon().lastError().text();
    return std::nullopt;
}
