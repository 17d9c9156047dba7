/*
 * Runs the automatic-sending SQL. RunAutoSendStatement prepares on the caller's query, binds
 * values by position and executes, logging and copying the query's error on failure.
 * ExecuteAutoSendStatement does the same on a fresh query on gDBCon(). RunAutoSendChange wraps a
 * callback in a DbTransaction and commits only when the callback succeeds.
 */
#include "autosend/autosendstatement.h"

#include "shell/database.h"
#include "shell/writelog.h"

#include <QVariant>

using namespace Qt::Literals::StringLiterals;

bool RunAutoSendStatement(QSqlQuery& q, const QString& sql, const QVariantList& values, QSqlError* error) {
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        WriteLog(u"[AutoSend][Failed]◀ "_s + q.lastError().text());
        if (error) *error = q.lastError();
    }
    return ok;
}

bool ExecuteAutoSendStatement(const QString& sql, const QVariantList& values, QSqlError* error) {
    QSqlQuery q(gDBCon());
    return RunAutoSendStatement(q, sql, values, error);
}

bool RunAutoSendChange(const std::function<bool(QSqlError* error)>& change, QSqlError* error) {
    DbTransaction transaction;
    QSqlError failure;
    // Rolled back when it goes out of scope uncommitted.
    const bool done = transaction.isActive() && change(&failure) && transaction.commit();
    if (done) return true;
    // failure stays invalid when the transaction never began, when commit failed, or when change
    // failed without setting it. The connection's error is reported then.
    if (error) *error = failure.isValid() ? failure : gDBCon().lastError();
    return false;
}
