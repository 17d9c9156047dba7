#include "sms/sentpackets.h"

#include "platform/cp949.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/replies.h"
#include "server/sendresults.h"
#include "shell/database.h"
#include "shell/writelog.h"
#include "sms/sendrecorder.h"

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// What an SCR or MCR names: its page's SendTime and running numbers.
struct NamedInReply {
    QString sendTime;
    QList<int> runningNumbers;
};

NamedInReply ReadNamed(PacketKind kind, const QByteArray& frame) {
    if (kind == PacketKind::PerRecipient) {
        const ScrReply reply = ReadSCR(frame);
        NamedInReply named{reply.sendTime, {}};
        for (const ScrRecord& r : reply.records)
            named.runningNumbers.append(r.runningNo);
        return named;
    }
    const McrReply reply = ReadMCR(frame);
    return {reply.sendTime, reply.runningNumbers};
}

QString RangeText(const SentPacket& p) {
    if (p.Recipients().isEmpty()) return p.SendTime();
    return p.SendTime() + u' ' + QString::number(p.Recipients().constFirst().layer) + u'-' +
           QString::number(p.Recipients().constLast().layer);
}

// The packets that may still take an answer, by page SendTime, for the
// connection they left on.
struct Registry {
    int connection = -1;
    QHash<QString, QList<SentPacketPtr>> byPage;
    SentPacket* waiting = nullptr;
    bool installed = false;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The registry of the connection that stands: the packets of an earlier one
// can no longer be answered.
Registry& Current() {
    Registry& r = TheRegistry();
    if (r.connection != frmSocket::ConnectionSerial()) {
        r.byPage.clear();
        r.connection = frmSocket::ConnectionSerial();
    }
    return r;
}

// The packet a reply answers: the one holding every number it names, or,
// when it names none, the one of its page whose answer is outstanding.
SentPacketPtr Attribute(PacketKind kind, const QByteArray& frame) {
    const NamedInReply named = ReadNamed(kind, frame);
    const QList<SentPacketPtr> packets = Current().byPage.value(named.sendTime);
    const auto answered = std::find_if(packets.cbegin(), packets.cend(), [&](const SentPacketPtr& p) {
        if (p->Kind() != kind) return false;
        if (named.runningNumbers.isEmpty()) return p->Open();
        return std::all_of(named.runningNumbers.cbegin(), named.runningNumbers.cend(),
                           [&p](int k) { return p->Carries(k); });
    });
    return answered == packets.cend() ? nullptr : *answered;
}

// An accepted packet whose every sending was answered takes nothing more.
void ForgetIfSettled(const SentPacketPtr& p) {
    if (!p->Accepted() || p->Open()) return;
    auto it = Current().byPage.find(p->SendTime());
    if (it == Current().byPage.end()) return;
    it->removeOne(p);
    if (it->isEmpty()) Current().byPage.erase(it);
}

void ApplyAnswerAt(PacketKind kind, int position) {
    const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(position) : nullptr;
    if (!entry) return;
    const SentPacketPtr p = Attribute(kind, entry->RecvMessage());
    if (!p) {
        // No packet of this connection takes it: its page's rows only.
        WriteLog(u"[SendSMS] an answer no packet waits for: "_s + cp949::Decode(entry->RecvMessage()));
        if (kind == PacketKind::SameText)
            RecvMCR(position);
        else
            RecvSCR(position);
        return;
    }
    if (p.get() != TheRegistry().waiting)
        WriteLog(u"[SendSMS] a late answer of "_s + RangeText(*p) + u" is applied to it"_s);
    p->Answer(position);
    ForgetIfSettled(p);
}

// A refusal naming SCR or MCR: the refusal of the packet that waits; one
// that comes when none waits is stale. Others are left for their requester.
void RefusalAt(int position) {
    const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(position) : nullptr;
    if (!entry) return;
    const QString code = ReadNOS(entry->RecvMessage()).code;
    if (code != u"SCR" && code != u"MCR") return;
    SentPacket* waiting = TheRegistry().waiting;
    const PacketKind kind = code == u"SCR" ? PacketKind::PerRecipient : PacketKind::SameText;
    gRecvInfo->Delete(position);
    if (waiting && waiting->Kind() == kind)
        waiting->Refuse();
    else
        WriteLog(u"[Recv][Stale]◀ "_s + cp949::Decode(entry->RecvMessage()));
}

// A refusal names no page: one that a packet took while it waited and that
// its own acceptance then contradicts was another packet's, the one other
// packet of this connection whose answer is outstanding. With none, or more
// than one, nobody can tell (logged).
void RefusalOfAnother(const SentPacket* took) {
    SentPacketPtr other;
    int candidates = 0;
    for (const QList<SentPacketPtr>& page : std::as_const(Current().byPage))
        for (const SentPacketPtr& p : page)
            if (p.get() != took && p->Kind() == took->Kind() && p->Open() && !p->Accepted()) {
                other = p;
                ++candidates;
            }
    if (candidates != 1) {
        WriteLog(u"[SendSMS] a refusal taken by "_s + RangeText(*took) +
                 u" was not its own, and no single other packet waits for it"_s);
        return;
    }
    WriteLog(u"[SendSMS] a refusal taken by "_s + RangeText(*took) + u" is the refusal of "_s +
             RangeText(*other));
    other->Refuse();
}

void Fail(const SendingLedger& ledger, const QString& what, const QSqlError& error) {
    if (ledger.failed)
        ledger.failed(what, error);
    else
        WriteLog(u"[SendSMS] "_s + what + u" not written: "_s + error.text());
}

} // namespace

SentPacket::SentPacket(PacketKind kind, std::shared_ptr<SendingLedger> ledger, int page,
                       const QString& sendTime, int firstRunning, const QList<SentRecipient>& recipients,
                       Recorded recorded)
    : m_kind(kind), m_ledger(std::move(ledger)), m_page(page), m_sendTime(sendTime),
      m_firstRunning(firstRunning), m_recipients(recipients), m_recorded(recorded) {}

QList<SentRecipient> SentPacket::NotHeld() const {
    QList<SentRecipient> out;
    for (const SentRecipient& r : m_recipients)
        if (m_ledger->notHeld.contains({r.position, m_page})) out.append(r);
    return out;
}

QList<SentRecipient> SentPacket::MayBeHeld() const {
    QList<SentRecipient> out;
    if (m_accepted || m_sendings == 0) return out;
    for (const SentRecipient& r : m_recipients)
        if (!m_named.contains(r.layer) && !m_ledger->notHeld.contains({r.position, m_page})) out.append(r);
    return out;
}

void SentPacket::Answer(int position) {
    const ReplyFound found = [this](int result, const QList<int>& named) { Answered(result, named); };
    const int result = m_kind == PacketKind::SameText ? RecvMCR(position, found) : RecvSCR(position, found);
    if (result != kReplyIgnored) return;
    // An answer all the same: the packet is not sent again for it.
    ++m_answers;
    m_lastResult = kReplyIgnored;
}

void SentPacket::Refuse() {
    ++m_answers;
    m_refused = true;
    m_declined = true;
    if (!m_accepted) HoldsNone();
}

bool SentPacket::RecordAgain() {
    return HeldAgain([](int) { return true; }, u"the sending's record"_s);
}

void SentPacket::Answered(int result, const QList<int>& named) {
    ++m_answers;
    m_lastResult = result;
    for (const int k : named)
        if (Carries(k)) m_named.insert(k);
    if (result == kReplyAccepted && m_refused && !m_accepted) {
        // The refusal this packet took while it waited was not its own.
        m_refused = false;
        RefusalOfAnother(this);
    }
    if (result == kReplyAccepted)
        m_accepted = true;
    else
        m_declined = true;
    // What the server holds is recorded first, so that the acknowledgement
    // finds the copies of the numbers it names and marks their rows.
    if (m_accepted) {
        HeldAgain([](int) { return true; }, u"the record of a late acceptance"_s);
        return;
    }
    if (!HeldAgain([this](int layer) { return m_named.contains(layer); },
                   u"the record of a late acceptance"_s))
        return;
    HoldsNone();
}

void SentPacket::HoldsNone() {
    PacketHandOver back{m_page, m_sendTime, {}, HandOverStep::TakenBack};
    QList<int> layers;
    for (const SentRecipient& r : m_recipients)
        if (!m_named.contains(r.layer) && !m_ledger->notHeld.contains({r.position, m_page})) {
            back.recipients.append({r.position, r.layer});
            layers.append(r.layer);
        }
    if (back.recipients.isEmpty()) return;
    if (m_recorded == Recorded::Yes) {
        QSqlError error;
        {
            DbTransaction transaction;
            error = m_ledger->companion(back);
            if (!error.isValid()) DropFailedCopies(back.sendTime, layers, &error);
            if (!error.isValid() && !transaction.commit()) error = gDBCon().lastError();
        }
        if (error.isValid()) {
            Fail(*m_ledger, u"the take-back of the sending's record"_s, error);
            return;
        }
    }
    for (const auto& [position, layer] : std::as_const(back.recipients))
        m_ledger->notHeld.insert({position, m_page});
}

bool SentPacket::HeldAgain(const std::function<bool(int layer)>& held, const QString& what) {
    PacketHandOver again{m_page, m_sendTime, {}, HandOverStep::Leaving};
    QList<SentRecipient> recipients;
    for (const SentRecipient& r : m_recipients)
        if (m_ledger->notHeld.contains({r.position, m_page}) && held(r.layer)) {
            again.recipients.append({r.position, r.layer});
            recipients.append(r);
        }
    if (again.recipients.isEmpty()) return true;
    if (m_recorded == Recorded::Yes) {
        // Their failed copies come back: the packet may go unanswered, and an
        // acknowledgement marks a recipient only where its copy stands.
        SendRecorder recorder;
        recorder.BeginPacket();
        const QSqlError error = m_ledger->companion(again);
        if (error.isValid()) {
            recorder.RollBack();
            Fail(*m_ledger, what, error);
            return false;
        }
        for (const SentRecipient& r : std::as_const(recipients))
            recorder.AddCopy(m_sendTime, r.layer, *r.message, r.message->Page(m_page));
        if (!recorder.CommitPacket()) {
            Fail(*m_ledger, what, recorder.error());
            return false;
        }
    }
    for (const SentRecipient& r : std::as_const(recipients))
        m_ledger->notHeld.remove({r.position, m_page});
    return true;
}

namespace SentPackets {

void Install() {
    Registry& r = TheRegistry();
    if (r.installed) return;
    r.installed = true;
    SetPushHandler(u"SCR"_s, [](int position) { ApplyAnswerAt(PacketKind::PerRecipient, position); });
    SetPushHandler(u"MCR"_s, [](int position) { ApplyAnswerAt(PacketKind::SameText, position); });
    SetPushHandler(u"NOS"_s, RefusalAt);
}

void Register(const SentPacketPtr& packet) {
    Current().byPage[packet->SendTime()].append(packet);
}

void ForgetPage(const QString& sendTime) {
    Current().byPage.remove(sendTime);
}

bool AnyOpen(const QString& sendTime) {
    const QList<SentPacketPtr> packets = Current().byPage.value(sendTime);
    return std::any_of(packets.cbegin(), packets.cend(), [](const SentPacketPtr& p) { return p->Open(); });
}

void SetWaiting(SentPacket* packet) {
    TheRegistry().waiting = packet;
}

void ApplyQueued() {
    int position = 1;
    while (gRecvInfo && !IsEnding() && position <= gRecvInfo->Quant()) {
        const RecvMsgPtr entry = gRecvInfo->Search(position);
        if (entry && entry->Cmd() == u"SCR")
            ApplyAnswerAt(PacketKind::PerRecipient, position);
        else if (entry && entry->Cmd() == u"MCR")
            ApplyAnswerAt(PacketKind::SameText, position);
        else if (entry && entry->Cmd() == u"NOS")
            RefusalAt(position);
        // A handler that left the entry queued must not hold the walk.
        if (gRecvInfo && gRecvInfo->Search(position) == entry) ++position;
    }
}

} // namespace SentPackets
