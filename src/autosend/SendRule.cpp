/*
 * Reads and writes the rows of tblAutoSend, each a SendRule, through RunAutoSendStatement and
 * ExecuteAutoSendStatement with bound values. Every read selects the fixed kColumns list, and
 * RuleFrom maps the result columns by position, so kColumns, RuleFrom's indices and
 * InsertSendRule's value list must keep the same order. A sendTime is written as the send-day code
 * followed by HHMM and read back by splitting off its last four characters. RuleRunsOn accepts
 * only a well-formed sendTime before matching the rule's interval and code against a date.
 */
#include "autosend/SendRule.h"

#include "autosend/autosendstatement.h"
#include "autosend/daterecord.h"
#include "shell/database.h"
#include "shell/writelog.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {

// The 17 columns in their stored order.
const QString kColumns = u"SendName, Target, Interval, ConditionBit, condition1, condition2, condition3, "
                         "value1, Value2, value3, Value4, message, sendTime, CompareValue0, "
                         "CompareValue1, User_ID, UseFlag"_s;

// Pads only a one-character text: "7" becomes "07", while "" becomes "00" and "123" passes
// unchanged.
QString TwoDigits(const QString& text) {
    return text.size() < 2 ? text.rightJustified(2, u'0') : text;
}

// Indices 0..16 follow kColumns; ConditionBit and UseFlag are true for any nonzero stored value.
SendRule RuleFrom(const QSqlQuery& q) {
    SendRule r;
    r.SendName = q.value(0).toString();
    r.Target = q.value(1).toString();
    r.Interval = q.value(2).toInt();
    r.ConditionBit = q.value(3).toInt() != 0;
    r.condition1 = q.value(4).toString();
    r.condition2 = q.value(5).toString();
    r.condition3 = q.value(6).toString();
    r.value1 = q.value(7).toString();
    r.Value2 = q.value(8).toString();
    r.value3 = q.value(9).toString();
    r.Value4 = q.value(10).toString();
    r.message = q.value(11).toString();
    r.sendTime = q.value(12).toString();
    r.CompareValue0 = q.value(13).toString();
    r.CompareValue1 = q.value(14).toString();
    r.User_ID = q.value(15).toString();
    r.UseFlag = q.value(16).toInt() != 0;
    return r;
}

// The rules the condition picks; none, with the database's error in *error,
// when the read fails at any step.
QList<SendRule> ReadRules(const QString& where, const QVariantList& values, QSqlError* error = nullptr) {
    QList<SendRule> rules;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!RunAutoSendStatement(
            q, u"SELECT "_s + kColumns + u" FROM tblAutoSend WHERE "_s + where + u" ORDER BY rowid"_s, values,
            error))
        return rules;
    while (q.next())
        rules << RuleFrom(q);
    // An error that comes partway through the rows returns an empty list rather than the rows read
    // so far.
    if (q.lastError().isValid()) {
        WriteLog(u"[AutoSend][Failed]◀ "_s + q.lastError().text());
        if (error) *error = q.lastError();
        return {};
    }
    return rules;
}

} // namespace

// Example: code 3, hour "9", minute "5" gives "30905"; code 15 with "23" and "59" gives "152359".
QString EncodeSendTime(int code, const QString& hour, const QString& minute) {
    return QString::number(code) + TwoDigits(hour) + TwoDigits(minute);
}

SendTimeParts DecodeSendTime(const QString& sendTime) {
    SendTimeParts parts;
    // Example "30905": codeLength 1, so code 3, hour "09", minute "05". A text shorter than five
    // characters gets code 0, because left(0) is empty.
    const qsizetype codeLength = std::max<qsizetype>(0, sendTime.size() - 4);
    parts.code = sendTime.left(codeLength).toInt();
    parts.hour = sendTime.mid(codeLength, 2);
    parts.minute = sendTime.mid(codeLength + 2, 2);
    return parts;
}

bool SendTimeValid(const QString& sendTime) {
    // Lengths 5 and 6 leave a one- or two-digit code; the digit check runs before any toInt.
    if (sendTime.size() < 5 || sendTime.size() > 6) return false;
    for (const QChar c : sendTime)
        if (c < u'0' || c > u'9') return false;
    const SendTimeParts parts = DecodeSendTime(sendTime);
    return parts.hour.toInt() <= 23 && parts.minute.toInt() <= 59;
}

bool RuleRunsOn(const SendRule& rule, const QDate& date) {
    if (!date.isValid() || !SendTimeValid(rule.sendTime)) return false;
    const int code = DecodeSendTime(rule.sendTime).code;
    switch (rule.Interval) {
    case kIntervalDaily:
        return true;
    case kIntervalWeekly:
        // Qt counts Monday 1 .. Sunday 7; the send-day list Sunday 1 .. Saturday 7.
        return code == date.dayOfWeek() % 7 + 1;
    case kIntervalMonthly:
        // Code 29 matches the last day whatever the month's length, for example 28 February in a
        // common year; codes 1..28 match only that exact day, so a month never reaches codes above
        // its length.
        if (code == kLastDayCode) return date.day() == date.daysInMonth();
        return code >= 1 && code < kLastDayCode && code == date.day();
    default:
        return false;
    }
}

bool InsertSendRule(const SendRule& r, QSqlError* error) {
    return ExecuteAutoSendStatement(u"INSERT INTO tblAutoSend ("_s + kColumns +
                                        u") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                                    {r.SendName, r.Target, r.Interval, r.ConditionBit ? 1 : 0, r.condition1,
                                     r.condition2, r.condition3, r.value1, r.Value2, r.value3, r.Value4,
                                     r.message, r.sendTime, r.CompareValue0, r.CompareValue1, r.User_ID,
                                     r.UseFlag ? 1 : 0},
                                    error);
}

std::optional<SendRule> ReadSendRule(const QString& userId, const QString& name, QSqlError* error) {
    // When several rows match, the first by rowid is returned.
    const QList<SendRule> rules = ReadRules(u"User_ID = ? AND SendName = ?"_s, {userId, name}, error);
    if (rules.isEmpty()) return std::nullopt;
    return rules.first();
}

QList<SendRule> ListSendRules(const QString& userId) {
    return ReadRules(u"User_ID = ?"_s, {userId});
}

bool SendNameTaken(const QString& name, const QString& ownUserId, const QString& ownName) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    QString sql = u"SELECT 1 FROM tblAutoSend WHERE SendName = ? COLLATE NOCASE"_s;
    QVariantList values{name};
    // Only a null ownName skips the exclusion; an empty but non-null name still adds it.
    if (!ownName.isNull()) {
        sql += u" AND NOT (User_ID = ? AND SendName = ?)"_s;
        values << ownUserId << ownName;
    }
    // A failing read answers true, so the name counts as taken.
    if (!RunAutoSendStatement(q, sql + u" LIMIT 1"_s, values, nullptr)) return true;
    return q.next();
}

bool DeleteSendRuleRow(const QString& userId, const QString& name, QSqlError* error) {
    return ExecuteAutoSendStatement(u"DELETE FROM tblAutoSend WHERE User_ID = ? AND SendName = ?"_s,
                                    {userId, name}, error);
}

bool DeleteSendRule(const QString& userId, const QString& name, QSqlError* error) {
    // The && short-circuits: when the date records cannot be deleted, the rule row is left in
    // place.
    return DeleteAutoSendDetails(userId, name, error) && DeleteSendRuleRow(userId, name, error);
}

bool SetRuleUseFlags(const QString& userId, const QList<QPair<QString, bool>>& flags, QSqlError* error) {
    // Stops at the first failing update; the updates already made stand unless the caller's
    // transaction is rolled back.
    for (const auto& [name, on] : flags)
        if (!ExecuteAutoSendStatement(
                u"UPDATE tblAutoSend SET UseFlag = ? WHERE User_ID = ? AND SendName = ?"_s,
                {on ? 1 : 0, userId, name}, error))
            return false;
    return true;
}
