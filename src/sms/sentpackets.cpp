#include "sms/sentpackets.h"

#include "platform/cp949.h"
#include "platform/msgbox.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/replies.h"
#include "server/sendresults.h"
#include "shell/database.h"
#include "shell/writelog.h"
#include "sms/sendrecorder.h"

#include <QTimer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// ---------------------------------------------------------------------------
// The ledger

void SendingLedger::Expect(int position, int pages) {
    if (m_pages.size() < position) m_pages.resize(position);
    m_pages[position - 1] = pages;
}

void SendingLedger::Went(int page, const QList<SentRecipient>& recipients) {
    for (const SentRecipient& r : recipients)
        m_holds.insert({r.position, page}, PageHold::Unknown);
}

void SendingLedger::LeaveOut(int position, int page) {
    m_holds.insert({position, page}, PageHold::LeftOut);
}

PageHold SendingLedger::Hold(int position, int page) const {
    return m_holds.value({position, page}, PageHold::LeftOut);
}

bool SendingLedger::TakeBack(int page, const QString& sendTime, const QList<SentRecipient>& recipients,
                             Recorded recorded) {
    if (recipients.isEmpty()) return true;
    PacketHandOver back{page, sendTime, {}, HandOverStep::TakenBack};
    QList<int> layers;
    for (const SentRecipient& r : recipients) {
        back.recipients.append({r.position, r.layer});
        layers.append(r.layer);
    }
    QSqlError error;
    {
        DbTransaction transaction;
        if (recorded == Recorded::Yes) {
            error = companion(back);
            if (!error.isValid()) DropFailedCopies(sendTime, layers, &error);
        }
        // Their rows read failed from now on.
        if (!error.isValid()) MarkRecipientRows(sendTime, layers, RowResult::NotSent, &error);
        if (!error.isValid() && !transaction.commit()) error = gDBCon().lastError();
    }
    if (error.isValid()) {
        Fail(u"the take-back of the sending's record"_s, error);
        return false;
    }
    for (const SentRecipient& r : recipients)
        m_holds.insert({r.position, page}, PageHold::NotHeld);
    return true;
}

bool SendingLedger::RecordAgain(int page, const QString& sendTime, const QList<SentRecipient>& recipients,
                                Recorded recorded, Again again, const QString& what) {
    QList<SentRecipient> back;    // taken back: handed over again
    QList<SentRecipient> settled; // found held, their hold not known so far
    for (const SentRecipient& r : recipients) {
        const PageHold was = Hold(r.position, page);
        if (was == PageHold::NotHeld) back.append(r);
        if (again == Again::Held && was != PageHold::Held) settled.append(r);
    }
    const bool record = recorded == Recorded::Yes && (!back.isEmpty() || !settled.isEmpty());
    // Those taken back that leave once more: their rows read not known again.
    const bool reopen = again == Again::Leaving && !back.isEmpty();
    if (record || reopen) {
        const auto handOver = [&](const QList<SentRecipient>& list, HandOverStep step) {
            PacketHandOver packet{page, sendTime, {}, step};
            for (const SentRecipient& r : list)
                packet.recipients.append({r.position, r.layer});
            return list.isEmpty() || !record ? QSqlError() : companion(packet);
        };
        SendRecorder recorder;
        recorder.BeginPacket();
        QSqlError error = handOver(back, HandOverStep::Leaving);
        if (!error.isValid()) error = handOver(settled, HandOverStep::Held);
        if (!error.isValid() && reopen) {
            QList<int> layers;
            for (const SentRecipient& r : std::as_const(back))
                layers.append(r.layer);
            MarkRecipientRows(sendTime, layers, RowResult::NotKnown, &error);
        }
        if (error.isValid()) {
            recorder.RollBack();
            Fail(what, error);
            return false;
        }
        // Their failed copies come back: the packet may go unanswered, and an
        // acknowledgement marks a recipient only where its copy stands.
        if (record)
            for (const SentRecipient& r : std::as_const(back))
                recorder.AddCopy(sendTime, r.layer, *r.message, r.message->Page(page));
        if (!recorder.CommitPacket()) {
            Fail(what, recorder.error());
            return false;
        }
    }
    const PageHold hold = again == Again::Held ? PageHold::Held : PageHold::Unknown;
    for (const SentRecipient& r : recipients)
        if (again == Again::Held || Hold(r.position, page) == PageHold::NotHeld)
            m_holds.insert({r.position, page}, hold);
    return true;
}

MessageHold SendingLedger::Message(int position) const {
    const int pages = position >= 1 && position <= m_pages.size() ? m_pages.at(position - 1) : 0;
    bool unknown = false;
    for (int page = 1; page <= pages; ++page) {
        switch (Hold(position, page)) {
        case PageHold::Held:
            break;
        case PageHold::Unknown:
            unknown = true;
            break;
        case PageHold::NotHeld:
        case PageHold::LeftOut:
            // Only a first page known held is told as the start of the
            // message sent.
            if (page == 1) return MessageHold::None;
            return Hold(position, 1) == PageHold::Held ? MessageHold::InPart : MessageHold::UnknownInPart;
        }
    }
    return unknown ? MessageHold::Unknown : MessageHold::Whole;
}

int SendingLedger::OwedPages() const {
    int owed = 0;
    for (int position = 1; position <= m_pages.size(); ++position)
        for (int page = 1; page <= m_pages.at(position - 1); ++page)
            if (const PageHold h = Hold(position, page); h == PageHold::NotHeld || h == PageHold::LeftOut)
                ++owed;
    return owed;
}

QHash<MessageHold, int> SendingLedger::Counts() const {
    QHash<MessageHold, int> counts;
    for (int position = 1; position <= m_pages.size(); ++position)
        ++counts[Message(position)];
    return counts;
}

int SendingLedger::UnknownRecipients() const {
    QSet<int> positions;
    for (auto it = m_holds.cbegin(); it != m_holds.cend(); ++it)
        if (*it == PageHold::Unknown) positions.insert(it.key().position);
    return int(positions.size());
}

void SendingLedger::Told() {
    QList<MessageHold> told;
    for (int position = 1; position <= m_pages.size(); ++position)
        told.append(Message(position));
    m_told = told;
}

namespace {

// The ledgers whose change waits for a sending's end or a box's closing.
QList<std::weak_ptr<SendingLedger>>& DueCorrections() {
    static QList<std::weak_ptr<SendingLedger>> due;
    return due;
}

// A correction waits while a sending runs (a box would stop it) or a box
// is open (it would open over it).
bool CorrectionMustWait() {
    return IsSendingUnderWay() || MsgBoxShowing();
}

// Tries the corrections due once more soon: a sending's end or a box's
// closing lets them through.
void RetryDueCorrections() {
    static bool armed = false;
    if (armed) return;
    armed = true;
    QTimer::singleShot(250, [] {
        armed = false;
        TellDueCorrections();
    });
}

} // namespace

void TellDueCorrections() {
    if (CorrectionMustWait()) {
        if (!DueCorrections().isEmpty()) RetryDueCorrections();
        return;
    }
    while (!DueCorrections().isEmpty() && !CorrectionMustWait())
        if (const std::shared_ptr<SendingLedger> ledger = DueCorrections().takeFirst().lock())
            ledger->TellChanges();
}

void SendingLedger::TellChanges() {
    if (!m_over || !m_told) return;
    if (CorrectionMustWait()) {
        const std::weak_ptr<SendingLedger> self = weak_from_this();
        const bool due =
            std::any_of(DueCorrections().cbegin(), DueCorrections().cend(),
                        [this](const std::weak_ptr<SendingLedger>& w) { return w.lock().get() == this; });
        if (!due) DueCorrections().append(self);
        RetryDueCorrections();
        return;
    }
    using H = MessageHold;
    const auto failed = [](H h) { return h == H::None || h == H::InPart; };
    const auto unknown = [](H h) { return h == H::Unknown || h == H::UnknownInPart; };
    // What the box said, what holds now, and the line that tells it.
    struct Change {
        std::function<bool(H was, H now)> fits;
        QString told;
        QString now;
        int count = 0;
    };
    Change changes[] = {
        {[&](H was, H now) { return failed(was) && now == H::Whole; }, u"앞서 전송에 실패했다고 안내한 "_s,
         u"명에게 메시지가 전송되었습니다."_s},
        {[](H was, H now) { return was == H::None && now == H::InPart; }, u"앞서 전송에 실패했다고 안내한 "_s,
         u"명에게는 메시지의 앞부분이 전송되었습니다."_s},
        {[](H was, H now) { return was == H::InPart && now == H::None; },
         u"앞서 앞부분만 전송되었다고 안내한 "_s, u"명에게 메시지가 전송되지 못했습니다."_s},
        {[&](H was, H now) { return unknown(was) && now == H::Whole; },
         u"앞서 전송 결과를 받지 못했다고 안내한 "_s, u"명에게 메시지가 전송되었습니다."_s},
        {[&](H was, H now) { return unknown(was) && now == H::None; },
         u"앞서 전송 결과를 받지 못했다고 안내한 "_s, u"명에게 메시지가 전송되지 못했습니다."_s},
        {[&](H was, H now) { return unknown(was) && now == H::InPart; },
         u"앞서 전송 결과를 받지 못했다고 안내한 "_s, u"명에게는 메시지의 앞부분만 전송되었습니다."_s},
    };
    bool changed = false;
    for (int position = 1; position <= m_pages.size(); ++position) {
        const H was = m_told->at(position - 1);
        const H now = Message(position);
        for (Change& c : changes)
            if (c.fits(was, now)) {
                ++c.count;
                changed = true;
            }
    }
    if (!changed) return;
    Told();
    QStringList lines;
    for (const Change& c : changes)
        if (c.count > 0) lines.append(c.told + QString::number(c.count) + c.now);
    lines.append(u"전송내역 조회에서 결과를 확인하시기 바랍니다."_s);
    WriteLog(u"[SendSMS] a late answer changed what the user was told: "_s + lines.join(u' '));
    MsgInfo(lines.join(u'\r'));
    // What changed while this box was up is told once it is closed.
    TellChanges();
    TellDueCorrections();
}

void SendingLedger::Fail(const QString& what, const QSqlError& error) const {
    if (failed)
        failed(what, error);
    else
        WriteLog(u"[SendSMS] "_s + what + u" not written: "_s + error.text());
}

// ---------------------------------------------------------------------------
// A packet and its answer state

SentPacket::SentPacket(PacketKind kind, std::shared_ptr<SendingLedger> ledger, int page,
                       const QString& sendTime, int firstRunning, const QList<SentRecipient>& recipients,
                       Recorded recorded)
    : m_kind(kind), m_ledger(std::move(ledger)), m_page(page), m_sendTime(sendTime),
      m_firstRunning(firstRunning), m_recipients(recipients), m_recorded(recorded) {}

void SentPacket::Left() {
    if (m_sendings == 0) m_ledger->Went(m_page, m_recipients);
    ++m_sendings;
    m_answersWhenLeft = Answers();
}

bool SentPacket::Clean() const {
    return !Open() && std::all_of(m_taken.cbegin(), m_taken.cend(), [](const PacketAnswer& a) {
        return a.kind == PacketAnswer::Kind::Acceptance;
    });
}

bool SentPacket::Repeats(const PacketAnswer& answer) const {
    // Only an answer it took before its latest sending left can be repeated
    // now; one taken since answered another of its sendings.
    const auto before = m_taken.cbegin() + std::min<qsizetype>(m_answersWhenLeft, m_taken.size());
    return std::any_of(m_taken.cbegin(), before,
                       [&answer](const PacketAnswer& a) { return a.SameAs(answer); });
}

bool SentPacket::MayRepeat(const PacketAnswer& answer) const {
    if (!answer.named.isEmpty() || answer.kind == PacketAnswer::Kind::Acceptance ||
        answer.kind == PacketAnswer::Kind::Mismatch || !SendingUnknown())
        return false;
    if (std::none_of(m_taken.cbegin(), m_taken.cend(),
                     [&answer](const PacketAnswer& a) { return a.SameAs(answer); }))
        return false;
    WriteLog(u"[SendSMS] an answer of "_s + m_sendTime +
             u" is the same as one it took and may repeat it: what the server holds stays not known"_s);
    return true;
}

bool SentPacket::SendingUnknown() const {
    const auto read = std::count_if(m_taken.cbegin(), m_taken.cend(), [](const PacketAnswer& a) {
        return a.kind != PacketAnswer::Kind::Malformed;
    });
    return m_sendings > read;
}

SentPacket::State SentPacket::NextState(State now, std::optional<PacketAnswer::Kind> answer,
                                        bool sendingUnanswered) {
    using Kind = PacketAnswer::Kind;
    if (!answer) return now == State::Unanswered || now == State::SendAgain ? State::GivenUp : now;
    switch (*answer) {
    case Kind::Malformed:
        return now;
    case Kind::Acceptance:
        return State::Accepted;
    default:
        break;
    }
    if (now == State::Accepted) return State::Accepted;
    if (*answer == Kind::Refusal || now == State::Refused) return State::Refused;
    if (*answer == Kind::SendAgain && !sendingUnanswered &&
        (now == State::Unanswered || now == State::GivenUp))
        return State::SendAgain;
    return State::Declined;
}

void SentPacket::HoldDoubtful(const PacketAnswer& answer) {
    m_doubtful = answer;
    if (m_state == State::Accepted || answer.kind == PacketAnswer::Kind::Acceptance) return;
    // Were it a repeat, the packet's own answer undoes this; were it not, a
    // connection that ends before the wait does must not lose it.
    m_ledger->TakeBack(m_page, m_sendTime, Unnamed(), m_recorded);
}

bool SentPacket::TakeDoubtful() {
    if (!m_doubtful) return false;
    const PacketAnswer answer = *m_doubtful;
    m_doubtful.reset();
    if (!Open()) {
        WriteLog(u"[SendSMS] the answer held for "_s + m_sendTime +
                 u" was a repeat: every sending is answered"_s);
        return false;
    }
    WriteLog(u"[SendSMS] an answer of "_s + m_sendTime +
             u" that may have been a repeat is its own: "
             "nothing else came"_s);
    Take(answer);
    return true;
}

void SentPacket::GiveUp() {
    m_state = NextState(m_state, std::nullopt, Open());
}

QList<SentRecipient> SentPacket::Unnamed() const {
    QList<SentRecipient> back;
    for (const SentRecipient& r : m_recipients)
        if (!m_named.contains(r.layer) && m_ledger->Hold(r.position, m_page) == PageHold::Unknown)
            back.append(r);
    return back;
}

bool SentPacket::RecordAgain() {
    return m_ledger->RecordAgain(m_page, m_sendTime, m_recipients, m_recorded, SendingLedger::Again::Leaving,
                                 u"the sending's record"_s);
}

void SentPacket::Take(const PacketAnswer& answer) {
    using Kind = PacketAnswer::Kind;
    m_taken.append(answer);
    // Its own answer came: one held as a possible repeat was one.
    if (m_doubtful) {
        WriteLog(u"[SendSMS] the answer held for "_s + m_sendTime + u" was a repeat: its own answer came"_s);
        m_doubtful.reset();
    }
    const State next = NextState(m_state, answer.kind, Open());
    if (answer.kind == Kind::Malformed) return;
    QList<SentRecipient> named;
    for (const int k : answer.named)
        if (Carries(k)) m_named.insert(k);
    for (const SentRecipient& r : m_recipients)
        if (m_named.contains(r.layer)) named.append(r);

    if (answer.kind == Kind::Acceptance) {
        // What the server holds is recorded first, so that the
        // acknowledgement finds the copies of the numbers it names.
        if (m_ledger->RecordAgain(m_page, m_sendTime, m_recipients, m_recorded, SendingLedger::Again::Held,
                                  u"the record of an acceptance"_s))
            m_state = next;
        return;
    }
    // A number any reply names is held, whatever the reply says of the rest.
    if (!m_ledger->RecordAgain(m_page, m_sendTime, named, m_recorded, SendingLedger::Again::Held,
                               u"the record of the numbers a reply named"_s))
        return;
    if (m_state == State::Accepted) {
        WriteLog(u"[SendSMS] an answer of "_s + m_sendTime +
                 u" after its acceptance changes nothing: the server holds the packet"_s);
        return;
    }
    // Another sending of it unanswered may have been accepted: the
    // recipients' hold stays not known until that answer comes.
    if (SendingUnknown()) {
        WriteLog(u"[SendSMS] "_s + m_sendTime +
                 u" answered while another sending of it is unanswered: "_s
                 u"what the server holds is not known"_s);
        m_state = next;
        return;
    }
    // The recipients no answer named hold none of the page.
    if (m_ledger->TakeBack(m_page, m_sendTime, Unnamed(), m_recorded)) m_state = next;
}

// ---------------------------------------------------------------------------
// The packets of the connection, and which one an answer is

namespace {

QString RangeText(const SentPacket& p) {
    if (p.Recipients().isEmpty()) return p.SendTime();
    return p.SendTime() + u' ' + QString::number(p.Recipients().constFirst().layer) + u'-' +
           QString::number(p.Recipients().constLast().layer);
}

// A refusal that came while several packets' answers were outstanding: one
// of them is its packet.
struct UndecidedRefusal {
    PacketKind kind;
    QList<std::weak_ptr<SentPacket>> candidates;
    // The candidate that was waiting when it came: its own, when no other
    // candidate's answer has decided it by the end of that wait.
    std::weak_ptr<SentPacket> waiting;
};

// The packets that may still take an answer, by page SendTime, for the
// connection they left on, and the refusals not yet decided.
struct Registry {
    int connection = -1;
    QHash<QString, QList<SentPacketPtr>> byPage;
    QList<UndecidedRefusal> refusals;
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
        r.refusals.clear();
        r.connection = frmSocket::ConnectionSerial();
    }
    return r;
}

// The open packets of kind on the connection.
QList<SentPacketPtr> OpenPackets(PacketKind kind) {
    QList<SentPacketPtr> open;
    for (const QList<SentPacketPtr>& page : std::as_const(Current().byPage))
        for (const SentPacketPtr& p : page)
            if (p->Kind() == kind && p->Open()) open.append(p);
    return open;
}

// An accepted packet that took acceptances only, none outstanding, takes
// nothing more.
void ForgetIfSettled(const SentPacketPtr& p) {
    if (p->state() != SentPacket::State::Accepted || !p->Clean()) return;
    auto it = Current().byPage.find(p->SendTime());
    if (it == Current().byPage.end()) return;
    it->removeOne(p);
    if (it->isEmpty()) Current().byPage.erase(it);
}

// inWait: the refusal came in p's wait, so it is taken as its own even when
// it is alike to one it took; past the wait such a one may repeat that.
void TakeRefusal(const SentPacketPtr& p, bool inWait) {
    const PacketAnswer refusal{PacketAnswer::Kind::Refusal, -1, {}};
    if (!inWait && p->MayRepeat(refusal)) return;
    WriteLog(u"[SendSMS] a refusal is the refusal of "_s + RangeText(*p));
    p->Take(refusal);
}

// After packets took answers: refusals waiting on them may be decided (and
// those that take one follow the same way), each taker's sending follows (a
// box told after the sending is corrected, once no sending runs), and a
// packet settled takes nothing more.
void AfterTaking(QList<SentPacketPtr> takers) {
    bool decided = true;
    while (decided) {
        decided = false;
        for (qsizetype i = 0; i < Current().refusals.size(); ++i) {
            UndecidedRefusal& refusal = Current().refusals[i];
            QList<SentPacketPtr> left;
            for (const std::weak_ptr<SentPacket>& w : std::as_const(refusal.candidates))
                if (const SentPacketPtr p = w.lock(); p && p->Open()) left.append(p);
            if (left.size() > 1) continue;
            Current().refusals.removeAt(i);
            if (left.isEmpty()) {
                WriteLog(u"[SendSMS] an undecided refusal fits no packet any more: dropped"_s);
            } else {
                TakeRefusal(left.constFirst(), left.constFirst()->Waiting());
                takers.append(left.constFirst());
            }
            decided = true;
            break;
        }
    }
    for (const SentPacketPtr& p : std::as_const(takers)) {
        p->Ledger().TellChanges();
        ForgetIfSettled(p);
    }
}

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

// The packet a reply answers (see the header), or null.
SentPacketPtr Attribute(PacketKind kind, const NamedInReply& named) {
    QList<SentPacketPtr> candidates;
    for (const SentPacketPtr& p : Current().byPage.value(named.sendTime)) {
        if (p->Kind() != kind) continue;
        const bool fits = named.runningNumbers.isEmpty()
                              ? p->Open()
                              : std::any_of(named.runningNumbers.cbegin(), named.runningNumbers.cend(),
                                            [&p](int k) { return p->Carries(k); });
        if (fits) candidates.append(p);
    }
    if (candidates.size() <= 1) return candidates.isEmpty() ? nullptr : candidates.constFirst();
    // Numbers of several packets: the one whose answer is outstanding, the
    // waiting one first.
    QList<SentPacketPtr> open;
    for (const SentPacketPtr& p : std::as_const(candidates))
        if (p->Open()) open.append(p);
    for (const SentPacketPtr& p : std::as_const(open))
        if (p->Waiting()) return p;
    return open.size() == 1 ? open.constFirst() : nullptr;
}

PacketAnswer AnswerOf(int result, const QList<int>& named) {
    using Kind = PacketAnswer::Kind;
    const Kind kind = result == kReplyAccepted    ? Kind::Acceptance
                      : result == kReplySendAgain ? Kind::SendAgain
                      : result == kReplyMismatch  ? Kind::Mismatch
                                                  : Kind::Other;
    return {kind, result, named};
}

void ApplyReplyAt(PacketKind kind, int position) {
    const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(position) : nullptr;
    if (!entry) return;
    const NamedInReply named = ReadNamed(kind, entry->RecvMessage());
    const SentPacketPtr p = Attribute(kind, named);
    const auto apply = [kind, position](const ReplyFound& found) {
        return kind == PacketKind::SameText ? RecvMCR(position, found) : RecvSCR(position, found);
    };
    if (!p) {
        // No packet of this connection takes it: its page's rows only.
        WriteLog(u"[SendSMS] an answer no packet waits for: "_s + cp949::Decode(entry->RecvMessage()));
        apply({});
        return;
    }
    if (!p->Waiting()) WriteLog(u"[SendSMS] a late answer of "_s + RangeText(*p) + u" is applied to it"_s);
    bool held = false;
    const std::optional<int> result = apply([&p, &held](int digit, const QList<int>& numbers) {
        const PacketAnswer answer = AnswerOf(digit, numbers);
        // An answer naming none that its packet already took may be a
        // repeat; an 8 ends the program whatever it repeats.
        if (p->Waiting() && answer.named.isEmpty() && answer.kind != PacketAnswer::Kind::Mismatch &&
            p->Repeats(answer)) {
            WriteLog(u"[SendSMS] an answer of "_s + RangeText(*p) +
                     u" repeats one it took: held until its wait is over"_s);
            p->HoldDoubtful(answer);
            held = true;
            return;
        }
        // Past its wait, one alike to an answer it took may repeat it.
        if (!p->Waiting() && p->MayRepeat(answer)) {
            held = true;
            return;
        }
        p->Take(answer);
    });
    if (held) return;
    // An answer all the same: the packet is not sent again for it.
    if (!result) p->Take({});
    AfterTaking({p});
}

// A refusal naming SCR or MCR (others are left for their requester): the
// refusal of the one packet of its kind whose answer is outstanding; with
// several, undecided; with none, stale.
void RefusalAt(int position) {
    const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(position) : nullptr;
    if (!entry) return;
    const QString code = ReadNOS(entry->RecvMessage()).code;
    if (code != u"SCR" && code != u"MCR") return;
    const PacketKind kind = code == u"SCR" ? PacketKind::PerRecipient : PacketKind::SameText;
    gRecvInfo->Delete(position);
    const QList<SentPacketPtr> open = OpenPackets(kind);
    if (open.isEmpty()) {
        WriteLog(u"[Recv][Stale]◀ "_s + cp949::Decode(entry->RecvMessage()));
        return;
    }
    if (open.size() == 1) {
        TakeRefusal(open.constFirst(), open.constFirst()->Waiting());
        AfterTaking({open.constFirst()});
        return;
    }
    UndecidedRefusal refusal{kind, {}, {}};
    QStringList names;
    for (const SentPacketPtr& p : open) {
        refusal.candidates.append(p);
        if (p->Waiting()) refusal.waiting = p;
        names.append(RangeText(*p));
    }
    Current().refusals.append(refusal);
    WriteLog(u"[SendSMS] a refusal may be that of any of "_s + names.join(u", "_s) +
             u": undecided until their own answers come"_s);
}

// The one dispatch of what arrived at position by its code.
void ApplyAt(int position) {
    const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(position) : nullptr;
    if (!entry) return;
    if (entry->Cmd() == u"SCR")
        ApplyReplyAt(PacketKind::PerRecipient, position);
    else if (entry->Cmd() == u"MCR")
        ApplyReplyAt(PacketKind::SameText, position);
    else if (entry->Cmd() == u"NOS")
        RefusalAt(position);
}

} // namespace

namespace SentPackets {

void Install() {
    Registry& r = TheRegistry();
    if (r.installed) return;
    r.installed = true;
    for (const QString& code : {u"SCR"_s, u"MCR"_s, u"NOS"_s})
        SetPushHandler(code, ApplyAt);
}

void Register(const SentPacketPtr& packet) {
    Current().byPage[packet->SendTime()].append(packet);
}

void ForgetPage(const QString& sendTime) {
    Current().byPage.remove(sendTime);
}

bool PageClean(const QString& sendTime) {
    const auto packets = Current().byPage.constFind(sendTime);
    if (packets == Current().byPage.cend()) return true;
    // A packet that never left (no connection) has no answer to come: it
    // does not split its page. A page recorded with no connection holds many
    // of them, so they are told apart at once.
    return std::all_of(packets->cbegin(), packets->cend(), [](const SentPacketPtr& p) {
        if (p->Sendings() == 0) return p->Answers() == 0 || p->Clean();
        return p->state() == SentPacket::State::Accepted && p->Clean();
    });
}

bool RefusalMayBe(const SentPacket* packet) {
    for (const UndecidedRefusal& refusal : std::as_const(Current().refusals))
        for (const std::weak_ptr<SentPacket>& w : refusal.candidates)
            if (w.lock().get() == packet) return true;
    return false;
}

bool WaitEnds(const SentPacketPtr& packet) {
    bool took = false;
    // A refusal that came in its wait, that no other candidate's answer
    // decided: the one packet it can be told of is the one that waited.
    for (qsizetype i = 0; i < Current().refusals.size() && packet->Open();) {
        if (Current().refusals.at(i).waiting.lock() != packet) {
            ++i;
            continue;
        }
        Current().refusals.removeAt(i);
        TakeRefusal(packet, true);
        took = true;
    }
    if (packet->TakeDoubtful()) took = true;
    if (took) AfterTaking({packet});
    return took;
}

void ApplyQueued() {
    int position = 1;
    while (gRecvInfo && !IsEnding() && position <= gRecvInfo->Quant()) {
        const RecvMsgPtr entry = gRecvInfo->Search(position);
        ApplyAt(position);
        // A handler that left the entry queued must not hold the walk.
        if (gRecvInfo && gRecvInfo->Search(position) == entry) ++position;
    }
}

} // namespace SentPackets
