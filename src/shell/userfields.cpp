#include "shell/userfields.h"

#include "shell/database.h"
#include "shell/writelog.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

QList<UserFieldDef> ReadUserFields(const QString& userId) {
    QList<UserFieldDef> fields;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT FieldName, DataType, FieldCode, UsedString FROM tblFreeField WHERE USER_ID = ? "
                   "ORDER BY FieldCode"_s))
        return fields;
    q.addBindValue(userId);
    if (!q.exec()) {
        WriteLog(u"[FieldSet] "_s + q.lastError().text());
        return fields;
    }
    while (q.next())
        fields.append(
            {q.value(0).toString(), q.value(1).toInt(), q.value(2).toLongLong(), q.value(3).toString()});
    return fields;
}

FieldDefinitionEvents& FieldDefinitionNotices() {
    static FieldDefinitionEvents events;
    return events;
}
