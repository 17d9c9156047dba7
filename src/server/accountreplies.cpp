#include "server/accountreplies.h"

#include "platform/cp949.h"
#include "server/balance.h"
#include "server/clsRecvInfo.h"
#include "server/globals.h"
#include "server/wire.h"
#include "shell/database.h"
#include "shell/writelog.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

PaymentRowSink& RowSink() {
    static PaymentRowSink sink;
    return sink;
}

// The frame of the entry at Index, taken out of the queue; empty when there
// is no such entry.
QByteArray TakeEntry(int index) {
    const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(index) : nullptr;
    if (!entry) return {};
    const QByteArray frame = entry->RecvMessage();
    gRecvInfo->Delete(index);
    return frame;
}

// Digits of a non-negative whole number with "," between groups of three.
QString Grouped(qint64 value) {
    const QString digits = QString::number(value);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += u',';
        out += digits.at(i);
    }
    return out;
}

// An amount in tenths with one decimal ("#,##0.0"), exactly.
QString WithTenth(qint64 tenths) {
    return Grouped(tenths / 10) + u'.' + QString::number(tenths % 10);
}

// A day of the statistics as the server writes it: "yyyy-mm-dd", a date
// that exists.
bool IsRealDay(const QString& day) {
    return day.size() == 10 && QDate::fromString(day, u"yyyy-MM-dd"_s).isValid();
}

} // namespace

int RecvCPR(int index) {
    const QByteArray frame = TakeEntry(index);
    if (frame.isEmpty() || !LengthMatches(frame)) {
        WriteLog(u"[CPR] length digits differ from the reply's length; reply ignored"_s);
        return kCprLengthMismatch;
    }
    const char last = frame.back();
    if (last < '0' || last > '9') return 1;
    return last - '0';
}

StrPart RecvSTR(int index, const QDate& first, const QDate& last) {
    const QByteArray frame = TakeEntry(index);
    const StrReply reply = ReadSTR(frame);
    StrPart part{reply.endFlag, true, QString(), QString()};
    if (reply.records.isEmpty()) return part;

    const QString from = first.toString(u"yyyy-MM-dd"_s);
    const QString to = last.toString(u"yyyy-MM-dd"_s);
    // Where the part's days begin tells the requester whether parts come in
    // date order, whether they are stored or not.
    for (const StatRecord& record : reply.records) {
        const QString& day = record.sendDate;
        if (!IsRealDay(day) || day < from || day > to) continue;
        if (part.firstDay.isEmpty() || day < part.firstDay) part.firstDay = day;
    }
    DbTransaction transaction;
    // Every download starts after the newest stored day: a part stored with
    // a day missing would leave that day missing for good. So the part goes
    // in whole or not at all, and the download asks for it again.
    // The log says what failed, with the database's Reason and what came of
    // it; the reason goes to the requester.
    const auto notStored = [&](const QString& what, const QSqlError& error, const QString& after = {}) {
        const QString reason = DatabaseErrorText(error);
        WriteLog(u"[STR] "_s + what + reason + after);
        WriteLog(u"[STR] the part could not be stored"_s);
        transaction.rollback();
        part.stored = false;
        part.reason = reason;
        part.cause = DatabaseFailureCause(error);
        return part;
    };
    if (!transaction.isActive())
        return notStored(u"the part's transaction could not begin: "_s, gDBCon().lastError());
    // A day already stored (a duplicated part, a late part of an earlier
    // request) is replaced, so each day is stored once per user. The removal
    // and the insert of a day are one step: when either fails, the day keeps
    // the row it had.
    QSqlQuery savepoint(gDBCon());
    savepoint.prepare(u"SAVEPOINT stat_day"_s);
    QSqlQuery release(gDBCon());
    release.prepare(u"RELEASE stat_day"_s);
    QSqlQuery rollbackTo(gDBCon());
    rollbackTo.prepare(u"ROLLBACK TO stat_day"_s);
    QSqlQuery remove(gDBCon());
    remove.prepare(u"DELETE FROM tblStatistics WHERE User_Id = ? AND SendDate = ?"_s);
    QSqlQuery insert(gDBCon());
    insert.prepare(u"INSERT INTO tblStatistics(SendDate, TotalQuant, ErrorQuant, CancelQuant, SendQuant, "
                   u"User_Id) VALUES (?, ?, ?, ?, ?, ?)"_s);
    QSqlQuery kept(gDBCon());
    kept.setForwardOnly(true);
    kept.prepare(u"SELECT 1 FROM tblStatistics WHERE User_Id = ? AND SendDate = ?"_s);
    for (const StatRecord& record : reply.records) {
        const QString& day = record.sendDate;
        if (!IsRealDay(day)) {
            WriteLog(u"[STR] day \""_s + day + u"\" is not a date; record skipped"_s);
            continue;
        }
        if (day < from || day > to) {
            WriteLog(u"[STR] day "_s + day + u" lies outside "_s + from + u".."_s + to +
                     u"; record skipped"_s);
            continue;
        }
        const QString lost = u"day "_s + day + u" could not be stored: "_s;
        if (!savepoint.exec()) return notStored(lost, savepoint.lastError());
        remove.addBindValue(gUserID);
        remove.addBindValue(day);
        bool stored = remove.exec();
        QSqlError error = remove.lastError();
        if (stored) {
            insert.addBindValue(day);
            insert.addBindValue(record.totalQuant);
            insert.addBindValue(record.errorQuant);
            insert.addBindValue(record.cancelQuant);
            insert.addBindValue(record.sendQuant);
            insert.addBindValue(gUserID);
            stored = insert.exec();
            error = insert.lastError();
        }
        if (!stored) {
            const QString reason = DatabaseErrorText(error);
            // Some errors roll back the whole transaction (a trigger's
            // RAISE(ROLLBACK), a full disk), the savepoint with it: the
            // part's earlier days are undone.
            if (!rollbackTo.exec())
                return notStored(lost, error, u"; the part's transaction was rolled back"_s);
            // Undone alone, the day has the row it had before, if any: a
            // day stored earlier keeps its figures; a day without one is
            // missing.
            kept.addBindValue(gUserID);
            kept.addBindValue(day);
            if (!kept.exec())
                return notStored(lost, error,
                                 u"; its stored row could not be read: "_s +
                                     DatabaseErrorText(kept.lastError()));
            const bool hadRow = kept.next();
            const QSqlError readError = kept.lastError();
            kept.finish();
            if (readError.isValid())
                return notStored(lost, error,
                                 u"; its stored row could not be read: "_s + DatabaseErrorText(readError));
            if (!hadRow) return notStored(lost, error);
            WriteLog(u"[STR] day "_s + day + u" not stored, a row it had is kept: "_s + reason);
        }
        if (!release.exec()) return notStored(lost, release.lastError());
    }
    if (!transaction.commit()) return notStored(u"the part could not be committed: "_s, gDBCon().lastError());
    return part;
}

QString SetAsideSTR(int index) {
    return ReadSTR(TakeEntry(index)).endFlag;
}

QString RecvPMR(int index) {
    const QByteArray frame = TakeEntry(index);
    const PmrReply reply = ReadPMR(frame);
    // The receiver is copied: a row it adds may run events that replace it.
    const PaymentRowSink sink = RowSink();
    if (sink) {
        for (const PaymentRecord& record : reply.records)
            sink(PaymentRowCells(record, gGrade));
    }
    return reply.endFlag;
}

void RecvCHR(int index) {
    const QByteArray frame = TakeEntry(index);
    ApplyBalanceBlock(frame, 16);
}

int RecvRGR(int index) {
    const QByteArray frame = TakeEntry(index);
    if (frame.mid(4, 3) == "NOS") WriteLog(u"[RGR] the server refused the upload: "_s + cp949::Decode(frame));
    return 1;
}

QStringList PaymentRowCells(const PaymentRecord& record, int grade) {
    QStringList cells{record.dateTime, record.description};
    if (grade == 1 || grade == 2) {
        // Only the second amount has one tenth added before the cut.
        cells << Grouped(record.amount1 / 10) << Grouped((record.amount2 + 1) / 10)
              << Grouped(record.amount3 / 10);
    } else {
        cells << WithTenth(record.amount1) << WithTenth(record.amount2) << WithTenth(record.amount3);
    }
    return cells;
}

PaymentRowSink SetPaymentRowSink(PaymentRowSink sink) {
    PaymentRowSink previous = std::move(RowSink());
    RowSink() = std::move(sink);
    return previous;
}
