#include "history/statistics.h"

#include "platform/clock.h"
#include "platform/inifile.h"
#include "server/accountreplies.h"
#include "server/connection.h"
#include "server/globals.h"
#include "server/packets.h"
#include "shell/apppath.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"
#include "spreadsheet/spamlist.h"
#include "spreadsheet/vbtext.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDownloadSection = u"STATISTICS"_s;

QString SettingsPath() {
    return gAppPath + u"/tessaro.ini"_s;
}

// A download stores its parts as they come and puts its days right at its
// end (the rows past the first day missing taken back). While it runs, the
// settings file names, under the user, the first day it asked for: a
// program killed in between leaves that name, and the days from it on count
// as not stored (LastStoredStatDay), so the next download asks for them
// again. The guard writes the name when it is made; Clear takes it away
// once the days are right, and a download that cannot put them right leaves
// it. A download whose name cannot be written must not start: killed, it
// would leave a gap nothing tells.
class DownloadNamed {
public:
    // The first day named for the user: a download that has not put its days
    // right asked from it. Invalid when none is named.
    static QDate From(const QString& userId) {
        return QDate::fromString(GetIniValue(SettingsPath(), kDownloadSection, userId), u"yyyy-MM-dd"_s);
    }

    DownloadNamed(const QString& userId, const QDate& from) : m_userId(userId) {
        QString why;
        if (SetIniValue(SettingsPath(), kDownloadSection, userId, from.toString(u"yyyy-MM-dd"_s), &why,
                        &m_cause))
            return;
        m_error = SettingsPath() + u": "_s + why;
        WriteLog(u"[STQ] no download: the settings file cannot name it: "_s + m_error);
    }

    // Empty once the name is written; otherwise the file and why not.
    const QString& Error() const { return m_error; }
    FailureCause Cause() const { return m_cause; }

    // The days are right. A name that cannot be taken away stays, and the
    // next download asks again from its day.
    void Clear() {
        QString why;
        if (!SetIniValue(SettingsPath(), kDownloadSection, m_userId, QString(), &why))
            WriteLog(u"[STR] the settings file still names the download: "_s + SettingsPath() + u": "_s +
                     why);
    }

private:
    QString m_userId;
    QString m_error;
    FailureCause m_cause = FailureCause::Other;
};

} // namespace

QDate LastStoredStatDay(const QString& userId, QString* error) {
    // A day after today can only come from a damaged file or an earlier
    // version that stored whatever the server sent: it must not hold back
    // the download of the days before it.
    QSqlQuery query(gDBCon());
    if (!query.prepare(u"SELECT COALESCE(MAX(SendDate), '2000-01-01') FROM tblStatistics "
                       u"WHERE User_Id = ? AND SendDate <= ?"_s)) {
        *error = DatabaseErrorText(query.lastError());
    } else {
        query.addBindValue(userId);
        query.addBindValue(Clock::Today().toString(u"yyyy-MM-dd"_s));
        if (query.exec() && query.next()) {
            const QString text = query.value(0).toString();
            const QDate day = QDate::fromString(text, u"yyyy-MM-dd"_s);
            const QDate unfinished = DownloadNamed::From(userId);
            if (day.isValid()) return unfinished.isValid() ? std::min(day, unfinished.addDays(-1)) : day;
            *error = u"tblStatistics: \""_s + text + u"\" is not a day"_s;
        } else {
            *error = DatabaseErrorText(query.lastError());
        }
    }
    WriteLog(u"[STQ] the last stored day could not be read: "_s + *error);
    return {};
}

namespace {

// Completes an outcome that ended before the last part: every day from
// Start on up to the day before the first one without a row is the
// server's; the rows from that day to Last came from this download (or one
// the program did not live to put right) and are taken back, so that the
// next download asks from that day. False when they could not be read or
// taken back.
bool KeepCompleteDays(StatDownload& outcome, const QDate& start, const QDate& last) {
    QSqlQuery query(gDBCon());
    query.setForwardOnly(true);
    QDate missing = start;
    bool read =
        query.prepare(u"SELECT SendDate FROM tblStatistics WHERE User_Id = ? AND SendDate BETWEEN ? AND ? "
                      u"ORDER BY SendDate"_s);
    if (read) {
        query.addBindValue(gUserID);
        query.addBindValue(start.toString(u"yyyy-MM-dd"_s));
        query.addBindValue(last.toString(u"yyyy-MM-dd"_s));
        read = query.exec();
    }
    while (read && query.next()) {
        if (query.value(0).toString() != missing.toString(u"yyyy-MM-dd"_s)) break;
        missing = missing.addDays(1);
    }
    if (!read || query.lastError().isValid()) {
        outcome.failure = StatFailure::Unread;
        outcome.reason = DatabaseErrorText(query.lastError());
        outcome.through = QDate();
        WriteLog(u"[STR] the days stored could not be read: "_s + outcome.reason);
        return false;
    }
    query.finish();
    outcome.through = missing.addDays(-1);
    if (missing > last) return true;
    QSqlQuery takeBack(gDBCon());
    bool taken =
        takeBack.prepare(u"DELETE FROM tblStatistics WHERE User_Id = ? AND SendDate BETWEEN ? AND ?"_s);
    if (taken) {
        takeBack.addBindValue(gUserID);
        takeBack.addBindValue(missing.toString(u"yyyy-MM-dd"_s));
        takeBack.addBindValue(last.toString(u"yyyy-MM-dd"_s));
        taken = takeBack.exec();
    }
    if (!taken) {
        // The days after the gap stay and the next download would start
        // after them: the user is told that what came could not be stored.
        outcome.failure = StatFailure::NotStored;
        outcome.reason = DatabaseErrorText(takeBack.lastError());
        WriteLog(u"[STR] the days after "_s + missing.toString(u"yyyy-MM-dd"_s) +
                 u" could not be taken back: "_s + outcome.reason);
        return false;
    }
    if (takeBack.numRowsAffected() > 0)
        WriteLog(u"[STR] "_s + QString::number(takeBack.numRowsAffected()) +
                 u" day(s) stored past the first day missing taken back; the next download asks from "_s +
                 missing.toString(u"yyyy-MM-dd"_s));
    return true;
}

// How the parts of one answer came.
struct PartsRead {
    bool lastCame = false; // the part flagged "E" was read, stored or set aside
    // The earliest day of the parts stored while every part read came after
    // those before it; empty when none was stored or a part came out of
    // date order.
    QString earliestInOrder;
};

// After a part that could not be stored, reads the rest of the answer and
// sets it aside, so that none of it answers the next request. Part is the
// last reply waited for; true when the last part came.
bool SetAsideRest(ReplyResult& part) {
    int setAside = 0;
    bool lastCame = false;
    while (!lastCame) {
        part = WaitNextPart(u"STR"_s);
        if (part.position == 0) break;
        lastCame = SetAsideSTR(part.position) == u"E"_s;
        ++setAside;
    }
    WriteLog(u"[STR] the download ended at a part that could not be stored; "_s + QString::number(setAside) +
             u" later part(s) set aside, the next download asks again"_s);
    return lastCame;
}

// Sends Packet and stores the answer part by part (RecvSTR, the days First
// to Last) until its last part, a wait that runs out, a refusal or the
// program's ending (parts that arrived before the ending are stored first).
// A part that could not be stored ends the download as failed: every day
// starts after the newest stored, so a later part stored would leave this
// part's days missing for good. Outcome gets the parts stored, the refusal,
// and a part not stored with its reason.
PartsRead ReadParts(const QByteArray& packet, const QDate& first, const QDate& last, StatDownload& outcome) {
    PartsRead read;
    bool inOrder = true;
    QString earliestRead;
    QString earliestStored;
    ReplyResult part = RequestReply(packet, u"STR"_s, true, true);
    while (part.position != 0) {
        const StrPart received = RecvSTR(part.position, first, last);
        if (!received.firstDay.isEmpty()) {
            if (!earliestRead.isEmpty() && received.firstDay < earliestRead) inOrder = false;
            earliestRead =
                earliestRead.isEmpty() ? received.firstDay : std::min(earliestRead, received.firstDay);
            if (received.stored)
                earliestStored = earliestStored.isEmpty() ? received.firstDay
                                                          : std::min(earliestStored, received.firstDay);
        }
        if (!received.stored) {
            outcome.failure = StatFailure::NotStored;
            outcome.reason = received.reason;
            outcome.cause = received.cause;
            read.lastCame = received.endFlag == u"E"_s || SetAsideRest(part);
            break;
        }
        ++outcome.parts;
        if (received.endFlag == u"E"_s) {
            read.lastCame = true;
            break;
        }
        part = WaitNextPart(u"STR"_s);
    }
    outcome.refused = part.refused;
    if (inOrder) read.earliestInOrder = earliestStored;
    return read;
}

} // namespace

StatDownload DownloadStatistics() {
    StatDownload outcome;
    const QDate last = LastStoredStatDay(gUserID, &outcome.reason);
    if (!last.isValid()) {
        outcome.failure = StatFailure::Unread;
        return outcome;
    }
    outcome.through = last;
    const QDate yesterday = Clock::Today().addDays(-1);
    if (last.daysTo(yesterday) <= 0) return outcome;

    const QDate first = last.addDays(1);
    const QByteArray packet = BuildSTQ(gUserID, first, yesterday);
    if (packet.isEmpty()) {
        outcome.failure = StatFailure::NotRequested;
        WriteLog(u"[STQ] no request could be built for "_s + gUserID);
        return outcome;
    }
    // Days stored by a download the program did not live to put right are
    // among those asked for again (first is its first day at the latest):
    // they are replaced as they come, or taken back below.
    DownloadNamed named(gUserID, first);
    if (!named.Error().isEmpty()) {
        outcome.failure = StatFailure::SettingsUnwritten;
        outcome.reason = named.Error();
        outcome.cause = named.Cause();
        return outcome;
    }
    outcome.requested = true;
    // The database stays until the days stored are made good, should the
    // program end inside a wait.
    const EventWaitScope keepDatabase;
    const PartsRead read = ReadParts(packet, first, yesterday, outcome);
    if (read.lastCame && outcome.failure == StatFailure::None) {
        // A day the server sent no record of has none to store: the period
        // asked for is the server's whole all the same.
        outcome.through = yesterday;
        named.Clear();
        return outcome;
    }
    if (outcome.failure == StatFailure::None)
        outcome.failure = outcome.refused     ? StatFailure::Refused
                          : outcome.parts > 0 ? StatFailure::Cut
                                              : StatFailure::Unanswered;
    if (!IsEnding())
        WriteLog(u"[STR] the download ended before its last part, "_s + QString::number(outcome.parts) +
                 (outcome.refused ? u" part(s) stored, then refused"_s : u" part(s) stored"_s));
    // A part carries no number: before the first part that came, a part may
    // have been lost as well as days the server has no record of. Only
    // when the last part came (one that could not be stored ended the
    // download) and the parts came in date order are the days before the
    // first one the server's days without a record, as after a whole
    // download; otherwise the complete days count from the first day asked.
    const QDate start = read.lastCame && !read.earliestInOrder.isEmpty()
                            ? QDate::fromString(read.earliestInOrder, u"yyyy-MM-dd"_s)
                            : first;
    if (KeepCompleteDays(outcome, start, yesterday)) named.Clear();
    return outcome;
}

QDate StatFirstMissing(const QDate& first, const QDate& last, const QDate& through) {
    const QDate end = std::min(last, Clock::Today().addDays(-1));
    const QDate missing = through.isValid() ? std::max(first, through.addDays(1)) : first;
    return missing <= end ? missing : QDate();
}

StatRange ReadStatistics(const QString& userId, const QDate& first, const QDate& last, StatOrder order) {
    StatRange range;
    QSqlQuery query(gDBCon());
    query.setForwardOnly(true);
    const auto unread = [&range, &query] {
        range = StatRange();
        range.unread = DatabaseErrorText(query.lastError());
        WriteLog(u"[Statistics] the stored days could not be read: "_s + range.unread);
        return range;
    };
    if (!query.prepare(u"SELECT SendDate, TotalQuant, ErrorQuant, CancelQuant, SendQuant FROM tblStatistics "
                       u"WHERE User_Id = ? AND SendDate BETWEEN ? AND ? ORDER BY SendDate "_s +
                       (order == StatOrder::NewestFirst ? u"DESC"_s : u"ASC"_s)))
        return unread();
    query.addBindValue(userId);
    query.addBindValue(first.toString(u"yyyy-MM-dd"_s));
    query.addBindValue(last.toString(u"yyyy-MM-dd"_s));
    if (!query.exec()) return unread();
    while (query.next()) {
        StatDay day;
        day.sendDate = query.value(0).toString();
        day.total = query.value(1).toLongLong();
        day.error = query.value(2).toLongLong();
        day.cancel = query.value(3).toLongLong();
        day.sent = query.value(4).toLongLong();
        range.total += day.total;
        range.sent += day.sent;
        range.error += day.error;
        range.cancel += day.cancel;
        range.days.append(std::move(day));
    }
    // A step that fails ends the loop as the last row would: the rows read
    // so far are not the range's.
    if (query.lastError().isValid()) return unread();
    return range;
}

QStringList StatGridCells(const StatDay& day) {
    return {day.sendDate,
            FormatCount(day.total),
            FormatCount(day.Pending()),
            FormatCount(day.error),
            FormatCount(day.cancel),
            QString::number(day.sent),
            FormatRate(day.Succeeded(), day.total)};
}

QString StatOverallRate(const StatRange& range) {
    if (range.total == 0) return u"0.0"_s;
    return FormatRate(range.total - (range.error + range.cancel), range.total);
}

namespace {

// The last line of the box: why the download ended before the range's last
// day (the database's Reason when a part could not be stored).
QString EndedBecause(StatFailure failure, const QString& reason) {
    switch (failure) {
    case StatFailure::NotStored:
        return reason;
    case StatFailure::Refused:
        return u"서버가 통계 요청을 거절하였습니다."_s;
    case StatFailure::Unanswered:
        return u"서버가 응답하지 않았습니다."_s;
    case StatFailure::Cut:
        return u"서버의 응답이 도중에 끊겼습니다."_s;
    case StatFailure::NotRequested:
        return u"통계 요청을 만들지 못했습니다."_s;
    case StatFailure::None:
    case StatFailure::NotSearched:
    case StatFailure::Unread:
    case StatFailure::SettingsUnwritten:
        break;
    }
    return {};
}

} // namespace

QString StatFailureText(StatFailure failure, bool printing, const QDate& missing, const QString& reason,
                        FailureCause cause) {
    QStringList lines;
    const auto noFigures = [&lines, printing, &missing] {
        lines << missing.toString(u"yyyy-MM-dd"_s) + u"부터의 통계가 없습니다."_s
              << (printing ? u"통계가 완전하지 않아 출력하지 않습니다."_s
                           : u"통계가 완전하지 않아 표시하지 않습니다."_s);
    };
    if (failure == StatFailure::SettingsUnwritten) {
        lines << u"설정 파일에 쓰지 못해 서버에 통계를 요청하지 않았습니다."_s;
        if (missing.isValid()) noFigures();
        const QString told =
            FailureCauseLines(cause, FailedFile::Settings,
                              printing ? u"다시 조회하고 출력하십시오."_s : u"다시 조회하십시오."_s);
        if (!told.isEmpty()) lines << told;
        lines << reason;
        return lines.join(u'\r');
    }
    if (failure == StatFailure::Unread) {
        lines << u"저장된 통계를 읽지 못했습니다."_s
              << (printing ? u"잠시후 다시 출력하십시오."_s : u"잠시후 다시 조회하십시오."_s) << reason;
        return lines.join(u'\r');
    }
    // Before any search no download ran: nothing of it is to be told.
    const bool notSearched = failure == StatFailure::NotSearched || failure == StatFailure::None;
    lines << (notSearched                         ? u"통계를 아직 조회하지 않았습니다."_s
              : failure == StatFailure::NotStored ? u"서버에서 받은 통계를 모두 저장하지 못했습니다."_s
                                                  : u"서버에서 통계를 모두 받지 못했습니다."_s);
    noFigures();
    if (failure == StatFailure::NotStored && cause != FailureCause::Other)
        // The database could not take them for a cause the user can mend.
        lines << FailureCauseLines(cause, FailedFile::Database,
                                   printing ? u"다시 조회한 후 출력하십시오."_s : u"다시 조회하십시오."_s);
    else if (!printing)
        lines << u"잠시후 다시 조회하십시오."_s;
    else if (notSearched)
        lines << u"조회한 후 출력하십시오."_s;
    else
        lines << u"잠시후 다시 조회한 후 출력하십시오."_s;
    if (!notSearched) lines << EndedBecause(failure, reason);
    return lines.join(u'\r');
}

QString StatReversedRangeText(const QDate& first, const QDate& last, bool printing) {
    return u"시작일("_s + first.toString(u"yyyy-MM-dd"_s) + u")이 종료일("_s +
           last.toString(u"yyyy-MM-dd"_s) +
           u")보다 늦습니다.\r시작일을 종료일보다 늦지 않게 고친 후 다시 "_s +
           (printing ? u"출력하십시오."_s : u"조회하십시오."_s);
}
