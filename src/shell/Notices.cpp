/*
 * Reads, looks up and deletes notices in tblNotify over the shared connection gDBCon(). Each query
 * that fails to run logs its error under a [Notice] tag and reports failure to the caller.
 */
#include "shell/Notices.h"

#include "shell/database.h"
#include "shell/writelog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

std::optional<QList<NoticeRow>> ReadNotices() {
    QSqlQuery query(gDBCon());
    if (!query.exec(u"SELECT Layer, Title FROM tblNotify ORDER BY Layer DESC"_s)) {
        WriteLog(u"[Notice] list : "_s + query.lastError().text());
        // A failed query gives nullopt, while a readable empty table gives an empty list, so the
        // caller can tell the two apart.
        return std::nullopt;
    }
    QList<NoticeRow> rows;
    while (query.next())
        rows.append(NoticeRow{query.value(0).toLongLong(), query.value(1).toString()});
    return rows;
}

std::optional<QString> NoticeMessage(qint64 layer) {
    QSqlQuery query(gDBCon());
    query.prepare(u"SELECT Message FROM tblNotify WHERE Layer = ?"_s);
    query.addBindValue(layer);
    if (!query.exec()) {
        WriteLog(u"[Notice] text : "_s + query.lastError().text());
        return std::nullopt;
    }
    // A missing row also gives nullopt, so callers cannot tell it from a read failure.
    if (!query.next()) return std::nullopt;
    return query.value(0).toString();
}

bool DeleteNotice(qint64 layer) {
    QSqlQuery query(gDBCon());
    query.prepare(u"DELETE FROM tblNotify WHERE Layer = ?"_s);
    query.addBindValue(layer);
    if (!query.exec()) {
        WriteLog(u"[Notice] delete : "_s + query.lastError().text());
        return false;
    }
    // A DELETE that matched no row still runs, so an unknown layer also returns true.
    return true;
}
