// The resume rule of the automatic sending, tried over many histories of one
// greeting date: a fixed list of seeds drives a scripted message server that
// accepts, asks for a packet once more ("9", naming some numbers or none,
// once or twice), pushes a disconnect notice, closes, stays silent, or
// answers late (past both waits: an acceptance, a "9" or an 8, while a later
// packet waits or once the sending is over and the program runs on); the
// user quits between packets; between starts the rule's message is changed
// and contacts are added, deleted and given new numbers. Clean starts follow
// (or, for some seeds, a start on the next day). Whatever happened, each
// number holds at most one message, its pages in order and each once, no
// page that does not continue the message it began, and every contact left
// without its whole message is in the counts the user was told: as cut off,
// or as one whose start's result was not received and whose rest was held
// back (no later page goes while an earlier one is not known held; such a
// contact may still get the rest at a later start once an answer shows the
// start held, so that count bounds them from above).
//
// The server is the judge of what was delivered: it keeps every page it
// holds, keyed by the page's SendTime, running number and number (a packet
// sent once more is the same packet). A page is held when a reply named it
// (whatever its result digit), and also when the server read its packet and
// answered nothing (a close, a disconnect notice, silence): the client cannot
// know, so such a page counts as handed over. A late answer of a packet read
// twice: an acceptance speaks for the whole packet (the server holds all of
// it); any other answers one of the two sendings, and the other, whose answer
// was lost, is the one the server holds the packet by (the client cannot
// know which, so it counts the packet as held). A packet the server never
// read (sent after it closed) is not held. Replies are written here by hand from the message catalogue.

#include "ScriptedPeer.h"
#include "autosendfixture.h"
#include "clientread.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"
#include "uiactions.h"

#include "autosend/SendRule.h"
#include "autosend/autosendrun.h"
#include "autosend/frmSendSet.h"
#include "platform/clock.h"
#include "platform/cp949.h"
#include "platform/flexgrid.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "server/loginreply.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/progress.h"
#include "shell/startupwork.h"
#include "sms/messagepages.h"

#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Unit price 10, balances 99,000, 0, 0.
const QByteArray kBalance = "010000009900000000000000000000000";
const QByteArray kDisconnect = "0015DSCxxxxxxxx";
const QString kRuleName = u"생일축하"_s;
const QString kSendDate = u"2007-03-10"_s;

QByteArray Frame(const QByteArray& body) {
    return QByteArray::number(body.size() + 4).rightJustified(4, '0') + body;
}

QByteArray Digits(qint64 value, int width) {
    return QByteArray::number(value).rightJustified(width, '0');
}

// 1-based position and width of a field, as the catalogue writes them.
QByteArray Field(const QByteArray& frame, int position, int width) {
    return frame.mid(position - 1, width);
}

QString Text(const QByteArray& bytes) {
    return cp949::Decode(bytes).trimmed();
}

// One recipient's page in a sending frame.
struct Carried {
    int running = 0;
    QString number;
    QString text;
};

// A sending frame (SCQ or MCQ) as the server reads it.
struct Packet {
    QByteArray code;
    QByteArray sendTime;
    int firstRunning = 0;
    QList<Carried> recipients;

    QString Key() const { return QString::fromLatin1(sendTime) + u'#' + QString::number(firstRunning); }
};

Packet ReadPacket(const QByteArray& f) {
    Packet p;
    p.code = Field(f, 5, 3);
    p.sendTime = Field(f, 16, 19);
    if (p.code == "SCQ") {
        for (int i = 0; i < Field(f, 75, 3).toInt(); ++i) {
            const int at = 78 + 115 * i;
            p.recipients.append({Field(f, at, 7).toInt(), QString::fromLatin1(Field(f, at + 7, 14).trimmed()),
                                 Text(Field(f, at + 35, 80))});
        }
    } else {
        const QString text = Text(Field(f, 69, 80));
        const int first = Field(f, 161, 7).toInt();
        for (int i = 0; i < Field(f, 168, 3).toInt(); ++i)
            p.recipients.append({first + i, QString::fromLatin1(Field(f, 171 + 14 * i, 14).trimmed()), text});
    }
    p.firstRunning = p.recipients.isEmpty() ? 0 : p.recipients.first().running;
    return p;
}

// The reply accepting every recipient of the packet.
QByteArray Acceptance(const Packet& p) {
    if (p.code == "SCQ") {
        QByteArray body = "SCR" + QByteArray("xxxxxxxx") + p.sendTime + "0" + Digits(p.recipients.size(), 3);
        for (const Carried& c : p.recipients)
            body += Digits(c.running, 7) + "00";
        return Frame(body + kBalance);
    }
    QByteArray body = "MCR" + QByteArray("xxxxxxxx") + p.sendTime + Digits(p.recipients.size(), 3);
    for (const Carried& c : p.recipients)
        body += Digits(c.running, 7);
    return Frame(body + '0' + kBalance);
}

// An MCR with a result digit that is no acceptance naming running numbers.
QByteArray NotAccepted(const Packet& p, const QList<int>& named, char digit) {
    QByteArray body = "MCR" + QByteArray("xxxxxxxx") + p.sendTime + Digits(named.size(), 3);
    for (const int k : named)
        body += Digits(k, 7);
    return Frame(body + digit);
}

// Result 9: "send the packet once more".
QByteArray SendAgain(const Packet& p, const QList<int>& named) {
    return NotAccepted(p, named, '9');
}

// The refusal of the packet.
QByteArray Refusal(const Packet& p) {
    return p.code == "SCQ" ? QByteArray("0010NOSSCR") : QByteArray("0010NOSMCR");
}

// How the server answers a packet, decided when it first reads it.
enum class Answer {
    Accept,
    AcceptWithDisconnect, // the acceptance and a disconnect notice in one read
    AcceptThenClose,      // the acceptance, then the server closes
    CloseInstead,         // read, then the server closes without answering
    DisconnectInstead,    // read, then a disconnect notice in place of the answer
    Silent,               // read, never answered (neither the packet nor its resend)
    NineThenAccept,       // "9" naming some, then the resend accepted
    NineTwice,            // "9" naming some, then "9" again naming some
    NineWithDisconnect,   // "9" naming some and a disconnect notice in one read
    NineThenClose,        // "9" naming some, the server closing right behind it
    NineThenCloseInstead, // "9" naming some, then the resend read and answered by a close
    Refuse,               // a refusal (NOS): the server holds none of it
    Mismatch,             // result 8 naming some: the client ends
    NineThenRefuse,       // "9" naming some, then the resend refused (NOS)
    SilentThenLate,       // neither sending answered in time; a late acceptance, "9" or 8 naming some
    NoneThenNineThenLate, // the first sending unanswered, the resend's "9" naming some, the first's
                          // acceptance late
    AcceptedThenLateNine, // the first sending unanswered, the resend accepted, the first's "9" late
};

QString Describe(Answer a) {
    switch (a) {
    case Answer::Accept:
        return u"accepted"_s;
    case Answer::AcceptWithDisconnect:
        return u"accepted + DSC in one read"_s;
    case Answer::AcceptThenClose:
        return u"accepted, then closed"_s;
    case Answer::CloseInstead:
        return u"closed instead of an answer"_s;
    case Answer::DisconnectInstead:
        return u"DSC instead of an answer"_s;
    case Answer::Silent:
        return u"never answered"_s;
    case Answer::NineThenAccept:
        return u"9, resend accepted"_s;
    case Answer::NineTwice:
        return u"9, resend 9 again"_s;
    case Answer::NineWithDisconnect:
        return u"9 + DSC in one read"_s;
    case Answer::NineThenClose:
        return u"9, then closed"_s;
    case Answer::NineThenCloseInstead:
        return u"9, resend answered by a close"_s;
    case Answer::Refuse:
        return u"refused (NOS)"_s;
    case Answer::Mismatch:
        return u"8 (mismatch)"_s;
    case Answer::NineThenRefuse:
        return u"9, resend refused (NOS)"_s;
    case Answer::SilentThenLate:
        return u"unanswered, then a late answer"_s;
    case Answer::NoneThenNineThenLate:
        return u"unanswered, resend 9, the first's acceptance late"_s;
    case Answer::AcceptedThenLateNine:
        return u"unanswered, resend accepted, the first's 9 late"_s;
    }
    return {};
}

// The scripted message server of one seed: answers each sending frame as
// the seed decides and keeps the pages it holds per number.
class Server {
public:
    // lateAnswers: the server also answers late (SilentThenLate and the
    // answers after it), drawn with answers of their own; without, the draws
    // of every seed are as they always were.
    Server(ScriptedPeer& peer, std::mt19937& rng, QStringList& trace, bool lateAnswers)
        : m_peer(peer), m_rng(rng), m_trace(trace), m_lateAnswers(lateAnswers) {}

    // A new start, on a new connection: eventful (answers drawn from the
    // seed) or clean (every packet accepted).
    void BeginStart(bool eventful) {
        m_eventful = eventful;
        m_plans.clear();
        m_late.clear();
        m_ended = false;
        m_frames = 0;
    }
    int FramesThisStart() const { return m_frames; }

    // Sends the late answers still waiting (the sending is over, the program
    // runs on); false when there were none. What they say the server holds
    // counts from now on.
    bool SendLate() {
        if (m_late.isEmpty()) return false;
        while (!m_late.isEmpty())
            SendOneLate();
        return true;
    }
    // The late answers still waiting never reach the client (its program
    // ended, or the connection did): the server holds their packets as read.
    void DropLate() { m_late.clear(); }
    // The server ended this start's connection (a close or a disconnect
    // notice).
    bool EndedConnection() const { return m_ended; }

    // Per number, the pages held, keyed by SendTime and running number.
    const std::map<QString, std::map<std::pair<QString, int>, QString>>& HeldPages() const { return m_held; }

    void OnFrame(const QByteArray& f) {
        const QByteArray code = Field(f, 5, 3);
        if (code != "SCQ" && code != "MCQ") return;
        ++m_frames;
        const Packet p = ReadPacket(f);
        if (m_ended) {
            // Came in the same piece as the frame the end answered: read,
            // so held, and never answered.
            HoldAll(p);
            m_trace << u"    %1 %2 #%3 (%4 numbers) read after the end: held"_s
                           .arg(QString::fromLatin1(p.code), QString::fromLatin1(p.sendTime))
                           .arg(p.firstRunning)
                           .arg(p.recipients.size());
            return;
        }
        auto plan = m_plans.find(p.Key());
        if (plan == m_plans.end()) {
            // A late answer due with the next packet read comes first.
            while (!m_late.isEmpty() && m_late.first().withNext && !m_ended)
                SendOneLate();
            if (m_ended) {
                HoldAll(p);
                return;
            }
            plan = m_plans.insert(p.Key(), Draw(p));
            m_trace << u"    %1 %2 #%3 (%4 numbers, \"%5\"): %6"_s
                               .arg(QString::fromLatin1(p.code), QString::fromLatin1(p.sendTime))
                               .arg(p.firstRunning)
                               .arg(p.recipients.size())
                               .arg(p.recipients.first().text.left(12), Describe(plan->answer)) +
                           (plan->first.isEmpty() && IsNine(plan->answer) ? u", naming none"_s
                            : IsNine(plan->answer) ? u", naming %1"_s.arg(plan->first.size())
                                                   : QString());
        }
        ++plan->seen;
        Reply(p, *plan);
    }

private:
    struct Plan {
        Answer answer = Answer::Accept;
        QList<int> first;     // running numbers the first "9" names
        QList<int> second;    // those the second "9" names
        char late = '0';      // the late answer's result digit
        QList<int> lateNamed; // the numbers a late "9" or 8 names
        bool withNext =
            false; // the late answer comes with the next packet read, else once the sending is over
        int seen = 0;
    };

    // A late answer waiting to be sent, and what the server holds once it
    // reached the client.
    struct Late {
        QByteArray reply;
        bool withNext = false;
        bool ends = false; // an 8: the client ends on it
        std::function<void()> held;
    };

    void SendOneLate() {
        const Late late = m_late.takeFirst();
        m_peer.send(late.reply);
        late.held();
        if (late.ends) m_ended = true;
    }

    // Only the named numbers of the packet are held.
    void HoldOnly(const Packet& p, const QList<int>& named) {
        for (const Carried& c : p.recipients)
            if (!named.contains(c.running))
                m_held[c.number].erase({QString::fromLatin1(p.sendTime), c.running});
        Hold(p, named);
    }

    static bool IsNine(Answer a) {
        return a == Answer::NineThenAccept || a == Answer::NineTwice || a == Answer::NineWithDisconnect ||
               a == Answer::NineThenClose || a == Answer::NineThenCloseInstead || a == Answer::NineThenRefuse;
    }

    QList<int> Subset(const Packet& p) {
        // None, a few or most of the packet's numbers.
        const int share = std::uniform_int_distribution<int>(0, 2)(m_rng);
        QList<int> named;
        if (share == 0) return named;
        std::bernoulli_distribution pick(share == 1 ? 0.25 : 0.75);
        for (const Carried& c : p.recipients)
            if (pick(m_rng)) named.append(c.running);
        return named;
    }

    Plan Draw(const Packet& p) {
        Plan plan;
        if (!m_eventful) return plan;
        // Weights per answer, in the order of the enum; an SCR has no "9".
        const bool mcq = p.code == "MCQ";
        std::vector<int> weights = mcq ? std::vector<int>{24, 4, 4, 4, 4, 2, 12, 16, 10, 10, 10, 8, 6, 8}
                                       : std::vector<int>{56, 10, 10, 10, 10, 2, 0, 0, 0, 0, 0, 10};
        if (m_lateAnswers) {
            weights.resize(std::size_t(Answer::AcceptedThenLateNine) + 1, 0);
            weights[std::size_t(Answer::SilentThenLate)] = mcq ? 30 : 20;
            if (mcq) {
                weights[std::size_t(Answer::NoneThenNineThenLate)] = 15;
                weights[std::size_t(Answer::AcceptedThenLateNine)] = 15;
            }
        }
        plan.answer =
            static_cast<Answer>(std::discrete_distribution<int>(weights.begin(), weights.end())(m_rng));
        if (IsNine(plan.answer) || plan.answer == Answer::Mismatch ||
            plan.answer == Answer::NoneThenNineThenLate)
            plan.first = Subset(p);
        if (plan.answer == Answer::NineTwice) plan.second = Subset(p);
        if (plan.answer == Answer::SilentThenLate && mcq) {
            plan.late = "098"[std::discrete_distribution<int>({2, 2, 1})(m_rng)];
            if (plan.late != '0') plan.lateNamed = Subset(p);
        }
        if (m_lateAnswers) plan.withNext = Chance(0.5);
        return plan;
    }

    void Hold(const Packet& p, const QList<int>& runnings) {
        for (const Carried& c : p.recipients)
            if (runnings.contains(c.running))
                m_held[c.number][{QString::fromLatin1(p.sendTime), c.running}] = c.text;
    }
    void HoldAll(const Packet& p) {
        for (const Carried& c : p.recipients)
            m_held[c.number][{QString::fromLatin1(p.sendTime), c.running}] = c.text;
    }

    void Close() {
        m_ended = true;
        m_peer.closeConnection();
    }
    void Disconnect(const QByteArray& before) {
        m_ended = true;
        m_peer.send(before + kDisconnect);
    }

    bool Chance(double probability) { return std::bernoulli_distribution(probability)(m_rng); }

    // Once the packet's resend is read: its late answer is due.
    void AnswerLate(const Packet& p, const Plan& plan) {
        Late late;
        late.withNext = plan.withNext;
        switch (plan.answer) {
        case Answer::SilentThenLate:
            if (plan.late == '0') {
                late.reply = Acceptance(p);
                late.held = [] {};
            } else {
                late.reply = NotAccepted(p, plan.lateNamed, plan.late);
                late.ends = plan.late == '8';
                // It answers one sending; the server holds the other.
                late.held = [this, p] { HoldAll(p); };
            }
            break;
        case Answer::NoneThenNineThenLate:
            late.reply = Acceptance(p);
            late.held = [this, p] { HoldAll(p); };
            break;
        case Answer::AcceptedThenLateNine:
            late.reply = SendAgain(p, {});
            late.held = [] {};
            break;
        default:
            return;
        }
        m_trace << u"      late answer %1 due %2"_s.arg(
            QString::fromLatin1(late.reply.mid(4, 3)) +
                (plan.answer == Answer::SilentThenLate && plan.late != '0'
                     ? u" %1 naming %2"_s.arg(plan.late).arg(plan.lateNamed.size())
                     : QString()),
            late.withNext ? u"with the next packet"_s : u"after the sending"_s);
        m_late.append(late);
    }

    void Reply(const Packet& p, const Plan& plan) {
        if (plan.seen > 1) {
            switch (plan.answer) {
            case Answer::SilentThenLate:
                // Read once more: the late answer speaks for both sendings.
                if (plan.seen == 2) AnswerLate(p, plan);
                return;
            case Answer::NoneThenNineThenLate:
                if (plan.seen == 2) {
                    // The "9" speaks for the packet until the late answer.
                    HoldOnly(p, plan.first);
                    m_trace << u"      resend: 9 naming %1"_s.arg(plan.first.size());
                    m_peer.send(SendAgain(p, plan.first));
                    AnswerLate(p, plan);
                }
                return;
            case Answer::AcceptedThenLateNine:
                if (plan.seen == 2) {
                    HoldAll(p);
                    m_peer.send(Acceptance(p));
                    AnswerLate(p, plan);
                }
                return;
            case Answer::NineThenAccept:
                if (plan.seen == 2) {
                    HoldAll(p);
                    m_peer.send(Acceptance(p));
                    return;
                }
                break;
            case Answer::NineTwice:
                if (plan.seen == 2) {
                    Hold(p, plan.second);
                    m_trace << u"      resend: 9 naming %1"_s.arg(plan.second.size());
                    m_peer.send(SendAgain(p, plan.second));
                    return;
                }
                break;
            case Answer::NineThenCloseInstead:
                if (plan.seen == 2) {
                    HoldAll(p);
                    Close();
                    return;
                }
                break;
            case Answer::NineThenRefuse:
                if (plan.seen == 2) {
                    m_trace << u"      resend: refused"_s;
                    m_peer.send(Refusal(p));
                    return;
                }
                break;
            default:
                break;
            }
            // Any other resend (after a wait that ran out) is read and left
            // unanswered.
            HoldAll(p);
            if (plan.answer != Answer::Silent)
                m_trace << u"      read once more (%1), not answered"_s.arg(plan.seen);
            return;
        }
        switch (plan.answer) {
        case Answer::Accept:
            HoldAll(p);
            m_peer.send(Acceptance(p));
            return;
        case Answer::AcceptWithDisconnect:
            HoldAll(p);
            Disconnect(Acceptance(p));
            return;
        case Answer::AcceptThenClose:
            HoldAll(p);
            m_peer.send(Acceptance(p));
            Close();
            return;
        case Answer::CloseInstead:
            HoldAll(p);
            Close();
            return;
        case Answer::DisconnectInstead:
            HoldAll(p);
            Disconnect({});
            return;
        case Answer::Silent:
        case Answer::SilentThenLate:
        case Answer::NoneThenNineThenLate:
        case Answer::AcceptedThenLateNine:
            // Read and not answered in time: held, as far as anyone can
            // know yet.
            HoldAll(p);
            return;
        case Answer::NineThenAccept:
        case Answer::NineTwice:
        case Answer::NineThenCloseInstead:
        case Answer::NineThenRefuse:
            Hold(p, plan.first);
            m_peer.send(SendAgain(p, plan.first));
            return;
        case Answer::Refuse:
            m_peer.send(Refusal(p));
            return;
        case Answer::Mismatch:
            // The client ends on it: the server reads nothing more.
            Hold(p, plan.first);
            m_ended = true;
            m_peer.send(NotAccepted(p, plan.first, '8'));
            return;
        case Answer::NineWithDisconnect:
            Hold(p, plan.first);
            Disconnect(SendAgain(p, plan.first));
            return;
        case Answer::NineThenClose:
            // The close is written right behind the 9: it reaches the client
            // before the packet could be sent again.
            Hold(p, plan.first);
            m_peer.send(SendAgain(p, plan.first));
            Close();
            return;
        }
    }

    ScriptedPeer& m_peer;
    std::mt19937& m_rng;
    QStringList& m_trace;
    const bool m_lateAnswers;
    bool m_eventful = false;
    bool m_ended = false;
    int m_frames = 0;
    QMap<QString, Plan> m_plans;
    QList<Late> m_late;
    std::map<QString, std::map<std::pair<QString, int>, QString>> m_held;
};

// The rule's message number variant: pages (1-3) of 80 bytes, merged ([성명]:
// one text per contact, sent per recipient) or alike for every contact (sent
// as same-text packets). Each variant differs from every other on every
// page, and the pages are cut inside a run of ASCII letters, so the page
// texts run together make the message exactly.
QString RuleText(int variant, int pages, bool merged) {
    const QString number = QString::number(variant);
    const QString head = (merged ? u"[성명]님께"_s : u"고객님께"_s) + number + u"번째안내"_s;
    // Bytes of the head as sent: a name is 7 bytes ("고객" and three digits).
    const int headBytes = (merged ? 11 : 8) + int(number.size()) + 8;
    QString fill;
    for (int i = 0; i < (pages - 1) * 80 + 50 - headBytes; ++i)
        fill += QChar(u'a' + (7 * variant + i) % 26);
    return head + fill;
}

// A contact of the folder 생일축하, born on 03-10.
struct Contact {
    int id = 0;
    QString name;
    QStringList numbers; // every number it had, the present one last
    bool present = true;
};

QString Dashed(const QString& number) {
    return number.left(3) + u'-' + number.mid(3, 4) + u'-' + number.mid(7);
}

// The count of a box telling that contacts did not get their message.
int ToldCount(const QString& box) {
    static const QRegularExpression cut(u"발송이 중단되어 (\\d+)명에게"_s);
    int told = 0;
    auto it = cut.globalMatch(box);
    while (it.hasNext())
        told += it.next().captured(1).toInt();
    return told;
}

// The contacts a box tells of whose rest was not sent because a page before
// it was not known held: their start's result was not received, or their
// start went and the part after it was not known.
int HeldBackCount(const QString& box) {
    static const QRegularExpression heldBack(
        u"(\\d+)명은 메시지 앞부분[^\\r]*받지 못했고, 나머지는 전송되지 않았습니다"_s);
    int told = 0;
    auto it = heldBack.globalMatch(box);
    while (it.hasNext())
        told += it.next().captured(1).toInt();
    return told;
}

} // namespace

class TestAutoSendProp : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPeer> m_peer;

    // One seed's history.
    std::mt19937 m_rng;
    QStringList m_trace;
    std::unique_ptr<Server> m_server;
    std::map<int, Contact> m_contacts;
    int m_nextContact = 1;
    int m_nextNumber = 1;
    QStringList m_ruleTexts; // every message the rule had, the present one last
    int m_told = 0;          // contacts the boxes said did not get their message
    int m_toldHeldBack = 0;  // contacts the boxes said got their rest held back, the start not known
    QStringList m_faults;    // what went wrong in the course of the history
    int m_start = 0;
    std::set<int> m_lastSendingStart; // contacts present at the last start that sent

    int Draw(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

    std::set<int> Present() const {
        std::set<int> ids;
        for (const auto& [id, c] : m_contacts)
            if (c.present) ids.insert(id);
        return ids;
    }

    QString NewNumber() { return u"0107"_s + QString::number(m_nextNumber++).rightJustified(7, u'0'); }

    void AddContact() {
        Contact c;
        c.id = 5000 + m_nextContact;
        c.name = u"고객"_s + QString::number(m_nextContact++).rightJustified(3, u'0');
        c.numbers << NewNumber();
        QSqlQuery q(gDBCon());
        q.prepare(u"INSERT INTO tblMyMdb (ID, pID, Layer, Name, handphone, birthday, lunar, User_ID) "
                  "VALUES (?, 900, 0, ?, ?, '1980-03-10', 1, 'userA')"_s);
        q.addBindValue(c.id);
        q.addBindValue(c.name);
        q.addBindValue(Dashed(c.numbers.last()));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        m_contacts[c.id] = c;
    }

    // Some present contact, by the seed.
    int AnyPresent() {
        const std::set<int> ids = Present();
        if (ids.empty()) return 0;
        auto it = ids.begin();
        std::advance(it, Draw(0, int(ids.size()) - 1));
        return *it;
    }

    void DeleteContact(int id) {
        QSqlQuery q(gDBCon());
        q.prepare(u"DELETE FROM tblMyMdb WHERE ID = ?"_s);
        q.addBindValue(id);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        m_contacts[id].present = false;
    }

    void Renumber(int id) {
        Contact& c = m_contacts[id];
        c.numbers << NewNumber();
        QSqlQuery q(gDBCon());
        q.prepare(u"UPDATE tblMyMdb SET handphone = ? WHERE ID = ?"_s);
        q.addBindValue(Dashed(c.numbers.last()));
        q.addBindValue(id);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    // A box the user saw: its counts of contacts without their message are
    // added up; a box telling of none tells the user of a failure that did
    // not happen.
    void Shown(const QString& text) {
        const QString line = QString(text).replace(u'\r', u" / "_s);
        m_trace << u"  box: "_s + line;
        const int told = ToldCount(text);
        if (told == 0 && text.contains(u"명에게 메시지가 전송되지 못했습니다"_s))
            m_faults << u"a box tells of 0 contacts without their message: "_s + line;
        m_told += told;
        m_toldHeldBack += HeldBackCount(text);
    }

    // The user opens 자동발송 설정, clicks the rule in the list, takes message
    // from the message library and presses 변경.
    void ChangeRuleMessage(const QString& message) {
        const RuleLibraryOpener previous = SetRuleLibraryOpener([message](const QString&) {
            gMsgPageCount = 1;
            gMsgPage[1] = message;
            gMsgPage[2].clear();
            gMsgPage[3].clear();
            return 1;
        });
        {
            MsgBoxRecorder boxes;
            boxes.allowAny(MsgResult::Yes);
            frmSendSet window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            int row = 1;
            while (row < window.FG->Rows() && window.FG->TextMatrix(row, 1) != kRuleName)
                ++row;
            QVERIFY(row < window.FG->Rows());
            const QModelIndex cell = window.FG->model()->index(row - window.FG->FixedRows(), 1);
            QTest::mouseClick(window.FG->viewport(), Qt::LeftButton, {},
                              window.FG->visualRect(cell).center());
            QCOMPARE(window.txtSendName->text(), kRuleName);
            Release(window.pctInputMsg);
            Release(window.pctChange);
            for (const MsgBoxRequest& box : boxes.boxes())
                Shown(box.text);
        }
        SetRuleLibraryOpener(previous);
        const std::optional<SendRule> rule = ReadSendRule(gUserID, kRuleName);
        QVERIFY(rule);
        QCOMPARE(rule->message, message);
    }

    // What the user changes between two starts, by the seed.
    void ChangesBetweenStarts() {
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        if (Chance(0.4)) {
            const int pages = Draw(1, 3);
            const bool merged = Chance(0.5);
            const QString text = RuleText(int(m_ruleTexts.size()) + 1, pages, merged);
            m_trace << u"  rule changed: %1 page(s), %2"_s.arg(pages).arg(merged ? u"merged"_s : u"alike"_s);
            ChangeRuleMessage(text);
            if (QTest::currentTestFailed()) return;
            m_ruleTexts << text;
        }
        if (Chance(0.5)) {
            const int n = Draw(1, 12);
            for (int i = 0; i < n; ++i)
                AddContact();
            m_trace << u"  %1 contact(s) added"_s.arg(n);
        }
        if (Chance(0.4)) {
            QStringList names;
            for (int n = Draw(1, 5); n > 0; --n)
                if (const int id = AnyPresent()) {
                    names << m_contacts[id].name;
                    DeleteContact(id);
                }
            m_trace << u"  deleted: "_s + names.join(u", "_s);
        }
        if (Chance(0.4)) {
            QStringList names;
            for (int n = Draw(1, 4); n > 0; --n)
                if (const int id = AnyPresent()) {
                    Renumber(id);
                    names << m_contacts[id].name + u" → "_s + m_contacts[id].numbers.last();
                }
            m_trace << u"  renumbered: "_s + names.join(u", "_s);
        }
    }

    // One start of the program on the same database: the file opened again
    // when an ending closed it, a new connection, the clock at now, every
    // rule run; eventful: the server's answers and a quit between packets
    // drawn from the seed.
    void Start(const QDateTime& now, bool eventful) {
        ++m_start;
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        frmSocket::Unload();
        frmSocket::Load()->Timer1->setInterval(5);
        ConnectServer(m_peer->host(), m_peer->port());
        QTRY_VERIFY(IsConnected());
        Clock::SetNow(now);
        const int quitBefore = eventful && Chance(0.25) ? Draw(2, 8) : 0;
        m_trace << u"start %1 at %2%3%4"_s.arg(m_start).arg(
            now.toString(u"yyyy-MM-dd HH:mm"_s), eventful ? u" (eventful)"_s : QString(),
            quitBefore ? u", the user quits before packet %1"_s.arg(quitBefore) : QString());
        const std::set<int> present = Present();
        m_server->BeginStart(eventful);
        m_peer->onFrame([this](const QByteArray& f) { m_server->OnFrame(f); });
        {
            EndProgramRecorder ending;
            MsgBoxRecorder boxes;
            boxes.allowAny(MsgResult::OK);
            int progress = 0;
            ProgressHooks hooks;
            hooks.set = [&](qint64, qint64) {
                if (++progress == quitBefore) EndProgram();
            };
            const ProgressHooks previous = SetProgressHooks(hooks);
            RunAutoSendRules(gUserID);
            SetProgressHooks(previous);
            // The sending is over and the program runs on: late answers
            // come now.
            if (!IsEnding() && !m_server->EndedConnection() && m_server->SendLate())
                WaitUntilClientRead(*m_peer);
            m_server->DropLate();
            // An end the server made after the last packet is seen.
            if (m_server->EndedConnection()) QTRY_VERIFY(ending.exits() > 0);
            for (const MsgBoxRequest& box : boxes.boxes())
                Shown(box.text);
        }
        m_peer->onFrame([](const QByteArray&) {});
        if (m_server->FramesThisStart() > 0) m_lastSendingStart = present;
    }

    // The pages a number holds, run together in the order they go.
    QString HeldText(const QString& number) const {
        QString text;
        const auto it = m_server->HeldPages().find(number);
        if (it == m_server->HeldPages().end()) return text;
        for (const auto& [key, page] : it->second)
            text += page;
        return text;
    }

    QString HeldList(const QString& number) const {
        QStringList out;
        const auto it = m_server->HeldPages().find(number);
        if (it != m_server->HeldPages().end())
            for (const auto& [key, page] : it->second)
                out << key.first + u" #"_s + QString::number(key.second) + u' ' + page;
        return out.isEmpty() ? u"nothing"_s : out.join(u" | "_s);
    }

    // The faults of the history: per contact, what its numbers hold against
    // the messages it may have begun, and the counts told.
    QStringList Faults(bool nextDay) const {
        QStringList faults;
        QStringList unfinished; // still reached, not whole
        int notWhole = 0;
        for (const auto& [id, c] : m_contacts) {
            QStringList messages;
            for (QString text : m_ruleTexts)
                messages << text.replace(u"[성명]"_s, c.name);
            int whole = 0;
            bool begun = false;
            for (const QString& number : c.numbers) {
                const QString held = HeldText(number);
                if (held.isEmpty()) continue;
                begun = true;
                if (messages.contains(held)) {
                    ++whole;
                    continue;
                }
                if (std::none_of(messages.cbegin(), messages.cend(),
                                 [&](const QString& m) { return m.startsWith(held); }))
                    faults << u"%1 %2: holds what begins no message of the rule (a page alone, out of "
                              "order, twice, or of two texts): %3"_s.arg(c.name, number, HeldList(number));
            }
            if (whole > 1)
                faults << u"%1 got its whole message %2 times: %3"_s.arg(c.name).arg(whole).arg(
                    c.numbers.join(u", "_s));
            const bool reached = m_lastSendingStart.count(id) > 0;
            if (whole > 0 || !(begun || reached)) continue;
            ++notWhole;
            // On the same day the clean starts finish every contact the rule
            // still reaches, unless its message began at a number it no
            // longer has, or its start's result is not known (its rest is
            // held back, and a box told so).
            const bool begunElsewhere = std::any_of(c.numbers.cbegin(), c.numbers.cend() - 1,
                                                    [&](const QString& n) { return !HeldText(n).isEmpty(); });
            if (!nextDay && c.present && !begunElsewhere)
                unfinished << u"%1 %2: still reached and never got its whole message: %3"_s.arg(
                    c.name, c.numbers.last(), HeldList(c.numbers.last()));
        }
        if (unfinished.size() > m_toldHeldBack) faults << unfinished;
        if (m_told > notWhole || notWhole > m_told + m_toldHeldBack)
            faults
                << u"the boxes told %1 contact(s) without their message and %2 with the rest held back; %3 "
                   "did not get it whole"_s.arg(m_told)
                       .arg(m_toldHeldBack)
                       .arg(notWhole);
        return faults;
    }

private slots:
    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        LoadAutoSendBook();
        gCallBackNo = u"02-123-4567"_s;
        gCashFlag = false;
        m_peer = std::make_unique<ScriptedPeer>();
        m_peer->setNoDelay(true);
        frmSocket::Load();
        SetPushHandler(u"DSC"_s, RecvDSC);
        InstallAutoSend();
    }
    void cleanup() {
        SetAutoSendRule({});
        SetPassedAutoSendDates({});
        SetPushHandler(u"DSC"_s, {});
        frmSocket::Unload();
        m_server.reset();
        m_peer.reset();
        CloseDatabase();
        m_home.reset();
        Clock::Reset();
        gUserID.clear();
        gCallBackNo.clear();
    }

    // Per seed: a folder of contacts born on 03-10 and the daily rule
    // 생일축하 that greets them on their birthday; one to four eventful
    // starts on 2007-03-10 with changes between them; then clean starts the
    // same day until one sends nothing, or for some seeds two starts on the
    // next day, when the date has passed.
    void resumeRule_data() {
        QTest::addColumn<uint>("seed");
        std::vector<uint> seeds(40);
        std::iota(seeds.begin(), seeds.end(), 1u);
        // Histories found to end with a contact neither served nor told, or
        // with a box that tells of nobody.
        seeds.insert(seeds.end(), {65u, 82u, 89u, 283u});
        for (const uint seed : seeds)
            QTest::addRow("seed %u", seed) << seed;
    }
    void resumeRule() {
        QFETCH(uint, seed);
        History(seed, false);
    }

    // The same histories with late answers: a packet answered by neither of
    // its sendings in time gets its acceptance, "9" or 8 late, or its resend
    // is answered ("9", or an acceptance) and the first sending's answer
    // comes late; with the next packet read, or once the sending is over,
    // while the program runs on.
    void resumeRuleWithLateAnswers_data() {
        QTest::addColumn<uint>("seed");
        for (uint seed = 1; seed <= 60; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void resumeRuleWithLateAnswers() {
        QFETCH(uint, seed);
        History(seed, true);
    }

private:
    void History(uint seed, bool lateAnswers) {
        m_rng.seed(seed);
        m_trace.clear();
        m_contacts.clear();
        m_ruleTexts.clear();
        m_nextContact = 1;
        m_nextNumber = 1;
        m_told = 0;
        m_toldHeldBack = 0;
        m_faults.clear();
        m_start = 0;
        m_lastSendingStart.clear();
        m_server = std::make_unique<Server>(*m_peer, m_rng, m_trace, lateAnswers);

        QSqlQuery q(gDBCon());
        QVERIFY2(q.exec(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) "
                        "VALUES (900, 1, 1, 1, '생일축하', 'userA')"_s),
                 qPrintable(q.lastError().text()));
        // Few, some, or more than one same-text packet holds.
        const int size = Draw(0, 2);
        const int contacts = size == 0 ? Draw(3, 25) : size == 1 ? Draw(26, 100) : Draw(101, 230);
        for (int i = 0; i < contacts; ++i)
            AddContact();
        const int pages = Draw(1, 3);
        const bool merged = Chance(0.5);
        m_ruleTexts << RuleText(1, pages, merged);
        SendRule rule = BlankRule(kRuleName, EncodeSendTime(1, u"09"_s, u"30"_s));
        rule.Target = u"생일 고객"_s;
        rule.condition1 = u"그룹"_s;
        rule.value1 = u"생일축하"_s;
        rule.condition3 = u"생년월일"_s;
        rule.message = m_ruleTexts.first();
        QVERIFY(InsertSendRule(rule));
        const bool nextDay = Chance(0.3);
        m_trace << u"seed %1: %2 contacts, %3 page(s), %4%5"_s.arg(seed).arg(contacts).arg(pages).arg(
            merged ? u"merged"_s : u"alike"_s, nextDay ? u", ends the next day"_s : QString());

        QDateTime now(QDate(2007, 3, 10), QTime(8, 0));
        const int eventful = Draw(1, 4);
        for (int i = 0; i < eventful; ++i) {
            if (i > 0) ChangesBetweenStarts();
            if (QTest::currentTestFailed()) return;
            Start(now, true);
            if (QTest::currentTestFailed()) return;
            now = now.addSecs(300);
        }
        if (nextDay) {
            // The date has passed: nothing more goes for it.
            for (const QTime at : {QTime(8, 0), QTime(8, 5)}) {
                Start(QDateTime(QDate(2007, 3, 11), at), false);
                if (QTest::currentTestFailed()) return;
                if (m_server->FramesThisStart() > 0)
                    m_faults << u"%1 packet(s) sent after the date passed"_s.arg(m_server->FramesThisStart());
            }
        } else {
            ChangesBetweenStarts();
            if (QTest::currentTestFailed()) return;
            int clean = 0;
            do {
                Start(now, false);
                if (QTest::currentTestFailed()) return;
                now = now.addSecs(300);
            } while (m_server->FramesThisStart() > 0 && ++clean < 6);
            if (m_server->FramesThisStart() > 0) m_faults << u"still sending after 6 clean starts"_s;
        }

        const QStringList faults = m_faults + Faults(nextDay);
        if (!faults.isEmpty()) {
            qInfo().noquote() << m_trace.join(u'\n') + u'\n' + faults.join(u'\n');
            QFAIL(qPrintable(
                u"seed %1: %2 fault(s), the first: %3"_s.arg(seed).arg(faults.size()).arg(faults.first())));
        }
    }
};

QTEST_MAIN(TestAutoSendProp)
#include "tst_autosendprop.moc"
