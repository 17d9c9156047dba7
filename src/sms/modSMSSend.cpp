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
#include "sms/sentpackets.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// How long a packet the server asked for once more ("9") waits before it
// leaves again, handling what arrives meanwhile; tests shorten it.
int pauseBeforeSendingAgainMs = 100;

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

// What ends a sending early.
enum class Stop { None, Database, Ending };

// Whether a packet whose rows are written leaves: one built after a
// refusal, or with the connection down, never does.
enum class Leaves { Now, Never };

// What a packet's wait that ran out leads to: one more sending, or none.
enum class OnRunOut { SendAgain, GiveUp };

// Records and submits the batch page position by page position; the two
// submissions differ in the packet and its reply only.
//
// Answers are applied to their packets as they arrive (SentPackets): an
// answer that is not an acceptance takes back what the server holds none of
// (unless another sending of the packet is unanswered, or the answer may
// repeat an earlier one: then their hold stays not known until an answer or
// the wait running out settles it), and a late acceptance makes it held
// again, also after the sending is over. Here the sending follows what they say: no later page of a message
// goes in it once the server is found to hold none of an earlier one, nor
// while an earlier page is unanswered (with a record kept, the next start
// sends the rest once the answer is known, or from where it stands); and a
// page whose packet goes unanswered past its wait or takes any answer but an
// acceptance goes on under a SendTime of its own, so that a late or repeated
// answer naming no number cannot be taken for a later packet's.
class Submission {
public:
    Submission(PacketKind kind, clsSendInfo& info, const QString& level, QString& sendTime,
               const QString& message, SendReport& report, const SendCompanionRecord& companion)
        : m_kind(kind), m_info(info), m_level(level), m_sendTime(sendTime), m_message(message),
          m_report(report), m_companion(companion) {}

    void Run() {
        SentPackets::Install();
        // Answers that came before this sending go to their own packets.
        SentPackets::ApplyQueued();
        m_ledger->companion = m_companion;
        m_ledger->failed = [this](const QString& what, const QSqlError& error) { Fail(what, error); };
        int maxPages = 0;
        for (int j = 1; j <= m_info.Quant(); ++j)
            if (const SendObjectPtr m = m_info.Search(j)) {
                const int pages = std::min(m->MsgCount(), clsSendObject::kMaxPages);
                m_ledger->Expect(j, pages);
                maxPages = std::max(maxPages, pages);
            }
        for (int page = 1; page <= maxPages && m_stop == Stop::None; ++page)
            RunPage(page);
        // Answers that come from now on find no sending to stop.
        m_ledger->failed = {};
        Report();
        if (m_stop == Stop::Database) ReportDatabaseStop();
        m_info.Clear();
    }

private:
    int PerPacket() const { return m_kind == PacketKind::PerRecipient ? kMaxScqRecords : kMaxMcqNumbers; }
    QString ReplyCode() const { return m_kind == PacketKind::PerRecipient ? u"SCR"_s : u"MCR"_s; }
    SendObjectPtr First() const { return m_info.Search(1); }
    // The delivery moment: the first message's.
    QString Delivery() const { return First()->sendTime(); }
    // What the page row keeps: the sending's text, or the same-text page.
    QString PageText(int page) const {
        return m_kind == PacketKind::PerRecipient ? m_message : First()->Page(page);
    }

    // The batch positions whose message goes with page: it has the page and
    // leaves none of the earlier ones out (LeftOut). A message that goes
    // without the page is not held whole either, also when the server is
    // found to hold the earlier page after all (a late acceptance). After a
    // refusal nothing leaves, and the rows of every message that has the
    // page are written, as not accepted.
    QList<int> Carriers(int page, QList<int>* heldBack) {
        const QSet<int> out = m_refused ? QSet<int>() : LeftOut(page);
        QList<int> carriers;
        for (int j = 1; j <= m_info.Quant(); ++j) {
            const SendObjectPtr m = m_info.Search(j);
            if (!m || m->MsgCount() < page) continue;
            if (out.contains(j)) {
                m_ledger->LeaveOut(j, page);
                heldBack->append(j);
            } else {
                carriers.append(j);
            }
        }
        return carriers;
    }

    // The messages that go without page: an earlier page of theirs is not
    // known held: the server holds none of it, or may or may not hold it (no
    // answer came): a late answer could still show it holds none of it, and
    // the later page would then stand alone. With a record kept, the next
    // start sends the rest, knowing by then; by hand the user is told.
    QSet<int> LeftOut(int page) const {
        QSet<int> out;
        for (int j = 1; j <= m_info.Quant(); ++j)
            for (int earlier = 1; earlier < page; ++earlier)
                if (m_ledger->Hold(j, earlier) != PageHold::Held) {
                    out.insert(j);
                    break;
                }
        return out;
    }

    // The page's carriers go under one page row (or several, when it
    // splits). By hand, the messages that go without the page are recorded
    // under a page row of their own that never leaves, its recipients failed
    // as the rows of a refused sending are: the send history shows who lacks
    // which page, and the page's counts do not read complete. With a record
    // kept (the automatic sending) they are owed and go at a later start
    // instead.
    void RunPage(int page) {
        QList<int> heldBack;
        const QList<int> carriers = Carriers(page, &heldBack);
        if (m_companion) heldBack.clear();
        // Every message that had the page lost an earlier one: no page row.
        if (carriers.isEmpty() && heldBack.isEmpty()) return;
        ProgressOpen(u"전송중"_s);
        for (const QList<int>* part : std::initializer_list<const QList<int>*>{&carriers, &heldBack}) {
            if (part->isEmpty() || m_stop != Stop::None) continue;
            m_holdingBack = part == &heldBack;
            qsizetype next = 0;
            while (next < part->size() && m_stop == Stop::None)
                if (!RunPart(page, *part, next)) break;
            if (m_stop == Stop::None) m_sendTime = AddSeconds(m_sendTime, 1);
        }
        m_holdingBack = false;
        ProgressClose();
    }

    // Records and submits the page's carriers from next on under a page row
    // of their own at m_sendTime, packet by packet. Once a packet of it goes
    // unanswered past its wait or takes anything but an acceptance, an
    // answer of it may still come (or come again), and one naming no number
    // could not be told from a later packet's: the rest of the page then
    // goes under the next free second, and true comes back with next where
    // it goes on. False when the sending stops.
    bool RunPart(int page, const QList<int>& carriers, qsizetype& next) {
        const int packets = int((carriers.size() - next + PerPacket() - 1) / PerPacket());
        if (!ReadyForPacket(1, packets)) return false;
        // The page row is written with the rows of its first packet, in one
        // transaction.
        m_recorder.BeginPacket();
        if (!m_recorder.WritePage(m_sendTime, PageText(page), m_level, Delivery())) {
            Fail(u"page row"_s);
            return false;
        }
        SentPackets::ForgetPage(m_sendTime);
        for (int packetNo = 1; next < carriers.size(); ++packetNo) {
            if (packetNo > 1) {
                if (!ReadyForPacket(packetNo, packets)) return false;
                // After a refusal nothing more leaves: no answer can be mistaken.
                if (!m_refused && !m_holdingBack && !SentPackets::PageClean(m_sendTime)) {
                    WriteLog(
                        u"[SendSMS] a packet of "_s + m_sendTime +
                        u" was not accepted at once: the rest of its page goes under a SendTime of its own"_s);
                    m_sendTime = AddSeconds(m_sendTime, 1);
                    return true;
                }
                m_recorder.BeginPacket();
            }
            const QList<int> chunk = carriers.mid(next, PerPacket());
            next += chunk.size();
            if (!RecordAndSubmit(page, chunk, (packetNo - 1) * PerPacket() + 1, packetNo, packets))
                return false;
        }
        return true;
    }

    // Writes the rows of one packet (in the transaction begun for it) with
    // the caller's record, then submits it. False when the sending stops.
    bool RecordAndSubmit(int page, const QList<int>& chunk, int firstRunning, int packetNo, int packets) {
        QList<RecipientRecord> records;
        QStringList numbers;
        QList<SentRecipient> recipients;
        PacketHandOver handOver{page, m_sendTime, {}, HandOverStep::Leaving};
        QString callBack;
        int running = firstRunning;
        const Leaves leaves = !m_refused && !m_holdingBack && IsConnected() ? Leaves::Now : Leaves::Never;
        // The rows of a packet that never leaves are written as they end:
        // failed, their copies kept only by hand (a record kept owes them).
        const SendRecorder::Start start = leaves == Leaves::Now ? SendRecorder::Start::Leaving
                                          : m_companion         ? SendRecorder::Start::NeverLeavesOwed
                                                                : SendRecorder::Start::NeverLeaves;
        for (const int j : chunk) {
            const SendObjectPtr m = m_info.Search(j);
            const QString text = m->Page(page);
            if (m_kind == PacketKind::PerRecipient)
                records.append({running, m->SendTarget(), m->CallBackNo(), text});
            else
                numbers.append(m->SendTarget());
            m_recorder.AddRecipient(m_sendTime, running, *m, text, start);
            handOver.recipients.append({j, running});
            recipients.append({j, running, m});
            callBack = m->CallBackNo();
            ++running;
        }
        if (!m_recorder.CountPacket(m_sendTime, int(chunk.size()))) {
            m_recorder.RollBack();
            Fail(u"recipient rows"_s);
            return false;
        }
        if (leaves == Leaves::Now && !RecordPacket(handOver)) return false;
        if (!m_recorder.CommitPacket()) {
            Fail(u"recipient rows"_s);
            return false;
        }
        const QByteArray packet =
            m_kind == PacketKind::PerRecipient
                ? BuildSCQ(gUserID, m_sendTime, m_level, Delivery(), packets, packetNo, records)
                : BuildMCQ(gUserID, m_sendTime, m_level, Delivery(), callBack, First()->Page(page), packets,
                           packetNo, firstRunning, numbers);
        ++m_report.packetsBuilt;
        if (m_refused || m_holdingBack) {
            // It does not leave: the rest of these messages stays out of the
            // sending as well.
            for (const int j : chunk)
                m_ledger->LeaveOut(j, page);
            return true;
        }
        const auto sent =
            std::make_shared<SentPacket>(m_kind, m_ledger, page, m_sendTime, firstRunning, recipients,
                                         leaves == Leaves::Now && m_companion ? Recorded::Yes : Recorded::No);
        m_packets.append(sent);
        Submit(packet, sent);
        return m_stop == Stop::None;
    }

    // In the packet's transaction: the caller's record of a packet that is to
    // leave. False when the sending stops (the transaction rolled back).
    bool RecordPacket(const PacketHandOver& handOver) {
        if (!m_companion) return true;
        const QSqlError error = m_companion(handOver);
        if (!error.isValid()) return true;
        m_recorder.RollBack();
        Fail(u"the sending's record"_s, error);
        return false;
    }

    // Sends one packet and waits for its answer (applied as it comes, by
    // SentPackets): a wait that runs out sends it once more. After a "9"
    // that answered every sending of it, it is recorded again and goes once
    // more, for one wait; a "9" while another sending of it is unanswered
    // stands (that sending may have been accepted). A packet whose waits ran
    // out with no answer is given up. A refusal stops the sending.
    void Submit(const QByteArray& packet, const SentPacketPtr& sent) {
        if (Ended()) return;
        if (IsConnected()) ++m_report.packetsSent;
        SentPackets::Register(sent);
        SendAndWait(packet, sent, OnRunOut::SendAgain);
        if (sent->state() == SentPacket::State::SendAgain && ReadyToSendAgain(*sent))
            SendAndWait(packet, sent, OnRunOut::GiveUp);
        // Nothing of its own answered its (last) sending.
        if (sent->state() == SentPacket::State::Unanswered ||
            (sent->state() == SentPacket::State::SendAgain && sent->AwaitsAnswer()))
            sent->GiveUp();
        if (!Ended() && std::any_of(m_packets.cbegin(), m_packets.cend(), [](const SentPacketPtr& p) {
                return p->state() == SentPacket::State::Refused;
            }))
            Refused();
    }

    void SendAndWait(const QByteArray& packet, const SentPacketPtr& p, OnRunOut onRunOut) {
        const int answers = p->Answers();
        Leave(packet, *p);
        if (WaitAnswer(p, answers) || Ended() || onRunOut == OnRunOut::GiveUp) return;
        Leave(packet, *p);
        WaitAnswer(p, answers);
    }

    static void Leave(const QByteArray& packet, SentPacket& p) {
        if (IsConnected()) p.Left();
        SendPacket(packet);
    }

    // Waits until an answer of the packet came after the answers it had
    // (a refusal counts, an undecided one does not): false when the wait ran
    // out or the program ends. An answer that is no acceptance while another
    // sending of the packet is unanswered (the server may refuse a resend of
    // a page it holds) waits on for that sending's answer until the wait's
    // end. When its time runs out, what waited for it is decided first,
    // while the database stays: an undecided refusal that came in it is the
    // packet's, and an answer set aside as a possible repeat is taken. A wait cut
    // short (a close, a disconnect notice, the program's end) decides
    // nothing: what was in doubt stays not known.
    bool WaitAnswer(const SentPacketPtr& p, int answers) {
        const EventWaitScope scope;
        p->SetWaiting(true);
        ProgressWaiting(true);
        const bool answered = WaitFor(
            [&p, answers] {
                return p->Answers() > answers &&
                       (p->state() == SentPacket::State::Accepted || !p->AwaitsAnswer());
            },
            kReplyWaitTicks);
        ProgressWaiting(false);
        p->SetWaiting(false);
        if (answered) return true;
        // A wait that did not run out was cut short by an ending.
        const SentPackets::WaitEnd how =
            IsEnding() ? SentPackets::WaitEnd::Cut : SentPackets::WaitEnd::RanOut;
        return SentPackets::WaitEnds(p, how) && !IsEnding();
    }

    // Before the packet leaves once more: what has arrived is handled, and
    // only while the program goes on, the sending stands, the connection
    // stands and nothing came meanwhile that changes its state are the
    // recipients taken back recorded again (with their failed copies), with
    // no event between that and the sending. False when the packet is not to
    // leave again: the take-back stands.
    bool ReadyToSendAgain(SentPacket& p) {
        if (IsEnding() || m_stop != Stop::None || !PauseBeforeSendingAgain() || !HandleArrived() ||
            !IsConnected() || p.state() != SentPacket::State::SendAgain)
            return false;
        return p.RecordAgain();
    }

    // What the report says once the sending is over: each packet that left
    // as answered (accepted), refused (a refusal or another result) or given
    // up; and, from the ledger, the recipients whose message the server does
    // not hold whole.
    void Report() {
        using State = SentPacket::State;
        for (const SentPacketPtr& p : std::as_const(m_packets)) {
            switch (p->state()) {
            case State::Accepted:
                ++m_report.packetsAnswered;
                break;
            case State::SendAgain:
            case State::Declined:
            case State::Refused:
                ++m_report.packetsRefused;
                break;
            case State::Unanswered:
            case State::GivenUp:
                break;
            }
            if (p->state() != State::Accepted && (p->AwaitsAnswer() || SentPackets::RefusalMayBe(p.get())))
                ++m_report.packetsOutstanding;
        }
        const QHash<MessageHold, int> counts = m_ledger->Counts();
        m_report.recipientsInPart = counts.value(MessageHold::InPart);
        m_report.recipientsUnknownInPart = counts.value(MessageHold::UnknownInPart);
        m_report.recipientsNotWhole =
            counts.value(MessageHold::None) + m_report.recipientsInPart + m_report.recipientsUnknownInPart;
        m_report.recipientsUnknownWhole = counts.value(MessageHold::Unknown);
        m_report.recipientsUnknown = m_ledger->UnknownRecipients();
        m_report.ledger = m_ledger;
        m_ledger->Over();
    }

    // Before a packet's rows are written: the progress moves and what has
    // already arrived is handled (a disconnect push, the server closing, an
    // answer), so that an end that came before the packet stops the sending
    // before its rows and its record are written. From here to the packet's
    // leaving no event runs: rows written means the packet left. False when
    // the program is ending.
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
        pause.start(pauseBeforeSendingAgainMs);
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

    bool Ended() {
        if (!IsEnding()) return false;
        m_stop = Stop::Ending;
        m_report.end = SendEnd::Ended;
        return true;
    }

    // A refusal (NOS) of a packet: nothing more is sent.
    void Refused() {
        if (m_refused) return;
        m_refused = true;
        if (m_report.end == SendEnd::Finished) m_report.end = SendEnd::Refused;
        WriteLog(u"[SendSMS] "_s + ReplyCode() + u" refused (NOS) at "_s + m_sendTime +
                 u": the rest of the sending is recorded and not sent"_s);
    }

    void Fail(const QString& what) { Fail(what, m_recorder.error()); }

    void Fail(const QString& what, const QSqlError& error) {
        m_stop = Stop::Database;
        if (m_report.end != SendEnd::Ended) m_report.end = SendEnd::Stopped;
        m_report.stopError = DatabaseErrorText(error);
        WriteLog(u"[SendSMS] stopped: "_s + what + u" of "_s + m_sendTime + u" not written: "_s +
                 error.text());
    }

    void ReportDatabaseStop() {
        m_recorder.RollBack();
        MsgInfo(m_report.stopError);
    }

    const PacketKind m_kind;
    clsSendInfo& m_info;
    const QString& m_level;
    QString& m_sendTime;
    const QString& m_message;
    SendReport& m_report;
    const SendCompanionRecord& m_companion;
    SendRecorder m_recorder;
    // What this sending's packets share with their answers, also those that
    // come after it is over.
    const std::shared_ptr<SendingLedger> m_ledger = std::make_shared<SendingLedger>();
    QList<SentPacketPtr> m_packets; // the packets that left (or were to leave), in order
    bool m_refused = false;
    bool m_holdingBack = false; // the part being recorded is a page held back: it never leaves
    Stop m_stop = Stop::None;
};

void Submit(PacketKind kind, clsSendInfo& info, const QString& level, QString& sendTime,
            const QString& message, SendReport* report, const SendCompanionRecord& companion) {
    SendReport local;
    Submission(kind, info, level, sendTime, message, report ? *report : local, companion).Run();
}

} // namespace

QStringList ResultsNotKnownLines() {
    return {u"전송 결과는 늦게 도착할 수 있으며, 도착하면 전송내역 조회에 표시됩니다."_s,
            u"결과를 확인하기 전에 다시 전송하면 같은 메시지가 두 번 전송될 수 있습니다."_s};
}

QString SendFailureText(const SendReport& report) {
    if (report.Ended() || report.Stopped()) return QString();
    QStringList lines;
    // A packet that left and got no answer may have been delivered, and one
    // whose answer may still come may yet be.
    const bool unknown = report.packetsSent > report.packetsAnswered + report.packetsRefused ||
                         report.packetsOutstanding > 0 || report.recipientsUnknown > 0;
    // Whose message is not known held whole: none of it, its start only, its
    // start not known and the rest not sent, or not known at all.
    const int none = report.recipientsNotWhole - report.recipientsInPart - report.recipientsUnknownInPart;
    // Known not to hold their whole message, and not known held.
    const int failed = none + report.recipientsInPart;
    const int notKnown = report.recipientsUnknownInPart + report.recipientsUnknownWhole;
    QStringList counts;
    if (none > 0) counts.append(QString::number(none) + u"명에게 메시지가 전송되지 못했습니다."_s);
    if (report.recipientsInPart > 0)
        counts.append(QString::number(report.recipientsInPart) +
                      u"명에게는 메시지의 앞부분만 전송되었습니다."_s);
    if (report.recipientsUnknownInPart > 0)
        counts.append(QString::number(report.recipientsUnknownInPart) +
                      u"명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는 전송되지 않았습니다."_s);
    if (report.recipientsUnknownWhole > 0)
        counts.append(QString::number(report.recipientsUnknownWhole) +
                      u"명의 전송 결과를 받지 못했습니다."_s);
    // Only what is known not held is called failed, and the refusal is named
    // beside it. A message whose start is not known (its first sending
    // unanswered, the resend refused: the server may refuse a page it holds)
    // may have gone: a user told it failed would send it again, so with
    // nothing else to tell only the counts say what is not known.
    if (failed > 0 || (report.Refused() && report.recipientsUnknown == 0 && notKnown == 0)) {
        lines.append(u"전송에 실패하였습니다."_s);
        if (report.Refused()) lines.append(u"서버가 전송을 거부하였습니다."_s);
    } else if (report.packetsAnswered < report.packetsBuilt && counts.isEmpty()) {
        // Packets not accepted and no count: the results were not received.
        return (QStringList{u"전송 결과를 받지못했습니다."_s} + ResultsNotKnownLines()).join(u'\r');
    }
    if (lines.isEmpty() && counts.isEmpty()) return QString();
    lines += counts;
    // What may have gone is never to be sent again before its result is
    // known: only those known not to hold it are.
    if (notKnown > 0 || (unknown && failed == 0)) {
        if (failed > 0) lines.append(u"다시 전송은 전송되지 못한 수신자에게만 하시기 바랍니다."_s);
        lines += ResultsNotKnownLines();
    } else if (unknown) {
        lines.append(u"전송내역 조회에서 결과를 확인하신 후 다시 전송하시기 바랍니다."_s);
    }
    return lines.join(u'\r');
}

void ShowSendOutcome(int result, const SendReport& report, const QString& completionText) {
    if (result != kSendRecorded || IsEnding()) return;
    // From now on an answer that changes what this box says is told, once
    // the box is closed: the correction is the last word the user reads.
    const std::shared_ptr<SendingLedger> ledger =
        report.ledger && !report.Stopped() && !report.Ended() ? report.ledger : nullptr;
    if (ledger) ledger->Told();
    const QString failure = report.Accepted() ? completionText : SendFailureText(report);
    if (!failure.isEmpty()) MsgInfo(failure);
    if (ledger) ledger->TellChanges();
    // Corrections of earlier sendings that waited for this one's end.
    TellDueCorrections();
}

int SetPauseBeforeSendingAgain(int ms) {
    return std::exchange(pauseBeforeSendingAgainMs, ms);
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
        outcome.end = SendEnd::Ended;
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
    Submit(PacketKind::PerRecipient, Info, Level, SendTime, Message, report, companion);
}

void SendMCQ(clsSendInfo& Info, const QString& Level, QString& SendTime, const QString& Message,
             SendReport* report, const SendCompanionRecord& companion) {
    Submit(PacketKind::SameText, Info, Level, SendTime, Message, report, companion);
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
