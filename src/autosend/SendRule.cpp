#include "autosend/SendRule.h"

#include "shell/database.h"
#include "shell/writelog.h"

#include <QSqlQuery>
#include <QVariant>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The 17 columns in their stored order.
const QString kColumns = u"SendName, Target, Interval, ConditionBit, condition1, condition2, condition3, "
                         "value1, Value2, value3, Value4, message, sendTime, CompareValue0, "
                         "CompareValue1, User_ID, UseFlag"_s;

QString TwoDigits(const QString& text) {
    return text.size() < 2 ? text.rightJustified(2, u'0') : text;
}

// Prepares sql, binds values in order and runs it; the error goes to
// *error and the log.
bool Run(QSqlQuery& q, const QString& sql, const QVariantList& values, QSqlError* error) {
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

bool Execute(const QString& sql, const QVariantList& values, QSqlError* error) {
    QSqlQuery q(gDBCon());
    return Run(q, sql, values, error);
}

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

QList<SendRule> ReadRules(const QString& where, const QVariantList& values) {
    QList<SendRule> rules;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!Run(q, u"SELECT "_s + kColumns + u" FROM tblAutoSend WHERE "_s + where + u" ORDER BY rowid"_s,
             values, nullptr))
        return rules;
    while (q.next())
        rules << RuleFrom(q);
    return rules;
}

} // namespace

QString EncodeSendTime(int code, const QString& hour, const QString& minute) {
    return QString::number(code) + TwoDigits(hour) + TwoDigits(minute);
}

SendTimeParts DecodeSendTime(const QString& sendTime) {
    SendTimeParts parts;
    const qsizetype codeLength = std::max<qsizetype>(0, sendTime.size() - 4);
    parts.code = sendTime.left(codeLength).toInt();
    parts.hour = sendTime.mid(codeLength, 2);
    parts.minute = sendTime.mid(codeLength + 2, 2);
    return parts;
}

bool SendTimeValid(const QString& sendTime) {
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
        if (code == kLastDayCode) return date.day() == date.daysInMonth();
        return code >= 1 && code < kLastDayCode && code == date.day();
    default:
        return false;
    }
}

bool InsertSendRule(const SendRule& r, QSqlError* error) {
    return Execute(u"INSERT INTO tblAutoSend ("_s + kColumns +
                       u") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                   {r.SendName, r.Target, r.Interval, r.ConditionBit ? 1 : 0, r.condition1, r.condition2,
                    r.condition3, r.value1, r.Value2, r.value3, r.Value4, r.message, r.sendTime,
                    r.CompareValue0, r.CompareValue1, r.User_ID, r.UseFlag ? 1 : 0},
                   error);
}

std::optional<SendRule> ReadSendRule(const QString& userId, const QString& name) {
    const QList<SendRule> rules = ReadRules(u"User_ID = ? AND SendName = ?"_s, {userId, name});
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
    if (!ownName.isNull()) {
        sql += u" AND NOT (User_ID = ? AND SendName = ?)"_s;
        values << ownUserId << ownName;
    }
    if (!Run(q, sql + u" LIMIT 1"_s, values, nullptr)) return true;
    return q.next();
}

bool DeleteSendRuleRow(const QString& userId, const QString& name, QSqlError* error) {
    return Execute(u"DELETE FROM tblAutoSend WHERE User_ID = ? AND SendName = ?"_s, {userId, name}, error);
}

bool DeleteSendRule(const QString& userId, const QString& name, QSqlError* error) {
    return Execute(u"DELETE FROM tblAutoSendDetail WHERE SendName = ? AND User_ID = ?"_s, {name, userId},
                   error) &&
           Execute(u"DELETE FROM tblAutoSendPending WHERE SendName = ? AND User_ID = ?"_s, {name, userId},
                   error) &&
           Execute(u"DELETE FROM tblAutoSendTarget WHERE SendName = ? AND User_ID = ?"_s, {name, userId},
                   error) &&
           DeleteSendRuleRow(userId, name, error);
}

bool SetRuleUseFlags(const QString& userId, const QList<QPair<QString, bool>>& flags, QSqlError* error) {
    for (const auto& [name, on] : flags)
        if (!Execute(u"UPDATE tblAutoSend SET UseFlag = ? WHERE User_ID = ? AND SendName = ?"_s,
                     {on ? 1 : 0, userId, name}, error))
            return false;
    return true;
}

bool AutoSendDetailExists(const QString& userId, const QString& name, const QString& sendDate) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!Run(q, u"SELECT 1 FROM tblAutoSendDetail WHERE User_ID = ? AND SendName = ? AND SendDate = ?"_s,
             {userId, name, sendDate}, nullptr))
        return false;
    return q.next();
}

bool InsertAutoSendDetail(const QString& sendDate, const QString& requestDate, const QString& name,
                          int quantity, const QString& userId, AutoSendDateStart start, QSqlError* error) {
    return Execute(u"INSERT INTO tblAutoSendDetail (SendDate, RequestDate, SendName, SendQuant, User_ID) "
                   "VALUES (?, ?, ?, ?, ?)"_s,
                   {sendDate, requestDate, name, quantity, userId}, error) &&
           (start == AutoSendDateStart::Done ||
            Execute(u"INSERT INTO tblAutoSendPending (User_ID, SendName, SendDate) VALUES (?, ?, ?)"_s,
                    {userId, name, sendDate}, error));
}

AutoSendDateState ReadAutoSendDateState(const QString& userId, const QString& name, const QString& sendDate) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!Run(q,
             u"SELECT EXISTS (SELECT 1 FROM tblAutoSendPending p WHERE p.User_ID = d.User_ID AND "
             "p.SendName = d.SendName AND p.SendDate = d.SendDate) FROM tblAutoSendDetail d "
             "WHERE d.User_ID = ? AND d.SendName = ? AND d.SendDate = ?"_s,
             {userId, name, sendDate}, nullptr))
        return AutoSendDateState::Unknown;
    if (!q.next()) return AutoSendDateState::Open;
    return q.value(0).toInt() != 0 ? AutoSendDateState::Pending : AutoSendDateState::Done;
}

bool SetAutoSendDateDone(const QString& userId, const QString& name, const QString& sendDate,
                         QSqlError* error) {
    return Execute(u"DELETE FROM tblAutoSendPending WHERE User_ID = ? AND SendName = ? AND SendDate = ?"_s,
                   {userId, name, sendDate}, error);
}

namespace {

// Runs sql once per page with the values taken from it; stops at the first
// failure.
bool EachPage(const QString& sql, const QList<HandedOverPage>& pages,
              const std::function<QVariantList(const HandedOverPage&)>& values, QSqlError* error) {
    QSqlQuery q(gDBCon());
    for (const HandedOverPage& p : pages)
        if (!Run(q, sql, values(p), error)) return false;
    return true;
}

} // namespace

bool RecordHandedOver(const QString& userId, const QString& name, const QString& sendDate,
                      const QList<HandedOverPage>& pages, QSqlError* error) {
    return EachPage(
        u"INSERT OR REPLACE INTO tblAutoSendTarget (User_ID, SendName, SendDate, ID, Page, "
        "SendTime, Layer, Message, HandPhone) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        pages,
        [&](const HandedOverPage& p) {
            return QVariantList{userId,     name,    sendDate,  p.contactId, p.page,
                                p.sendTime, p.layer, p.message, p.number};
        },
        error);
}

bool ForgetHandedOver(const QString& userId, const QString& name, const QString& sendDate,
                      const QList<HandedOverPage>& pages, QSqlError* error) {
    return EachPage(
        u"DELETE FROM tblAutoSendTarget WHERE User_ID = ? AND SendName = ? AND SendDate = ? AND "
        "ID = ? AND Page = ?"_s,
        pages,
        [&](const HandedOverPage& p) {
            return QVariantList{userId, name, sendDate, p.contactId, p.page};
        },
        error);
}

std::optional<QHash<int, HandedOverMessage>> HandedOverMessages(const QString& userId, const QString& name,
                                                                const QString& sendDate, QSqlError* error) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    // Every page row of a contact carries the same message and number (or
    // none, in a record kept before they were).
    if (!Run(q,
             u"SELECT ID, Page, Message, HandPhone FROM tblAutoSendTarget WHERE User_ID = ? AND "
             "SendName = ? AND SendDate = ? ORDER BY ID, Page"_s,
             {userId, name, sendDate}, error))
        return std::nullopt;
    QHash<int, HandedOverMessage> handed;
    while (q.next()) {
        HandedOverMessage& h = handed[q.value(0).toInt()];
        // Pages come in order: a page right after the run continues it.
        if (q.value(1).toInt() == h.lastPage + 1) ++h.lastPage;
        if (h.message.isNull()) h.message = q.value(2).toString();
        if (h.number.isNull()) h.number = q.value(3).toString();
    }
    if (q.lastError().isValid()) {
        WriteLog(u"[AutoSend][Failed]◀ "_s + q.lastError().text());
        if (error) *error = q.lastError();
        return std::nullopt;
    }
    return handed;
}

bool SetAutoSendQuantity(const QString& userId, const QString& name, const QString& sendDate, int quantity,
                         QSqlError* error) {
    return Execute(
        u"UPDATE tblAutoSendDetail SET SendQuant = ? WHERE User_ID = ? AND SendName = ? AND SendDate = ?"_s,
        {quantity, userId, name, sendDate}, error);
}

namespace {

// userId's pending dates that the condition on d (its date or its rule's
// name, bound to value) selects, in the order given.
std::optional<QList<PendingAutoSendDate>> PendingDates(const QString& userId, const QString& condition,
                                                       const QString& value, QSqlError* error) {
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    if (!Run(q,
             u"SELECT d.SendName, d.SendDate, d.SendQuant FROM tblAutoSendDetail d JOIN tblAutoSendPending p "
             "ON p.User_ID = d.User_ID AND p.SendName = d.SendName AND p.SendDate = d.SendDate "
             "WHERE d.User_ID = ? AND "_s +
                 condition,
             {userId, value}, error))
        return std::nullopt;
    QList<PendingAutoSendDate> dates;
    while (q.next())
        dates.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    if (q.lastError().isValid()) {
        WriteLog(u"[AutoSend][Failed]◀ "_s + q.lastError().text());
        if (error) *error = q.lastError();
        return std::nullopt;
    }
    return dates;
}

} // namespace

std::optional<QList<PendingAutoSendDate>> PendingDatesBefore(const QString& userId, const QString& before) {
    return PendingDates(userId, u"d.SendDate < ? ORDER BY d.SendName, d.SendDate"_s, before, nullptr);
}

std::optional<QList<PendingAutoSendDate>> PendingDatesOf(const QString& userId, const QString& name,
                                                         QSqlError* error) {
    return PendingDates(userId, u"d.SendName = ? ORDER BY d.SendDate"_s, name, error);
}

bool RenameAutoSendDetails(const QString& userId, const QString& oldName, const QString& newName,
                           QSqlError* error) {
    return Execute(u"UPDATE tblAutoSendDetail SET SendName = ? WHERE User_ID = ? AND SendName = ?"_s,
                   {newName, userId, oldName}, error) &&
           Execute(u"UPDATE tblAutoSendPending SET SendName = ? WHERE User_ID = ? AND SendName = ?"_s,
                   {newName, userId, oldName}, error) &&
           Execute(u"UPDATE tblAutoSendTarget SET SendName = ? WHERE User_ID = ? AND SendName = ?"_s,
                   {newName, userId, oldName}, error);
}
