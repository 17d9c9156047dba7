#pragma once
// Statements prepared once on the program's connection and kept while it is
// open: a handler run for every push or packet would otherwise parse its
// statements again each time, which costs more than the rows it writes.

#include <QSqlQuery>
#include <QString>

// The query of sql, prepared on the open connection at its first use and
// kept until the database closes (CloseDatabase lets every kept query go
// before the connection closes). Its bound values stay until bound again; a
// caller that reads rows finishes the query before it returns, so that no
// statement stays active. Null when it cannot be prepared; *error then holds
// why, and the next use tries again.
QSqlQuery* KeptQuery(const QString& sql, QSqlError* error = nullptr);
