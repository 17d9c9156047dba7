/*
 * Reads the local send history and deletes from it. ListSendHistory runs one statement that joins
 * each tblSend page to a grouped count of its recipients whose result is not known. ReadSendDetail
 * reads a page's recipients and then its counts, reusing one query object. The two deletions pass
 * their statements to RunInTransaction. Every statement is prepared and bound through Run, and
 * stored counts pass through Count, so a NULL or non-numeric cell stays empty instead of becoming
 * zero.
 */
#include "history/sendhistory.h"

#include "platform/dateformat.h"
#include "shell/database.h"
#include "shell/writelog.h"
#include "spreadsheet/vbtext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The value as a whole number; nothing for NULL or a text that holds no
// number.
std::optional<qint64> Count(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// A recipient whose packet left and whose result no answer has told yet.
const QString kNotKnown = u"\"Return\" = '2' AND ReturnCode = ''"_s;

// Keeps the first 10 and last 8 characters, with one blank between them. A 19-character SendTime
// with a blank at position 10 comes out unchanged.
QString KeyOf(const QString& sendTime) {
    return sendTime.left(10) + u' ' + sendTime.right(8);
}

// Values are bound by position in list order, so each caller's list must follow its ? marks. A
// failed prepare returns false before anything is bound.
bool Run(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (!query.prepare(sql)) return false;
    for (const QVariant& v : values)
        query.addBindValue(v);
    return query.exec();
}

// Runs each statement of the list with its values in one transaction.
bool RunInTransaction(const QList<std::pair<QString, QVariantList>>& statements, const QString& what) {
    DbTransaction transaction;
    QSqlQuery query(gDBCon());
    // Statements run in list order on one query. The first failure rolls back everything before
    // it, and the statements after it never run.
    for (const auto& [sql, values] : statements) {
        if (!Run(query, sql, values)) {
            const QString error = query.lastError().text();
            transaction.rollback();
            WriteLog(u"[DB] "_s + what + u" rolled back: "_s + error);
            return false;
        }
    }
    if (!transaction.commit()) {
        WriteLog(u"[DB] "_s + what + u" not committed"_s);
        return false;
    }
    return true;
}

} // namespace

QString SendHistoryBound(const QDate& date, const QString& time) {
    return FormatShortDate(date) + u' ' + time;
}

// Example: ErrCount 5 with 2 rows not known gives 3 failed and 2 not known. ErrCount 1 with 3 such
// rows clamps to 0 failed and 1 not known. A NULL ErrCount leaves failed empty and passes the row
// count through unclamped.
ErrorCounts SplitErrors(const std::optional<qint64>& errors, qint64 notKnownRows) {
    if (!errors) return {std::nullopt, notKnownRows};
    const qint64 notKnown = std::clamp<qint64>(notKnownRows, 0, std::max<qint64>(*errors, 0));
    return {*errors - notKnown, notKnown};
}

SendHistoryList ListSendHistory(const SendHistoryFilter& filter) {
    // The recipients not known are counted per page over the user's rows of
    // the period in one grouped pass, not one query per listed page.
    QString sql =
        u"SELECT s.SendTime, s.SendLevel, s.SendMsg, s.TotCount, s.SendCount, s.ErrCount, s.ReturnTime, "
        "COALESCE(k.NotKnown, 0) FROM tblSend s LEFT JOIN ("
        "SELECT SendTime, COUNT(*) AS NotKnown FROM tblSendNo "
        "WHERE User_ID = ? AND SendTime BETWEEN ? AND ? AND "_s +
        kNotKnown +
        u" GROUP BY SendTime) k ON k.SendTime = s.SendTime "
        "WHERE s.SendTime BETWEEN ? AND ? AND s.USER_ID = ?"_s;
    // With All, no SendLevel condition is added, so any level is listed.
    if (filter.kind == SendKindFilter::Immediate)
        sql += u" AND s.SendLevel IN ('1', '3')"_s;
    else if (filter.kind == SendKindFilter::Reserved)
        sql += u" AND s.SendLevel IN ('2', '4')"_s;
    sql += u" ORDER BY s.SendTime DESC"_s;

    SendHistoryList list;
    QSqlQuery query(gDBCon());
    query.setForwardOnly(true);
    const QString from = SendHistoryBound(filter.from, filter.timeFrom);
    const QString to = SendHistoryBound(filter.to, filter.timeTo);
    // The six values follow the ? marks: user, from and to for the grouped count, then from, to
    // and user for the outer WHERE.
    if (!Run(query, sql, {filter.userId, from, to, from, to, filter.userId})) return list;
    while (query.next()) {
        SendHistoryRow row;
        row.key = KeyOf(query.value(0).toString());
        row.kindText = SendKindText(query.value(1).toString());
        row.message = query.value(2).toString();
        row.total = Count(query.value(3));
        row.sent = Count(query.value(4));
        row.errors = Count(query.value(5));
        // Column 7 comes from COALESCE, so a page with no not-known recipients reads 0, never
        // NULL.
        row.shown = SplitErrors(row.errors, query.value(7).toLongLong());
        row.returnTime = query.value(6).toString();
        // A TotCount that is not a number adds nothing to the list total.
        list.total += row.total.value_or(0);
        list.rows.append(std::move(row));
    }
    return list;
}

QString SendKindText(const QString& level) {
    // Levels "3" and "4", which the Immediate and Reserved filters include, fall through to "엑셀"
    // here.
    const double value = Val(level);
    if (value == 1) return u"즉시"_s;
    if (value == 2) return u"예약"_s;
    return u"엑셀"_s;
}

QString ResultText(const QString& returnCode) {
    if (returnCode == "00"_L1) return u"전송완료"_s;
    if (returnCode == "01"_L1) return u"취소"_s;
    if (returnCode == "02"_L1) return u"실패"_s;
    if (returnCode == "03"_L1) return u"에러"_s;
    return QString();
}

QString HistoryPhoneText(const QString& number) {
    if (number.size() == 10) return number.left(3) + u'-' + number.mid(3, 3) + u'-' + number.right(4);
    if (number.size() == 11) return number.left(3) + u'-' + number.mid(3, 4) + u'-' + number.right(4);
    return number;
}

SendDetail ReadSendDetail(const QString& userId, const QString& key) {
    SendDetail detail;
    QSqlQuery query(gDBCon());
    query.setForwardOnly(true);
    qint64 notKnown = 0;
    if (Run(query,
            u"SELECT HandPhone, ReturnCode, "_s + kNotKnown +
                u" FROM tblSendNo WHERE SendTime = ? AND USER_ID = ? ORDER BY Layer"_s,
            {key, userId})) {
        while (query.next()) {
            detail.recipients.append(
                {HistoryPhoneText(query.value(0).toString()), ResultText(query.value(1).toString())});
            notKnown += query.value(2).toInt();
        }
    }
    // The page row is read even when the recipient query failed, and then notKnown stays 0. found
    // is set only when a page row comes back.
    if (Run(query,
            u"SELECT SendMsg, TotCount, CancelCount, ErrCount, SendCount FROM tblSend "
            "WHERE SendTime = ? AND USER_ID = ?"_s,
            {key, userId}) &&
        query.next()) {
        detail.found = true;
        detail.message = query.value(0).toString();
        detail.total = Count(query.value(1));
        detail.cancelled = Count(query.value(2));
        detail.errors = Count(query.value(3));
        detail.sent = Count(query.value(4));
        detail.shown = SplitErrors(detail.errors, notKnown);
    }
    return detail;
}

bool DeleteSendings(const QString& userId, const QStringList& keys) {
    // An empty key list succeeds without opening a transaction.
    if (keys.isEmpty()) return true;
    QList<std::pair<QString, QVariantList>> statements;
    statements.reserve(2 * keys.size());
    for (const QString& key : keys) {
        // Each key contributes two statements, the page first and then its recipients, so all keys
        // commit or roll back together.
        statements.append({u"DELETE FROM tblSend WHERE USER_ID = ? AND SendTime = ?"_s, {userId, key}});
        statements.append({u"DELETE FROM tblSendNo WHERE User_ID = ? AND SendTime = ?"_s, {userId, key}});
    }
    return RunInTransaction(statements, u"deletion of "_s + QString::number(keys.size()) + u" sendings"_s);
}

bool DeleteSendHistory(const QString& userId) {
    return RunInTransaction({{u"DELETE FROM tblSendNo WHERE User_ID = ?"_s, {userId}},
                             {u"DELETE FROM tblSend WHERE User_Id = ?"_s, {userId}}},
                            u"deletion of the send history"_s);
}
