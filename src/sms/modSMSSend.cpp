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
#include <optional>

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

// Whether a record of the packet went to the caller's companion.
enum class Recorded { No, Yes };

// Whether a packet whose rows are written leaves: one built after a
// refusal, or with the connection down, never does.
enum class Leaves { Now, Never };

// One packet on its way: what it carries and what became of it while its
// replies came.
struct PacketInFlight {
    PacketKey key;
    PacketHandOver handOver;          // its page, SendTime and recipients
    Recorded recorded = Recorded::No; // the caller's record holds its recipients
    QSet<int> named{};                // running numbers any of its replies accepted
    BatchPages notHeld{};             // its recipients' pages the server holds none of, as things stand
    std::optional<int> result{};      // the handler's result for the last reply taken; none: no reply
    bool refused = false;             // a refusal (NOS) answered it
};

// What ends a sending early.
enum class Stop { None, Database, Ending };

// Whether recipients recorded again get their failed copies back.
enum class Copies { Written, None };

// Records and submits the batch page position by page position; the two
// submissions differ in the packet and its reply only.
//
// Every answer to a packet that is not an acceptance (a refusal, a result
// digit 8 or any other that is not 0, a "9" that stands) means the same for
// the recipients no reply of it named: the server holds none of that page,
// so no later page of their messages goes in this sending, and the caller's
// record (when there is one) takes them back at once. This holds as well for
// a reply that comes late, while the sending still waits for a later packet,
// to a packet of it given up; and a late acceptance of a packet whose
// numbers were taken back makes the server hold the numbers it names again.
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
        m_report.recipientsNotWhole = RecipientsNotWhole();
        if (m_stop == Stop::Database) ReportDatabaseStop();
        m_info.Clear();
    }

private:
    int PerPacket() const { return m_kind == Kind::PerRecipient ? kMaxScqRecords : kMaxMcqNumbers; }
    QString ReplyCode() const { return m_kind == Kind::PerRecipient ? u"SCR"_s : u"MCR"_s; }

    // Whether the message at batch position j goes with page: it has the
    // page, and the server holds every earlier page of it that went in this
    // sending (the rest of a message follows only the pages before it).
    // After a refusal nothing leaves any more, and the rows of every message
    // that has the page are written, as not accepted.
    bool Carries(int j, int page) const {
        const SendObjectPtr m = m_info.Search(j);
        return m && m->MsgCount() >= page && !m_leftOut.contains(j);
    }

    // The messages that go without page because the server holds none of an
    // earlier page of theirs, as the page begins.
    QSet<int> LeftOut(int page) const {
        QSet<int> out;
        if (m_refused) return out;
        for (const BatchPage& p : m_notHeld)
            if (p.page < page) out.insert(p.position);
        return out;
    }

    // The recipients of whose message a page is not held.
    int RecipientsNotWhole() const {
        QSet<int> positions;
        for (const BatchPage& p : m_notHeld)
            positions.insert(p.position);
        return int(positions.size());
    }

    void RunPage(int page) {
        const SendObjectPtr first = m_info.Search(1);
        m_leftOut = LeftOut(page);
        // A page a message goes without is not held either: it stays so
        // when the server is found to hold the earlier page after all (a late
        // acceptance), and the message is still not whole.
        for (const int j : std::as_const(m_leftOut))
            if (const SendObjectPtr m = m_info.Search(j); m && m->MsgCount() >= page)
                m_notHeld.insert({j, page});
        int recipients = 0;
        for (int j = 1; j <= m_info.Quant(); ++j)
            if (Carries(j, page)) ++recipients;
        // Every message that had the page lost an earlier one: no page row.
        if (recipients == 0) return;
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
            // One built after a refusal, or with the connection down, never
            // leaves.
            const Leaves leaves = !m_refused && IsConnected() ? Leaves::Now : Leaves::Never;
            if (!RecordPacket(handOver, leaves)) break;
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
            if (m_refused) {
                // The server holds none of it: the rest of these messages
                // stays out of the sending as well.
                for (const auto& recipient : std::as_const(handOver.recipients))
                    m_notHeld.insert({recipient.first, page});
            } else {
                PacketInFlight inFlight{{m_sendTime, firstRunning, count},
                                        handOver,
                                        leaves == Leaves::Now && m_companion ? Recorded::Yes : Recorded::No};
                Submit(packet, inFlight);
            }
            ++packetNo;
        }
        if (m_stop == Stop::None) m_sendTime = AddSeconds(m_sendTime, 1);
        ProgressClose();
    }

    // In the packet's transaction: the caller's record of a packet that is to
    // leave; for one that is not, with a record kept, the deletion of the
    // failed copies just written (its recipients are owed another way).
    // False when the sending stops (the transaction rolled back).
    bool RecordPacket(const PacketHandOver& handOver, Leaves leaves) {
        if (!m_companion) return true;
        QSqlError error;
        if (leaves == Leaves::Now) {
            error = m_companion(handOver);
        } else {
            QList<int> layers;
            for (const auto& recipient : handOver.recipients)
                layers.append(recipient.second);
            DropFailedCopies(handOver.sendTime, layers, &error);
        }
        if (!error.isValid()) return true;
        m_recorder.RollBack();
        Fail(u"the sending's record"_s, error);
        return false;
    }

    // Sends one packet and settles what became of it, in three steps:
    // - its own replies are taken as they come (TakeOwnReply, TakeRefusal):
    //   one that does not accept the packet takes back what the server holds
    //   none of (HoldsNone) before anything else can run;
    // - after a "9" it goes once more (ReadyToSendAgain), whatever comes of
    //   that;
    // - the report counts it as answered, refused or given up (Settle).
    // A reply of another packet met on the way is applied to its page; when
    // it answers a packet of this sending that was given up, it is taken as
    // that packet's own reply after all (ApplyOther).
    void Submit(const QByteArray& packet, PacketInFlight& p) {
        if (Ended()) return;
        if (IsConnected()) ++m_report.packetsSent;
        const ReplyClaim claim{[&p](const QByteArray& frame) { return p.key.Names(ReadNamed(frame)); },
                               [this](int position) { ApplyOther(position); },
                               [this, &p](int position) { TakeOwnReply(position, p); },
                               [this, &p] { TakeRefusal(p); }};
        RequestOwnReply(packet, ReplyCode(), true, claim);
        if (!p.refused && p.result == kReplySendAgain && ReadyToSendAgain(p)) {
            p.result.reset();
            RequestOwnReply(packet, ReplyCode(), false, claim);
        }
        Settle(p);
    }

    // The packet's own reply, applied the moment it is found: the numbers it
    // names go to p.named and are held (those taken back before, by a reply
    // of it that came first, are recorded again); a result that is not an
    // acceptance takes back the others, before an ending that the reply
    // brings (a data mismatch).
    void TakeOwnReply(int position, PacketInFlight& p) {
        p.result = Handle(position, p.named, [this, &p](int result) {
            RecordAgain(
                p, [&p](int layer) { return p.named.contains(layer); }, Copies::None);
            if (result != kReplyAccepted) HoldsNone(p);
        });
    }

    // A refusal (NOS) of the packet, found where its reply would be.
    void TakeRefusal(PacketInFlight& p) {
        p.refused = true;
        HoldsNone(p);
    }

    // The recipients of the packet that no reply of it named hold none of
    // its page: their later pages stay out of this sending, and the
    // caller's record of them is taken back with their failed copies, in one
    // transaction. A record that cannot be taken back stops the sending: it
    // stands as it was, and the copies with it.
    void HoldsNone(PacketInFlight& p) {
        const int page = p.handOver.page;
        PacketHandOver back{page, p.handOver.sendTime, {}, HandOverStep::TakenBack};
        QList<int> layers;
        for (const auto& recipient : std::as_const(p.handOver.recipients))
            if (!p.named.contains(recipient.second) && !p.notHeld.contains({recipient.first, page})) {
                back.recipients.append(recipient);
                layers.append(recipient.second);
            }
        if (back.recipients.isEmpty()) return;
        if (p.recorded == Recorded::Yes) {
            QSqlError error;
            {
                DbTransaction transaction;
                error = m_companion(back);
                if (!error.isValid()) DropFailedCopies(back.sendTime, layers, &error);
                if (!error.isValid() && !transaction.commit()) error = gDBCon().lastError();
            }
            if (error.isValid()) {
                Fail(u"the take-back of the sending's record"_s, error);
                return;
            }
        }
        for (const auto& recipient : std::as_const(back.recipients)) {
            p.notHeld.insert({recipient.first, page});
            m_notHeld.insert({recipient.first, page});
        }
    }

    // Before the packet leaves once more: what has arrived is handled, and
    // only while the program goes on, the sending stands and the connection
    // stands are the recipients taken back recorded again (with their failed
    // copies), with no event between that and the sending. False when the
    // packet is not to leave again: the take-back stands.
    bool ReadyToSendAgain(PacketInFlight& p) {
        if (IsEnding() || m_stop != Stop::None || !PauseBeforeSendingAgain() || !HandleArrived() ||
            !IsConnected())
            return false;
        return RecordAgain(
            p, [](int) { return true; }, Copies::Written);
    }

    // The recipients of the packet taken back whom the server is to hold
    // after all (those whose running number heldAgain takes) are recorded
    // as handed over again, in one transaction, and count as held. Their
    // failed copies are written again when the packet leaves once more (it
    // may go unanswered); not when a reply named them (a named recipient
    // has no copy). False when the record fails: the sending stops and the
    // take-back stands.
    bool RecordAgain(PacketInFlight& p, const std::function<bool(int layer)>& heldAgain, Copies copies) {
        const int page = p.handOver.page;
        PacketHandOver again{page, p.handOver.sendTime, {}, HandOverStep::Leaving};
        for (const auto& recipient : std::as_const(p.handOver.recipients))
            if (p.notHeld.contains({recipient.first, page}) && heldAgain(recipient.second))
                again.recipients.append(recipient);
        if (again.recipients.isEmpty()) return true;
        if (p.recorded == Recorded::Yes) {
            m_recorder.BeginPacket();
            const QSqlError error = m_companion(again);
            if (error.isValid()) {
                m_recorder.RollBack();
                Fail(u"the sending's record"_s, error);
                return false;
            }
            if (copies == Copies::Written)
                for (const auto& [position, layer] : std::as_const(again.recipients))
                    if (const SendObjectPtr m = m_info.Search(position))
                        m_recorder.AddCopy(again.sendTime, layer, *m, m->Page(page));
            if (!m_recorder.CommitPacket()) {
                Fail(u"the sending's record"_s);
                return false;
            }
        }
        for (const auto& recipient : std::as_const(again.recipients)) {
            p.notHeld.remove({recipient.first, page});
            m_notHeld.remove({recipient.first, page});
        }
        return true;
    }

    // What the report says of the packet once its replies are in: answered,
    // refused (NOS: nothing more is sent), or given up (a result that is no
    // acceptance, or no answer). One given up is kept whole, for a late
    // reply of it (ApplyOther).
    void Settle(const PacketInFlight& p) {
        if (p.refused) {
            if (!Ended()) Refused(!p.named.isEmpty());
            return;
        }
        const int result = p.result.value_or(kReplyIgnored);
        if (result == kReplyAccepted) {
            ++m_report.packetsAnswered;
            return;
        }
        if (Ended() || m_stop != Stop::None) return;
        m_givenUp.append(p);
        if (result != kReplyIgnored) CountNotAccepted(m_givenUp.last());
    }

    // A packet answered with a result that is no acceptance counts as
    // refused once, and as held in part once a reply of it named numbers
    // (the server holds those).
    void CountNotAccepted(PacketInFlight& p) {
        if (!p.key.refused) {
            p.key.refused = true;
            ++m_report.packetsRefused;
        }
        if (!p.key.heldInPart && !p.named.isEmpty()) {
            p.key.heldInPart = true;
            ++m_report.packetsHeldInPart;
        }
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
    // numbers the reply names go to named; beforeEffect is given an MCR's
    // result digit before it takes effect, and an SCR's acceptance once it
    // is applied (it has no other effect).
    int Handle(int position, QSet<int>& named, const std::function<void(int result)>& beforeEffect) {
        if (const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(position) : nullptr)
            for (const int k : ReadNamed(entry->RecvMessage()).runningNumbers)
                named.insert(k);
        if (m_kind == Kind::SameText) return RecvMCR(position, beforeEffect);
        const int result = RecvSCR(position);
        if (result == kReplyAccepted && beforeEffect) beforeEffect(result);
        return result;
    }

    // A reply of another packet, applied to its page. When it answers a
    // packet of this sending given up, it is that packet's reply after all,
    // taken as its own (TakeOwnReply: the numbers it names that were taken
    // back are recorded as handed over again; an answer that is no
    // acceptance takes back those no reply of it named, before an ending it
    // brings), and an acceptance counts the packet answered.
    void ApplyOther(int position) {
        const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(position) : nullptr;
        if (!entry) return;
        const NamedInReply named = ReadNamed(entry->RecvMessage());
        const auto given = std::find_if(m_givenUp.cbegin(), m_givenUp.cend(),
                                        [&named](const PacketInFlight& p) { return p.key.Names(named); });
        if (given == m_givenUp.cend()) {
            QSet<int> none;
            Handle(position, none, {});
            return;
        }
        const qsizetype i = given - m_givenUp.cbegin();
        PacketInFlight& p = m_givenUp[i];
        TakeOwnReply(position, p);
        if (p.result == kReplyIgnored) return;
        if (p.result != kReplyAccepted) {
            CountNotAccepted(p);
            return;
        }
        if (p.key.refused) --m_report.packetsRefused;
        if (p.key.heldInPart) --m_report.packetsHeldInPart;
        ++m_report.packetsAnswered;
        m_givenUp.removeAt(i);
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
    QList<PacketInFlight> m_givenUp; // packets of this sending given up so far
    BatchPages m_notHeld;            // pages the server holds none of: the later pages of their messages stay
    QSet<int> m_leftOut;             // the batch positions the page under way goes without (LeftOut)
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
    QStringList lines;
    if (report.refused || report.recipientsNotWhole > 0) {
        lines.append(u"전송에 실패하였습니다."_s);
        if (report.refused) lines.append(u"서버가 전송을 거부하였습니다."_s);
        if (report.recipientsNotWhole > 0)
            lines.append(QString::number(report.recipientsNotWhole) +
                         u"명에게 메시지가 전송되지 못했습니다."_s);
        // A packet that left and got no answer may have been delivered.
        if (report.packetsSent > report.packetsAnswered + report.packetsRefused)
            lines.append(u"전송내역 조회에서 결과를 확인하신 후 다시 전송하시기 바랍니다."_s);
    } else if (report.packetsAnswered < report.packetsBuilt) {
        lines.append(u"전송 결과를 받지못했습니다."_s);
        lines.append(u"전송내역 조회에서 결과를 확인하신 후 다시 전송하시기 바랍니다."_s);
    }
    return lines.join(u'\r');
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
