#pragma once
// The packets a sending handed to the message server, and the answers to
// them (SCR to SCQ, MCR to MCQ, a refusal NOS), each applied to the packet
// it answers the moment it arrives: while the packet waits for it, while its
// sending waits for a later packet, after its sending is over, or during
// another sending, for as long as the connection the packet left on stands.
//
// Where an answer goes is one decision (AnswerRoute::Of), from what is
// known of the packets it may be of:
// - A reply names its page (SendTime) and, sometimes, running numbers. One
//   naming numbers is the answer of the packet of its page that carries
//   them; when they fall in several packets (a malformed reply), of the one
//   whose answer is outstanding, the waiting one first; the packet takes
//   only the numbers it carries.
// - A reply naming none is the answer of its page's packet whose answer is
//   outstanding (it left more often than it was answered). The engine keeps
//   that packet the only one of its page that ever took anything but an
//   acceptance: once a packet goes unanswered past its wait or takes any
//   answer but an acceptance, the rest of its page goes under a SendTime of
//   its own.
// - An answer alike to one its packet already took (the same result naming
//   the same numbers, or none) may be a repeat, whether it names numbers or
//   not. Read in the wait of a sending that left after the one it is alike
//   to, it is set aside with nothing written: dropped when the packet's own
//   answer comes, taken as its answer when the wait runs out with nothing
//   else, and dropped when the wait is cut short (a close, a disconnect
//   notice, the program's end): what the server holds then stays not known.
//   Past the packet's wait, one alike to an answer it took while a sending
//   of it is unanswered settles nothing, and what the server holds stays
//   not known.
// - A refusal names no page: it is the refusal of the packet whose answer
//   was outstanding when it came, when there was one such packet of its kind
//   on the connection. With several, it stays undecided and ends no packet's
//   wait; it goes to the one left when the others' own answers came, and at
//   the latest, when it came in a packet's wait, to that packet when its
//   wait ends (a packet given up earlier never keeps it undecided). One that
//   came while no packet waited, or whose wait was cut short, may stay
//   undecided: the candidates' results are not known. With none it is stale
//   (logged).
//
// What an answer means is one state per packet, changed with what it means
// for the recipients in one place (SentPacket::Take, by the table
// NextState):
//
//   Unanswered, SendAgain --(its waits ran out)--------------> GivenUp
//   Unanswered, GivenUp --"9" answering every sending---------> SendAgain
//   Unanswered, GivenUp --"9" with a sending unanswered,
//                         8, another digit--------------------> Declined
//   SendAgain --"9" (it stood), 8, another digit--------------> Declined
//   any but Accepted --refusal--------------------------------> Refused
//   any --acceptance------------------------------------------> Accepted
//
// Accepted is final: nothing moves out of it (a later refusal is the resend's,
// of a page the server already holds). A malformed reply ends the wait and
// changes nothing. What the states mean for the recipients is kept in the
// sending's ledger: an acceptance holds the whole packet (recipients taken
// back are recorded as handed over again, with their failed copies, which
// the reply's acknowledgement then clears); a number a reply names is held
// and never taken back; any other answer takes back the recipients no answer
// named (the caller's record and their failed copies, in one transaction,
// before the reply's rows are marked and before an ending it brings), unless
// another sending of the packet is still unanswered: that one may have been
// accepted, so their hold stays not known until its answer comes.

#include "sms/clsSendObject.h"
#include "sms/modSMSSend.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlError>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One recipient of a packet: its position in the batch (1-based), its
// running number (Layer) and its message.
struct SentRecipient {
    int position = 0;
    int layer = 0;
    SendObjectPtr message;
};

// What the server holds of one page of one message of a sending.
enum class PageHold {
    Unknown, // it went and no answer of its packet has told (or may never tell)
    Held,    // its packet was accepted, or a reply named its number
    NotHeld, // its packet took another answer and no reply named it: taken back
    LeftOut, // it never went: an earlier page of its message is not known held,
             // or the sending stopped or was refused before it
};

// How a recipient's message stands, as the user is told.
enum class MessageHold {
    Whole,         // every page held
    None,          // its first page is not held: it got nothing
    InPart,        // its first page held, a later page not held or never sent
    Unknown,       // no page known not held, some page not known
    UnknownInPart, // its first page not known, a later one not held or never sent
};

// Whether a packet's recipients are in the caller's record (the ledger's
// companion): only when one is kept.
enum class Recorded { No, Yes };

// The one owner of what the server holds of a sending, page by page, and of
// the caller's record of it: every take-back, record again and leaving out
// goes through here, during the sending and after it. The automatic
// sending's record reads it (OwedPages) instead of keeping a set of its own.
class SendingLedger : public std::enable_shared_from_this<SendingLedger> {
public:
    // The caller's record of what went; empty when none is kept.
    SendCompanionRecord companion;
    // A record that cannot be written: the sending stops while it runs;
    // afterwards the failure is logged.
    std::function<void(const QString& what, const QSqlError& error)> failed;

    // The message at position has pages pages.
    void Expect(int position, int pages);

    // The recipients' page left in a packet: its hold is unknown.
    void Went(int page, const QList<SentRecipient>& recipients);
    // The page of the message at position does not go.
    void LeaveOut(int position, int page);
    // The server holds none of the page for these recipients: their record
    // and failed copies are taken back (with a record kept), then they are
    // NotHeld. False when the record failed (nothing changed).
    bool TakeBack(int page, const QString& sendTime, const QList<SentRecipient>& recipients,
                  Recorded recorded);
    // These recipients' page is held (or goes once more): those taken back
    // are recorded as handed over again with their failed copies (with a
    // record kept), in one transaction, and with Held the record also hears
    // which of them it had in doubt are held. Held marks them Held, else
    // Unknown. False when the record failed (nothing changed).
    enum class Again { Held, Leaving };
    bool RecordAgain(int page, const QString& sendTime, const QList<SentRecipient>& recipients,
                     Recorded recorded, Again again, const QString& what);

    // A page expected that neither went nor was left out (the sending
    // stopped before it) is left out all the same.
    PageHold Hold(int position, int page) const;
    // Per position, how its message stands.
    MessageHold Message(int position) const;
    // The pages the server holds none of or that never went: owed.
    int OwedPages() const;
    // How many positions' messages stand each way.
    QHash<MessageHold, int> Counts() const;
    // Positions with a page whose hold is unknown.
    int UnknownRecipients() const;

    // The sending is over; what the user is told from now on is what a box
    // said (Told), and a later answer that changes it is told once more.
    void Over() { m_over = true; }
    // A box is about to tell the user how the sending stands now.
    void Told();
    // After an answer that came once the sending was over: when it changed
    // what the box told, the user is told, once, with the count. While a
    // sending runs or a box is open, that waits (TellDueCorrections); an
    // answer read while the correction is up is told in one more box.
    void TellChanges();

    // The lines that tell the user how the recipients' messages stand now
    // against what a box told them, then where to look; empty when nothing
    // the user was told changed. Per position, told and now.
    static QStringList CorrectionLines(const QList<MessageHold>& told, const QList<MessageHold>& now);

private:
    void Fail(const QString& what, const QSqlError& error) const;
    // Per position, how its message stands now.
    QList<MessageHold> Messages() const;

    QList<int> m_pages;                 // per position - 1, its message's pages
    QHash<BatchPage, PageHold> m_holds; // pages that went or were left out; any other reads LeftOut
    bool m_over = false;
    std::optional<QList<MessageHold>> m_told;
};

// Tells the corrections that waited for a sending's end or a box's closing,
// unless a sending runs or a box is open still.
void TellDueCorrections();

// The kind of packet, and so of its answer.
enum class PacketKind {
    PerRecipient, // SCQ, answered by SCR
    SameText,     // MCQ, answered by MCR
};

// One answer of a packet, as read from its reply or refusal.
struct PacketAnswer {
    enum class Kind {
        Acceptance, // SCR, or MCR result 0
        SendAgain,  // MCR result 9
        Mismatch,   // MCR result 8: the program ends
        Other,      // any other MCR result digit
        Refusal,    // NOS
        Malformed,  // a reply that could not be read: it changes nothing
    };
    Kind kind = Kind::Malformed;
    int result = -1; // the result digit (0 for an SCR); -1 for a refusal or a malformed reply
    QList<int> named;
    // The same result naming the same numbers (or none): what a repeat
    // looks like.
    bool SameAs(const PacketAnswer& other) const {
        return kind == other.kind && result == other.result && named == other.named;
    }
};

// Where an answer goes: one decision, from what is known of the packets it
// may be of (see the top of this file), so that it can be read, and tested,
// as a table.
namespace AnswerRoute {

// Whether a packet took an answer alike to the one routed, and when.
enum class TookAlike {
    Never,
    SinceLatestSending,  // only since its latest sending left: it answered that sending
    BeforeLatestSending, // before its latest sending left: that sending's wait may see it repeated
};

// What is known of one packet an answer may be of: for a reply, a packet of
// its page and kind; for a refusal, a packet of its kind on the connection.
struct Candidate {
    bool carriesNamed = false; // it carries a running number the answer names
    bool awaitsAnswer = false; // an answer of it may still come
    bool waiting = false;      // its wait runs
    TookAlike tookAlike = TookAlike::Never;
    bool sendingUntold = false; // a sending of it no readable answer told of
};

enum class Action {
    Take,           // the packet's own answer
    SetAside,       // may repeat one it took: taken only when its wait runs out with nothing else
    SettlesNothing, // past its wait, may repeat one it took while a sending of it is untold
    Undecided,      // a refusal that several packets await: their own answers or a wait's end decide
    Stale,          // a refusal no packet awaits
    NoPacket,       // a reply no packet takes: its page's rows only
};

struct Destination {
    qsizetype packet = -1; // the candidate's index; -1 for Undecided, Stale and NoPacket
    Action action = Action::NoPacket;
};

// Where answer goes among candidates; waitRanOut: the candidate in whose
// wait the answer came, when that wait has just run out (a refusal left
// undecided there is decided as the wait ends):
// - a refusal fits the packets that await an answer: with none it is stale,
//   with one it is that packet's, with several it is undecided, unless the
//   wait it came in ran out with that packet among them: then it is the
//   waiting packet's;
// - a reply naming none fits those that await an answer, one naming numbers
//   those that carry one of them; of several, the one that awaits an answer,
//   the waiting one first; with none, or several and none waiting, no
//   packet takes it;
// - the packet found takes it, except an answer (not an 8, not malformed)
//   alike to one it took: in its wait, one it took before its latest
//   sending is set aside (a refusal is taken); past its wait, one it took
//   while a sending of it is untold settles nothing (an acceptance is
//   taken).
Destination Of(const PacketAnswer& answer, const QList<Candidate>& candidates,
               std::optional<qsizetype> waitRanOut = std::nullopt);

} // namespace AnswerRoute

class SentPacket {
public:
    enum class State { Unanswered, GivenUp, SendAgain, Declined, Refused, Accepted };

    // The state table (see the top of this file): where a packet in state
    // now goes with an answer of kind answer, or with none when its waits
    // ran out; sendingUnanswered: a sending of it is still unanswered after
    // this answer.
    static State NextState(State now, std::optional<PacketAnswer::Kind> answer, bool sendingUnanswered);

    SentPacket(PacketKind kind, std::shared_ptr<SendingLedger> ledger, int page, const QString& sendTime,
               int firstRunning, const QList<SentRecipient>& recipients, Recorded recorded);

    PacketKind Kind() const { return m_kind; }
    int Page() const { return m_page; }
    const QString& SendTime() const { return m_sendTime; }
    const QList<SentRecipient>& Recipients() const { return m_recipients; }
    SendingLedger& Ledger() const { return *m_ledger; }
    // Whether layer is one of its running numbers.
    bool Carries(int layer) const { return layer >= m_firstRunning && layer < m_firstRunning + Count(); }
    int Count() const { return int(m_recipients.size()); }

    // It left (once more) on the connection.
    void Left();
    int Sendings() const { return m_sendings; }
    // Answers it took, the malformed included.
    int Answers() const { return int(m_taken.size()); }
    // Left more often than it took answers (a malformed reply counts): an
    // answer of it may still come, and its wait goes on for it.
    bool AwaitsAnswer() const { return m_sendings > Answers(); }
    // Left more often than it took answers that could be read: a sending of
    // it that no answer told of may have been accepted, so what the server
    // holds of it is not known.
    bool SendingUntold() const;
    State state() const { return m_state; }
    // Every answer it took was an acceptance and none is outstanding: an
    // answer naming no number cannot be its.
    bool Clean() const;

    // The one place its state changes: an answer of its own (see the table
    // above), with what it means for the recipients in the ledger.
    void Take(const PacketAnswer& answer);
    // Its waits ran out and no answer of its own came.
    void GiveUp();
    // Before it leaves once more after a "9": the recipients taken back are
    // recorded as handed over again. False when the record failed (the
    // take-back stands).
    bool RecordAgain();

    // Its wait runs: an answer that may be a repeat is set aside for it.
    void SetWaiting(bool waiting) { m_waiting = waiting; }
    bool Waiting() const { return m_waiting; }
    // What an answer's route needs to know of this packet (see AnswerRoute).
    AnswerRoute::Candidate AsCandidate(const PacketAnswer& answer) const;
    // An answer that may be a repeat, read in its wait: set aside, with
    // nothing written, until the wait's end.
    void SetAside(const PacketAnswer& answer);
    // The wait ran out: an answer set aside is taken now when the packet
    // still awaits one (else it was a repeat). True when one was taken.
    bool TakeSetAside();
    // The wait was cut short: an answer set aside decides nothing.
    void DropSetAside() { m_setAside.reset(); }

private:
    // What answer means for the recipients, kept in the ledger (and the
    // caller's record). False when the record failed: nothing changed.
    bool KeepInLedger(const PacketAnswer& answer);
    // Its recipients no answer named whose hold is not known.
    QList<SentRecipient> Unnamed() const;

    const PacketKind m_kind;
    const std::shared_ptr<SendingLedger> m_ledger;
    const int m_page;
    const QString m_sendTime;
    const int m_firstRunning;
    const QList<SentRecipient> m_recipients;
    const Recorded m_recorded;
    int m_sendings = 0;
    int m_answersWhenLeft = 0; // the answers it had taken when it last left
    State m_state = State::Unanswered;
    QList<PacketAnswer> m_taken;
    QSet<int> m_named;
    bool m_waiting = false;
    std::optional<PacketAnswer> m_setAside;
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

// Whether every packet kept under sendTime took acceptances only (or never
// left), none outstanding: a later packet may go under the same SendTime.
bool PageClean(const QString& sendTime);

// Whether a refusal that came is still undecided with this packet among the
// ones it may be of.
bool RefusalMayBe(const SentPacket* packet);

// How a packet's wait ended without its answer: its time ran out, or a
// close, a disconnect notice or the program's end cut it short.
enum class WaitEnd { RanOut, Cut };

// The packet's wait ended without its answer. When it ran out, a refusal
// that came in it and is still undecided is its own, and an answer set aside
// for it as a possible repeat is taken as its own when it still awaits one.
// True when either was. A wait cut short decides nothing: what was in doubt
// stays not known.
bool WaitEnds(const SentPacketPtr& packet, WaitEnd how);

// Applies the answers already queued.
void ApplyQueued();

} // namespace SentPackets
