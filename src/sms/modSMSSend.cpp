#include "sms/modSMSSend.h"

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "server/connection.h"
#include "server/globals.h"
#include "server/packets.h"
#include "server/replies.h"
#include "server/sendresults.h"
#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/progress.h"
#include "shell/writelog.h"
#include "sms/sendrecorder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// How long a packet the server asked for once more ("9") waits before it
// leaves again, handling what arrives meanwhile.
constexpr int kPauseBeforeSendingAgainMs = 100;

bool sendingUnderWay = false;

ReserveSink& Sink() {
    static ReserveSink sink;
    return sink;
}

// Clears the guard on every way out of SendSMS.
struct SendingGuard {
    SendingGuard() { sendingUnderWay = true; }
    ~SendingGuard() { sendingUnderWay = false; }
};

// Numerator / Denominator rounded to the nearest whole number, a half to the
// even neighbour, on the exact quotient (integer quotient and remainder; no
// floating point). Denominator is not 0.
qint64 DivideRoundHalfEven(qint64 numerator, qint64 denominator) {
    qint64 quotient = numerator / denominator; // truncated toward zero
    const qint64 remainder = numerator % denominator;
    if (remainder == 0) return quotient;
    const quint64 r = remainder < 0 ? 0 - static_cast<quint64>(remainder) : static_cast<quint64>(remainder);
    const quint64 d =
        denominator < 0 ? 0 - static_cast<quint64>(denominator) : static_cast<quint64>(denominator);
    // The exact quotient lies between quotient and its neighbour away from 0.
    const qint64 away = (numerator < 0) != (denominator < 0) ? -1 : 1;
    const quint64 rest = d - r;
    if (r > rest || (r == rest && quotient % 2 != 0)) quotient += away;
    return quotient;
}

// The balance check of a sending of Pages pages.
bool BalanceCovers(qint64 pages) {
    if (!gCashFlag) return true;
    const qint64 cost = pages * gUnitPrice;
    if (cost <= gCash1) return true;
    // A price of 0 makes every cost 0; a negative first balance must not
    // divide by it.
    if (gUnitPrice == 0) return true;
    const qint64 covered = DivideRoundHalfEven(gCash1, gUnitPrice);
    const qint64 shortfall = pages - covered;
    return shortfall * gUnitPrice <= gCash3;
}

// Every message has the first one's callback number and page texts (an empty
// batch too).
bool IsSameText(clsSendInfo& info) {
    const SendObjectPtr first = info.Search(1);
    if (!first) return true;
    const QString callBack = first->CallBackNo();
    const QString pages[] = {first->gSendMessage(1), first->gSendMessage(2), first->gSendMessage(3)};
    for (int j = 1; j <= info.Quant(); ++j) {
        const SendObjectPtr m = info.Search(j);
        if (!m) continue;
        if (m->CallBackNo() != callBack) return false;
        for (int k = 1; k <= 3; ++k)
            if (m->gSendMessage(k) != pages[k - 1]) return false;
    }
    return true;
}

enum class Kind { PerRecipient, SameText };

// What an SCR or MCR names: its page's SendTime and the running numbers it
// accepts.
struct NamedInReply {
    QString sendTime;
    QList<int> runningNumbers;
};

NamedInReply ReadNamed(const QByteArray& frame) {
    if (frame.mid(4, 3) == "SCR") {
        const ScrReply reply = ReadSCR(frame);
        NamedInReply named{reply.sendTime, {}};
        for (const ScrRecord& r : reply.records)
            named.runningNumbers.append(r.runningNo);
        return named;
    }
    const McrReply reply = ReadMCR(frame);
    return {reply.sendTime, reply.runningNumbers};
}

// One submitted packet: its page and the running numbers it carries. The
// packets of a page share the SendTime and never share a running number.
struct PacketKey {
    QString sendTime;
    int firstRunning = 0;
    int count = 0;
    bool refused = false;    // answered with a result code that is no acceptance
    bool heldInPart = false; // refused, yet its replies accepted some numbers

    bool Names(const NamedInReply& named) const {
        if (named.sendTime != sendTime) return false;
        return std::all_of(named.runningNumbers.cbegin(), named.runningNumbers.cend(),
                           [this](int k) { return k >= firstRunning && k < firstRunning + count; });
    }
};

// What ends a sending early.
enum class Stop { None, Database, Ending };

// Records and submits the batch page position by page position; the two
// submissions differ in the packet and its reply only.
class Submission {
public:
    Submission(Kind kind, clsSendInfo& info, const QString& level, QString& sendTime, const QString& message,
               SendReport& report, const SendCompanionRecord& companion)
        : m_kind(kind), m_info(info), m_level(level), m_sendTime(sendTime), m_message(message),
          m_report(report), m_companion(companion) {}

    void Run() {
        int maxPages = 0;
        for (int j = 1; j <= m_info.Quant(); ++j)
            if (const SendObjectPtr m = m_info.Search(j)) maxPages = std::max(maxPages, m->MsgCount());
        maxPages = std::min(maxPages, clsSendObject::kMaxPages);
        for (int page = 1; page <= maxPages && m_stop == Stop::None; ++page)
            RunPage(page);
        if (m_stop == Stop::Database) ReportDatabaseStop();
        m_info.Clear();
    }

private:
    int PerPacket() const { return m_kind == Kind::PerRecipient ? kMaxScqRecords : kMaxMcqNumbers; }
    QString ReplyCode() const { return m_kind == Kind::PerRecipient ? u"SCR"_s : u"MCR"_s; }

    // Whether the message at batch position j goes with page: it has the
    // page, and no earlier page of it was taken back in this sending (the
    // rest of a message follows only the pages before it).
    bool Carries(int j, int page) {
        const SendObjectPtr m = m_info.Search(j);
        return m && m->MsgCount() >= page && !m_takenBack.contains(j);
    }

    void RunPage(int page) {
        const SendObjectPtr first = m_info.Search(1);
        int recipients = 0;
        for (int j = 1; j <= m_info.Quant(); ++j)
            if (Carries(j, page)) ++recipients;
        if (recipients == 0) return; // every message that had it was taken back
        const int packets = (recipients + PerPacket() - 1) / PerPacket();
        const QString delivery = first->sendTime();
        const QString pageText = m_kind == Kind::PerRecipient ? m_message : first->Page(page);

        ProgressOpen(u"전송중"_s);
        if (!ReadyForPacket(1, packets)) {
            ProgressClose();
            return;
        }
        // The page row is written with the rows of its first packet, in one
        // transaction.
        m_recorder.BeginPacket();
        if (!m_recorder.WritePage(m_sendTime, pageText, m_level, delivery)) {
            Fail(u"page row"_s);
            ProgressClose();
            return;
        }
        int packetNo = 1;
        int j = 1;
        int running = 1;
        while (j <= m_info.Quant() && m_stop == Stop::None) {
            QList<RecipientRecord> records;
            QStringList numbers;
            QString callBack;
            const int firstRunning = running;
            int count = 0;
            PacketHandOver handOver{page, m_sendTime, {}, HandOverStep::Leaving};
            if (packetNo > 1) {
                // The next message that has this page, if any.
                while (j <= m_info.Quant()) {
                    if (Carries(j, page)) break;
                    if (const SendObjectPtr m = m_info.Search(j)) callBack = m->CallBackNo();
                    ++j;
                }
                if (j > m_info.Quant()) break;
                if (!ReadyForPacket(packetNo, packets)) break;
                m_recorder.BeginPacket();
            }
            while (j <= m_info.Quant() && count < PerPacket()) {
                const SendObjectPtr m = m_info.Search(j);
                if (Carries(j, page)) {
                    const QString text = m->Page(page);
                    if (m_kind == Kind::PerRecipient)
                        records.append({running, m->SendTarget(), m->CallBackNo(), text});
                    else
                        numbers.append(m->SendTarget());
                    m_recorder.AddRecipient(m_sendTime, running, *m, text);
                    handOver.recipients.append({j, running});
                    ++count;
                    ++running;
                }
                if (m) callBack = m->CallBackNo();
                ++j;
            }
            if (count == 0) {
                // Nothing more for this page: what the transaction holds (the
                // page row when it is the first) stays.
                if (!m_recorder.CommitPacket()) Fail(u"page row"_s);
                break;
            }
            if (!m_recorder.CountPacket(m_sendTime, count)) {
                m_recorder.RollBack();
                Fail(u"recipient rows"_s);
                break;
            }
            // The caller's record of what is handed over goes with a packet
            // that is to leave; one built after a refusal, or with the
            // connection down, never leaves.
            const bool recorded = m_companion && !m_refused && IsConnected();
            if (recorded) {
                const QSqlError error = m_companion(handOver);
                if (error.isValid()) {
                    m_recorder.RollBack();
                    Fail(u"the sending's record"_s, error);
                    break;
                }
            }
            if (!m_recorder.CommitPacket()) {
                Fail(u"recipient rows"_s);
                break;
            }
            const QByteArray packet =
                m_kind == Kind::PerRecipient
                    ? BuildSCQ(gUserID, m_sendTime, m_level, delivery, packets, packetNo, records)
                    : BuildMCQ(gUserID, m_sendTime, m_level, delivery, callBack, first->Page(page), packets,
                               packetNo, firstRunning, numbers);
            ++m_report.packetsBuilt;
            if (!m_refused)
                Submit(packet, {m_sendTime, firstRunning, count}, recorded ? handOver : PacketHandOver{});
            ++packetNo;
        }
        if (m_stop == Stop::None) m_sendTime = AddSeconds(m_sendTime, 1);
        ProgressClose();
    }

    // What became of one packet's recipients while its replies came.
    struct OwnReply {
        PacketHandOver handOver;          // what the caller's record holds of it (no recipients: nothing)
        QSet<int> named;                  // running numbers any of its replies accepted
        QList<QPair<int, int>> takenBack; // recipients whose record is taken back
        int result = -1;                  // the handler's result for the last reply taken
    };

    // Sends one packet, waits for its own reply (one resend after a run-out)
    // and hands the reply to its handler. A reply of another packet met on
    // the way is applied to its page; when it answers a packet of this
    // sending that was given up, that packet counts as answered after all.
    // A reply that arrived before the program began ending is applied as
    // well; then the sending stops. An MCR "9" (send the packet once more)
    // takes the caller's record of the numbers no reply named back at once;
    // they are recorded again just before the packet leaves once more, so
    // the record never claims a sending that did not leave (handOver: what
    // the record holds of the packet).
    void Submit(const QByteArray& packet, const PacketKey& key, const PacketHandOver& handOver) {
        if (Ended()) return;
        if (IsConnected()) ++m_report.packetsSent;
        OwnReply own{handOver, {}, {}, -1};
        const ReplyClaim claim{[&key](const QByteArray& frame) { return key.Names(ReadNamed(frame)); },
                               [this](int position) { ApplyOther(position); },
                               [this, &own](int position) { TakeOwn(position, own); }};
        ReplyResult reply = RequestOwnReply(packet, ReplyCode(), true, claim);
        if (reply.refused) {
            if (!Ended()) Refused(!own.named.isEmpty());
            return;
        }
        if (m_kind == Kind::SameText && own.result == 9 && ReadyToSendAgain(own)) {
            // The server asks for the packet once more: one more sending and
            // one more wait, whatever comes of it.
            own.result = -1;
            reply = RequestOwnReply(packet, ReplyCode(), false, claim);
            if (reply.refused) {
                if (!Ended()) Refused(!own.named.isEmpty());
                return;
            }
        }
        const int result = own.result;
        if (Ended() || m_stop != Stop::None) {
            if (result == 0) ++m_report.packetsAnswered;
            return;
        }
        if (result == 0) {
            ++m_report.packetsAnswered;
            return;
        }
        // Its recipients stay failed; a later acceptance still counts.
        PacketKey given = key;
        if (result > 0) {
            given.refused = true;
            ++m_report.packetsRefused;
            // A "9" that stood after naming some numbers: the server holds
            // those.
            given.heldInPart = result == 9 && !own.named.isEmpty();
            if (given.heldInPart) ++m_report.packetsHeldInPart;
        }
        m_unanswered.append(given);
    }

    // The packet's own reply, applied the moment it is found: the numbers it
    // names go to own.named, and on a "9" the record of those no reply named
    // is taken back before anything else can run.
    void TakeOwn(int position, OwnReply& own) {
        own.result = Handle(position, own.named);
        if (own.result == 9) TakeBack(own);
    }

    // Hands the companion the recipients of the packet that no reply named
    // and whose record still stands, to take that record back, and deletes
    // their failed copies, in one transaction.
    void TakeBack(OwnReply& own) {
        if (!m_companion || own.handOver.recipients.isEmpty()) return;
        PacketHandOver back{own.handOver.page, own.handOver.sendTime, {}, HandOverStep::TakenBack};
        QList<int> layers;
        for (const auto& recipient : std::as_const(own.handOver.recipients))
            if (!own.named.contains(recipient.second) && !own.takenBack.contains(recipient)) {
                back.recipients.append(recipient);
                layers.append(recipient.second);
            }
        if (back.recipients.isEmpty()) return;
        QSqlError error;
        {
            DbTransaction transaction;
            error = m_companion(back);
            if (!error.isValid()) DropFailedCopies(back.sendTime, layers, &error);
            if (!error.isValid() && !transaction.commit()) error = gDBCon().lastError();
        }
        if (error.isValid()) {
            WriteLog(u"[SendSMS] the record of "_s + back.sendTime + u" not taken back: "_s + error.text());
            return;
        }
        for (const auto& recipient : std::as_const(back.recipients)) {
            own.takenBack.append(recipient);
            m_takenBack.insert(recipient.first);
        }
    }

    // Before the packet leaves once more: what has arrived is handled, and
    // only while the program goes on and the connection stands are the
    // recipients taken back recorded again (with their failed copies), with
    // no event between that and the sending. False when the packet is not
    // to leave again: the take-back stands.
    bool ReadyToSendAgain(OwnReply& own) {
        if (IsEnding() || !PauseBeforeSendingAgain() || !HandleArrived() || !IsConnected()) return false;
        if (own.takenBack.isEmpty()) return true;
        const PacketHandOver again{own.handOver.page, own.handOver.sendTime, own.takenBack,
                                   HandOverStep::Leaving};
        m_recorder.BeginPacket();
        const QSqlError error = m_companion(again);
        if (error.isValid()) {
            m_recorder.RollBack();
            Fail(u"the sending's record"_s, error);
            return false;
        }
        for (const auto& [position, layer] : std::as_const(own.takenBack))
            if (const SendObjectPtr m = m_info.Search(position))
                m_recorder.AddCopy(again.sendTime, layer, *m, m->Page(again.page));
        if (!m_recorder.CommitPacket()) {
            Fail(u"the sending's record"_s);
            return false;
        }
        for (const auto& recipient : std::as_const(own.takenBack))
            m_takenBack.remove(recipient.first);
        own.takenBack.clear();
        return true;
    }

    // Before a packet's rows are written: the progress moves and what has
    // already arrived is handled (a disconnect push, the server closing), so
    // that an end that came before the packet stops the sending before its
    // rows and its record are written. From here to the packet's leaving no
    // event runs: rows written means the packet left. False when the
    // program is ending.
    bool ReadyForPacket(int packetNo, int packets) {
        {
            // The database stays open until this is back (an end inside
            // leaves it to the outermost wait).
            const EventWaitScope scope;
            ProgressSet(packetNo, packets);
        }
        return HandleArrived();
    }

    // A server that asks for a packet once more and then goes away (closes,
    // or sends its disconnect notice just behind the "9") must be seen
    // before the packet leaves again: a packet written into a connection the
    // server is closing would count as handed over, and its numbers would
    // never be sent. So the second sending waits a moment, handling what
    // arrives. False when the program is ending.
    bool PauseBeforeSendingAgain() {
        const EventWaitScope scope;
        bool over = false;
        QTimer pause;
        pause.setSingleShot(true);
        pause.setTimerType(Qt::PreciseTimer);
        QObject::connect(&pause, &QTimer::timeout, [&over] { over = true; });
        pause.start(kPauseBeforeSendingAgainMs);
        // Each pass blocks until something happens; the pause's own timeout
        // is such a thing, so the loop ends on time.
        while (!over && !IsEnding() && IsConnected())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return !Ended();
    }

    // Handles what has already arrived (a disconnect push, the server
    // closing). False when the program is ending.
    bool HandleArrived() {
        {
            const EventWaitScope scope;
            // The connection's notices first, then the receivers they queued
            // (the frames read, the close).
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
        return !Ended();
    }

    // The reply's handler: RecvSCR's or RecvMCR's result. The running
    // numbers the reply names go to named.
    int Handle(int position, QSet<int>& named) {
        if (const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(position) : nullptr)
            for (const int k : ReadNamed(entry->RecvMessage()).runningNumbers)
                named.insert(k);
        return m_kind == Kind::PerRecipient ? RecvSCR(position) : RecvMCR(position);
    }

    void ApplyOther(int position) {
        const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(position) : nullptr;
        if (!entry) return;
        const NamedInReply named = ReadNamed(entry->RecvMessage());
        const bool scr = entry->Cmd() == u"SCR";
        const int result = scr ? RecvSCR(position) : RecvMCR(position);
        if (result != 0) return;
        for (qsizetype i = 0; i < m_unanswered.size(); ++i) {
            if (m_unanswered.at(i).Names(named)) {
                if (m_unanswered.at(i).refused) --m_report.packetsRefused;
                if (m_unanswered.at(i).heldInPart) --m_report.packetsHeldInPart;
                m_unanswered.removeAt(i);
                ++m_report.packetsAnswered;
                return;
            }
        }
    }

    bool Ended() {
        if (!IsEnding()) return false;
        m_stop = Stop::Ending;
        m_report.ended = true;
        return true;
    }

    // A refusal (NOS) of the packet; heldInPart when a reply of it had
    // accepted some numbers before.
    void Refused(bool heldInPart) {
        m_refused = true;
        m_report.refused = true;
        ++m_report.packetsRefused;
        if (heldInPart) ++m_report.packetsHeldInPart;
        WriteLog(u"[SendSMS] "_s + ReplyCode() + u" refused (NOS) at "_s + m_sendTime +
                 u": the rest of the sending is recorded and not sent"_s);
    }

    void Fail(const QString& what) { Fail(what, m_recorder.error()); }

    void Fail(const QString& what, const QSqlError& error) {
        m_stop = Stop::Database;
        m_report.stopped = true;
        m_report.stopError = DatabaseErrorText(error);
        WriteLog(u"[SendSMS] stopped: "_s + what + u" of "_s + m_sendTime + u" not written: "_s +
                 error.text());
    }

    void ReportDatabaseStop() {
        m_recorder.RollBack();
        MsgInfo(m_report.stopError);
    }

    const Kind m_kind;
    clsSendInfo& m_info;
    const QString& m_level;
    QString& m_sendTime;
    const QString& m_message;
    SendReport& m_report;
    const SendCompanionRecord& m_companion;
    SendRecorder m_recorder;
    QList<PacketKey> m_unanswered; // packets of this sending given up so far
    QSet<int> m_takenBack;         // batch positions whose record was taken back: their later pages stay
    bool m_refused = false;
    Stop m_stop = Stop::None;
};

void Submit(Kind kind, clsSendInfo& info, const QString& level, QString& sendTime, const QString& message,
            SendReport* report, const SendCompanionRecord& companion) {
    SendReport local;
    Submission(kind, info, level, sendTime, message, report ? *report : local, companion).Run();
}

} // namespace

QString SendFailureText(const SendReport& report) {
    if (report.ended || report.stopped) return QString();
    if (report.refused) return u"전송에 실패하였습니다."_s + u'\r' + u"서버가 전송을 거부하였습니다."_s;
    if (report.packetsAnswered < report.packetsBuilt)
        return u"전송 결과를 받지못했습니다."_s + u'\r' +
               u"전송내역 조회에서 결과를 확인하신 후 다시 전송하시기 바랍니다."_s;
    return QString();
}

void ShowSendOutcome(int result, const SendReport& report, const QString& completionText) {
    if (result != kSendRecorded || IsEnding()) return;
    if (report.Accepted()) {
        MsgInfo(completionText);
        return;
    }
    const QString failure = SendFailureText(report);
    if (!failure.isEmpty()) MsgInfo(failure);
}

bool IsSendingUnderWay() {
    return sendingUnderWay;
}

int SendSMS(clsSendInfo& Info, const QString& Level, QString& SendTime, const QString& Message,
            SendReport* report, const SendCompanionRecord& companion) {
    SendReport local;
    SendReport& outcome = report ? *report : local;
    // Code still unwinding after the end (the database is not yet closed)
    // records nothing.
    if (IsEnding()) {
        outcome = SendReport();
        outcome.ended = true;
        Info.Clear();
        return kSendRecorded;
    }
    if (sendingUnderWay) {
        MsgInfo(u"전송이 진행 중입니다. 전송이 끝난 후 다시 시도하세요."_s);
        return kSendBusy;
    }
    const SendingGuard guard;
    outcome = SendReport();

    const qint64 pages = qint64(Info.PageCount(1)) + Info.PageCount(2) + Info.PageCount(3);
    if (!BalanceCovers(pages)) {
        MsgInfo(u"캐쉬가 부족합니다. 충전후 재전송하시기 바랍니다."_s);
        return kSendNoCash;
    }
    if (IsSameText(Info))
        SendMCQ(Info, Level, SendTime, Message, &outcome, companion);
    else
        SendSCQ(Info, Level, SendTime, Message, &outcome, companion);
    if (!IsEnding()) ShowReserve();
    return kSendRecorded;
}

void SendSCQ(clsSendInfo& Info, const QString& Level, QString& SendTime, const QString& Message,
             SendReport* report, const SendCompanionRecord& companion) {
    Submit(Kind::PerRecipient, Info, Level, SendTime, Message, report, companion);
}

void SendMCQ(clsSendInfo& Info, const QString& Level, QString& SendTime, const QString& Message,
             SendReport* report, const SendCompanionRecord& companion) {
    Submit(Kind::SameText, Info, Level, SendTime, Message, report, companion);
}

ReserveSink SetReserveSink(ReserveSink sink) {
    ReserveSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void ShowReserve() {
    if (!Sink()) return;
    QSqlQuery q(gDBCon());
    q.setForwardOnly(true);
    q.prepare(u"SELECT SetTime, SendMsg, TotCount FROM tblSend WHERE substr(SetTime, 1, 10) = ? "
              "AND User_ID = ? AND SendLevel = '2' ORDER BY SendTime"_s);
    q.addBindValue(Clock::Today().toString(u"yyyy-MM-dd"_s));
    q.addBindValue(gUserID);
    if (!q.exec()) return;
    QStringList lines;
    while (q.next())
        lines.append(q.value(0).toString() + u'\t' + q.value(1).toString() + u'\t' + q.value(2).toString());
    if (!lines.isEmpty()) Sink()(lines);
}
