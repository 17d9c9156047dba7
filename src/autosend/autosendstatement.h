#pragma once
// The one way every statement on the automatic-sending tables runs, the
// rule table (SendRule.h) and the date's record (daterecord.h) alike:
// prepared, its values bound in order, run; a failure is logged and its
// error handed back. A change of several statements runs in one
// transaction of its own.

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

// Prepares sql on q, binds values in order and runs it. A failure is logged
// and its error goes to *error.
bool RunAutoSendStatement(QSqlQuery& q, const QString& sql, const QVariantList& values, QSqlError* error);

// The same on a query of its own on gDBCon().
bool ExecuteAutoSendStatement(const QString& sql, const QVariantList& values, QSqlError* error);

// Runs change, which gives its statements' error to the error it is handed,
// in one transaction: all of it, or nothing (rolled back), with the
// database's reason in *error.
bool RunAutoSendChange(const std::function<bool(QSqlError* error)>& change, QSqlError* error);
