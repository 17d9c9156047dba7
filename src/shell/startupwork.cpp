#include "shell/startupwork.h"

#include "platform/clock.h"
#include "platform/dateformat.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {

AutoSendRuleSlot& RuleSlot() {
    static AutoSendRuleSlot slot;
    return slot;
}

const QString kMomentFormat = u"yyyy-MM-dd hh:mm:ss"_s;

// The moment one second after text, counted on the written date and time (no
// time zone, so no daylight-saving jump); text unchanged when it is no moment.
QString NextSecond(const QString& text) {
    const QDate date = QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
    const QTime time = QTime::fromString(text.mid(11), u"hh:mm:ss"_s);
    if (!date.isValid() || !time.isValid() || text.size() != 19) return text;
    return QDateTime(date, time, Qt::UTC).addSecs(1).toString(kMomentFormat);
}

void LogFailure(const QString& what, const QSqlQuery& query) {
    WriteLog(what + u" : "_s + query.lastError().text());
}

AutoSendPassedSlot& PassedSlot() {
    static AutoSendPassedSlot slot;
    return slot;
}

AutoSendDateStateSlot& StateSlot() {
    static AutoSendDateStateSlot slot;
    return slot;
}

AutoSendRunEndsSlot& EndsSlot() {
    static AutoSendRunEndsSlot slot;
    return slot;
}

AutoSendLogPurgeSlot& PurgeSlot() {
    static AutoSendLogPurgeSlot slot;
    return slot;
}

} // namespace

void SetAutoSendRule(AutoSendRuleSlot rule) {
    RuleSlot() = std::move(rule);
}

void SetPassedAutoSendDates(AutoSendPassedSlot passed) {
    PassedSlot() = std::move(passed);
}

void SetAutoSendDateState(AutoSendDateStateSlot state) {
    StateSlot() = std::move(state);
}

void SetAutoSendRunEnds(AutoSendRunEndsSlot ends) {
    EndsSlot() = std::move(ends);
}

void SetAutoSendLogPurge(AutoSendLogPurgeSlot purge) {
    PurgeSlot() = std::move(purge);
}

bool PurgeSendHistory(const QString& userId) {
    QSqlQuery read(gDBCon());
    read.prepare(u"SELECT AutoDel FROM tblUser WHERE User_ID = ?"_s);
    read.addBindValue(userId);
    if (!read.exec()) {
        LogFailure(u"[Purge] AutoDel"_s, read);
        return false;
    }
    if (!read.next()) return true;
    const int days = read.value(0).toInt();
    read.finish();
    if (days <= 0) return true;

    const QString cut = FormatShortDate(Clock::Today().addDays(-days));
    DbTransaction transaction;
    if (!transaction.isActive()) {
        WriteLog(u"[Purge] history: no transaction"_s);
        return false;
    }
    for (const QString& table : {u"tblSendNo"_s, u"tblSend"_s, u"tblFailMsg"_s}) {
        QSqlQuery del(gDBCon());
        del.prepare(u"DELETE FROM "_s + table + u" WHERE User_ID = ? AND substr(SendTime, 1, 10) <= ?"_s);
        del.addBindValue(userId);
        del.addBindValue(cut);
        if (!del.exec()) {
            LogFailure(u"[Purge] "_s + table, del);
            return false; // the transaction rolls back
        }
    }
    if (!transaction.commit()) {
        WriteLog(u"[Purge] history: commit failed : "_s + gDBCon().lastError().text());
        return false;
    }
    return true;
}

bool PurgeAutoSendLog() {
    const AutoSendLogPurgeSlot purge = PurgeSlot();
    return !purge || purge(FormatShortDate(Clock::Today().addDays(-2)));
}

namespace {

// Every enabled rule of userId for today and the next two days, each date
// that waits with its state, until the program ends.
void RunRules(const QString& userId, const AutoSendRuleSlot& rule, const AutoSendDateStateSlot& stateOf,
              const QDate& today, QString requestTime) {
    // The names are read before the first sending, which writes to the file.
    QStringList names;
    {
        QSqlQuery rules(gDBCon());
        rules.prepare(u"SELECT SendName FROM tblAutoSend WHERE User_ID = ? AND UseFlag = 1 ORDER BY rowid"_s);
        rules.addBindValue(userId);
        if (!rules.exec()) {
            LogFailure(u"[AutoSend] rules"_s, rules);
            return;
        }
        while (rules.next())
            names << rules.value(0).toString();
    }

    for (const QString& name : names) {
        for (int offset = 0; offset <= 2; ++offset) {
            // A sending's wait may have ended the program: no further rule runs.
            if (IsEnding()) return;
            const QString sendDate = FormatShortDate(today.addDays(offset));
            const AutoSendDateState state =
                stateOf ? stateOf(userId, name, sendDate) : AutoSendDateState::Open;
            if (state == AutoSendDateState::Open || state == AutoSendDateState::Pending)
                rule(sendDate, name, requestTime, state);
        }
        requestTime = NextSecond(requestTime);
    }
}

} // namespace

void RunAutoSendRules(const QString& userId) {
    const AutoSendRuleSlot rule = RuleSlot(); // a copy: the callee may refill the slot
    if (!rule) return;

    const QDateTime start = Clock::Now();
    QString requestTime = start.toString(kMomentFormat);
    // One day for the whole start: a run that passes midnight does not move
    // the later rules' dates.
    const QDate today = start.date();
    if (const AutoSendPassedSlot passed = PassedSlot()) passed(userId, today);
    const AutoSendDateStateSlot stateOf = StateSlot();
    const AutoSendRunEndsSlot ends = EndsSlot();
    RunRules(userId, rule, stateOf, today, requestTime);
    if (ends) ends(userId, today);
}
