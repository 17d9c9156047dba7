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
        QSqlError error =
            handOver(back, again == Again::Held ? HandOverStep::HeldAfterAll : HandOverStep::Leaving);
        if (!error.isValid()) error = handOver(settled, HandOverStep::Settled);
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

QList<MessageHold> SendingLedger::Messages() const {
    QList<MessageHold> messages;
    messages.reserve(m_pages.size());
    for (int position = 1; position <= m_pages.size(); ++position)
        messages.append(Message(position));
    return messages;
}

void SendingLedger::Told() {
    m_told = Messages();
}

namespace {

// The ledgers whose change waits for a sending's end or a box's closing.
// They are held here until told: the packets they concern may be settled
// and forgotten meanwhile, and a correction once due is told all the same.
QList<std::shared_ptr<SendingLedger>>& DueCorrections() {
    static QList<std::shared_ptr<SendingLedger>> due;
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

// A correction that must wait: held until told, whatever becomes of the
// packets it concerns meanwhile, and tried again soon.
void DeferCorrection(const std::shared_ptr<SendingLedger>& ledger) {
    if (!DueCorrections().contains(ledger)) DueCorrections().append(ledger);
    RetryDueCorrections();
}

} // namespace

void TellDueCorrections() {
    if (CorrectionMustWait()) {
        if (!DueCorrections().isEmpty()) RetryDueCorrections();
        return;
    }
    while (!DueCorrections().isEmpty() && !CorrectionMustWait())
        DueCorrections().takeFirst()->TellChanges();
}

QStringList SendingLedger::CorrectionLines(const QList<MessageHold>& told, const QList<MessageHold>& now) {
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
    for (qsizetype i = 0; i < std::min(told.size(), now.size()); ++i)
        for (Change& c : changes)
            if (c.fits(told.at(i), now.at(i))) ++c.count;
    QStringList lines;
    for (const Change& c : changes)
        if (c.count > 0) lines.append(c.told + QString::number(c.count) + c.now);
    if (!lines.isEmpty()) lines.append(u"전송내역 조회에서 결과를 확인하시기 바랍니다."_s);
    return lines;
}

void SendingLedger::TellChanges() {
    if (!m_over || !m_told) return;
    if (CorrectionMustWait()) {
        DeferCorrection(shared_from_this());
        return;
    }
    // An answer read while a correction is up is told once it is closed.
    for (QStringList lines = CorrectionLines(*m_told, Messages()); !lines.isEmpty();
         lines = CorrectionLines(*m_told, Messages())) {
        Told();
        WriteLog(u"[SendSMS] a late answer changed what the user was told: "_s + lines.join(u' '));
        MsgInfo(lines.join(u'\r'));
    }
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
    return !AwaitsAnswer() && std::all_of(m_taken.cbegin(), m_taken.cend(), [](const PacketAnswer& a) {
        return a.kind == PacketAnswer::Kind::Acceptance;
    });
}

AnswerRoute::Candidate SentPacket::AsCandidate(const PacketAnswer& answer) const {
    using AnswerRoute::TookAlike;
    const auto alike = [&answer](const PacketAnswer& a) { return a.SameAs(answer); };
    // Only an answer it took before its latest sending left can be repeated
    // in that sending's wait; one taken since answered another sending.
    const auto latest = m_taken.cbegin() + std::min<qsizetype>(m_answersWhenLeft, m_taken.size());
    const TookAlike tookAlike = std::any_of(m_taken.cbegin(), latest, alike) ? TookAlike::BeforeLatestSending
                                : std::any_of(latest, m_taken.cend(), alike) ? TookAlike::SinceLatestSending
                                                                             : TookAlike::Never;
    return {
        .carriesNamed =
            std::any_of(answer.named.cbegin(), answer.named.cend(), [this](int k) { return Carries(k); }),
        .awaitsAnswer = AwaitsAnswer(),
        .waiting = m_waiting,
        .tookAlike = tookAlike,
        .sendingUntold = SendingUntold(),
    };
}

bool SentPacket::SendingUntold() const {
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

void SentPacket::SetAside(const PacketAnswer& answer) {
    // Nothing is written: until the wait runs out the server may hold the
    // packet by the sending that waits, and a wait cut short (a close, a
    // disconnect notice, the program's end, a kill) leaves it not known.
    m_setAside = answer;
}

bool SentPacket::TakeSetAside() {
    if (!m_setAside) return false;
    const PacketAnswer answer = *m_setAside;
    m_setAside.reset();
    if (!AwaitsAnswer()) {
        WriteLog(u"[SendSMS] the answer set aside for "_s + m_sendTime +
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
    m_state = NextState(m_state, std::nullopt, AwaitsAnswer());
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
    // Its own answer came: one set aside as a possible repeat was one.
    if (m_setAside) {
        WriteLog(u"[SendSMS] the answer set aside for "_s + m_sendTime +
                 u" was a repeat: its own answer came"_s);
        m_setAside.reset();
    }
    const State next = NextState(m_state, answer.kind, AwaitsAnswer());
    if (answer.kind == Kind::Malformed) return;
    for (const int k : answer.named)
        if (Carries(k)) m_named.insert(k);
    if (KeepInLedger(answer)) m_state = next;
}

bool SentPacket::KeepInLedger(const PacketAnswer& answer) {
    if (answer.kind == PacketAnswer::Kind::Acceptance) {
        // What the server holds is recorded first, so that the
        // acknowledgement finds the copies of the numbers it names.
        return m_ledger->RecordAgain(m_page, m_sendTime, m_recipients, m_recorded, SendingLedger::Again::Held,
                                     u"the record of an acceptance"_s);
    }
    // A number any reply names is held, whatever the reply says of the rest.
    QList<SentRecipient> named;
    for (const SentRecipient& r : m_recipients)
        if (m_named.contains(r.layer)) named.append(r);
    if (!m_ledger->RecordAgain(m_page, m_sendTime, named, m_recorded, SendingLedger::Again::Held,
                               u"the record of the numbers a reply named"_s))
        return false;
    if (m_state == State::Accepted) {
        WriteLog(u"[SendSMS] an answer of "_s + m_sendTime +
                 u" after its acceptance changes nothing: the server holds the packet"_s);
        return true;
    }
    // Another sending of it untold may have been accepted: the recipients'
    // hold stays not known until that answer comes.
    if (SendingUntold()) {
        WriteLog(u"[SendSMS] "_s + m_sendTime +
                 u" answered while another sending of it is unanswered: "_s
                 u"what the server holds is not known"_s);
        return true;
    }
    // The recipients no answer named hold none of the page.
    return m_ledger->TakeBack(m_page, m_sendTime, Unnamed(), m_recorded);
}

// ---------------------------------------------------------------------------
// Where an answer goes

namespace AnswerRoute {

Destination Of(const PacketAnswer& answer, const QList<Candidate>& candidates,
               std::optional<qsizetype> waitRanOut) {
    using Kind = PacketAnswer::Kind;
    const bool refusal = answer.kind == Kind::Refusal;
    // The packets it fits.
    QList<qsizetype> fits;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates.at(i);
        if (refusal || answer.named.isEmpty() ? c.awaitsAnswer : c.carriesNamed) fits.append(i);
    }
    if (refusal && fits.isEmpty()) return {-1, Action::Stale};
    qsizetype chosen = fits.size() == 1 ? fits.constFirst() : -1;
    if (fits.size() > 1 && refusal) {
        // Several may have been refused: the one whose wait it came in, once
        // that wait ran out with no other answer deciding it.
        if (!waitRanOut || !fits.contains(*waitRanOut)) return {-1, Action::Undecided};
        chosen = *waitRanOut;
    } else if (fits.size() > 1) {
        // Numbers of several packets: the one that awaits an answer, the
        // waiting one first.
        QList<qsizetype> awaiting;
        for (const qsizetype i : std::as_const(fits))
            if (candidates.at(i).awaitsAnswer) awaiting.append(i);
        const auto waiting = std::find_if(awaiting.cbegin(), awaiting.cend(),
                                          [&candidates](qsizetype i) { return candidates.at(i).waiting; });
        chosen = waiting != awaiting.cend() ? *waiting : awaiting.size() == 1 ? awaiting.constFirst() : -1;
    }
    if (chosen < 0) return {-1, Action::NoPacket};
    const Candidate& c = candidates.at(chosen);
    // Any answer alike to one it took may repeat it, whatever numbers it
    // names; an 8 ends the program whatever it repeats, and a malformed
    // reply changes nothing.
    const bool mayRepeat = answer.kind != Kind::Mismatch && answer.kind != Kind::Malformed;
    if (c.waiting || chosen == waitRanOut) {
        const bool repeatsAnEarlier = c.tookAlike == TookAlike::BeforeLatestSending;
        return {chosen, mayRepeat && !refusal && repeatsAnEarlier ? Action::SetAside : Action::Take};
    }
    if (mayRepeat && answer.kind != Kind::Acceptance && c.sendingUntold && c.tookAlike != TookAlike::Never)
        return {chosen, Action::SettlesNothing};
    return {chosen, Action::Take};
}

} // namespace AnswerRoute

namespace {

QString RangeText(const SentPacket& p) {
    if (p.Recipients().isEmpty()) return p.SendTime();
    return p.SendTime() + u' ' + QString::number(p.Recipients().constFirst().layer) + u'-' +
           QString::number(p.Recipients().constLast().layer);
}

// A refusal that came while several packets awaited an answer: one of them
// is its packet.
struct UndecidedRefusal {
    QList<std::weak_ptr<SentPacket>> candidates;
    // The candidate that was waiting when it came: its own, when no other
    // candidate's answer has decided it by the time that wait runs out.
    std::weak_ptr<SentPacket> waiting;
    QString frame;       // as it came, for the log
    bool logged = false; // its being undecided is in the log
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

// The packets of kind on the connection that await an answer.
QList<SentPacketPtr> AwaitingPackets(PacketKind kind) {
    QList<SentPacketPtr> awaiting;
    for (const QList<SentPacketPtr>& page : std::as_const(Current().byPage))
        for (const SentPacketPtr& p : page)
            if (p->Kind() == kind && p->AwaitsAnswer()) awaiting.append(p);
    return awaiting;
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

// Where answer goes among packets, each seen as it stands; waitRanOut: the
// packet among them whose wait, in which the answer came, ran out just now.
AnswerRoute::Destination Route(const PacketAnswer& answer, const QList<SentPacketPtr>& packets,
                               std::optional<qsizetype> waitRanOut = std::nullopt) {
    QList<AnswerRoute::Candidate> candidates;
    candidates.reserve(packets.size());
    for (const SentPacketPtr& p : packets)
        candidates.append(p->AsCandidate(answer));
    return AnswerRoute::Of(answer, candidates, waitRanOut);
}

// Does what a route says with an answer of p; true when p took it.
bool Deliver(const SentPacketPtr& p, const PacketAnswer& answer, AnswerRoute::Action action) {
    using AnswerRoute::Action;
    switch (action) {
    case Action::Take:
        if (answer.kind == PacketAnswer::Kind::Refusal)
            WriteLog(u"[SendSMS] a refusal is the refusal of "_s + RangeText(*p));
        else if (!p->Waiting())
            WriteLog(u"[SendSMS] a late answer of "_s + RangeText(*p) + u" is applied to it"_s);
        p->Take(answer);
        return true;
    case Action::SetAside:
        WriteLog(u"[SendSMS] an answer of "_s + RangeText(*p) +
                 u" repeats one it took: set aside until its wait is over"_s);
        p->SetAside(answer);
        return false;
    case Action::SettlesNothing:
        WriteLog(u"[SendSMS] an answer of "_s + RangeText(*p) +
                 u" is the same as one it took and may repeat it: what the server holds stays not known"_s);
        return false;
    case Action::Undecided:
    case Action::Stale:
    case Action::NoPacket:
        break;
    }
    return false;
}

const PacketAnswer kRefusal{PacketAnswer::Kind::Refusal, -1, {}};

// The one place a refusal is decided: each refusal not yet decided goes
// where the route says among its candidates still alive, as they stand now,
// until none more is decided (a packet that takes one may decide another).
// ranOut: the packet whose wait ran out just now; a refusal that came in
// that wait goes to it when nothing else decided it. The packets that took
// one come back.
QList<SentPacketPtr> DecideRefusals(const SentPacket* ranOut = nullptr) {
    QList<SentPacketPtr> takers;
    for (bool decided = true; decided;) {
        decided = false;
        for (qsizetype i = 0; i < Current().refusals.size() && !decided; ++i) {
            UndecidedRefusal& refusal = Current().refusals[i];
            QList<SentPacketPtr> alive;
            std::optional<qsizetype> itsWaitRanOut;
            for (const std::weak_ptr<SentPacket>& w : std::as_const(refusal.candidates)) {
                const SentPacketPtr p = w.lock();
                if (!p) continue;
                if (ranOut && p.get() == ranOut && refusal.waiting.lock() == p) itsWaitRanOut = alive.size();
                alive.append(p);
            }
            const AnswerRoute::Destination to = Route(kRefusal, alive, itsWaitRanOut);
            if (to.action == AnswerRoute::Action::Undecided) {
                if (!refusal.logged) {
                    QStringList names;
                    for (const SentPacketPtr& p : std::as_const(alive))
                        names.append(RangeText(*p));
                    WriteLog(u"[SendSMS] a refusal may be that of any of "_s + names.join(u", "_s) +
                             u": undecided until their own answers come"_s);
                    refusal.logged = true;
                }
                continue;
            }
            const UndecidedRefusal taken = Current().refusals.takeAt(i);
            decided = true;
            if (to.action == AnswerRoute::Action::Stale)
                WriteLog(taken.logged ? u"[SendSMS] an undecided refusal fits no packet any more: dropped"_s
                                      : u"[Recv][Stale]◀ "_s + taken.frame);
            else if (Deliver(alive.at(to.packet), kRefusal, to.action))
                takers.append(alive.at(to.packet));
        }
    }
    return takers;
}

// After packets took answers: refusals waiting on them may be decided, each
// taker's sending follows (a box told after the sending is corrected, once
// no sending runs), and a packet settled takes nothing more.
void AfterTaking(QList<SentPacketPtr> takers) {
    takers += DecideRefusals();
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
    // The packets of its page and kind.
    QList<SentPacketPtr> page;
    for (const SentPacketPtr& p : Current().byPage.value(named.sendTime))
        if (p->Kind() == kind) page.append(p);
    SentPacketPtr taker;
    const auto deliver = [&page, &taker](const PacketAnswer& answer) {
        const AnswerRoute::Destination to = Route(answer, page);
        if (to.action == AnswerRoute::Action::NoPacket) return false;
        if (Deliver(page.at(to.packet), answer, to.action)) taker = page.at(to.packet);
        return true;
    };
    bool found = false;
    const std::optional<int> result = (kind == PacketKind::SameText ? RecvMCR : RecvSCR)(
        position, [&](int digit, const QList<int>& numbers) { found = deliver(AnswerOf(digit, numbers)); });
    // A reply that could not be read is an answer all the same: its packet
    // is not sent again for it.
    if (!result) found = deliver({PacketAnswer::Kind::Malformed, -1, named.runningNumbers});
    if (!found)
        WriteLog(u"[SendSMS] an answer no packet waits for: "_s + cp949::Decode(entry->RecvMessage()));
    if (taker) AfterTaking({taker});
}

// A refusal naming SCR or MCR (others are left for their requester): one of
// the packets of its kind that await an answer as it comes, decided with
// every other refusal not yet decided (DecideRefusals).
void RefusalAt(int position) {
    const RecvMsgPtr entry = gRecvInfo ? gRecvInfo->Search(position) : nullptr;
    if (!entry) return;
    const QString code = ReadNOS(entry->RecvMessage()).code;
    if (code != u"SCR" && code != u"MCR") return;
    const PacketKind kind = code == u"SCR" ? PacketKind::PerRecipient : PacketKind::SameText;
    gRecvInfo->Delete(position);
    UndecidedRefusal refusal;
    refusal.frame = cp949::Decode(entry->RecvMessage());
    for (const SentPacketPtr& p : AwaitingPackets(kind)) {
        refusal.candidates.append(p);
        if (p->Waiting()) refusal.waiting = p;
    }
    Current().refusals.append(refusal);
    AfterTaking({});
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

bool WaitEnds(const SentPacketPtr& packet, WaitEnd how) {
    if (how == WaitEnd::Cut) {
        // Nothing came that decides what was in doubt: it stays not known.
        packet->DropSetAside();
        return false;
    }
    QList<SentPacketPtr> takers = DecideRefusals(packet.get());
    if (packet->TakeSetAside()) takers.append(packet);
    if (takers.isEmpty()) return false;
    const bool took = takers.contains(packet);
    AfterTaking(takers);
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
