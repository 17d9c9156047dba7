// The orders in which the message server's answers can reach a sending, run
// against a scripted server, with invariants stated in terms of what the
// server holds and what the user is told or the caller's record keeps.
//
// Two kinds of packet: same-text (MCQ, 100 numbers per packet, answered by
// MCR or refused "NOSMCR") and per-recipient (SCQ, 20 records per packet,
// answered by SCR, which accepts, or refused "NOSSCR"). Two shapes of batch
// for each: one page of two packets (150 alike one-page messages: packets of
// 100 and 50; 25 one-page messages of their own: 20 and 5) and two pages of
// one packet (5 two-page messages: page 1, then page 2).
//
// A script gives each packet (known by its page and its first recipient, so
// that the rest of a page sent under a SendTime of its own is still the same
// packet) an answer per sending: its kind (an acceptance naming every number,
// none or some, "9" or the digit 3 naming none or some, 8, a refusal NOS, or
// none) and when it comes: in its wait (at once, or later in it); after its
// first wait (written as the resend arrives, so it reaches the client inside
// the resend's wait, ahead of the resend's own answer); after both waits,
// while the next packet waits (written as the next packet arrives, ahead of
// that packet's answer); while the next sending's packet waits; or after the
// sending (after SendSMS returned and its box was shown). An answer may be
// repeated once, at a later moment. Answers to sendings that never happen are
// never written. A third sending (after two "9"s) and any packet no script
// names are accepted in their wait.
//
// Further dimensions:
// - who learns the outcome: the user by hand (the box after the sending and
//   the corrections that late answers bring) or the caller's kept record, as
//   the automatic sending keeps it (per batch position and page, whether it
//   is recorded as handed over and whether it heard that the server holds
//   it), with the ledger's owed pages and the count of results not known;
// - a second sending on the same connection (one packet of three), so that a
//   packet given up and the late answers of the first reach the second;
// - the end of the connection (the server closes, or sends its disconnect
//   notice) in the wait of each packet the server receives in turn, or after
//   the sending; only what came before it counts.
//
// The peer is the server: it holds, per number and page, the SendTimes under
// which an acceptance (the whole packet) or a reply naming the number came. A
// sending whose own answer it never wrote (or has not written yet) may have
// been delivered: its pages are possibly held, never counted as failed. A
// refusal written while another packet's sending was unanswered may be taken
// for that one's: the client may leave its own packet's result unknown, and
// take it for the other's (the waiting packet takes a refusal no other answer
// decided by its wait's end) and tell that one's numbers not sent: told not
// known and told not sent both fit there. What the client must do there is
// checked on its own: a refusal with no other answer in a packet's wait
// stops the sending, and that packet does not leave again. An answer alike
// to one written before (the same result naming the same numbers, or none:
// the same frame) for a packet that left twice, come past
// its wait while fewer answers than sendings came, may be the other
// sending's answer or a repeat: it settles nothing, and its numbers must be
// told not known. So must those of a packet in whose wait such an answer
// came (alike to one from before its latest sending) when the end of the
// connection cuts that wait short.
// Checked for every case:
// - each number holds its whole message once (pages in order, no page under
//   two SendTimes), or it is in a count the user is told as not sent or as
//   not known; by hand, when the box opens: no number told not sent (or only
//   its start sent) whose page the server holds or may hold, none told sent
//   that the server does not hold whole, results told not known only with
//   the advice to look at the send history, and exact counts when every
//   sending of the sending's packets was answered; the same once the late
//   answers came, with the box adjusted by the correction boxes they brought
//   (none of which opens while a sending runs);
// - with a record kept, when the sending returns and once the late answers
//   came: every page the server holds or may hold is recorded as handed over
//   (else the next start would send it again), the record has heard held
//   exactly the pages the server holds, every page it surely does not
//   hold is not (it is owed), unless the client cannot know (an ambiguous
//   refusal, a packet cut off by the end), and each position with a page
//   whose result is not known is counted as such; the ledger owes exactly
//   the pages not recorded;
// - an acceptance that came before the engine moved on never stops the
//   sending: the next packet still leaves; a refusal alone in a packet's
//   wait (no other answer in it, not cut short) stops it: neither that
//   packet nor a later one of its sending leaves after it;
// - no packet (SendTime and first running number) leaves more often than its
//   own answers justify: a second time only when no answer other than "9"
//   came in its first wait, a third time only after a "9" answered each of
//   the two sendings, never a fourth;
// - after an ending (result 8, a close, a disconnect notice): the rows of the
//   numbers accepted before it stay accepted, and the record holds what every
//   answer read before it said.
//
// The full product of kinds, moments and repeats, kinds of packet, shapes,
// records, second sendings and endings is some millions of cases; it is cut by
// equivalence to about eleven hundred, which run in some 40 s. A wait in which
// the server writes nothing runs out at once: nothing can reach the client in
// it (the client's socket sends without delay, so that the next packet does
// not wait for the server's delayed acknowledgement). A wait with an answer is
// 60 ms ("later in it" is 20 ms after the packet arrived), and the pause
// before a resend after "9" is 5 ms.
// - everyOrderOfAnswers, same-text packets by hand. The first packet's first
//   answer is enumerated in full over kinds and moments; its resend's answer
//   over the kinds that the engine must take differently (an acceptance naming
//   none, a "9", a refusal naming no page: the acceptance naming some and the
//   digit 3 are attributed like an acceptance and like a "9" that stood), with
//   the second packet accepted in its wait: the second packet's answers can
//   only be confused with the first's when the first's come late. With two
//   pages, "while the next packet waits" for the first answer is left out:
//   page 2 does not leave while page 1 is unanswered, so such an answer comes
//   after the sending. The second packet's answers (both sendings, in its wait
//   or none) are enumerated only against a first packet whose answer comes
//   while the second waits, in the shape where the second packet leaves then
//   (one page of two packets). An 8 ends the program: after it nothing is sent
//   or read, so it is paired only with no answer and with an acceptance of the
//   other sending. A repeat is enumerated for one answer at a time: the only
//   answer of a packet, in its wait or to its resend, repeated at each later
//   moment.
// - ordersOfPerRecipientAnswers, the same orders for per-recipient packets
//   with a record kept: an SCR only accepts (naming every record, none or
//   some), so the kinds are those and the refusal.
// - ordersWithAKeptRecord, same-text packets: by hand and with a record kept
//   the engine takes each answer the same way; they differ in what a
//   take-back writes, which matters where an answer takes back and a later
//   one records again: a "9" at each moment (one naming some in its wait)
//   with the resend's answer at each moment (later in its wait too), the
//   resend answered while the first sending is unanswered, and a "9"
//   repeated into the resend's wait with the resend's own answer later in
//   that wait (these also by hand, and so for a "9" naming some, the
//   resend's own answer also none), and the resend's own answer alike to
//   the first's (a "9", a 3, a refusal) come past its wait (also by hand).
// - ordersOfNonAcceptancesNamingSome, by hand: a "9" or 3 that names numbers
//   the server holds, in the first packet's answer at each moment, and a "9"
//   naming some repeated at each later moment.
// - twoSendingsOnOneConnection, same-text packets of one page by hand and
//   with a record, of two pages by hand, per-recipient packets both ways: the
//   first packet of the first sending given up, or answered late (in the
//   second sending) by the kinds that decide differently, against the second
//   sending's answers; given up against all of them (an acceptance, a
//   refusal, none, one after its resend, a "9"), the others against an
//   acceptance and a refusal.
// - theConnectionEndsInEveryWait: a base of orders, each a kind of answer read
//   before the end (and a "9" held as a possible repeat, a copy of a "9" in
//   the resend's wait with the resend's own answer never or alike, naming
//   none or some, a
//   sending given up, a late answer, a second sending), run first to count the packets the
//   server receives, then once with the end in the wait of each (a close and
//   a notice in turn) and, when answers come after the sending, once behind
//   the first of them; with a record kept, where the end leaves something to
//   check.
// All failures of a test function are collected and reported together.

#include "ScriptedPeer.h"
#include "clientread.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/clock.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "server/loginreply.h"
#include "server/sendresults.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "sms/modSMSSend.h"
#include "sms/sentpackets.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The reply-wait tick of these runs: a wait is kReplyWaitTicks of them. A
// wait must outlast the handling of an answer that arrives in it (a
// transaction on the database) on a busy machine.
constexpr int kTickMs = 2;
// The tick of a wait in which the server writes nothing: it runs out at once.
constexpr int kSilentTickMs = 0;
// An answer "later in its wait" comes this long after its packet arrived.
constexpr int kLaterMs = 20;
// The pause before a packet the server asked for once more leaves again.
constexpr int kPauseMs = 5;

// Unit price 10, first balance 99,000, second and third 0.
const QByteArray kBalance = "010000009900000000000000000000000";

// The server's disconnect notice.
const QByteArray kDisconnect = "0015DSCxxxxxxxx";

QByteArray Frame(const QByteArray& body) {
    return QByteArray::number(body.size() + 4).rightJustified(4, '0') + body;
}

QByteArray Digits(qint64 value, int width) {
    return QByteArray::number(value).rightJustified(width, '0');
}

// MCR: 8 unread bytes, SendTime, count, running numbers, result digit,
// balance block.
QByteArray Mcr(const QByteArray& sendTime, const QList<int>& layers, char result) {
    QByteArray body = "MCR" + QByteArray("xxxxxxxx") + sendTime + Digits(layers.size(), 3);
    for (int layer : layers)
        body += Digits(layer, 7);
    return Frame(body + result + kBalance);
}

// SCR: 8 unread bytes, SendTime, 1 unread byte, count, records of running
// number and result code, balance block.
QByteArray Scr(const QByteArray& sendTime, const QList<int>& layers) {
    QByteArray body = "SCR" + QByteArray("xxxxxxxx") + sendTime + "0" + Digits(layers.size(), 3);
    for (int layer : layers)
        body += Digits(layer, 7) + "00";
    return Frame(body + kBalance);
}

enum class Packets { SameText, PerRecipient };

// The server's refusal of the packet it was sent.
QByteArray RefusalOf(Packets packets) {
    return packets == Packets::SameText ? "0010NOSMCR" : "0010NOSSCR";
}

SendObjectPtr Message(const QString& target, const QString& text, const QString& callBack) {
    auto m = std::make_shared<clsSendObject>();
    m->SetSendTime(u"2024-03-10 09:00:00"_s);
    m->SetSendTarget(target);
    m->SetCallBackNo(callBack);
    m->SendMessage(text);
    return m;
}

// Recipient i's number: its last four digits are i.
QString Number(int i) {
    return u"010-1000-%1"_s.arg(i, 4, 10, QLatin1Char('0'));
}

// A text of pages pages starting with seed; page 1 starts with "a", a later
// page with "x".
QString Text(int pages, const QString& seed) {
    QString t = seed + u" 안내드립니다."_s;
    while (t.size() < 80 * (pages - 1) + 1)
        t += u"x"_s;
    return t;
}

// How many numbers an answer naming some of a packet of count names.
int SomeOf(int count) {
    return std::max(1, std::min(20, count / 2));
}

enum class Kind { None, AcceptAll, Accept, AcceptSome, Nine, NineSome, Eight, Three, ThreeSome, Refusal };
enum class When { InWait, Later, AfterWait, Next, During, After };

QString KindName(Kind k) {
    switch (k) {
    case Kind::None:
        return u"none"_s;
    case Kind::AcceptAll:
        return u"accept-all"_s;
    case Kind::Accept:
        return u"accept-none"_s;
    case Kind::AcceptSome:
        return u"accept-some"_s;
    case Kind::Nine:
        return u"9"_s;
    case Kind::NineSome:
        return u"9-some"_s;
    case Kind::Eight:
        return u"8"_s;
    case Kind::Three:
        return u"3"_s;
    case Kind::ThreeSome:
        return u"3-some"_s;
    case Kind::Refusal:
        return u"NOS"_s;
    }
    return {};
}

QString WhenName(When w) {
    switch (w) {
    case When::InWait:
        return u"in-wait"_s;
    case When::Later:
        return u"later-in-wait"_s;
    case When::AfterWait:
        return u"after-first-wait"_s;
    case When::Next:
        return u"while-next-waits"_s;
    case When::During:
        return u"in-next-sending"_s;
    case When::After:
        return u"after-sending"_s;
    }
    return {};
}

bool IsAcceptance(Kind k) {
    return k == Kind::AcceptAll || k == Kind::Accept || k == Kind::AcceptSome;
}

bool IsNine(Kind k) {
    return k == Kind::Nine || k == Kind::NineSome;
}

bool InItsWait(When w) {
    return w == When::InWait || w == When::Later;
}

// How many of a packet of count numbers, from its first on, an answer names.
int NamedBy(Kind k, int count) {
    switch (k) {
    case Kind::AcceptAll:
        return count;
    case Kind::AcceptSome:
    case Kind::NineSome:
    case Kind::ThreeSome:
        return SomeOf(count);
    default:
        return 0;
    }
}

struct Answer {
    Kind kind = Kind::None;
    When when = When::InWait;
    std::optional<When> repeat;
};

QString AnswerName(const Answer& a) {
    if (a.kind == Kind::None) return u"none"_s;
    QString s = KindName(a.kind) + u'@' + WhenName(a.when);
    if (a.repeat) s += u" repeated@"_s + WhenName(*a.repeat);
    return s;
}

// A packet's answers: to its first sending, and to its resend when the
// answer model sends it once more.
struct Script {
    Answer first;
    std::optional<Answer> second;
};

QString ScriptName(const Script& s) {
    QString out = u"s1 "_s + AnswerName(s.first);
    if (s.second) out += u", s2 "_s + AnswerName(*s.second);
    return out;
}

// Whether the answer model sends the packet once more after its first
// sending's answer: none in its wait, or a "9" in it.
bool Resent(const Answer& first) {
    return first.kind == Kind::None || !InItsWait(first.when) || IsNine(first.kind);
}

enum class Shape { OnePageTwoPackets, TwoPagesOnePacket };

// How the connection ends, if it does.
enum class Ending { None, Close, Notice };

struct Case {
    Packets packets = Packets::SameText;
    Shape shape = Shape::OnePageTwoPackets;
    Script p1;
    Script p2;
    // The outcome goes to a record kept as the automatic sending keeps it,
    // rather than to the user in a box.
    bool record = false;
    // A second sending on the same connection: its one packet's answers.
    std::optional<Script> next;
    Ending ending = Ending::None;
    // The packet received (1-based, in order) in whose wait the end comes;
    // 0: after the sending(s), behind the first late answer.
    int endAt = 0;

    int PerPacket() const { return packets == Packets::SameText ? 100 : 20; }
    int Count() const {
        if (shape == Shape::TwoPagesOnePacket) return 5;
        return packets == Packets::SameText ? 150 : 25;
    }
    int Pages() const { return shape == Shape::OnePageTwoPackets ? 1 : 2; }
    QString Name() const {
        QString name = QString::number(Count()) + u'x' + QString::number(Pages());
        if (packets == Packets::PerRecipient) name += u" SCQ"_s;
        name += u" p1: "_s + ScriptName(p1) + u"; p2: "_s + ScriptName(p2);
        if (next) name += u"; next sending: "_s + ScriptName(*next);
        if (record) name += u"; kept record"_s;
        if (ending != Ending::None) {
            name += ending == Ending::Close ? u"; the server closes"_s : u"; a disconnect notice"_s;
            name += endAt == 0 ? u" after the sending"_s : u" in the wait of packet %1"_s.arg(endAt);
        }
        return name;
    }
};

const Script kAcceptedInWait{{Kind::AcceptAll, When::InWait, {}}, {}};

// The recipients of the second sending start here.
constexpr int kNextFirst = 500;
constexpr int kNextCount = 3;

Case MakeCase(Packets packets, Shape shape, const Script& p1, const Script& p2, bool record,
              std::optional<Script> next = std::nullopt) {
    return Case{packets, shape, p1, p2, record, std::move(next)};
}

// Every script of a packet over kinds, the first sending's moments and the
// resend's, the resend's answer only where it happens.
QList<Script> Scripts(const QList<Kind>& kinds, const QList<When>& firstWhen, const QList<Kind>& secondKinds,
                      const QList<When>& secondWhen) {
    QList<Answer> firsts{Answer{}};
    for (Kind k : kinds)
        for (When w : firstWhen)
            firsts.append({k, w, {}});
    QList<Answer> seconds{Answer{}};
    for (Kind k : secondKinds)
        for (When w : secondWhen)
            seconds.append({k, w, {}});
    QList<Script> out;
    for (const Answer& a : firsts) {
        if (!Resent(a)) {
            out.append({a, {}});
            continue;
        }
        for (const Answer& b : seconds)
            out.append({a, b});
    }
    return out;
}

// Cases by name, each once.
class CaseList {
public:
    void add(const Case& c) {
        if (m_names.contains(c.Name())) return;
        m_names.insert(c.Name());
        m_cases.append(c);
    }
    const QList<Case>& cases() const { return m_cases; }

private:
    QList<Case> m_cases;
    QSet<QString> m_names;
};

// The orders of one kind of packet: the first packet in full, the second
// against a first that answers while it waits, and repeats. kinds: the
// answers of a packet's first sending; ofResendKinds: those of its resend
// that decide differently; lateKinds: the first packet's answers that come
// while the second waits; seconds: the second packet's answers.
void AddOrders(CaseList& list, Packets packets, bool record, const QList<Kind>& kinds,
               const QList<Kind>& ofResendKinds, const QList<Kind>& lateKinds, const QList<Script>& seconds) {
    const QList<When> all{When::InWait, When::AfterWait, When::Next, When::After};
    const QList<When> ofResend{When::InWait, When::Next, When::After};
    const auto with = [packets, record](Shape shape, const Script& p1, const Script& p2) {
        return MakeCase(packets, shape, p1, p2, record);
    };

    // The first packet in full for its first answer; the resend's answer
    // over the kinds that decide differently; the second packet accepted in
    // its wait. Two pages: the moment "while the next packet waits" of the
    // first answer is left out, since page 2 does not leave while page 1 is
    // unanswered, and the answer then comes after the sending.
    for (const Script& p1 : Scripts(kinds, all, ofResendKinds, ofResend))
        list.add(with(Shape::OnePageTwoPackets, p1, kAcceptedInWait));
    for (const Script& p1 : Scripts(kinds, {When::InWait, When::AfterWait, When::After}, ofResendKinds,
                                    {When::InWait, When::After}))
        list.add(with(Shape::TwoPagesOnePacket, p1, kAcceptedInWait));

    // The second packet's answers while the first's come as it waits.
    QList<Script> lateFirst;
    for (Kind k : lateKinds) {
        lateFirst.append({Answer{}, Answer{k, When::Next, {}}});
        lateFirst.append({Answer{k, When::Next, {}}, Answer{}});
    }
    for (const Script& p1 : lateFirst)
        for (const Script& p2 : seconds)
            list.add(with(Shape::OnePageTwoPackets, p1, p2));

    // A repeat of the only answer of a packet.
    for (Shape shape : {Shape::OnePageTwoPackets, Shape::TwoPagesOnePacket})
        for (Kind k : kinds) {
            for (When r : {When::AfterWait, When::Next, When::After}) {
                const std::optional<Answer> resend =
                    IsNine(k) ? std::optional<Answer>(Answer{Kind::AcceptAll, When::InWait, {}})
                              : std::nullopt;
                list.add(with(shape, {{k, When::InWait, r}, resend}, kAcceptedInWait));
                if (r != When::AfterWait)
                    list.add(with(shape, {Answer{}, Answer{k, When::InWait, r}}, kAcceptedInWait));
                // The last packet has no next one: its late answers come after the sending.
                if (r != When::Next) list.add(with(shape, kAcceptedInWait, {{k, When::InWait, r}, resend}));
            }
        }
}

// The resend's own answer alike to the first sending's answer (naming none),
// come past the resend's wait: a "9", a 3 or a refusal, the first answer in
// its wait ("9" only: any other is not sent again) or in the resend's wait.
// It may be a repeat of the first: it settles nothing.
void AddAlikePastTheWait(CaseList& list, bool record) {
    for (Shape shape : {Shape::OnePageTwoPackets, Shape::TwoPagesOnePacket})
        for (Kind k : {Kind::Nine, Kind::Three, Kind::Refusal})
            for (When first : {When::InWait, When::AfterWait})
                for (When second : {When::Next, When::After}) {
                    if (first == When::InWait && !IsNine(k)) continue;
                    if (second == When::Next && shape == Shape::TwoPagesOnePacket) continue;
                    list.add(MakeCase(Packets::SameText, shape, {{k, first, {}}, Answer{k, second, {}}},
                                      kAcceptedInWait, record));
                }
}

QList<Case> Enumeration() {
    CaseList list;
    const QList<Kind> kinds{Kind::Accept, Kind::AcceptSome, Kind::Nine, Kind::Three, Kind::Refusal};
    const QList<When> all{When::InWait, When::AfterWait, When::Next, When::After};
    const QList<When> ofResend{When::InWait, When::Next, When::After};
    AddOrders(list, Packets::SameText, false, kinds, {Kind::Accept, Kind::Nine, Kind::Refusal},
              {Kind::Accept, Kind::Nine, Kind::Refusal},
              Scripts({Kind::AcceptAll, Kind::Accept, Kind::Nine, Kind::Three, Kind::Refusal}, {When::InWait},
                      {Kind::AcceptAll, Kind::Refusal}, {When::InWait}));

    // An 8, alone or beside an acceptance of the other sending.
    for (Shape shape : {Shape::OnePageTwoPackets, Shape::TwoPagesOnePacket}) {
        const auto with = [shape](const Script& p1, const Script& p2) {
            return MakeCase(Packets::SameText, shape, p1, p2, false);
        };
        for (When w : all) {
            list.add(with({{Kind::Eight, w, {}}, Answer{}}, kAcceptedInWait));
            list.add(
                with({{Kind::Eight, w, {}}, Answer{Kind::AcceptSome, When::InWait, {}}}, kAcceptedInWait));
        }
        for (When w : ofResend) {
            list.add(with({Answer{}, Answer{Kind::Eight, w, {}}}, kAcceptedInWait));
            list.add(
                with({{Kind::AcceptSome, When::AfterWait, {}}, Answer{Kind::Eight, w, {}}}, kAcceptedInWait));
        }
        list.add(with(kAcceptedInWait, {{Kind::Eight, When::InWait, {}}, {}}));
    }
    AddAlikePastTheWait(list, false);
    return list.cases();
}

QList<Case> PerRecipientOrders() {
    CaseList list;
    AddOrders(list, Packets::PerRecipient, true, {Kind::Accept, Kind::AcceptSome, Kind::Refusal},
              {Kind::Accept, Kind::Refusal}, {Kind::Accept, Kind::Refusal},
              Scripts({Kind::AcceptAll, Kind::Accept, Kind::Refusal}, {When::InWait},
                      {Kind::AcceptAll, Kind::Refusal}, {When::InWait}));
    return list.cases();
}

QList<Case> KeptRecordOrders() {
    CaseList list;
    for (Shape shape : {Shape::OnePageTwoPackets, Shape::TwoPagesOnePacket}) {
        const bool onePage = shape == Shape::OnePageTwoPackets;
        QList<When> firstWhen{When::InWait, When::AfterWait, When::After};
        QList<When> resendWhen{When::InWait, When::Later, When::After};
        if (onePage) {
            firstWhen.insert(2, When::Next);
            resendWhen.insert(2, When::Next);
        }
        QList<Script> scripts = Scripts({Kind::Nine}, firstWhen,
                                        {Kind::Accept, Kind::Nine, Kind::Three, Kind::Refusal}, resendWhen);
        scripts +=
            Scripts({Kind::NineSome}, {When::InWait}, {Kind::Accept, Kind::Nine, Kind::Refusal}, resendWhen);
        for (const Script& p1 : std::as_const(scripts))
            list.add(MakeCase(Packets::SameText, shape, p1, kAcceptedInWait, true));
        // A "9" (naming none or some) repeated into the resend's wait, the
        // resend's own answer later in it, or none: by hand and with a
        // record.
        for (Kind nine : {Kind::Nine, Kind::NineSome})
            for (Kind own : {Kind::AcceptAll, Kind::Accept, Kind::Nine, Kind::NineSome, Kind::Three,
                             Kind::Refusal, Kind::None})
                for (bool record : {false, true})
                    list.add(MakeCase(Packets::SameText, shape,
                                      {{nine, When::InWait, When::AfterWait}, Answer{own, When::Later, {}}},
                                      kAcceptedInWait, record));
    }
    AddAlikePastTheWait(list, true);
    return list.cases();
}

QList<Case> NamingSomeOrders() {
    CaseList list;
    for (Shape shape : {Shape::OnePageTwoPackets, Shape::TwoPagesOnePacket}) {
        QList<When> firstWhen{When::InWait, When::AfterWait, When::After};
        if (shape == Shape::OnePageTwoPackets) firstWhen.insert(2, When::Next);
        for (const Script& p1 : Scripts({Kind::NineSome, Kind::ThreeSome}, firstWhen,
                                        {Kind::Accept, Kind::Nine}, {When::InWait, When::After})) {
            if (p1.first.kind == Kind::None) continue; // no name in it
            list.add(MakeCase(Packets::SameText, shape, p1, kAcceptedInWait, false));
        }
        // A "9" naming some repeated at each later moment, the resend
        // accepted in its wait.
        for (When r : {When::AfterWait, When::Next, When::After})
            list.add(MakeCase(Packets::SameText, shape,
                              {{Kind::NineSome, When::InWait, r}, Answer{Kind::AcceptAll, When::InWait, {}}},
                              kAcceptedInWait, false));
    }
    return list.cases();
}

QList<Case> TwoSendingOrders() {
    CaseList list;
    const Script givenUp{Answer{}, Answer{}};
    struct Variant {
        Packets packets;
        Shape shape;
        bool record;
    };
    for (const Variant& v : {Variant{Packets::SameText, Shape::OnePageTwoPackets, false},
                             Variant{Packets::SameText, Shape::OnePageTwoPackets, true},
                             Variant{Packets::SameText, Shape::TwoPagesOnePacket, false},
                             Variant{Packets::PerRecipient, Shape::OnePageTwoPackets, true},
                             Variant{Packets::PerRecipient, Shape::OnePageTwoPackets, false}}) {
        const bool sameText = v.packets == Packets::SameText;
        // The first sending's first packet.
        QList<Script> firsts{givenUp};
        for (Kind k : {Kind::Accept, Kind::Refusal, Kind::Nine}) {
            if (!sameText && k == Kind::Nine) continue;
            firsts.append({Answer{}, Answer{k, When::During, {}}});
            firsts.append({Answer{k, When::During, {}}, Answer{}});
        }
        if (sameText) {
            firsts.append({{Kind::Nine, When::InWait, {}}, Answer{}});
            firsts.append({{Kind::Nine, When::InWait, {}}, Answer{Kind::Nine, When::During, {}}});
        }
        // The second sending's packet.
        QList<Script> nexts{kAcceptedInWait, {{Kind::Refusal, When::InWait, {}}, {}}};
        QList<Script> againstGivenUp = nexts;
        againstGivenUp += {givenUp,
                           {Answer{}, Answer{Kind::AcceptAll, When::InWait, {}}},
                           {Answer{}, Answer{Kind::Refusal, When::InWait, {}}}};
        if (sameText)
            againstGivenUp.append(
                {{Kind::Nine, When::InWait, {}}, Answer{Kind::AcceptAll, When::InWait, {}}});
        for (const Script& p1 : std::as_const(firsts)) {
            const bool isGivenUp = p1.first.kind == Kind::None && p1.second && p1.second->kind == Kind::None;
            for (const Script& next : isGivenUp ? againstGivenUp : nexts)
                list.add(MakeCase(v.packets, v.shape, p1, kAcceptedInWait, v.record, next));
        }
    }
    return list.cases();
}

// The orders the end of the connection is run in.
QList<Case> EndingBases() {
    CaseList list;
    const Script givenUp{Answer{}, Answer{}};
    const auto in = [](Kind k) { return Answer{k, When::InWait, {}}; };
    for (Packets packets : {Packets::SameText, Packets::PerRecipient})
        for (Shape shape : {Shape::OnePageTwoPackets, Shape::TwoPagesOnePacket}) {
            QList<Script> scripts{{in(Kind::Accept), {}},
                                  {in(Kind::AcceptSome), {}},
                                  {in(Kind::Refusal), {}},
                                  givenUp,
                                  {Answer{}, in(Kind::Accept)},
                                  {Answer{}, in(Kind::Refusal)},
                                  {{Kind::Accept, When::After, {}}, Answer{}}};
            if (shape == Shape::OnePageTwoPackets) {
                scripts.append({{Kind::Accept, When::Next, {}}, Answer{}});
                scripts.append({{Kind::Refusal, When::Next, {}}, Answer{}});
            }
            if (packets == Packets::SameText) {
                scripts += {{in(Kind::Nine), in(Kind::Nine)},
                            {in(Kind::Nine), in(Kind::Accept)},
                            {in(Kind::Nine), Answer{}},
                            {in(Kind::NineSome), in(Kind::Nine)},
                            {Answer{}, in(Kind::Nine)},
                            {{Kind::Nine, When::AfterWait, {}}, Answer{}},
                            {in(Kind::Three), {}},
                            // A copy of the "9" in the resend's wait, the
                            // resend's own answer never or alike.
                            {{Kind::Nine, When::InWait, When::AfterWait}, Answer{}},
                            {{Kind::Nine, When::InWait, When::AfterWait}, in(Kind::Nine)},
                            // The same with a "9" naming some.
                            {{Kind::NineSome, When::InWait, When::AfterWait}, Answer{}},
                            {{Kind::NineSome, When::InWait, When::AfterWait}, in(Kind::NineSome)}};
            }
            for (const Script& p1 : std::as_const(scripts))
                list.add(MakeCase(packets, shape, p1, kAcceptedInWait, true));
        }
    // A second sending after a packet given up or asked for again.
    for (const Script& next : {kAcceptedInWait, Script{in(Kind::Refusal), {}}, givenUp})
        list.add(MakeCase(Packets::SameText, Shape::OnePageTwoPackets, givenUp, kAcceptedInWait, true, next));
    list.add(MakeCase(Packets::SameText, Shape::OnePageTwoPackets, {in(Kind::Nine), Answer{}},
                      kAcceptedInWait, true, kAcceptedInWait));
    return list.cases();
}

// A packet as the server received it.
struct Received {
    QString sendTime;
    int first = 0; // running number of its first recipient
    int page = 1;
    int script = 0;        // 1 or 2: the packet of the first sending it plays; 3: the next sending's; 0: none
    QList<int> recipients; // recipient per running number, from first on
    int receipts = 0;
    // Per sending: its own answer's kind once written, and whether it was
    // written inside its wait.
    QList<Kind> own;
    QList<bool> ownInWait;
    // A refusal of it came while another packet's sending was unanswered:
    // the client may take it for that one's.
    bool refusalAmbiguous = false;
    // Another packet's refusal came while a sending of this one was
    // unanswered: the client may take it for this one's (a refusal that came
    // in this packet's wait and that no other answer decided by its end is
    // the waiting packet's), and tell its numbers not sent.
    bool refusalCandidate = false;
    // The answers written for it (acceptances aside), those of them written
    // before its latest sending, and how many answers of any kind.
    QList<QByteArray> written;
    QList<QByteArray> writtenBeforeLatest;
    int answersWritten = 0;
    // An answer alike to one written for it came past its wait
    // while fewer answers than sendings had come: it may be the other
    // sending's answer or a repeat, and settles nothing. Its numbers must be
    // told not known (and stay recorded).
    bool alikePastWait = false;
    // The same for a refusal that may have been taken for another packet's:
    // told not known or not sent, both fit.
    bool alikeEither = false;
    // An answer alike to one written before its latest sending
    // came in that sending's wait and nothing else of it since: it may be a
    // repeat, taken only when the wait runs out.
    bool doubtInWait = false;
    // The end of the connection came while doubtInWait: nothing decided it,
    // its numbers must be told not known (and stay recorded).
    bool cutInDoubt = false;
    // The wait ran out while doubtInWait: the client took the answer as the
    // packet's own, which it may not be: told not known or not sent, both
    // fit.
    bool doubtRanOut = false;
};

// One wait of a sending, the packet received last: whether a refusal, any
// other answer, or the end of the connection came in it.
struct WaitSeen {
    QString packet;
    int script = 0;
    bool refusal = false;
    bool other = false;
    bool cut = false;
};

// An answer (or the end of the connection) waiting for its moment.
struct Pending {
    QByteArray frame;
    When when = When::After;
    QString packet; // the key of the packet it answers
    int script = 0;
    Kind kind = Kind::None;
    int sending = 0; // its own sending's index (0-based), -1 for a repeat
    bool ending = false;
    int later = 0; // for an answer later in its wait: which one
};

QString Key(const QString& sendTime, int first) {
    return sendTime + u'#' + QString::number(first);
}

// What the server holds of a page of a number.
// Either: surely not held or possibly held, and the client cannot tell which
// (a refusal it may take for this packet's): told not known or not sent,
// both fit. Unknowable: the client cannot tell either (an answer that may be
// a repeat of one taken, come past the wait or cut off with it), and nothing
// may settle it: it must be told not known and stay recorded.
enum class Hold { Held, Maybe, No, Either, Unknowable };

// What the server holds of the numbers of a sending, by the words the user
// is told.
struct Standing {
    int total = 0;
    int whole = 0;
    int none = 0;          // its first page surely not held
    int inPart = 0;        // its first page held, a later one surely not
    int unknownInPart = 0; // its first page possibly held, a later one surely not
    int unknown = 0;       // no page surely not held, some page possibly held
    int either = 0;        // of those two, told not sent fits as well (Hold::Either)
    bool settled = true;   // every sending of its packets was answered
    Standing& operator+=(const Standing& o) {
        total += o.total;
        whole += o.whole;
        none += o.none;
        inPart += o.inPart;
        unknownInPart += o.unknownInPart;
        unknown += o.unknown;
        either += o.either;
        settled = settled && o.settled;
        return *this;
    }
    QString Text() const {
        return u"the server holds %1 of %2 whole; nothing of %3, the start only of %4, "
               u"maybe the start only of %5, maybe all of %6%7"_s.arg(whole)
                   .arg(total)
                   .arg(none)
                   .arg(inPart)
                   .arg(unknownInPart)
                   .arg(unknown)
                   .arg(settled ? QString() : u"; a sending is unanswered"_s);
    }
};

// What the user was told: counts per line, and how corrections moved them.
struct Told {
    int failed = 0;      // told not sent
    int part = 0;        // told only the start sent
    int unknownPart = 0; // told the start's result not known, the rest not sent
    int unknown = 0;     // told the result not known
    int nowWhole = 0;    // told failed (or the start only) before, sent now
    bool later = false;  // the word that results may still come, or to look before sending again
    bool resend = false; // an invitation to send again (only of what is known not sent)
    bool refused = false;
    bool headed = false; // "전송에 실패하였습니다."
    QStringList odd;     // lines that are none of the above
    QString Text() const {
        return u"told not sent %1, the start only %2, the start not known %3, not known %4%5"_s.arg(failed)
            .arg(part)
            .arg(unknownPart)
            .arg(unknown)
            .arg(nowWhole > 0 ? u", then sent after all %1"_s.arg(nowWhole) : QString());
    }
};

const QString kCheckHistory = u"전송내역 조회에서 결과를 확인하신 후 다시 전송하시기 바랍니다."_s;
const QString kResendFailedOnly = u"다시 전송은 전송되지 못한 수신자에게만 하시기 바랍니다."_s;
// The lines that say results not known may still come.
const QStringList kMayCome = {
    u"전송 결과는 늦게 도착할 수 있으며, 도착하면 전송내역 조회에 표시됩니다."_s,
    u"결과를 확인하기 전에 다시 전송하면 같은 메시지가 두 번 전송될 수 있습니다."_s};
const QString kCheckHistoryAfter = u"전송내역 조회에서 결과를 확인하시기 바랍니다."_s;

// The lines of the box after a sending, added to told.
void ReadOutcome(const QString& box, Told& told) {
    static const QRegularExpression failed(u"^(\\d+)명에게 메시지가 전송되지 못했습니다\\.$"_s);
    static const QRegularExpression part(u"^(\\d+)명에게는 메시지의 앞부분만 전송되었습니다\\.$"_s);
    static const QRegularExpression unknownPart(
        u"^(\\d+)명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는 전송되지 않았습니다\\.$"_s);
    static const QRegularExpression unknown(u"^(\\d+)명의 전송 결과를 받지 못했습니다\\.$"_s);
    if (box == u"done"_s) return;
    for (const QString& line : box.split(u'\r')) {
        if (line == u"전송에 실패하였습니다."_s) {
            told.headed = true;
        } else if (line == u"서버가 전송을 거부하였습니다."_s) {
            told.refused = true;
        } else if (line == kCheckHistory) {
            told.later = told.resend = true;
        } else if (kMayCome.contains(line)) {
            told.later = true;
        } else if (line == kResendFailedOnly) {
            told.resend = true;
        } else if (const auto m = failed.match(line); m.hasMatch()) {
            told.failed += m.captured(1).toInt();
        } else if (const auto m = part.match(line); m.hasMatch()) {
            told.part += m.captured(1).toInt();
        } else if (const auto m = unknownPart.match(line); m.hasMatch()) {
            told.unknownPart += m.captured(1).toInt();
        } else if (const auto m = unknown.match(line); m.hasMatch()) {
            told.unknown += m.captured(1).toInt();
        } else {
            told.odd.append(line);
        }
    }
}

// The lines of a correction box, moving what told holds. False when it is
// no correction.
bool ReadCorrection(const QString& box, Told& told) {
    struct Line {
        QRegularExpression pattern;
        int Told::*from; // null: told sent before
        int Told::*to;   // null: sent now
    };
    static const QString failedBefore = u"^앞서 전송에 실패했다고 안내한 (\\d+)"_s;
    static const QString partBefore = u"^앞서 앞부분만 전송되었다고 안내한 (\\d+)"_s;
    static const QString sentBefore = u"^앞서 전송되었다고 안내한 (\\d+)"_s;
    static const QString unknownBefore = u"^앞서 전송 결과를 받지 못했다고 안내한 (\\d+)"_s;
    static const QString sentNow = u"명에게 메시지가 전송되었습니다\\.$"_s;
    static const QString failedNow = u"명에게 메시지가 전송되지 못했습니다\\.$"_s;
    static const QList<Line> lines{
        {QRegularExpression(failedBefore + sentNow), &Told::failed, &Told::nowWhole},
        {QRegularExpression(failedBefore + u"명에게는 메시지의 앞부분이 전송되었습니다\\.$"_s), &Told::failed,
         &Told::part},
        {QRegularExpression(partBefore + failedNow), &Told::part, &Told::failed},
        {QRegularExpression(sentBefore + failedNow), nullptr, &Told::failed},
        {QRegularExpression(unknownBefore + sentNow), &Told::unknown, nullptr},
        {QRegularExpression(unknownBefore + failedNow), &Told::unknown, &Told::failed},
        {QRegularExpression(unknownBefore + u"명에게는 메시지의 앞부분만 전송되었습니다\\.$"_s),
         &Told::unknown, &Told::part},
    };
    const QStringList text = box.split(u'\r');
    if (text.size() < 2 || text.constLast() != kCheckHistoryAfter) return false;
    for (const QString& l : text.mid(0, text.size() - 1)) {
        bool known = false;
        for (const Line& line : lines) {
            const auto m = line.pattern.match(l);
            if (!m.hasMatch()) continue;
            const int n = m.captured(1).toInt();
            // "told failed, now sent" moves from failed or from the start only:
            // which one the check decides (nowWhole). "Not known" moves from
            // either count of results not known.
            if (line.from == &Told::unknown) {
                const int fromWhole = std::min(n, std::max(told.unknown, 0));
                told.unknown -= fromWhole;
                told.unknownPart -= n - fromWhole;
            } else if (line.from && line.to != &Told::nowWhole) {
                told.*(line.from) -= n;
            }
            if (line.to) told.*(line.to) += n;
            known = true;
        }
        if (!known) return false;
    }
    return true;
}

// A record kept as the automatic sending keeps it: per batch position and
// page recorded as handed over, whether it heard that the server holds it.
using KeptRecord = QHash<BatchPage, bool>;

// One sending of a case.
struct Sending {
    int first = 0; // the recipient at batch position 1
    int count = 0;
    int pages = 1;
    std::shared_ptr<KeptRecord> record; // null by hand
    SendReport report;
    QString name;
    bool Carries(int recipient) const { return recipient >= first && recipient < first + count; }
};

} // namespace

class TestDispatchOrders : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPeer> m_peer;
    int m_caseNo = 0;

    // The running case.
    Case m_case;
    QHash<QString, Received> m_received;
    QStringList m_receiptOrder;
    QList<WaitSeen> m_waits; // per packet received, in order
    QList<Pending> m_pending;
    // Per recipient, per page: the SendTimes the server holds it under.
    QHash<int, QMap<int, QSet<QString>>> m_held;
    // (SendTime, running number) the server accepted before an ending.
    QSet<QPair<QString, int>> m_acceptedRows;
    bool m_gone = false;       // the client is gone: an 8 or the end was written
    bool m_endWritten = false; // the end of the connection was written
    bool m_refusalWritten = false;
    int m_written = 0;     // answers written so far
    int m_lateAnswers = 0; // of those, written after the sending(s)
    // Boxes after the first outcome that are not an outcome: corrections.
    QStringList m_corrections;
    int m_laterNo = 0;
    QStringList m_problems;
    QSet<QString> m_failedCases;

    // Set while the case runs: which sending runs (0: none); whether an
    // acceptance of packet 1 was written while the first ran; per packet,
    // whether a "9" answered each of its first two sendings before the third.
    int m_inSending = 0;
    bool m_firstAcceptedInSending = false;
    QHash<QString, bool> m_nineBeforeThird;

    void Write(const Pending& p) {
        if (m_gone) return; // the client is gone
        if (p.ending) {
            // A wait cut short decides nothing held in it.
            if (m_inSending != 0 && !m_receiptOrder.isEmpty()) {
                Received& waiting = m_received[m_receiptOrder.constLast()];
                if (waiting.doubtInWait) waiting.cutInDoubt = true;
                if (!m_waits.isEmpty()) m_waits.last().cut = true;
            }
            if (m_case.ending == Ending::Notice)
                m_peer->send(kDisconnect);
            else
                m_peer->closeConnection();
            m_gone = true;
            m_endWritten = true;
            return;
        }
        Received& r = m_received[p.packet];
        if (p.sending >= 0 && p.sending < r.own.size()) {
            r.own[p.sending] = p.kind;
            // Later in its wait: it is, unless the packet has left again.
            if (p.when == When::Later && r.receipts == p.sending + 1) r.ownInWait[p.sending] = true;
        }
        if (p.kind == Kind::Refusal) {
            m_refusalWritten = true;
            for (auto other = m_received.begin(); other != m_received.end(); ++other)
                if (other.key() != p.packet && other->own.contains(Kind::None)) {
                    r.refusalAmbiguous = true;
                    other->refusalCandidate = true;
                }
        }
        // Whether the client reads this in the wait of the packet's latest
        // sending.
        const bool inItsWait = m_inSending != 0 && !m_receiptOrder.isEmpty() &&
                               m_receiptOrder.constLast() == p.packet &&
                               (p.when == When::InWait || p.when == When::Later || p.when == When::AfterWait);
        if (m_inSending != 0 && !m_waits.isEmpty())
            (p.kind == Kind::Refusal ? m_waits.last().refusal : m_waits.last().other) = true;
        // Any answer alike to one taken (the same frame: the same result
        // naming the same numbers, or none) may repeat it; an 8 ends all.
        const bool mayRepeat = p.kind != Kind::Eight;
        if (!IsAcceptance(p.kind) && !p.frame.isEmpty()) {
            // An answer alike to one taken: in the packet's wait, when alike
            // to one from before its latest sending, it is held until the
            // wait's end (a refusal is not); past the wait, while a sending
            // of it is unanswered, it settles nothing.
            if (mayRepeat && inItsWait && p.kind != Kind::Refusal && r.writtenBeforeLatest.contains(p.frame))
                r.doubtInWait = true;
            else if (inItsWait)
                r.doubtInWait = false;
            // A refusal the client may have taken for another packet's may
            // not be alike to one this packet took: not known or not sent.
            if (mayRepeat && !inItsWait && r.written.contains(p.frame) && r.answersWritten < r.receipts)
                (p.kind == Kind::Refusal && (r.refusalAmbiguous || r.refusalCandidate) ? r.alikeEither
                                                                                       : r.alikePastWait) =
                    true;
            r.written.append(p.frame);
        } else if (inItsWait) {
            r.doubtInWait = false;
        }
        ++r.answersWritten;
        const int count = int(r.recipients.size());
        const int held = IsAcceptance(p.kind) ? count : NamedBy(p.kind, count);
        for (int i = 0; i < held; ++i)
            m_held[r.recipients.at(i)][r.page].insert(r.sendTime);
        // The rows a reply names are recorded accepted; the others keep their
        // state until a delivery result comes.
        for (int i = 0; i < NamedBy(p.kind, count); ++i)
            m_acceptedRows.insert({r.sendTime, r.first + i});
        if (p.kind == Kind::Eight) m_gone = true;
        if (IsAcceptance(p.kind) && p.script == 1 && m_inSending == 1) m_firstAcceptedInSending = true;
        ++m_written;
        m_peer->send(p.frame);
    }

    // Writes the pending answers matching, in the order they were made; true
    // when there was one.
    bool Release(const std::function<bool(const Pending&)>& due) {
        QList<Pending> now;
        for (qsizetype i = 0; i < m_pending.size();) {
            if (due(m_pending.at(i)))
                now.append(m_pending.takeAt(i));
            else
                ++i;
        }
        for (const Pending& p : now)
            Write(p);
        return !now.isEmpty();
    }

    // Answers due later in a wait that is over come after the sending.
    void LaterIsLate() {
        for (Pending& p : m_pending)
            if (p.when == When::Later) p.when = When::After;
    }

    QByteArray AnswerFrame(Kind kind, const Received& r) const {
        const QByteArray t = r.sendTime.toLatin1();
        QList<int> all;
        for (int i = 0; i < r.recipients.size(); ++i)
            all.append(r.first + i);
        const QList<int> named = all.mid(0, NamedBy(kind, int(all.size())));
        if (kind == Kind::Refusal) return RefusalOf(m_case.packets);
        if (m_case.packets == Packets::PerRecipient) return IsAcceptance(kind) ? Scr(t, named) : QByteArray();
        switch (kind) {
        case Kind::AcceptAll:
        case Kind::Accept:
        case Kind::AcceptSome:
            return Mcr(t, named, '0');
        case Kind::Nine:
        case Kind::NineSome:
            return Mcr(t, named, '9');
        case Kind::Eight:
            return Mcr(t, named, '8');
        case Kind::Three:
        case Kind::ThreeSome:
            return Mcr(t, named, '3');
        case Kind::Refusal:
        case Kind::None:
            break;
        }
        return {};
    }

    // The wait of the packet just received: its tick, fast when the server
    // writes nothing in it (the wait can only run out), until it has run out.
    void Tick(bool silent) { frmSocket::Instance()->Timer1->setInterval(silent ? kSilentTickMs : kTickMs); }

    void OnPacket(const QByteArray& f) {
        const QByteArray code = f.mid(4, 3);
        if (code != "MCQ" && code != "SCQ") return;
        const bool perRecipient = code == "SCQ";
        const QString sendTime = QString::fromLatin1(f.mid(15, 19));
        const int count = perRecipient ? f.mid(74, 3).toInt() : f.mid(167, 3).toInt();
        const int first = perRecipient ? f.mid(77, 7).toInt() : f.mid(160, 7).toInt();
        const QString key = Key(sendTime, first);
        Received& r = m_received[key];
        if (r.receipts == 0) {
            r.sendTime = sendTime;
            r.first = first;
            r.page = (perRecipient ? f.at(77 + 35) : f.at(68)) == 'a' ? 1 : 2;
            for (int i = 0; i < count; ++i) {
                const QByteArray number = perRecipient ? f.mid(84 + 115 * i, 14) : f.mid(170 + 14 * i, 14);
                r.recipients.append(number.trimmed().right(4).toInt());
            }
            const int lead = r.recipients.value(0, -1);
            if (lead >= kNextFirst)
                r.script = 3;
            else if (m_case.shape == Shape::OnePageTwoPackets)
                r.script = lead == 0 ? 1 : lead == m_case.PerPacket() ? 2 : 0;
            else
                r.script = lead == 0 ? r.page : 0;
        }
        // The wait before is over: what it held was decided as it ran out.
        WaitsRanOut();
        r.writtenBeforeLatest = r.written;
        const int sending = r.receipts++;
        if (sending == 2) m_nineBeforeThird[key] = IsNine(r.own.value(0)) && IsNine(r.own.value(1));
        r.own.append(Kind::None);
        r.ownInWait.append(false);
        m_receiptOrder.append(key);
        m_waits.append({key, r.script});
        const int script = r.script;

        // Late answers due now: those of this packet's earlier sending, then
        // those of an earlier packet, then those of the sending before.
        bool wrote = Release([&](const Pending& p) { return p.when == When::AfterWait && p.packet == key; });
        wrote |= Release([&](const Pending& p) { return p.when == When::Next && p.script != script; });
        if (script == 3 && sending == 0)
            wrote |= Release([](const Pending& p) { return p.when == When::During; });

        std::optional<Answer> answer;
        if (script != 0 && sending < 2) {
            const Script& s = script == 1 ? m_case.p1 : script == 2 ? m_case.p2 : *m_case.next;
            answer = sending == 0 ? std::optional<Answer>(s.first) : s.second;
            if (!answer) answer = Answer{}; // a resend the model does not make: left unanswered
        } else {
            answer = Answer{Kind::AcceptAll, When::InWait, {}};
        }
        int later = 0;
        if (answer->kind != Kind::None) {
            const QByteArray frame = AnswerFrame(answer->kind, m_received[key]);
            Pending own{frame, answer->when, key, script, answer->kind, sending};
            if (answer->repeat) m_pending.append({frame, *answer->repeat, key, script, answer->kind, -1});
            if (answer->when == When::InWait) {
                m_received[key].ownInWait[sending] = true;
                Write(own);
                wrote = true;
            } else if (answer->when == When::Later) {
                later = own.later = ++m_laterNo;
                m_pending.prepend(own);
                const int caseNo = m_caseNo;
                QTimer::singleShot(kLaterMs, this, [this, caseNo, later] {
                    if (caseNo == m_caseNo)
                        Release(
                            [later](const Pending& p) { return p.when == When::Later && p.later == later; });
                });
                wrote = true;
            } else {
                m_pending.prepend(own); // ahead of its own repeat
            }
        }
        if (m_case.ending != Ending::None && m_case.endAt == int(m_receiptOrder.size())) {
            // Behind what the server writes in this wait.
            Pending end;
            end.ending = true;
            end.when = later != 0 ? When::Later : When::InWait;
            end.later = later;
            if (later != 0)
                m_pending.append(end);
            else
                Write(end);
            wrote = true;
        }
        Tick(!wrote);
    }

    // The waits are over, run out: an answer set aside in one was taken.
    void WaitsRanOut() {
        for (Received& r : m_received) {
            if (r.doubtInWait) r.doubtRanOut = true;
            r.doubtInWait = false;
        }
    }

    void Problem(const QString& what) {
        m_problems.append(m_case.Name() + u": "_s + what);
        m_failedCases.insert(m_case.Name());
    }

    // What the server holds of recipient's page: under a SendTime, maybe (a
    // sending that carried it is unanswered), or surely not.
    Hold HoldOf(int recipient, int page) const {
        if (!m_held.value(recipient).value(page).isEmpty()) return Hold::Held;
        bool maybe = false;
        bool unknowable = false;
        for (const Received& r : std::as_const(m_received)) {
            if (r.page != page || !r.recipients.contains(recipient)) continue;
            const bool unanswered = r.own.contains(Kind::None);
            if ((r.refusalCandidate && unanswered) || r.doubtRanOut || r.alikeEither) return Hold::Either;
            unknowable = unknowable || r.alikePastWait || r.cutInDoubt;
            maybe = maybe || unanswered;
        }
        return unknowable ? Hold::Unknowable : maybe ? Hold::Maybe : Hold::No;
    }

    // The packets that carried recipient's page.
    QList<const Received*> Carriers(int recipient, int page) const {
        QList<const Received*> out;
        for (const Received& r : std::as_const(m_received))
            if (r.page == page && r.recipients.contains(recipient)) out.append(&r);
        return out;
    }

    Standing StandingOf(const Sending& s) const {
        Standing st;
        st.total = s.count;
        for (int i = s.first; i < s.first + s.count; ++i) {
            const auto inDoubt = [](Hold h) {
                return h == Hold::Maybe || h == Hold::Either || h == Hold::Unknowable;
            };
            const Hold first = HoldOf(i, 1);
            bool maybe = inDoubt(first);
            bool either = first == Hold::Either;
            bool unknowable = first == Hold::Unknowable;
            bool cut = false;
            for (int page = 2; page <= s.pages && !cut; ++page) {
                const Hold h = HoldOf(i, page);
                if (inDoubt(h)) maybe = true;
                if (h == Hold::Either) either = true;
                if (h == Hold::Unknowable) unknowable = true;
                cut = h == Hold::No;
            }
            if (either) {
                ++st.either;
                st.settled = false;
            }
            if (unknowable) st.settled = false;
            if (first == Hold::No)
                ++st.none;
            else if (cut)
                ++(first == Hold::Held ? st.inPart : st.unknownInPart);
            else if (maybe)
                ++st.unknown;
            else
                ++st.whole;
        }
        for (const Received& r : std::as_const(m_received))
            if (s.Carries(r.recipients.value(0, -1)) && r.own.contains(Kind::None)) st.settled = false;
        return st;
    }

    // What told says against what the server holds; empty when it fits.
    // final: after the corrections (the advice lines are not counted then).
    static QStringList Contradictions(const Told& t, const Standing& m, bool final) {
        QStringList out;
        const QString says = t.Text() + u"; "_s + m.Text();
        if (t.failed < 0 || t.part < 0 || t.unknown + t.unknownPart < 0)
            out << u"corrections take back more than was told ("_s + says + u')';
        if (t.failed > m.none + m.either)
            out << u"numbers the server holds or may hold told not sent ("_s + says + u')';
        if (t.part > m.inPart)
            out << u"numbers told only the start sent whose start is not known held or whose rest may be ("_s +
                       says + u')';
        if (t.unknownPart > m.unknownInPart + m.none + m.inPart)
            out << u"numbers told the rest not sent whose rest may be held ("_s + says + u')';
        if (t.failed + t.part + t.unknownPart + t.unknown < m.total - m.whole)
            out << u"numbers not held whole told sent ("_s + says + u')';
        if (m.settled && t.unknownPart + t.unknown > 0)
            out << u"results told not known, yet every sending was answered ("_s + says + u')';
        if (m.settled && (t.failed != m.none || t.part != m.inPart))
            out << u"every sending was answered, yet the counts differ ("_s + says + u')';
        if (!final && t.unknownPart + t.unknown > 0 && !t.later)
            out << u"results told not known without the advice to look at the send history"_s;
        if (t.resend && t.failed + t.part == 0)
            out << u"the box invites a second sending, yet nobody is told not sent ("_s + says + u')';
        if (!final && m.settled && t.later)
            out << u"the box says the result could not be learnt, yet every sending was answered"_s;
        return out;
    }

    // The box after a sending against what the server holds as it opens.
    void CheckBox(const QStringList& shown, const Sending& s, Told& told) {
        if (shown.isEmpty()) {
            Problem(u"no box after the "_s + s.name);
            return;
        }
        Told now;
        ReadOutcome(shown.first(), now);
        if (!now.odd.isEmpty())
            Problem(u"the box after the "_s + s.name + u" says: "_s + now.odd.join(u" | "_s));
        if (now.refused && !m_refusalWritten) Problem(u"told refused, yet no refusal came"_s);
        // Told failed, a user sends again what may have gone.
        if ((now.headed || now.refused) && now.failed + now.part == 0 && now.unknown + now.unknownPart > 0)
            Problem(u"the box after the "_s + s.name + u" calls failed or refused what is only not known"_s);
        for (const QString& p : Contradictions(now, StandingOf(s), false))
            Problem(u"the box after the "_s + s.name + u": "_s + p);
        told.failed += now.failed;
        told.part += now.part;
        told.unknownPart += now.unknownPart;
        told.unknown += now.unknown;
    }

    // What the user is left with once the late answers came, the "told
    // failed, now sent" lines split between failed and in part as fits best.
    void CheckCorrected(const Told& told, const Standing& m) {
        QStringList first;
        for (int x = 0; x <= told.nowWhole; ++x) {
            Told t = told;
            t.failed -= x;
            t.part -= told.nowWhole - x;
            t.nowWhole = 0;
            const QStringList p = Contradictions(t, m, true);
            if (p.isEmpty()) return;
            if (first.isEmpty()) first = p;
        }
        for (const QString& p : std::as_const(first))
            Problem(u"after the corrections: "_s + p);
    }

    // The kept record against what the server holds. unknown: the positions
    // the client counts as not known.
    void CheckRecord(const QString& when, const Sending& s, int unknown, int owed, bool ended) {
        int heldOut = 0;
        int heldUnheard = 0;
        int heardWrongly = 0;
        int maybeOut = 0;
        int notHeldIn = 0;
        QSet<int> notKnown;
        int totalPages = 0;
        for (int position = 1; position <= s.count; ++position) {
            const int recipient = s.first + position - 1;
            for (int page = 1; page <= s.pages; ++page) {
                ++totalPages;
                const bool recorded = s.record->contains({position, page});
                const Hold hold = HoldOf(recipient, page);
                if (recorded && s.record->value({position, page}) && hold != Hold::Held) ++heardWrongly;
                switch (hold) {
                case Hold::Held:
                    if (!recorded)
                        ++heldOut;
                    else if (!s.record->value({position, page}))
                        ++heldUnheard;
                    break;
                case Hold::Maybe:
                case Hold::Unknowable:
                    notKnown.insert(position);
                    if (!recorded) ++maybeOut;
                    break;
                case Hold::Either:
                    // Kept: counted not known; taken back: owed. Both fit.
                    if (recorded) notKnown.insert(position);
                    break;
                case Hold::No: {
                    if (!recorded) break;
                    // The client cannot know: a refusal it may take for
                    // another's, or a packet the end cut off.
                    const QList<const Received*> carriers = Carriers(recipient, page);
                    const bool cannotKnow =
                        (ended && carriers.isEmpty()) ||
                        std::any_of(carriers.cbegin(), carriers.cend(),
                                    [](const Received* r) { return r->refusalAmbiguous; });
                    if (cannotKnow)
                        notKnown.insert(position);
                    else
                        ++notHeldIn;
                    break;
                }
                }
            }
        }
        const QString at = when + u", "_s + s.name + u": "_s;
        if (heldOut > 0)
            Problem(at +
                    u"%1 pages the server holds are not recorded as handed over (the next start sends them "
                    "again)"_s.arg(heldOut));
        if (heldUnheard > 0)
            Problem(at + u"%1 pages the server holds are in the record as in doubt"_s.arg(heldUnheard));
        if (heardWrongly > 0)
            Problem(at + u"%1 pages the record heard held are not held by the server"_s.arg(heardWrongly));
        if (maybeOut > 0)
            Problem(at +
                    u"%1 pages whose result is not known are not recorded as handed over (the next start "
                    "may send them twice)"_s.arg(maybeOut));
        if (notHeldIn > 0)
            Problem(at + u"%1 pages the server does not hold stay recorded as handed over (never sent)"_s.arg(
                             notHeldIn));
        if (notKnown.size() > unknown)
            Problem(at +
                    u"%1 contacts' results are not known, counted %2"_s.arg(notKnown.size()).arg(unknown));
        if (owed != totalPages - int(s.record->size()))
            Problem(at +
                    u"%1 pages owed, %2 of %3 recorded"_s.arg(owed).arg(s.record->size()).arg(totalPages));
    }

    // The companion record of sending s.
    static SendCompanionRecord Companion(const std::shared_ptr<KeptRecord>& record) {
        if (!record) return {};
        return [record](const PacketHandOver& packet) {
            for (const auto& [position, layer] : packet.recipients) {
                Q_UNUSED(layer);
                const BatchPage page{position, packet.page};
                switch (packet.step) {
                case HandOverStep::Leaving:
                case HandOverStep::HeldAfterAll:
                    record->insert(page, false);
                    break;
                case HandOverStep::Settled:
                    // Only what was handed over can be heard held.
                    if (!record->contains(page))
                        return QSqlError(u"not handed over"_s, u"heard held, never handed over"_s,
                                         QSqlError::StatementError);
                    record->insert(page, true);
                    break;
                case HandOverStep::TakenBack:
                    record->remove(page);
                    break;
                }
            }
            return QSqlError();
        };
    }

    // Runs one sending; by hand, its box follows (boxes gets what it
    // showed); with a record, the record is checked as the sending returns.
    void Send(Sending& s, QString& sendTime, MsgBoxRecorder& boxes, Told& told) {
        clsSendInfo info;
        const bool perRecipient = m_case.packets == Packets::PerRecipient;
        for (int i = s.first; i < s.first + s.count; ++i)
            info.Regist(Message(Number(i), Text(s.pages, perRecipient ? u"a"_s + QString::number(i) : u"a"_s),
                                u"02-123-4567"_s));
        const qsizetype before = boxes.texts().size();
        m_inSending = s.first == 0 ? 1 : 2;
        const int result = SendSMS(info, u"1"_s, sendTime, u"text"_s, &s.report, Companion(s.record));
        m_inSending = 0;
        LaterIsLate();
        if (IsEnding()) return;
        WaitsRanOut();
        const QStringList during = boxes.texts().mid(before);
        if (!during.isEmpty()) Problem(u"a box during the "_s + s.name + u": "_s + during.join(u" | "_s));
        m_corrections += during;
        if (s.record) {
            const Standing m = StandingOf(s);
            if (m.settled && s.report.recipientsUnknown > 0)
                Problem(u"%1 results counted not known after the %2, yet every sending was answered"_s
                            .arg(s.report.recipientsUnknown)
                            .arg(s.name));
            if (s.report.ledger)
                CheckRecord(u"as it returns"_s, s, s.report.recipientsUnknown, s.report.ledger->OwedPages(),
                            false);
            return;
        }
        const qsizetype box = boxes.texts().size();
        ShowSendOutcome(result, s.report, u"done"_s);
        const QStringList shown = boxes.texts().mid(box);
        CheckBox(shown, s, told);
        // Corrections of an earlier sending follow its box.
        m_corrections += shown.mid(1);
    }

    // Runs one case; its problems go to m_problems.
    void Run(const Case& c, const QString& sendTime0) {
        m_case = c;
        ++m_caseNo;
        m_received.clear();
        m_receiptOrder.clear();
        m_waits.clear();
        m_pending.clear();
        m_held.clear();
        m_acceptedRows.clear();
        m_gone = false;
        m_endWritten = false;
        m_refusalWritten = false;
        m_written = 0;
        m_lateAnswers = 0;
        m_corrections.clear();
        m_firstAcceptedInSending = false;
        m_nineBeforeThird.clear();

        QList<Sending> sendings;
        sendings.append({0, c.Count(), c.Pages(), nullptr, {}, u"sending"_s});
        if (c.next) sendings.append({kNextFirst, kNextCount, 1, nullptr, {}, u"second sending"_s});
        for (Sending& s : sendings)
            if (c.record) s.record = std::make_shared<KeptRecord>();

        bool ended = false;
        {
            EndProgramRecorder ending;
            MsgBoxRecorder boxes;
            boxes.allowAny(MsgResult::OK);
            frmSocket::Load();
            InstallSendResultPushes();
            SetPushHandler(u"DSC"_s, RecvDSC);
            QTimer* tick = frmSocket::Instance()->Timer1;
            tick->setInterval(kTickMs);
            // The tick that ends a silent wait leaves the next wait its own.
            connect(tick, &QTimer::timeout, tick, [tick] {
                if (frmSocket::Instance()->TimeCount >= kReplyWaitTicks) tick->setInterval(kTickMs);
            });
            const int before = m_peer->connections();
            ConnectServer(m_peer->host(), m_peer->port());
            if (!QTest::qWaitFor([] { return IsConnected(); }, 5000) ||
                !m_peer->waitForConnections(before + 1)) {
                Problem(u"no connection"_s);
                SetPushHandler(u"DSC"_s, {});
                frmSocket::Unload();
                return;
            }

            // A packet that follows a wait in which the server wrote nothing
            // must not wait for the server's delayed acknowledgement.
            frmSocket::Instance()->wsClient->setSocketOption(QAbstractSocket::LowDelayOption, 1);

            QString sendTime = sendTime0;
            Told told;
            std::optional<int> written;
            for (Sending& s : sendings) {
                if (IsEnding() || m_gone) break;
                Send(s, sendTime, boxes, told);
                if (!written) written = m_written;
            }
            const qsizetype outcomes = boxes.texts().size();

            // The late answers, one by one, each read before the next.
            while (!m_pending.isEmpty() && !IsEnding() && !m_gone) {
                const Pending p = m_pending.takeFirst();
                Write(p);
                ++m_lateAnswers;
                if (c.ending != Ending::None && c.endAt == 0 && m_lateAnswers == 1) {
                    Pending end;
                    end.ending = true;
                    Write(end);
                }
                WaitUntilClientRead(*m_peer);
            }
            if (c.ending != Ending::None && !m_endWritten && c.endAt == 0) {
                Pending end;
                end.ending = true;
                Write(end);
            }
            if (m_endWritten && !QTest::qWaitFor([] { return IsEnding(); }, 5000))
                Problem(u"the client does not see the end of the connection"_s);
            ended = IsEnding() || m_gone;
            if (!ended) {
                m_corrections += boxes.texts().mid(outcomes);
                Check(sendings, told, m_written - written.value_or(0));
            } else {
                for (const Sending& s : std::as_const(sendings))
                    if (s.record && s.report.ledger)
                        CheckRecord(u"after the end"_s, s, s.report.ledger->UnknownRecipients(),
                                    s.report.ledger->OwedPages(), true);
            }
            SetPushHandler(u"DSC"_s, {});
            frmSocket::Unload();
        }
        // The ending is over (the recorder is gone): its closed database opens
        // again.
        if (ended) CheckAcceptedKept();
    }

    void CheckAcceptedKept() {
        if (!gDBCon().isOpen() && !OpenDatabase()) {
            Problem(u"the database does not open after the ending"_s);
            return;
        }
        int undone = 0;
        for (const auto& [sendTime, layer] : std::as_const(m_acceptedRows)) {
            QSqlQuery q(gDBCon());
            q.prepare(u"SELECT \"Return\" FROM tblSendNo WHERE User_ID = ? AND SendTime = ? AND Layer = ?"_s);
            q.addBindValue(gUserID);
            q.addBindValue(sendTime);
            q.addBindValue(layer);
            if (!q.exec() || !q.next() || q.value(0).toString() == u"2"_s) ++undone;
        }
        if (undone > 0)
            Problem(u"after the ending, %1 rows the server accepted are not recorded accepted"_s.arg(undone));
    }

    // Once every late answer came. lateAnswers: the answers written after
    // the first box (or record) told the outcome.
    void Check(const QList<Sending>& sendings, Told told, int lateAnswers) {
        const QStringList& corrections = m_corrections;
        // An acceptance of the first packet that came while the sending ran
        // lets the second leave.
        bool secondLeft = false;
        for (const Received& r : std::as_const(m_received))
            if (r.script == 2) secondLeft = true;
        if (m_firstAcceptedInSending && !secondLeft)
            Problem(u"an acceptance of packet 1 stopped the sending: packet 2 never left"_s);

        // Sendings justified by the packet's own answers.
        for (auto it = m_received.cbegin(); it != m_received.cend(); ++it) {
            const Received& r = it.value();
            // A refusal names no packet: while another packet's answer was
            // outstanding it could be that one's, and the packet goes on as
            // unanswered.
            bool othersOutstanding = false;
            for (auto other = m_received.cbegin(); other != m_received.cend(); ++other)
                if (other.key() != it.key() &&
                    (other->own.contains(Kind::None) || other->ownInWait.contains(false)))
                    othersOutstanding = true;
            const bool ambiguous = r.own.value(0) == Kind::Refusal && othersOutstanding;
            if (r.receipts >= 2 && r.ownInWait.value(0) && !IsNine(r.own.value(0)) && !ambiguous)
                Problem(
                    u"%1 left again although its first sending was answered (%2) in its wait; packets received: %3"_s
                        .arg(it.key(), KindName(r.own.value(0)), m_receiptOrder.join(u", "_s)));
            if (r.receipts >= 3 && !(m_nineBeforeThird.value(it.key())))
                Problem(u"%1 left a third time without a \"9\" to each sending"_s.arg(it.key()));
            if (r.receipts >= 4) Problem(u"%1 left %2 times"_s.arg(it.key()).arg(r.receipts));
        }

        // A refusal with no other answer in a packet's wait is that packet's,
        // at the latest when the wait runs out: the packet does not leave
        // again, and nothing more of its sending leaves.
        for (qsizetype w = 0; w < m_waits.size(); ++w) {
            const WaitSeen& seen = m_waits.at(w);
            if (!seen.refusal || seen.other || seen.cut) continue;
            for (qsizetype later = w + 1; later < m_waits.size(); ++later) {
                const WaitSeen& next = m_waits.at(later);
                if (next.packet == seen.packet)
                    Problem(u"%1 left again after a refusal alone in its wait"_s.arg(seen.packet));
                else if ((next.script == 3) == (seen.script == 3))
                    Problem(u"%1 left after a refusal alone in the wait of %2: the sending went on"_s.arg(
                        next.packet, seen.packet));
            }
        }

        // What the server holds.
        Standing all;
        int twice = 0;
        int outOfOrder = 0;
        for (const Sending& s : sendings) {
            all += StandingOf(s);
            for (int i = s.first; i < s.first + s.count; ++i) {
                const QMap<int, QSet<QString>> held = m_held.value(i);
                int prefix = 0;
                while (prefix < s.pages && !held.value(prefix + 1).isEmpty())
                    ++prefix;
                int heldPages = 0;
                for (auto p = held.cbegin(); p != held.cend(); ++p) {
                    if (!p.value().isEmpty()) ++heldPages;
                    if (p.value().size() > 1) ++twice;
                }
                if (heldPages != prefix) ++outOfOrder;
            }
        }
        if (twice > 0) Problem(u"%1 pages held under two SendTimes"_s.arg(twice));
        if (outOfOrder > 0) Problem(u"%1 numbers hold a later page without an earlier one"_s.arg(outOfOrder));

        if (m_case.record) {
            for (const Sending& s : sendings)
                if (s.report.ledger)
                    CheckRecord(u"after the late answers"_s, s, s.report.ledger->UnknownRecipients(),
                                s.report.ledger->OwedPages(), false);
            if (!corrections.isEmpty()) Problem(u"boxes with a record kept: "_s + corrections.join(u" | "_s));
            return;
        }

        // What the user was told, then the corrections.
        if (corrections.size() > lateAnswers)
            Problem(u"%1 correction boxes for %2 late answers"_s.arg(corrections.size()).arg(lateAnswers));
        for (const QString& correction : corrections)
            if (!ReadCorrection(correction, told))
                Problem(u"a box after the sending that is no correction: "_s + correction);
        CheckCorrected(told, all);
    }

    // Runs the cases (those whose name holds TESSARO_ORDERS_ONLY, when it is
    // set, to look at one closely); after each, those variantsOf makes of it
    // from what its run showed.
    void RunAll(const QList<Case>& cases, const std::function<QList<Case>(const Case&)>& variantsOf = {}) {
        m_problems.clear();
        m_failedCases.clear();
        QElapsedTimer clock;
        clock.start();
        const QString only = qEnvironmentVariable("TESSARO_ORDERS_ONLY");
        const auto picked = [&only](const Case& c) { return only.isEmpty() || c.Name().contains(only); };
        int ran = 0;
        for (const Case& c : cases) {
            // A case the variants are made of runs whatever is picked.
            if (!variantsOf && !picked(c)) continue;
            Run(c, NextSendTime());
            ++ran;
            if (!variantsOf) continue;
            for (const Case& v : variantsOf(c)) {
                if (!picked(v)) continue;
                Run(v, NextSendTime());
                ++ran;
            }
        }
        Report(ran, clock.elapsed());
    }

    // Each case's sendings start 20 seconds after the last case's.
    QString NextSendTime() {
        static int index = 0;
        const QDateTime base = QDateTime::fromString(u"2024-03-10 09:00:00"_s, u"yyyy-MM-dd HH:mm:ss"_s);
        return base.addSecs(20LL * index++).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }

    void Report(int cases, qint64 ms) {
        qInfo("%d cases in %lld ms", cases, qlonglong(ms));
        // Each problem on a line of its own; the failure names the count.
        // TESSARO_ORDERS_ALL lists every one.
        const qsizetype cap = qEnvironmentVariableIsSet("TESSARO_ORDERS_ALL") ? m_problems.size() : 30;
        for (const QString& p : m_problems.mid(0, cap))
            qWarning("%s", qPrintable(p));
        if (m_problems.size() > cap) qWarning("... and %lld more", qlonglong(m_problems.size() - cap));
        QVERIFY2(m_problems.isEmpty(),
                 qPrintable(u"%1 problems in %2 cases (listed above)"_s.arg(m_problems.size())
                                .arg(m_failedCases.size())));
    }

private slots:
    void initTestCase() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        Clock::SetNow(QDateTime::fromString(u"2024-03-10 09:00:00"_s, u"yyyy-MM-dd HH:mm:ss"_s));
        gUserID = u"tester"_s;
        gCashFlag = false;
        SetPauseBeforeSendingAgain(kPauseMs);
        m_peer = std::make_unique<ScriptedPeer>();
        m_peer->setNoDelay(true);
        m_peer->onFrame([this](const QByteArray& f) { OnPacket(f); });
    }

    void cleanupTestCase() {
        m_peer.reset();
        CloseDatabase();
        m_home.reset();
        Clock::Reset();
    }

    void everyOrderOfAnswers() { RunAll(Enumeration()); }

    void ordersOfPerRecipientAnswers() { RunAll(PerRecipientOrders()); }

    void ordersWithAKeptRecord() { RunAll(KeptRecordOrders()); }

    void ordersOfNonAcceptancesNamingSome() { RunAll(NamingSomeOrders()); }

    void twoSendingsOnOneConnection() { RunAll(TwoSendingOrders()); }

    void theConnectionEndsInEveryWait() {
        int turn = 0;
        // The end in the wait of each packet the server received, and behind
        // the first answer after the sending when one came.
        RunAll(EndingBases(), [this, &turn](const Case& base) {
            QList<Case> endings;
            for (int at = m_lateAnswers > 0 ? 0 : 1; at <= int(m_receiptOrder.size()); ++at) {
                Case c = base;
                c.ending = ++turn % 2 == 0 ? Ending::Close : Ending::Notice;
                c.endAt = at;
                endings.append(c);
            }
            return endings;
        });
    }
};

QTEST_MAIN(TestDispatchOrders)
#include "tst_dispatchorders.moc"
