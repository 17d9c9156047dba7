/*
 * Reads a user's own-field definitions from tblFreeField in FieldCode order; one overload reports
 * failure as nullopt with the QSqlError, the other as an empty list. Lookups match names exactly
 * or trimmed, and one shared object carries the changed signal.
 */
#include "shell/userfields.h"

#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/writelog.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

std::optional<QList<UserFieldDef>> ReadUserFields(const QString& userId, QSqlError& error) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    // Every failure, whether at prepare, at exec or part way through the rows, sets error, logs it
    // and yields nullopt.
    const auto failed = [&q, &error] {
        error = q.lastError();
        WriteLog(u"[FieldSet] "_s + error.text());
        return std::nullopt;
    };
    if (!q.prepare(u"SELECT FieldName, DataType, FieldCode, UsedString FROM tblFreeField WHERE USER_ID = ? "
                   "ORDER BY FieldCode"_s))
        return failed();
    q.addBindValue(userId);
    if (!q.exec()) return failed();
    QList<UserFieldDef> fields;
    while (q.next())
        fields.append(
            {q.value(0).toString(), q.value(1).toInt(), q.value(2).toLongLong(), q.value(3).toString()});
    // A read that broke off part way is no read either.
    if (q.lastError().isValid()) return failed();
    return fields;
}

QList<UserFieldDef> ReadUserFields(const QString& userId) {
    QSqlError error;
    return ReadUserFields(userId, error).value_or(QList<UserFieldDef>());
}

qsizetype FindUserField(const QList<UserFieldDef>& fields, const QString& name) {
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const QString& stored = fields.at(k).name;
        // A stored name with blanks around it still matches the bare name through the trimmed
        // comparison.
        if (stored == name || TrimBlanks(stored) == name) return k;
    }
    return -1;
}

FieldDefinitionEvents& FieldDefinitionNotices() {
    static FieldDefinitionEvents events;
    return events;
}
