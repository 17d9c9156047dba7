#include "shell/lookups.h"

#include "server/globals.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/userfields.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {
// Runs a one-row read of column 0 of the user's row ID; an invalid QVariant
// when there is no such row or the query fails.
QVariant ReadUserRowColumn(const QString& sql, int id) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) return {};
    q.addBindValue(gUserID);
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return {};
    const QVariant v = q.value(0);
    // A row whose column is NULL still counts as found.
    return v.isNull() ? QVariant(QString()) : v;
}
} // namespace

QString GetFolderName(int id) {
    return ReadUserRowColumn(u"SELECT Name FROM tblMyMdb WHERE User_ID = ? AND ID = ?"_s, id).toString();
}

QString GetParentName(int id) {
    const QVariant pid = ReadUserRowColumn(u"SELECT pID FROM tblMyMdb WHERE User_ID = ? AND ID = ?"_s, id);
    if (!pid.isValid()) return {};
    return GetFolderName(pid.toInt());
}

int GetFolderID(const QString& name) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT ID FROM tblMyMdb WHERE User_ID = ? AND Layer = 1 AND Name = ? "
                   "ORDER BY ID LIMIT 1"_s))
        return -1;
    q.addBindValue(gUserID);
    q.addBindValue(name);
    if (!q.exec() || !q.next()) return -1;
    return q.value(0).toInt();
}

int GetFolderLavel(int id) {
    const QVariant v = ReadUserRowColumn(u"SELECT Lavel FROM tblMyMdb WHERE User_ID = ? AND ID = ?"_s, id);
    if (!v.isValid()) return -1;
    // The stored value taken as a number: an empty depth reads as 0.
    return v.toInt();
}

QString GetEMail(int id) {
    return ReadUserRowColumn(u"SELECT EMail FROM tblMyMdb WHERE User_ID = ? AND ID = ?"_s, id).toString();
}

QString GetFieldType(const QString& fieldName) {
    const QList<UserFieldDef> fields = ReadUserFields(gUserID);
    const qsizetype k = FindUserField(fields, TrimBlanks(fieldName));
    if (k < 0) return {};
    return QString::number(fields[k].dataType) + QString::number(k);
}
