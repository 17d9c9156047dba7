// The orders in which the message server's answers can reach a sending, run
// against a scripted server, with invariants stated in terms of what the
// server holds and what the user is told.
//
// Two shapes of same-text batch (MCQ, 100 numbers per packet): one page of
// two packets (150 alike one-page messages: packets of 100 and 50) and two
// pages of one packet (5 alike two-page messages: page 1, then page 2).
//
// A script gives each packet (known by its page and its first recipient, so
// that the rest of a page sent under a SendTime of its own is still the same
// packet) an answer per sending: its kind (an acceptance naming every number,
// none or some, "9", 8, another digit 3, a refusal NOS, or none) and when it
// comes: in its wait; after its first wait (written as the resend arrives, so
// it reaches the client inside the resend's wait, ahead of the resend's own
// answer); after both waits, while the next packet waits (written as the next
// packet arrives, ahead of that packet's answer); or after the sending (after
// SendSMS returned and its box was shown). An answer may be repeated once, at
// a later moment. Answers to sendings that never happen are never written.
// A third sending (after two "9"s) and any packet no script names are
// accepted in their wait.
//
// The peer is the server: it holds, per number and page, the SendTimes under
// which an acceptance (the whole packet) or a reply naming the number came.
// After each case the invariants are checked:
// - each number holds its whole message once (pages in order, no page under
//   two SendTimes), or it is in a count the user is told: the box after the
//   sending, adjusted by the correction boxes that late answers bring, counts
//   it exactly, or says the result could not be learnt (then only while an
//   answer was still outstanding, and never counting a held number as
//   failed);
// - an acceptance that came before the engine moved on never stops the
//   sending: the next packet still leaves;
// - no packet (SendTime and first running number) leaves more often than its
//   own answers justify: a second time only when no answer other than "9"
//   came in its first wait, a third time only after a "9" answered each of
//   the two sendings, never a fourth;
// - after an ending (result 8) only that nothing accepted is undone: the rows
//   of the numbers accepted before it stay accepted.
//
// The full product of kinds, moments and repeats for both packets is some
// hundred thousand cases; it is cut by equivalence to about four hundred
// (each costs up to a few waits of 60 ms and a pause of 100 ms before a
// resend after "9"):
// - The first packet's first answer is enumerated in full over kinds and
//   moments; its resend's answer over the kinds that the engine must take
//   differently (an acceptance naming none, a "9", a refusal naming no
//   page: the acceptance naming some and the digit 3 are attributed like an
//   acceptance and like a "9" that stood), with the second packet accepted
//   in its wait: the second packet's answers can only be confused with the
//   first's when the first's come late. With two pages, "while the next
//   packet waits" for the first answer is left out: page 2 does not leave
//   while page 1 is unanswered, so such an answer comes after the sending.
// - The second packet's answers (both sendings, in its wait or none) are
//   enumerated only against a first packet whose answer comes while the
//   second waits, in the shape where the second packet leaves then (one
//   page of two packets).
// - An 8 ends the program: after it nothing is sent or read, so it is paired
//   only with no answer and with an acceptance of the other sending.
// - A repeat is enumerated for one answer at a time: the only answer of a
//   packet, in its wait or to its resend, repeated at each later moment.
// All failures are collected and reported together.

#include "ScriptedPeer.h"
#include "clientread.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "platform/clock.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "server/sendresults.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "sms/modSMSSend.h"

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

// Unit price 10, first balance 99,000, second and third 0.
const QByteArray kBalance = "010000009900000000000000000000000";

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

// The server's refusal of the MCQ it was sent.
const QByteArray kRefusal = "0010NOSMCR";

SendObjectPtr Message(const QString& target, const QString& text) {
    auto m = std::make_shared<clsSendObject>();
    m->SetSendTime(u"2024-03-10 09:00:00"_s);
    m->SetSendTarget(target);
    m->SetCallBackNo(u"02-123-4567"_s);
    m->SendMessage(text);
    return m;
}

// Recipient i's number: its last four digits are i.
QString Number(int i) {
    return u"010-1000-%1"_s.arg(i, 4, 10, QLatin1Char('0'));
}

// A text alike for all of pages pages; page 1 starts with "a", a later page
// with "x".
QString Text(int pages) {
    QString t = u"a 안내드립니다."_s;
    while (t.size() < 80 * (pages - 1) + 1)
        t += u"x"_s;
    return t;
}

// How many numbers an acceptance naming some of a packet of count names.
int SomeOf(int count) {
    return std::max(1, std::min(20, count / 2));
}

enum class Kind { None, AcceptAll, Accept, AcceptSome, Nine, Eight, Three, Refusal };
enum class When { InWait, AfterWait, Next, After };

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
    case Kind::Eight:
        return u"8"_s;
    case Kind::Three:
        return u"3"_s;
    case Kind::Refusal:
        return u"NOS"_s;
    }
    return {};
}

QString WhenName(When w) {
    switch (w) {
    case When::InWait:
        return u"in-wait"_s;
    case When::AfterWait:
        return u"after-first-wait"_s;
    case When::Next:
        return u"while-next-waits"_s;
    case When::After:
        return u"after-sending"_s;
    }
    return {};
}

bool IsAcceptance(Kind k) {
    return k == Kind::AcceptAll || k == Kind::Accept || k == Kind::AcceptSome;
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
    return first.kind == Kind::None || first.when != When::InWait || first.kind == Kind::Nine;
}

enum class Shape { OnePageTwoPackets, TwoPagesOnePacket };

struct Case {
    Shape shape = Shape::OnePageTwoPackets;
    Script p1;
    Script p2;
    QString Name() const {
        return (shape == Shape::OnePageTwoPackets ? u"150x1"_s : u"5x2"_s) + u" p1: "_s + ScriptName(p1) +
               u"; p2: "_s + ScriptName(p2);
    }
};

const Script kAcceptedInWait{{Kind::AcceptAll, When::InWait, {}}, {}};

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

QList<Case> Enumeration() {
    QList<Case> cases;
    QSet<QString> names;
    auto add = [&](const Case& c) {
        if (!names.contains(c.Name())) {
            names.insert(c.Name());
            cases.append(c);
        }
    };
    const QList<Kind> kinds{Kind::Accept, Kind::AcceptSome, Kind::Nine, Kind::Three, Kind::Refusal};
    const QList<When> all{When::InWait, When::AfterWait, When::Next, When::After};
    const QList<When> ofResend{When::InWait, When::Next, When::After};
    const QList<Shape> shapes{Shape::OnePageTwoPackets, Shape::TwoPagesOnePacket};

    // The first packet in full for its first answer; the resend's answer
    // over the kinds that decide differently (an acceptance, a "9", a
    // refusal naming no page); the second packet accepted in its wait. Two
    // pages: the moment "while the next packet waits" of the first answer is
    // left out, since page 2 does not leave while page 1 is unanswered, and
    // the answer then comes after the sending.
    const QList<Kind> ofResendKinds{Kind::Accept, Kind::Nine, Kind::Refusal};
    for (const Script& p1 : Scripts(kinds, all, ofResendKinds, ofResend))
        add({Shape::OnePageTwoPackets, p1, kAcceptedInWait});
    for (const Script& p1 : Scripts(kinds, {When::InWait, When::AfterWait, When::After}, ofResendKinds,
                                    {When::InWait, When::After}))
        add({Shape::TwoPagesOnePacket, p1, kAcceptedInWait});

    // The second packet's answers while the first's come as it waits.
    QList<Script> lateFirst;
    for (Kind k : {Kind::Accept, Kind::Nine, Kind::Refusal}) {
        lateFirst.append({Answer{}, Answer{k, When::Next, {}}});
        lateFirst.append({Answer{k, When::Next, {}}, Answer{}});
    }
    const QList<Script> seconds =
        Scripts({Kind::AcceptAll, Kind::Accept, Kind::Nine, Kind::Three, Kind::Refusal}, {When::InWait},
                {Kind::AcceptAll, Kind::Refusal}, {When::InWait});
    for (const Script& p1 : lateFirst)
        for (const Script& p2 : seconds)
            add({Shape::OnePageTwoPackets, p1, p2});

    // An 8, alone or beside an acceptance of the other sending.
    for (Shape shape : shapes) {
        for (When w : all) {
            add({shape, {{Kind::Eight, w, {}}, Answer{}}, kAcceptedInWait});
            add({shape, {{Kind::Eight, w, {}}, Answer{Kind::AcceptSome, When::InWait, {}}}, kAcceptedInWait});
        }
        for (When w : ofResend) {
            add({shape, {Answer{}, Answer{Kind::Eight, w, {}}}, kAcceptedInWait});
            add({shape,
                 {{Kind::AcceptSome, When::AfterWait, {}}, Answer{Kind::Eight, w, {}}},
                 kAcceptedInWait});
        }
        add({shape, kAcceptedInWait, {{Kind::Eight, When::InWait, {}}, {}}});
    }

    // A repeat of the only answer of a packet.
    for (Shape shape : shapes)
        for (Kind k : kinds) {
            for (When r : {When::AfterWait, When::Next, When::After}) {
                const std::optional<Answer> resend =
                    k == Kind::Nine ? std::optional<Answer>(Answer{Kind::AcceptAll, When::InWait, {}})
                                    : std::nullopt;
                add({shape, {{k, When::InWait, r}, resend}, kAcceptedInWait});
                if (r != When::AfterWait)
                    add({shape, {Answer{}, Answer{k, When::InWait, r}}, kAcceptedInWait});
                // The last packet has no next one: its late answers come after the sending.
                if (r != When::Next) add({shape, kAcceptedInWait, {{k, When::InWait, r}, resend}});
            }
        }
    return cases;
}

// A packet as the server received it.
struct Received {
    QString sendTime;
    int first = 0; // running number of its first recipient
    int page = 1;
    int script = 0;        // 1 or 2: the packet of the case it plays; 0: none
    QList<int> recipients; // batch index per running number, from first on
    int receipts = 0;
    // Per sending: its own answer's kind once written, and whether it was
    // written at once (inside its wait).
    QList<Kind> own;
    QList<bool> ownInWait;
};

// An answer waiting for its moment.
struct Pending {
    QByteArray frame;
    When when = When::After;
    QString packet; // the key of the packet it answers
    int script = 0;
    Kind kind = Kind::None;
    int sending = 0; // its own sending's index (0-based), -1 for a repeat
};

QString Key(const QString& sendTime, int first) {
    return sendTime + u'#' + QString::number(first);
}

} // namespace

class TestDispatchOrders : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPeer> m_peer;

    // The running case.
    Case m_case;
    QHash<QString, Received> m_received;
    QStringList m_receiptOrder;
    QList<Pending> m_pending;
    // Per recipient, per page: the SendTimes the server holds it under.
    QHash<int, QMap<int, QSet<QString>>> m_held;
    // (SendTime, running number) the server accepted before any 8.
    QSet<QPair<QString, int>> m_acceptedRows;
    bool m_eightWritten = false;
    QStringList m_problems;

    void Write(const Pending& p) {
        if (m_eightWritten) return; // the client is gone
        Received& r = m_received[p.packet];
        if (p.sending >= 0 && p.sending < r.own.size()) r.own[p.sending] = p.kind;
        if (IsAcceptance(p.kind)) {
            for (int i = 0; i < r.recipients.size(); ++i)
                m_held[r.recipients.at(i)][r.page].insert(r.sendTime);
            // The rows an acceptance names are recorded accepted; the others
            // keep their state until a delivery result comes.
            const int named = p.kind == Kind::AcceptAll    ? int(r.recipients.size())
                              : p.kind == Kind::AcceptSome ? SomeOf(int(r.recipients.size()))
                                                           : 0;
            for (int i = 0; i < named; ++i)
                m_acceptedRows.insert({r.sendTime, r.first + i});
        }
        if (p.kind == Kind::Eight) m_eightWritten = true;
        if (IsAcceptance(p.kind) && p.script == 1 && m_inSending) m_firstAcceptedInSending = true;
        m_peer->send(p.frame);
    }

    // Writes the pending answers matching, in the order they were made.
    void Release(const std::function<bool(const Pending&)>& due) {
        QList<Pending> now;
        for (qsizetype i = 0; i < m_pending.size();) {
            if (due(m_pending.at(i)))
                now.append(m_pending.takeAt(i));
            else
                ++i;
        }
        for (const Pending& p : now)
            Write(p);
    }

    QByteArray AnswerFrame(Kind kind, const Received& r) const {
        const QByteArray t = r.sendTime.toLatin1();
        QList<int> all;
        for (int i = 0; i < r.recipients.size(); ++i)
            all.append(r.first + i);
        switch (kind) {
        case Kind::AcceptAll:
            return Mcr(t, all, '0');
        case Kind::Accept:
            return Mcr(t, {}, '0');
        case Kind::AcceptSome:
            return Mcr(t, all.mid(0, SomeOf(int(all.size()))), '0');
        case Kind::Nine:
            return Mcr(t, {}, '9');
        case Kind::Eight:
            return Mcr(t, {}, '8');
        case Kind::Three:
            return Mcr(t, {}, '3');
        case Kind::Refusal:
            return kRefusal;
        case Kind::None:
            break;
        }
        return {};
    }

    void OnPacket(const QByteArray& f) {
        if (f.mid(4, 3) != "MCQ") return;
        const QString sendTime = QString::fromLatin1(f.mid(15, 19));
        const int first = f.mid(160, 7).toInt();
        const int count = f.mid(167, 3).toInt();
        const QString key = Key(sendTime, first);
        Received& r = m_received[key];
        if (r.receipts == 0) {
            r.sendTime = sendTime;
            r.first = first;
            r.page = f.at(68) == 'a' ? 1 : 2;
            for (int i = 0; i < count; ++i)
                r.recipients.append(f.mid(170 + 14 * i, 14).trimmed().right(4).toInt());
            const int lead = r.recipients.value(0, -1);
            if (m_case.shape == Shape::OnePageTwoPackets)
                r.script = lead == 0 ? 1 : lead == 100 ? 2 : 0;
            else
                r.script = lead == 0 ? r.page : 0;
        }
        const int sending = r.receipts++;
        if (sending == 2)
            m_nineBeforeThird[key] = r.own.value(0) == Kind::Nine && r.own.value(1) == Kind::Nine;
        r.own.append(Kind::None);
        r.ownInWait.append(false);
        m_receiptOrder.append(key);
        const int script = r.script;

        // Late answers due now: those of this packet's earlier sending, then
        // those of an earlier packet.
        Release([&](const Pending& p) { return p.when == When::AfterWait && p.packet == key; });
        Release([&](const Pending& p) { return p.when == When::Next && p.script != script; });

        std::optional<Answer> answer;
        if (script != 0 && sending < 2) {
            const Script& s = script == 1 ? m_case.p1 : m_case.p2;
            answer = sending == 0 ? std::optional<Answer>(s.first) : s.second;
            if (!answer) answer = Answer{}; // a resend the model does not make: left unanswered
        } else {
            answer = Answer{Kind::AcceptAll, When::InWait, {}};
        }
        if (answer->kind == Kind::None) return;
        const Received& now = m_received[key];
        const QByteArray frame = AnswerFrame(answer->kind, now);
        const Pending own{frame, answer->when, key, script, answer->kind, sending};
        if (answer->repeat) m_pending.append({frame, *answer->repeat, key, script, answer->kind, -1});
        if (answer->when == When::InWait) {
            m_received[key].ownInWait[sending] = true;
            Write(own);
        } else {
            m_pending.prepend(own); // ahead of its own repeat
        }
    }

    void Problem(const QString& what) { m_problems.append(m_case.Name() + u": "_s + what); }

    // Runs one case; its problems go to m_problems.
    void Run(const Case& c, const QString& sendTime0) {
        m_case = c;
        m_received.clear();
        m_receiptOrder.clear();
        m_pending.clear();
        m_held.clear();
        m_acceptedRows.clear();
        m_eightWritten = false;
        m_firstAcceptedInSending = false;
        m_nineBeforeThird.clear();

        bool ended = false;
        {
            EndProgramRecorder ending;
            MsgBoxRecorder boxes;
            boxes.allowAny(MsgResult::OK);
            frmSocket::Load();
            InstallSendResultPushes();
            frmSocket::Instance()->Timer1->setInterval(kTickMs);
            const int before = m_peer->connections();
            ConnectServer(m_peer->host(), m_peer->port());
            if (!QTest::qWaitFor([] { return IsConnected(); }, 5000) ||
                !m_peer->waitForConnections(before + 1)) {
                Problem(u"no connection"_s);
                frmSocket::Unload();
                return;
            }

            const int count = c.shape == Shape::OnePageTwoPackets ? 150 : 5;
            const int pages = c.shape == Shape::OnePageTwoPackets ? 1 : 2;
            clsSendInfo info;
            for (int i = 0; i < count; ++i)
                info.Regist(Message(Number(i), Text(pages)));
            QString sendTime = sendTime0;
            SendReport report;
            m_inSending = true;
            const int result = SendSMS(info, u"1"_s, sendTime, u"text"_s, &report);
            m_inSending = false;
            const bool endedInSending = IsEnding();
            QStringList during = boxes.texts();
            ShowSendOutcome(result, report, u"done"_s);
            const QStringList shown = boxes.texts().mid(during.size());

            // What was still to come when the user was told.
            bool outstanding = !m_pending.isEmpty();
            for (const Received& r : std::as_const(m_received))
                for (Kind k : r.own)
                    if (k == Kind::None) outstanding = true;

            // The late answers, one by one, each read before the next.
            int lateAnswers = 0;
            while (!m_pending.isEmpty() && !IsEnding()) {
                const Pending p = m_pending.takeFirst();
                Write(p);
                ++lateAnswers;
                WaitUntilClientRead(*m_peer);
            }
            const QStringList corrections = boxes.texts().mid(during.size() + shown.size());
            ended = IsEnding() || endedInSending || m_eightWritten;
            Check(pages, count, ended, during, shown, corrections, outstanding, lateAnswers);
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
            q.prepare(u"SELECT \"Return\" FROM tblSendNo WHERE SendTime = ? AND Layer = ?"_s);
            q.addBindValue(sendTime);
            q.addBindValue(layer);
            if (!q.exec() || !q.next() || q.value(0).toString() == u"2"_s) ++undone;
        }
        if (undone > 0)
            Problem(u"after the ending, %1 rows the server accepted are not recorded accepted"_s.arg(undone));
    }

    void Check(int pages, int count, bool ended, const QStringList& during, const QStringList& shown,
               const QStringList& corrections, bool outstanding, int lateAnswers) {
        if (ended) return; // only the accepted rows are checked then
        if (!during.isEmpty()) Problem(u"a box during the sending: "_s + during.join(u" | "_s));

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
            if (r.receipts >= 2 && r.ownInWait.value(0) && r.own.value(0) != Kind::Nine && !ambiguous)
                Problem(
                    u"%1 left again although its first sending was answered (%2) in its wait; packets received: %3"_s
                        .arg(it.key(), KindName(r.own.value(0)), m_receiptOrder.join(u", "_s)));
            if (r.receipts >= 3 && !(m_nineBeforeThird.value(it.key())))
                Problem(u"%1 left a third time without a \"9\" to each sending"_s.arg(it.key()));
            if (r.receipts >= 4) Problem(u"%1 left %2 times"_s.arg(it.key()).arg(r.receipts));
        }

        // What the server holds.
        int none = 0;
        int inPart = 0;
        int twice = 0;
        int outOfOrder = 0;
        for (int i = 0; i < count; ++i) {
            const QMap<int, QSet<QString>> held = m_held.value(i);
            int prefix = 0;
            while (prefix < pages && !held.value(prefix + 1).isEmpty())
                ++prefix;
            int heldPages = 0;
            for (auto p = held.cbegin(); p != held.cend(); ++p) {
                if (!p.value().isEmpty()) ++heldPages;
                if (p.value().size() > 1) ++twice;
            }
            if (heldPages != prefix) ++outOfOrder;
            if (heldPages == 0)
                ++none;
            else if (prefix < pages)
                ++inPart;
        }
        if (twice > 0) Problem(u"%1 pages held under two SendTimes"_s.arg(twice));
        if (outOfOrder > 0) Problem(u"%1 numbers hold a later page without an earlier one"_s.arg(outOfOrder));

        // What the user was told.
        if (shown.size() != 1) {
            Problem(u"%1 boxes after the sending: %2"_s.arg(shown.size()).arg(shown.join(u" | "_s)));
            return;
        }
        static const QRegularExpression failedLine(u"(\\d+)명에게 메시지가 전송되지 못했습니다\\."_s);
        static const QRegularExpression partLine(u"(\\d+)명에게는 메시지의 앞부분만 전송되었습니다\\."_s);
        static const QRegularExpression nowSent(
            u"^앞서 전송에 실패했다고 안내한 (\\d+)명에게 메시지가 전송되었습니다\\."_s);
        static const QRegularExpression nowFailed(
            u"^앞서 전송되었다고 안내한 (\\d+)명에게 메시지가 전송되지 못했습니다\\."_s);
        static const QRegularExpression nowPart(
            u"^앞서 전송에 실패했다고 안내한 (\\d+)명에게는 메시지의 앞부분이 전송되었습니다\\."_s);
        static const QRegularExpression partFailed(
            u"^앞서 앞부분만 전송되었다고 안내한 (\\d+)명에게 메시지가 전송되지 못했습니다\\."_s);
        const QString box = shown.first();
        int toldFailed = 0;
        int toldPart = 0;
        for (const QString& line : box.split(u'\r')) {
            if (const auto m = failedLine.match(line); m.hasMatch()) toldFailed += m.captured(1).toInt();
            if (const auto m = partLine.match(line); m.hasMatch()) toldPart += m.captured(1).toInt();
        }
        const bool unknown =
            box.contains(u"전송내역 조회에서 결과를 확인하신 후 다시 전송하시기 바랍니다."_s);
        if (unknown && !outstanding)
            Problem(u"the box says the result could not be learnt, yet every sending was answered"_s);
        if (corrections.size() > lateAnswers)
            Problem(u"%1 correction boxes for %2 late answers"_s.arg(corrections.size()).arg(lateAnswers));
        for (const QString& correction : corrections) {
            bool known = false;
            for (const QString& line : correction.split(u'\r')) {
                if (const auto m = nowSent.match(line); m.hasMatch()) {
                    toldFailed -= m.captured(1).toInt();
                    known = true;
                }
                if (const auto m = nowFailed.match(line); m.hasMatch()) {
                    toldFailed += m.captured(1).toInt();
                    known = true;
                }
                if (const auto m = nowPart.match(line); m.hasMatch()) {
                    toldFailed -= m.captured(1).toInt();
                    toldPart += m.captured(1).toInt();
                    known = true;
                }
                if (const auto m = partFailed.match(line); m.hasMatch()) {
                    toldPart -= m.captured(1).toInt();
                    toldFailed += m.captured(1).toInt();
                    known = true;
                }
            }
            if (!known || !correction.endsWith(u"전송내역 조회에서 결과를 확인하시기 바랍니다."_s))
                Problem(u"a box after the sending that is no correction: "_s + correction);
        }
        const QString told =
            u"told %1 failed, %2 in part%3; the server holds nothing of %4, part of %5"_s.arg(toldFailed)
                .arg(toldPart)
                .arg(unknown ? u", result unknown"_s : QString())
                .arg(none)
                .arg(inPart);
        if (toldFailed > none || toldFailed + toldPart > none + inPart)
            Problem(u"numbers the server holds told not sent ("_s + told + u')');
        else if (!unknown && (toldFailed != none || toldPart != inPart))
            Problem(u"numbers not held whole and not told ("_s + told + u')');
    }

    // Set while the case runs: whether an acceptance of packet 1 was written
    // before SendSMS returned; per packet, whether a "9" answered each of its
    // first two sendings before the third.
    bool m_inSending = false;
    bool m_firstAcceptedInSending = false;
    QHash<QString, bool> m_nineBeforeThird;

private slots:
    void initTestCase() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        Clock::SetNow(QDateTime::fromString(u"2024-03-10 09:00:00"_s, u"yyyy-MM-dd HH:mm:ss"_s));
        gUserID = u"tester"_s;
        gCashFlag = false;
        m_peer = std::make_unique<ScriptedPeer>();
        m_peer->onFrame([this](const QByteArray& f) { OnPacket(f); });
    }

    void cleanupTestCase() {
        m_peer.reset();
        CloseDatabase();
        m_home.reset();
        Clock::Reset();
    }

    void everyOrderOfAnswers() {
        const QList<Case> cases = Enumeration();
        QElapsedTimer clock;
        clock.start();
        const QDateTime base = QDateTime::fromString(u"2024-03-10 09:00:00"_s, u"yyyy-MM-dd HH:mm:ss"_s);
        int index = 0;
        // A part of the name picks the cases to run, to look at one closely.
        const QString only = qEnvironmentVariable("TESSARO_ORDERS_ONLY");
        for (const Case& c : cases) {
            if (!only.isEmpty() && !c.Name().contains(only)) continue;
            const QString sendTime = base.addSecs(20LL * index++).toString(u"yyyy-MM-dd HH:mm:ss"_s);
            Run(c, sendTime);
        }
        qInfo("%lld cases in %lld ms", qlonglong(cases.size()), qlonglong(clock.elapsed()));
        // Each problem on a line of its own; the failure names the count.
        // TESSARO_ORDERS_ALL lists every one.
        const qsizetype cap = qEnvironmentVariableIsSet("TESSARO_ORDERS_ALL") ? m_problems.size() : 30;
        for (const QString& p : m_problems.mid(0, cap))
            qWarning("%s", qPrintable(p));
        if (m_problems.size() > cap) qWarning("... and %lld more", qlonglong(m_problems.size() - cap));
        QVERIFY2(m_problems.isEmpty(), qPrintable(u"%1 problems (listed above)"_s.arg(m_problems.size())));
    }
};

QTEST_MAIN(TestDispatchOrders)
#include "tst_dispatchorders.moc"
