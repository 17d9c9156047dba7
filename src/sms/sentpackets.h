#pragma once
// The packets a sending handed to the message server, and the answers to
// them (SCR to SCQ, MCR to MCQ, a refusal NOS), each applied to the packet
// it answers the moment it arrives: while the packet waits for it, while its
// sending waits for a later packet, after its sending is over, or during
// another sending, for as long as the connection the packet left on stands.
//
// A reply names its page (SendTime) and, sometimes, running numbers. Numbers
// name one packet of the page. A reply naming none is the answer of the
// page's packet whose answer is outstanding (it left more often than it was
// answered); the engine keeps that packet the only one of its page: once a
// packet goes unanswered past its wait, the rest of its page goes under a
// SendTime of its own (AnyOpen). A refusal names no page: it is the refusal
// of the packet whose wait runs, and one that comes when none waits is
// dropped as stale. When that packet's own acceptance comes after all, the
// refusal was the late one of the one other packet whose answer is
// outstanding, and counts for it.
//
// What an answer means for a packet, whichever of its sendings it answers:
// - an acceptance: the server holds the whole packet. Recipients taken back
//   are recorded as handed over again (with their failed copies, which the
//   reply's acknowledgement then clears for the numbers it names), and no
//   later answer of the packet takes anything back;
// - anything else (a refusal, a result 8, any other digit, a "9") while no
//   acceptance came: the server holds none of the page for the recipients no
//   answer of the packet named. The caller's record of them is taken back at
//   once with their failed copies, in one transaction, before the reply's
//   rows are marked and before an ending it brings; their later pages do not
//   go in that sending. A number a reply names is held and never taken back.

#include "sms/clsSendObject.h"
#include "sms/modSMSSend.h"

#include <QList>
#include <QSet>
#include <QSqlError>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the packets of one sending share, for as long as an answer of one may
// come.
struct SendingLedger {
    // The caller's record of what went; empty when none is kept.
    SendCompanionRecord companion;
    // The pages the server holds none of, by batch position and page: those
    // taken back, and those a message went without because an earlier page
    // of it was not held.
    BatchPages notHeld;
    // A record that cannot be written: the sending stops while it runs;
    // afterwards the failure is logged.
    std::function<void(const QString& what, const QSqlError& error)> failed;
};

// One recipient of a packet: its position in the batch (1-based), its
// running number (Layer) and its message.
struct SentRecipient {
    int position = 0;
    int layer = 0;
    SendObjectPtr message;
};

// Whether a packet's recipients are in the caller's record (the ledger's
// companion): only when one is kept.
enum class Recorded { No, Yes };

// The kind of packet, and so of its answer.
enum class PacketKind {
    PerRecipient, // SCQ, answered by SCR
    SameText,     // MCQ, answered by MCR
};

class SentPacket {
public:
    SentPacket(PacketKind kind, std::shared_ptr<SendingLedger> ledger, int page, const QString& sendTime,
               int firstRunning, const QList<SentRecipient>& recipients, Recorded recorded);

    PacketKind Kind() const { return m_kind; }
    int Page() const { return m_page; }
    const QString& SendTime() const { return m_sendTime; }
    const QList<SentRecipient>& Recipients() const { return m_recipients; }
    // Whether layer is one of its running numbers.
    bool Carries(int layer) const { return layer >= m_firstRunning && layer < m_firstRunning + Count(); }
    int Count() const { return int(m_recipients.size()); }

    // It left (once more) on the connection.
    void Left() { ++m_sendings; }
    int Sendings() const { return m_sendings; }
    // Answers (and refusals) that came for it, the malformed included.
    int Answers() const { return m_answers; }
    // Left more often than answered: an answer of it may still come.
    bool Open() const { return m_sendings > m_answers; }
    bool Accepted() const { return m_accepted; }
    // A refusal or a result other than acceptance answered it.
    bool Declined() const { return m_declined; }
    bool Refused() const { return m_refused; }
    // Some answer of it named numbers: the server holds those.
    bool NamedSome() const { return !m_named.isEmpty(); }
    // The result of its latest answer; none before one came.
    std::optional<int> LastResult() const { return m_lastResult; }
    // Its recipients whose page the server holds none of, as things stand.
    QList<SentRecipient> NotHeld() const;
    // Its recipients of whom neither an acceptance nor anything else has
    // come: the server may hold them or not.
    QList<SentRecipient> MayBeHeld() const;

    // Applies the reply (SCR or MCR) at the queue position as its answer; the
    // handler takes the frame out of the queue.
    void Answer(int position);
    // A refusal (NOS) answered it.
    void Refuse();
    // Before it leaves once more after a "9": the recipients taken back are
    // recorded as handed over again, with their failed copies (it may go
    // unanswered), in one transaction. False when the record failed (the
    // take-back stands).
    bool RecordAgain();

private:
    void Answered(int result, const QList<int>& named);
    // The recipients no answer named hold none of the page: taken back.
    void HoldsNone();
    // Recipients taken back whom the server holds after all: recorded again.
    bool HeldAgain(const std::function<bool(int layer)>& held, const QString& what);

    const PacketKind m_kind;
    const std::shared_ptr<SendingLedger> m_ledger;
    const int m_page;
    const QString m_sendTime;
    const int m_firstRunning;
    const QList<SentRecipient> m_recipients;
    const Recorded m_recorded;
    int m_sendings = 0;
    int m_answers = 0;
    bool m_accepted = false;
    bool m_declined = false;
    bool m_refused = false;
    std::optional<int> m_lastResult;
    QSet<int> m_named;
};

using SentPacketPtr = std::shared_ptr<SentPacket>;

namespace SentPackets {

// Installs the handlers that apply answers and refusals as they arrive;
// once is enough.
void Install();

// The packet is about to leave: answers naming it find it from now on.
void Register(const SentPacketPtr& packet);

// A new page row stands under sendTime: packets kept under that second from
// a page whose rows are gone no longer take answers.
void ForgetPage(const QString& sendTime);

// Whether a packet kept under sendTime may still be answered.
bool AnyOpen(const QString& sendTime);

// The packet whose wait runs (a refusal that comes is its own), or null.
void SetWaiting(SentPacket* packet);

// Applies the answers already queued, and drops the refusals of sending
// packets already queued (no packet waits for them).
void ApplyQueued();

} // namespace SentPackets
