#include "server/sendresults.h"

#include "platform/cp949.h"
#include "platform/msgbox.h"
#include "server/balance.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/packets.h"
#include "server/replies.h"
#include "server/wire.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace {

// Width of the running number of a recipient in every reply and push.
constexpr int kRunningNoWidth = 7;

MismatchWindowHooks& WindowHooks() {
    static MismatchWindowHooks hooks;
    return hooks;
}

// The frame at index, taken out of the receive queue. False when there is no
// such entry (no queue, a position out of range).
bool TakeFrame(int index, QByteArray* frame) {
    if (!gRecvInfo) return false;
    const RecvMsgPtr entry = gRecvInfo->Search(index);
    if (!entry) return false;
    *frame = entry->RecvMessage();
    gRecvInfo->Delete(index);
    return true;
}

// True when the Width bytes at Pos (1-based) lie inside the frame and are all
// ASCII digits. Blanks do not count: a running number is seven digits.
bool DigitsAt(const QByteArray& frame, int pos, int width) {
    if (pos < 1 || qint64(pos) - 1 + width > frame.size()) return false;
    for (int i = pos - 1; i < pos - 1 + width; ++i) {
        if (!IsAsciiDigit(QChar::fromLatin1(frame.at(i)))) return false;
    }
    return true;
}

// One statement prepared once on the program's connection and run with
// positional values; a failure is left for the caller to skip.
class Statement {
public:
    explicit Statement(const QString& sql) : m_query(gDBCon()) { m_prepared = m_query.prepare(sql); }
    bool run(std::initializer_list<QVariant> values) {
        if (!m_prepared) return false;
        int i = 0;
        for (const QVariant& v : values)
            m_query.bindValue(i++, v);
        return m_query.exec();
    }
    int affected() const { return m_query.numRowsAffected(); }
    QSqlQuery& query() { return m_query; }

private:
    QSqlQuery m_query;
    bool m_prepared = false;
};

// A recipient named by an SCR or MCR.
struct Accepted {
    bool valid = false; // its running number is seven digits
    int runningNo = 0;
    QString code; // ReturnCode to store
};

const QString kDropCopy = u"DELETE FROM tblFailMsg WHERE User_ID = ? AND SendTime = ? AND Layer = ?"_s;

// Who moves a page's counts: an answer to a packet, delivery results (SRR)
// or downloaded results (XCN).
enum class Recount { Answer, Results, Download };

// Recounts the page from its recipient rows, each row visited. After
// delivery results the failed ("2") and cancelled ("3") rows are counted
// and the rest of TotCount is sent. After an answer the accepted ("1") and
// cancelled rows are counted and the rest of TotCount is failed, so the
// recipients of later packets, whose rows are not written yet, count as
// failed until they are accepted; and a page that a completion push has
// closed as wholly delivered (no failure, no cancellation, everything sent)
// stays so, as it would had the answer come first. Both agree once every row
// is written. Downloaded results count all three and make TotCount their
// sum.
void RecountPage(const QString& sendTime, Recount by) {
    Statement count(u"SELECT COUNT(CASE WHEN \"Return\" = '1' THEN 1 END), "
                    "COUNT(CASE WHEN \"Return\" = '2' THEN 1 END), "
                    "COUNT(CASE WHEN \"Return\" = '3' THEN 1 END) "
                    "FROM tblSendNo WHERE User_ID = ? AND SendTime = ?"_s);
    if (!count.run({gUserID, sendTime}) || !count.query().next()) return;
    const int accepted = count.query().value(0).toInt();
    const int failed = count.query().value(1).toInt();
    const int cancelled = count.query().value(2).toInt();
    count.query().finish();
    switch (by) {
    case Recount::Results:
        Statement(u"UPDATE tblSend SET ErrCount = ?, CancelCount = ?, SendCount = TotCount - (? + ?) "
                  "WHERE User_Id = ? AND SendTime = ?"_s)
            .run({failed, cancelled, failed, cancelled, gUserID, sendTime});
        return;
    case Recount::Download:
        Statement(u"UPDATE tblSend SET TotCount = ?, SendCount = ?, ErrCount = ?, CancelCount = ? "
                  "WHERE User_Id = ? AND SendTime = ?"_s)
            .run({accepted + failed + cancelled, accepted, failed, cancelled, gUserID, sendTime});
        return;
    case Recount::Answer:
        Statement(u"UPDATE tblSend SET SendCount = ?, CancelCount = ?, ErrCount = MAX(TotCount - (? + ?), 0) "
                  "WHERE User_Id = ? AND SendTime = ? "
                  "AND NOT (ErrCount = 0 AND CancelCount = 0 AND SendCount = TotCount)"_s)
            .run({accepted, cancelled, accepted, cancelled, gUserID, sendTime});
        return;
    }
}

// How the recipient rows of a page moved between the statuses its counts
// read: "1" accepted or delivered, "2" failed or not accepted yet, "3"
// cancelled; other: a row moved from or to a status no count reads.
struct RowMoves {
    int delivered = 0;
    int failed = 0;
    int cancelled = 0;
    bool other = false;

    void Move(const QString& from, const QString& to) {
        if (from == to) return;
        Add(from, -1);
        Add(to, 1);
    }
    bool Any() const { return delivered != 0 || failed != 0 || cancelled != 0 || other; }

private:
    void Add(const QString& status, int n) {
        if (status == u"1")
            delivered += n;
        else if (status == u"2")
            failed += n;
        else if (status == u"3")
            cancelled += n;
        else
            other = true;
    }
};

// Whether a completion push closed the page as wholly delivered: its counts
// then say so whatever its rows say, and only a recount from the rows can
// tell what delivery results change (it reads as closed also when it cannot
// be read).
bool ClosedAsDelivered(const QString& sendTime) {
    Statement read(u"SELECT ReturnTime <> '' AND ErrCount = 0 AND CancelCount = 0 AND SendCount = TotCount "
                   "FROM tblSend WHERE User_Id = ? AND SendTime = ?"_s);
    if (!read.run({gUserID, sendTime})) return true;
    const bool closed = !read.query().next() || read.query().value(0).toInt() != 0;
    read.query().finish();
    return closed;
}

// Moves the page's counts by what its rows moved, to what RecountPage would
// count, without visiting the rows: the counts hold the rows' statuses as
// the last move or recount left them (every writer of a row moves its page),
// so a recipient named twice moves them once, whatever the order. A page
// that a completion push closed as delivered is recounted instead by
// delivery results (an answer leaves it, as the recount does), and so is a
// page a row of which moved from or to a status no count reads.
void MovePage(const QString& sendTime, const RowMoves& moves, Recount by) {
    if (moves.other || (by != Recount::Answer && ClosedAsDelivered(sendTime))) {
        RecountPage(sendTime, by);
        return;
    }
    if (!moves.Any()) return;
    switch (by) {
    case Recount::Answer:
        Statement(u"UPDATE tblSend SET SendCount = SendCount + ?, CancelCount = CancelCount + ?, "
                  "ErrCount = MAX(TotCount - (SendCount + ? + CancelCount + ?), 0) "
                  "WHERE User_Id = ? AND SendTime = ? "
                  "AND NOT (ErrCount = 0 AND CancelCount = 0 AND SendCount = TotCount)"_s)
            .run({moves.delivered, moves.cancelled, moves.delivered, moves.cancelled, gUserID, sendTime});
        return;
    case Recount::Results:
        Statement(u"UPDATE tblSend SET ErrCount = ErrCount + ?, CancelCount = CancelCount + ?, "
                  "SendCount = TotCount - (ErrCount + ? + CancelCount + ?) "
                  "WHERE User_Id = ? AND SendTime = ?"_s)
            .run({moves.failed, moves.cancelled, moves.failed, moves.cancelled, gUserID, sendTime});
        return;
    case Recount::Download:
        Statement(u"UPDATE tblSend SET TotCount = TotCount + ?, SendCount = SendCount + ?, "
                  "ErrCount = ErrCount + ?, CancelCount = CancelCount + ? "
                  "WHERE User_Id = ? AND SendTime = ?"_s)
            .run({moves.delivered + moves.failed + moves.cancelled, moves.delivered, moves.failed,
                  moves.cancelled, gUserID, sendTime});
        return;
    }
}

// The status of a recipient row and whether its copy (tblFailMsg) stands;
// nothing when there is no such row or it cannot be read.
struct RowNow {
    QString status;
    bool copy = false;
};

class RowReader {
public:
    std::optional<RowNow> Read(const QString& sendTime, qint64 layer) {
        if (!m_read.run({gUserID, sendTime, layer}) || !m_read.query().next()) return std::nullopt;
        RowNow row{m_read.query().value(0).toString(), m_read.query().value(1).toInt() != 0};
        m_read.query().finish();
        return row;
    }

private:
    Statement m_read{u"SELECT \"Return\", EXISTS (SELECT 1 FROM tblFailMsg f WHERE f.User_ID = n.User_ID "
                     "AND f.SendTime = n.SendTime AND f.Layer = n.Layer) "
                     "FROM tblSendNo n WHERE n.User_ID = ? AND n.SendTime = ? AND n.Layer = ?"_s};
};

// Marks each named recipient whose copy still exists as accepted with its
// code and deletes the copy; a recipient without a copy was accepted before
// (an earlier answer, or a delivery result that came first) and keeps its
// row. Then the page's counts move by the rows marked, so a recipient named
// twice is counted once whatever the order of arrival. One transaction.
void Acknowledge(const QString& sendTime, const QList<Accepted>& recipients) {
    DbTransaction tx;
    RowReader rows;
    Statement mark(u"UPDATE tblSendNo SET \"Return\" = '1', ReturnCode = ? "
                   "WHERE User_ID = ? AND SendTime = ? AND Layer = ? AND EXISTS "
                   "(SELECT 1 FROM tblFailMsg WHERE User_ID = ? AND SendTime = ? AND Layer = ?)"_s);
    Statement drop(kDropCopy);
    RowMoves moves;
    for (const Accepted& r : recipients) {
        if (!r.valid) continue;
        const std::optional<RowNow> was = rows.Read(sendTime, r.runningNo);
        if (!was || !was->copy) continue;
        if (!mark.run({r.code, gUserID, sendTime, r.runningNo, gUserID, sendTime, r.runningNo}) ||
            mark.affected() != 1)
            continue;
        moves.Move(was->status, u"1"_s);
        drop.run({gUserID, sendTime, r.runningNo});
    }
    MovePage(sendTime, moves, Recount::Answer);
    if (!tx.commit()) WriteLog(u"[DB] acknowledgement of "_s + sendTime + u" not committed"_s);
}

// The running numbers of the named recipients that are seven digits.
QList<int> Named(const QList<Accepted>& recipients) {
    QList<int> named;
    named.reserve(recipients.size());
    for (const Accepted& r : recipients)
        if (r.valid) named.append(r.runningNo);
    return named;
}

// Result code of a delivery status: SRR looks at the detail code, XCN not.
QString DeliveryCode(const QString& status, const QString& detail, bool useDetail) {
    if (status == u"1") return u"00"_s;
    if (status == u"2") {
        if (useDetail && (detail == u"05" || detail == u"06" || detail == u"07")) return u"03"_s;
        return u"02"_s;
    }
    return u"01"_s;
}

const QString kUpdateResult = u"UPDATE tblSendNo SET \"Return\" = ?, ReturnCode = ? "
                              "WHERE User_ID = ? AND SendTime = ? AND Layer = ?"_s;

// Writes each record with a seven-digit running number into tblSendNo. A
// delivery result implies the server accepted the recipient: its copy goes,
// as the acceptance would have removed it, so an answer handled later finds
// the recipient accepted and leaves its result alone. Returns the running
// numbers whose statements ran; moves, how the rows' statuses moved.
QList<qint64> WriteResults(const QString& sendTime, const QByteArray& frame, int firstPos,
                           const QList<ResultRecord>& records, bool useDetail, RowMoves* moves) {
    RowReader rows;
    Statement update(kUpdateResult);
    Statement drop(kDropCopy);
    QList<qint64> written;
    written.reserve(records.size());
    for (int i = 0; i < records.size(); ++i) {
        if (!DigitsAt(frame, firstPos + 10 * i, kRunningNoWidth)) continue;
        const ResultRecord& r = records.at(i);
        const std::optional<RowNow> was = rows.Read(sendTime, r.runningNo);
        if (!update.run(
                {r.status, DeliveryCode(r.status, r.detail, useDetail), gUserID, sendTime, r.runningNo}))
            continue;
        if (was && update.affected() == 1) moves->Move(was->status, r.status);
        if (!drop.run({gUserID, sendTime, r.runningNo})) continue;
        written.append(r.runningNo);
    }
    return written;
}

// The completion time as "yyyy-MM-dd hh:mm:ss" when it reads as a date (with
// or without a time), else as received.
QString CompletionTimeText(const QString& received) {
    const QString t = TrimBlanks(received);
    const qsizetype blank = t.indexOf(u' ');
    const QString datePart = blank < 0 ? t : t.left(blank);
    const QString timePart = blank < 0 ? QString() : TrimBlanks(t.mid(blank + 1));
    static const QStringList dateForms{u"yyyy-MM-dd"_s, u"yyyy/MM/dd"_s, u"yyyy.MM.dd"_s,
                                       u"yyyy-M-d"_s,   u"yyyy/M/d"_s,   u"yyyy.M.d"_s};
    static const QStringList timeForms{u"H:mm:ss"_s, u"H:mm"_s};
    QDate date;
    for (const QString& form : dateForms) {
        date = QDate::fromString(datePart, form);
        if (date.isValid()) break;
    }
    if (!date.isValid()) return received;
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime();
        for (const QString& form : timeForms) {
            time = QTime::fromString(timePart, form);
            if (time.isValid()) break;
        }
        if (!time.isValid()) return received;
    }
    return date.toString(u"yyyy-MM-dd"_s) + u' ' + time.toString(u"hh:mm:ss"_s);
}

} // namespace

std::optional<int> RecvSCR(int index, const ReplyFound& found) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return std::nullopt;
    const ScrReply reply = ReadSCR(frame);
    // Records that run into the place of the balance block, or beyond the
    // end, mean a count the frame does not hold.
    if (!LengthMatches(frame) || !reply.countFits || !reply.balance.present) {
        LogIgnoredFrame(frame);
        return std::nullopt;
    }
    QList<Accepted> recipients;
    recipients.reserve(reply.records.size());
    for (int i = 0; i < reply.records.size(); ++i) {
        const ScrRecord& r = reply.records.at(i);
        recipients.append({DigitsAt(frame, 39 + 9 * i, kRunningNoWidth), r.runningNo, r.resultCode});
    }
    if (found) found(kReplyAccepted, Named(recipients));
    Acknowledge(reply.sendTime, recipients);
    ApplyBalanceBlock(frame, 39 + 9 * reply.count);
    return kReplyAccepted;
}

std::optional<int> RecvMCR(int index, const ReplyFound& found) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return std::nullopt;
    const McrReply reply = ReadMCR(frame);
    // The result digit must follow the numbers, and an accepted packet's
    // balance block the digit: a frame that ends before them claims more than
    // it holds.
    if (!LengthMatches(frame) || !reply.countFits || !reply.result ||
        (*reply.result == kReplyAccepted && !reply.balance.present)) {
        LogIgnoredFrame(frame);
        return std::nullopt;
    }
    QList<Accepted> recipients;
    recipients.reserve(reply.runningNumbers.size());
    for (int i = 0; i < reply.runningNumbers.size(); ++i)
        recipients.append(
            {DigitsAt(frame, 38 + 7 * i, kRunningNoWidth), reply.runningNumbers.at(i), u"00"_s});
    const int result = *reply.result;
    if (found) found(result, Named(recipients));
    Acknowledge(reply.sendTime, recipients);
    if (result == kReplyAccepted) {
        ApplyBalanceBlock(frame, 39 + 7 * reply.count);
    } else if (result == kReplyMismatch) {
        ShutDownOnMismatch();
    }
    return result;
}

int RecvCCR(int index) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return 0;
    const int result = ReadCCR(frame).result;
    if (result == 8) {
        ShutDownOnMismatch();
        return 8;
    }
    return result;
}

void RecvXIR(int index) {
    QByteArray frame;
    TakeFrame(index, &frame);
}

void RecvSIR(int index) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return;
    const SirPush push = ReadSIR(frame);
    // A frame cut short of its balance block is dropped whole.
    if (!ApplyBalanceBlock(frame, 82)) return;
    const QString returnTime = CompletionTimeText(push.completionTime);
    DbTransaction tx;
    if (push.failed != 0 || push.cancelled != 0) {
        Statement(u"UPDATE tblSend SET ReturnTime = ? WHERE User_Id = ? AND SendTime = ?"_s)
            .run({returnTime, gUserID, push.sendTime});
    } else {
        Statement(u"UPDATE tblSend SET ErrCount = 0, CancelCount = 0, SendCount = TotCount, ReturnTime = ? "
                  "WHERE User_Id = ? AND SendTime = ?"_s)
            .run({returnTime, gUserID, push.sendTime});
    }
    if (!tx.commit()) WriteLog(u"[DB] completion of "_s + push.sendTime + u" not committed"_s);
}

void RecvSRR(int index) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return;
    const SrrPush push = ReadSRR(frame);
    if (!ApplyBalanceBlock(frame, 35)) return;
    DbTransaction tx;
    RowMoves moves;
    WriteResults(push.sendTime, frame, 71, push.records, true, &moves);
    // Recipients not reported yet still read "2" and count as failed. One
    // that reports none recounts the page from its rows.
    if (push.records.isEmpty())
        RecountPage(push.sendTime, Recount::Results);
    else
        MovePage(push.sendTime, moves, Recount::Results);
    if (!tx.commit()) WriteLog(u"[DB] results of "_s + push.sendTime + u" not committed"_s);
}

void RecvXCN(int index) {
    QByteArray frame;
    if (!TakeFrame(index, &frame)) return;
    const XcnPush push = ReadXCN(frame);
    if (push.count == 0) {
        // The end of a result download: the page it names has all its
        // results, and its counts are recounted from its rows once, whatever
        // they said before. The box opens inside the receiver, which goes on
        // receiving while it is open.
        {
            DbTransaction tx;
            RecountPage(push.sendTime, Recount::Download);
            if (!tx.commit()) WriteLog(u"[DB] recount of "_s + push.sendTime + u" not committed"_s);
        }
        MsgPlain(u"SMS 결과정보 다운로드 완료 !!!"_s);
        return;
    }
    WriteLog(u"[Recv] requestTime="_s + push.sendTime + u", resultCount="_s + FillZero(push.count, 3));
    // Only results that are kept are acknowledged: the server forgets what
    // the XCA names and sends the rest again.
    QList<qint64> acknowledged;
    {
        DbTransaction tx;
        RowMoves moves;
        acknowledged = WriteResults(push.sendTime, frame, 38, push.records, false, &moves);
        MovePage(push.sendTime, moves, Recount::Download);
        if (!tx.commit()) {
            WriteLog(u"[DB] results of "_s + push.sendTime + u" not committed: not acknowledged"_s);
            acknowledged.clear();
        }
    }
    // An XCA acknowledges at least one record: a frame none of whose records
    // was kept gets no answer.
    if (!acknowledged.isEmpty()) SendPacket(BuildXCA(gUserID, push.sendTime, acknowledged));
}

void InstallSendResultPushes() {
    SetPushHandler(u"SIR"_s, RecvSIR);
    SetPushHandler(u"SRR"_s, RecvSRR);
    SetPushHandler(u"XCN"_s, RecvXCN);
}

void ShutDownOnMismatch() {
    if (IsEnding()) return;
    if (frmSocket* socket = frmSocket::Instance()) socket->CloseOwn();
    MsgPlain(u"TESSARO 서버와의 정보가 불일치상태입니다."_s + u'\r' + u"다시 접속해 주세요."_s + u'\r' +
             u"감사합니다."_s);
    if (IsEnding()) return;
    const MismatchWindowHooks hooks = WindowHooks();
    if (hooks.closeAllForms) hooks.closeAllForms();
    if (hooks.closeMainWindow && !IsEnding()) hooks.closeMainWindow();
    // Without a main window (or one that did not end the program) the
    // program still ends here.
    EndProgram();
}

MismatchWindowHooks SetMismatchWindowHooks(MismatchWindowHooks hooks) {
    MismatchWindowHooks previous = std::move(WindowHooks());
    WindowHooks() = std::move(hooks);
    return previous;
}
