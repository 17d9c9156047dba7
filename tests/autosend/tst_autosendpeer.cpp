// The automatic sending end to end against a scripted message server: the
// packets a run sends, read at the catalogue's positions, and the send times
// the start-up scheduler hands from rule to rule through the real dispatch.
// The peer accepts every packet with replies written here by hand.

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
#include "shell/writelog.h"
#include "sms/messagepages.h"

#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Unit price 10, balances 99,000, 0, 0.
const QByteArray kBalance = "010000009900000000000000000000000";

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

// The reply accepting every recipient of an SCQ or MCQ frame.
QByteArray Acceptance(const QByteArray& f) {
    const QByteArray code = Field(f, 5, 3);
    const QByteArray sendTime = Field(f, 16, 19);
    if (code == "SCQ") {
        const int n = Field(f, 75, 3).toInt();
        QByteArray body = "SCR" + QByteArray("xxxxxxxx") + sendTime + "0" + Digits(n, 3);
        for (int i = 0; i < n; ++i)
            body += Field(f, 78 + 115 * i, 7) + "00";
        return Frame(body + kBalance);
    }
    const int first = Field(f, 161, 7).toInt();
    const int n = Field(f, 168, 3).toInt();
    QByteArray body = "MCR" + QByteArray("xxxxxxxx") + sendTime + Digits(n, 3);
    for (int i = 0; i < n; ++i)
        body += Digits(first + i, 7);
    return Frame(body + '0' + kBalance);
}

SendRule Rule(const QString& name, int interval, int code, const QString& company, const QString& message) {
    SendRule r = BlankRule(name, EncodeSendTime(code, u"09"_s, u"30"_s));
    r.Interval = interval;
    r.condition1 = u"회사명"_s;
    r.value1 = company;
    r.message = message;
    return r;
}

QString Text(const QByteArray& bytes) {
    return cp949::Decode(bytes).trimmed();
}

QString BirthdayNumber(int i) {
    return u"0105000%1"_s.arg(i, 4, 10, QChar(u'0'));
}

// The folder 생일축하 of userA with count contacts 생일01.. born (solar) on
// 03-10, numbered 010-5000-0001..
void AddBirthdays(int count) {
    QSqlQuery q(gDBCon());
    QVERIFY2(q.exec(u"INSERT INTO tblMyMdb (ID, pID, Layer, Lavel, Name, User_ID) "
                    "VALUES (900, 1, 1, 1, '생일축하', 'userA')"_s),
             qPrintable(q.lastError().text()));
    q.prepare(u"INSERT INTO tblMyMdb (pID, Layer, Name, handphone, birthday, lunar, User_ID) "
              "VALUES (900, 0, ?, ?, '1980-03-10', 1, 'userA')"_s);
    for (int i = 1; i <= count; ++i) {
        const QString number = BirthdayNumber(i);
        q.bindValue(0, u"생일"_s + number.right(2));
        q.bindValue(1, number.left(3) + u'-' + number.mid(3, 4) + u'-' + number.mid(7));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

// Number and page text of each recipient of an SCQ or MCQ frame.
QList<QPair<QString, QString>> Records(const QByteArray& f) {
    QList<QPair<QString, QString>> out;
    if (Field(f, 5, 3) == "SCQ") {
        for (int i = 0; i < Field(f, 75, 3).toInt(); ++i) {
            const int at = 78 + 115 * i;
            out.append({QString::fromLatin1(Field(f, at + 7, 14).trimmed()), Text(Field(f, at + 35, 80))});
        }
        return out;
    }
    for (int i = 0; i < Field(f, 168, 3).toInt(); ++i)
        out.append({QString::fromLatin1(Field(f, 171 + 14 * i, 14).trimmed()), Text(Field(f, 69, 80))});
    return out;
}

// How many recipients' pages the frames carry.
int Numbers(const QList<QPair<QByteArray, bool>>& frames) {
    int n = 0;
    for (const auto& f : frames)
        n += int(Records(f.first).size());
    return n;
}

// An MCR naming `named` recipients of an MCQ frame, from its `from`th on
// (0: its first), with a result digit that is no acceptance (no balance
// block): the server holds none of the others.
QByteArray NotAccepted(const QByteArray& f, char digit, int named = 0, int from = 0) {
    const int first = Field(f, 161, 7).toInt() + from;
    QByteArray body = "MCR" + QByteArray("xxxxxxxx") + Field(f, 16, 19) + Digits(named, 3);
    for (int i = 0; i < named; ++i)
        body += Digits(first + i, 7);
    return Frame(body + digit);
}

// Result digit 9: the server asks for the packet once more.
QByteArray SendAgain(const QByteArray& f, int named, int from = 0) {
    return NotAccepted(f, '9', named, from);
}

// The refusal of an SCQ or MCQ frame.
QByteArray Refusal(const QByteArray& f) {
    return Field(f, 5, 3) == "SCQ" ? QByteArray("0010NOSSCR") : QByteArray("0010NOSMCR");
}

// The lines that tell what contacts of 생일축하's 2007-03-10 sending, cut,
// hold of their message: inPart its first part(s), none nothing.
QStringList CutLines(int none, int inPart = 0) {
    const QString start = u"자동발송 '생일축하'의 2007-03-10 발송이 중단되어 "_s;
    QStringList lines;
    if (inPart > 0)
        lines << start + QString::number(inPart) +
                     u"명에게는 메시지 앞부분만 전송되었고, 나머지는 전송되지 않았습니다."_s;
    if (none > 0) lines << start + QString::number(none) + u"명에게 메시지가 전송되지 못했습니다."_s;
    return lines;
}
// The line that ends the box of passed dates.
const QString kDayPassed = u"발송일이 지나 전송하지 않습니다."_s;
// The box of a date whose day passed with contacts without their whole
// message: none holding nothing, inPart its first part(s).
QString PassedBox(int none, int inPart = 0) {
    return (CutLines(none, inPart) << kDayPassed).join(u'\r');
}

const QByteArray kDisconnect = "0015DSCxxxxxxxx";

// The lines of the box at a start's end that tell, per rule (생일축하, then
// 감사인사), how many contacts' results of the 2007-03-10 sending were not
// received; the line that closes them.
QStringList UnknownLines(const QList<int>& counts) {
    const QStringList names{u"생일축하"_s, u"감사인사"_s};
    QStringList lines;
    for (qsizetype i = 0; i < counts.size(); ++i)
        lines << u"자동발송 '"_s + names.at(i) + u"'의 2007-03-10 발송에서 "_s +
                     QString::number(counts.at(i)) + u"명의 전송 결과를 받지 못했습니다."_s;
    return lines;
}
// The line of the box at a start's end that tells how many contacts of
// 생일축하's 2007-03-10 sending may or may not hold their first page and were
// not sent the rest.
QString InPartLine(int count) {
    return u"자동발송 '생일축하'의 2007-03-10 발송에서 "_s + QString::number(count) +
           u"명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는 전송되지 않았습니다."_s;
}
// The line of the box at a start's end that tells how many contacts of
// 생일축하's 2007-03-10 sending hold the start of their message and whose
// later part's result was not received, with (held back) the rest after it
// not sent.
QString RestNotKnownLine(int count, bool heldBack = false) {
    return u"자동발송 '생일축하'의 2007-03-10 발송에서 "_s + QString::number(count) +
           (heldBack ? u"명은 메시지 앞부분은 전송되었으나 그다음 부분의 전송 결과를 받지 못했고, 나머지는 "
                       "전송되지 않았습니다."_s
                     : u"명은 메시지 앞부분은 전송되었으나 나머지 부분의 전송 결과를 받지 못했습니다."_s);
}
// The line that tells how many contacts, told before that the rest of their
// message was not sent, were sent it once their start was found held.
QString RestSentLine(int count) {
    return u"자동발송 '생일축하'의 2007-03-10 발송에서 앞서 나머지가 전송되지 않았다고 안내한 "_s +
           QString::number(count) + u"명은 메시지 앞부분이 전송된 것이 확인되어 나머지를 전송하였습니다."_s;
}
// The box of a date whose contacts the rule no longer reaches after a cut
// between pages: none holding nothing, inPart its first part(s).
QString OutOfReachBox(int none, int inPart = 0) {
    const QString closing = none == 0     ? u"대상에서 빠져 나머지를 전송하지 않습니다."_s
                            : inPart == 0 ? u"대상에서 빠져 전송하지 않습니다."_s
                                          : u"대상에서 빠져 더 전송하지 않습니다."_s;
    return (CutLines(none, inPart) << closing).join(u'\r');
}
// What follows the counts of results not known of a day not passed: what
// the program does of them by itself, and when; no resend is left to the
// user.
const QString kProgramSendsItself =
    u"늦게 도착한 전송 결과로 전송되지 않은 것이 확인된 부분은 발송일에 프로그램을 다시 시작하면 자동으로 "
    "전송하고 알려 드립니다.\r"
    "발송일이 지나면 더 전송하지 않습니다."_s;
// The same when contacts named wait for the rest of their message: a late
// answer that shows their start held lets it go.
const QString kProgramSendsRests =
    u"늦게 도착한 전송 결과로 전송되지 않은 것이 확인된 부분과 앞부분이 전송된 것이 확인된 메시지의 나머지는 "
    "발송일에 프로그램을 다시 시작하면 자동으로 전송하고 알려 드립니다.\r"
    "발송일이 지나면 더 전송하지 않습니다."_s;
// The line that tells how many contacts, told before that their results
// were not received, were sent their message once it was found not held.
QString ResentLine(int count) {
    return u"자동발송 '생일축하'의 2007-03-10 발송에서 앞서 전송 결과를 받지 못했다고 안내한 "_s +
           QString::number(count) + u"명은 전송되지 않은 것이 확인되어 메시지를 전송하였습니다."_s;
}

// The numbers of an SCQ or MCQ frame that the server holds after answering
// it with reply: those an SCR or MCR names, none after a refusal, and every
// one when no answer came (the server may hold them).
QSet<QString> HeldBy(const QByteArray& f, const QByteArray& reply) {
    const QList<QPair<QString, QString>> records = Records(f);
    QSet<QString> held;
    if (reply.isEmpty()) {
        for (const auto& record : records)
            held.insert(record.first);
        return held;
    }
    const QByteArray code = Field(reply, 5, 3);
    if (code == "SCR") {
        // Running numbers go on over the packets of a page: the frame's own
        // start at its first record.
        const int first = Field(f, 78, 7).toInt();
        for (int i = 0; i < Field(reply, 36, 3).toInt(); ++i) {
            const int k = Field(reply, 39 + 9 * i, 7).toInt() - first;
            if (k >= 0 && k < records.size()) held.insert(records.at(k).first);
        }
    } else if (code == "MCR") {
        const int first = Field(f, 161, 7).toInt();
        for (int i = 0; i < Field(reply, 35, 3).toInt(); ++i) {
            const int k = Field(reply, 38 + 7 * i, 7).toInt() - first;
            if (k >= 0 && k < records.size()) held.insert(records.at(k).first);
        }
    }
    return held;
}

// The birthday rule's messages: one page, and two pages whose second page
// begins inside the run of fill characters, so that the page texts run
// together make the whole message.
const QString kOnePage = u"[성명]님 생일을 축하합니다"_s;
const QString kOtherOnePage = u"[성명]님, 생일 축하드립니다"_s;
QString TwoPages(QChar fill, const QString& end) {
    return u"[성명]님 생일을 축하합니다. "_s + QString(60, fill) + end;
}
const QString kTwoPages = TwoPages(u'x', u" 행복한 하루 되세요"_s);
const QString kOtherTwoPages = TwoPages(u'y', u" 저희를 아껴 주셔서 감사합니다."_s);
// Three pages, the second and third beginning inside the fill; the name
// stands on page 2 too, so that a sending of pages 2 and 3 goes per contact.
const QString kThreePages = u"[성명]님 생일을 축하합니다. "_s + QString(60, u'z') + u" [성명]님, "_s +
                            QString(80, u'z') + u" 행복한 하루 되세요"_s;
// Two pages alike for every contact (no merge field): one MCQ per page.
const QString kAlikeTwoPages =
    u"고객님의 생일을 축하합니다. "_s + QString(60, u'w') + u" 저희를 아껴 주셔서 감사합니다."_s;

// What the contact with number gets of message.
QString MessageOf(const QString& message, const QString& number) {
    QString text = message;
    return text.replace(u"[성명]"_s, u"생일"_s + number.right(2));
}

// The daily rule 생일축하: the contacts of the folder 생일축하 on their
// birthday, at 09:30.
SendRule BirthdayRule(const QString& message) {
    SendRule rule = BlankRule(u"생일축하"_s, EncodeSendTime(1, u"09"_s, u"30"_s));
    rule.Target = u"생일 고객"_s;
    rule.condition1 = u"그룹"_s;
    rule.value1 = u"생일축하"_s;
    rule.condition3 = u"생년월일"_s;
    rule.message = message;
    return rule;
}

} // namespace

class TestAutoSendPeer : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPeer> m_peer;

    QList<QByteArray> Sendings() const {
        QList<QByteArray> out;
        for (const QByteArray& f : m_peer->frames())
            if (Field(f, 5, 3) == "SCQ" || Field(f, 5, 3) == "MCQ") out << f;
        return out;
    }

    // Each sending frame on the wire with the start that sent it (1, 2 ...),
    // the numbers of it the server holds after its answer, and what the
    // last start showed and whether it ended the program.
    QList<QPair<int, QByteArray>> m_wire;
    QList<QSet<QString>> m_held;
    QList<bool> m_answered; // per frame on the wire: the peer answered it when it came
    // Runs once the start's sending is over, with the program running on
    // and the connection standing (late answers the peer sends then).
    std::function<void()> m_afterRun;
    // The packet (counted over the start) after whose answer the peer
    // closes the connection, m_closeDelayMs later (0: at once); 0: none.
    int m_closeAfter = 0;
    int m_closeDelayMs = 0;
    // The text of a box while which the program is killed: the database is
    // put back as it stood then once the start is over; empty: none.
    QString m_killAt;
    // Runs while a box is up, with its text (answers the peer sends then are
    // read inside the box); empty: none.
    std::function<void(const QString& text)> m_whileBoxUp;
    int m_start = 0;
    QList<MsgBoxRequest> m_shown;
    bool m_ended = false;

    // How the peer answers a sending frame, given its number in the start
    // (an empty answer: none).
    using Answer = std::function<QByteArray(const QByteArray& frame, int packet)>;
    // Runs before the packet numbered packet (over the start) leaves, the
    // one before it answered.
    using BeforePacket = std::function<void(int packet)>;

    BeforePacket DisconnectBefore(int packet) {
        return [this, packet](int next) {
            if (next == packet) m_peer->send(kDisconnect);
        };
    }

    // One start of the program on the same database: the file opened again
    // when an ending closed it, a new connection, the clock at now, every
    // rule run. The peer accepts each sending frame unless answer says
    // otherwise.
    void Start(const QDateTime& now, const Answer& answer = {}, const BeforePacket& before = {}) {
        ++m_start;
        m_shown.clear();
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        frmSocket::Unload();
        frmSocket::Load()->Timer1->setInterval(5);
        ConnectServer(m_peer->host(), m_peer->port());
        QTRY_VERIFY(IsConnected());
        Clock::SetNow(now);
        int packets = 0;
        m_peer->onFrame([&](const QByteArray& f) {
            if (Field(f, 5, 3) != "SCQ" && Field(f, 5, 3) != "MCQ") return;
            // A packet sent once more is the same packet at the server: an
            // unanswered copy of one read unanswered before adds nothing.
            bool readUnanswered = false;
            for (qsizetype i = 0; i < m_wire.size(); ++i)
                if (m_wire.at(i).first == m_start && m_wire.at(i).second == f && !m_answered.at(i))
                    readUnanswered = true;
            m_wire.append({m_start, f});
            ++packets;
            const QByteArray reply = answer ? answer(f, packets) : Acceptance(f);
            m_held.append(reply.isEmpty() && readUnanswered ? QSet<QString>() : HeldBy(f, reply));
            m_answered.append(!reply.isEmpty());
            if (!reply.isEmpty()) m_peer->send(reply);
            if (packets == m_closeAfter) {
                if (m_closeDelayMs > 0)
                    QTimer::singleShot(m_closeDelayMs, m_peer.get(), [this] { m_peer->closeConnection(); });
                else
                    m_peer->closeConnection();
            }
        });
        EndProgramRecorder ending;
        MsgBoxRecorder boxes;
        boxes.allowAny(MsgResult::OK);
        // A kill while the box is up: the database files as they stand then.
        const QString file = m_home->databaseFile();
        const QString snapshot = file + u".killed"_s;
        bool killed = false;
        MsgBoxPresenter recorder;
        recorder = SetMsgBoxPresenter([&](const MsgBoxRequest& request) {
            if (m_whileBoxUp) m_whileBoxUp(request.text);
            if (!killed && !m_killAt.isEmpty() && request.text == m_killAt) {
                killed = true;
                for (const QString& suffix : {QString(), u"-wal"_s}) {
                    QFile::remove(snapshot + suffix);
                    if (QFile::exists(file + suffix)) QFile::copy(file + suffix, snapshot + suffix);
                }
            }
            return recorder(request);
        });
        int progress = 0;
        ProgressHooks hooks;
        hooks.set = [&](qint64, qint64) {
            if (before) before(++progress);
        };
        const ProgressHooks previous = SetProgressHooks(hooks);
        RunAutoSendRules(gUserID);
        if (m_afterRun) m_afterRun();
        SetProgressHooks(previous);
        SetMsgBoxPresenter(recorder);
        m_peer->onFrame([](const QByteArray&) {});
        m_shown = boxes.boxes();
        m_ended = ending.exits() > 0;
        m_closeAfter = 0;
        m_closeDelayMs = 0;
        m_killAt.clear();
        m_afterRun = {};
        m_whileBoxUp = {};
        if (killed) {
            CloseDatabase();
            QFile::remove(file + u"-shm"_s);
            for (const QString& suffix : {QString(), u"-wal"_s}) {
                QFile::remove(file + suffix);
                if (QFile::exists(snapshot + suffix))
                    QVERIFY(QFile::rename(snapshot + suffix, file + suffix));
            }
        }
    }

    // Per number, the page texts the server holds after every start, in the
    // order they went.
    QHash<QString, QStringList> PagesHeld() const {
        QHash<QString, QStringList> out;
        for (qsizetype i = 0; i < m_wire.size(); ++i)
            for (const auto& [number, text] : Records(m_wire.at(i).second))
                if (m_held.at(i).contains(number)) out[number].append(text);
        return out;
    }

    // Each of the count birthday contacts holds, over every start, exactly
    // the message expected(number) says, each page once and in order.
    void EachHeldOnce(const std::function<QString(const QString& number)>& expected, int count = 50) {
        const QHash<QString, QStringList> held = PagesHeld();
        QCOMPARE(held.size(), count);
        for (int i = 1; i <= count; ++i) {
            const QString number = BirthdayNumber(i);
            QCOMPARE(held.value(number).join(QString()), expected(number));
        }
    }

    // No contact holds, over every start, a later page of message without
    // every page before it: what each holds is the message's beginning.
    void NoLaterPageAlone(const QString& message) const {
        const QHash<QString, QStringList> held = PagesHeld();
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            QVERIFY2(message.startsWith(it->join(QString())),
                     qPrintable(it.key() + u": "_s + it->join(u'|')));
    }

    // count more birthday contacts in the folder 생일축하, numbered after
    // the first (already ones).
    static void AddMoreBirthdays(int already, int count) {
        QSqlQuery q(gDBCon());
        q.prepare(u"INSERT INTO tblMyMdb (pID, Layer, Name, handphone, birthday, lunar, User_ID) "
                  "VALUES (900, 0, ?, ?, '1980-03-10', 1, 'userA')"_s);
        for (int i = already + 1; i <= already + count; ++i) {
            const QString number = BirthdayNumber(i);
            q.bindValue(0, u"생일"_s + number.right(2));
            q.bindValue(1, number);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
    }

    // The texts of the boxes the last start showed.
    QStringList ShownTexts() const {
        QStringList texts;
        for (const MsgBoxRequest& box : m_shown)
            texts << box.text;
        return texts;
    }

    // The first pages pages the first start sent number, each page once (a
    // packet sent once more is the same page).
    QString FirstPagesSent(const QString& number, int pages) const {
        QStringList texts;
        QList<QByteArray> seen;
        for (const auto& [start, f] : m_wire) {
            if (start != 1 || seen.contains(f)) continue;
            seen << f;
            for (const auto& [n, text] : Records(f))
                if (n == number && texts.size() < pages) texts << text;
        }
        return texts.join(QString());
    }

    // Per number, the page texts the starts from first to last sent it, in
    // order.
    QHash<QString, QStringList> PagesSent(int first = 1, int last = 1000) const {
        QHash<QString, QStringList> out;
        for (const auto& [start, f] : m_wire)
            if (start >= first && start <= last)
                for (const auto& [number, text] : Records(f))
                    out[number].append(text);
        return out;
    }

    // Fifty birthday contacts (as AddBirthdays) and the rule 생일축하 with
    // message, run by the real start-up work and dispatch.
    void BirthdaySetup(const QString& message, int contacts = 50) {
        m_peer->setNoDelay(true);
        SetPushHandler(u"DSC"_s, RecvDSC);
        InstallAutoSend();
        AddBirthdays(contacts);
        QVERIFY(InsertSendRule(BirthdayRule(message)));
    }

    // Each of the fifty birthday contacts got, over every start, exactly the
    // message expected(number) says, each page once.
    void EachGotOnce(const std::function<QString(const QString& number)>& expected) {
        const QHash<QString, QStringList> sent = PagesSent();
        QCOMPARE(sent.size(), 50);
        for (int i = 1; i <= 50; ++i) {
            const QString number = BirthdayNumber(i);
            QCOMPARE(sent.value(number).join(QString()), expected(number));
        }
    }

    // The user opens 자동발송 설정, clicks the rule 생일축하 in the list,
    // takes message from the message library and presses 수정.
    void ChangeRuleMessage(const QString& message) {
        const RuleLibraryOpener previous = SetRuleLibraryOpener([message](const QString&) {
            gMsgPageCount = 1;
            gMsgPage[1] = message;
            gMsgPage[2].clear();
            gMsgPage[3].clear();
            return 1;
        });
        {
            MsgBoxRecorder boxes; // none is expected
            frmSendSet window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            int row = 1;
            while (row < window.FG->Rows() && window.FG->TextMatrix(row, 1) != u"생일축하"_s)
                ++row;
            QVERIFY(row < window.FG->Rows());
            const QModelIndex cell = window.FG->model()->index(row - window.FG->FixedRows(), 1);
            QTest::mouseClick(window.FG->viewport(), Qt::LeftButton, {},
                              window.FG->visualRect(cell).center());
            QCOMPARE(window.txtSendName->text(), u"생일축하"_s);
            Release(window.pctInputMsg);
            Release(window.pctChange);
        }
        SetRuleLibraryOpener(previous);
        const std::optional<SendRule> rule = ReadSendRule(gUserID, u"생일축하"_s);
        QVERIFY(rule);
        QCOMPARE(rule->message, message);
    }

    // The peer answers frame, sent earlier in this start, late with reply,
    // at once: the server holds what reply names of the packet, once; a
    // copy of it sent once more holds what its own answer said, or, left
    // unanswered, nothing more. A late answer that is no acceptance answers
    // one sending: while another sending of the packet stays unanswered, the
    // server holds the packet by that one (its answer was lost), which the
    // client cannot tell from its holding none: it counts it as held.
    void AnswerLate(const QByteArray& frame, const QByteArray& reply) {
        m_peer->send(reply);
        int unanswered = 0;
        for (qsizetype i = 0; i < m_wire.size(); ++i)
            if (m_wire.at(i).first == m_start && m_wire.at(i).second == frame && !m_answered.at(i))
                ++unanswered;
        bool first = true;
        for (qsizetype i = 0; i < m_wire.size(); ++i)
            if (m_wire.at(i).first == m_start && m_wire.at(i).second == frame) {
                if (first)
                    m_held[i] = unanswered > 1 ? HeldBy(frame, {}) : HeldBy(frame, reply);
                else if (!m_answered.at(i))
                    m_held[i].clear();
                first = false;
            }
    }

    // After the sending, the program running on: the peer answers frame
    // late (AnswerLate), and this returns once the client has read it (a
    // refusal naming no request of the client's follows it and is read
    // last), or the program ended on it.
    void AnswerAfterTheSending(const QByteArray& frame, const QByteArray& reply) {
        AnswerLate(frame, reply);
        WaitUntilClientRead(*m_peer);
    }

    // "count pages held/sent" of the page row the frame went under:
    // TotCount, ErrCount, SendCount and the failed copies left.
    static QString PageRow(const QByteArray& frame) {
        QSqlQuery q(gDBCon());
        q.prepare(u"SELECT TotCount, ErrCount, SendCount, (SELECT count(*) FROM tblFailMsg f WHERE "
                  "f.SendTime = s.SendTime) FROM tblSend s WHERE SendTime = ?"_s);
        q.addBindValue(QString::fromLatin1(Field(frame, 16, 19)));
        if (!q.exec() || !q.next()) return u"no page row"_s;
        return u"%1/%2/%3 copies %4"_s.arg(q.value(0).toInt())
            .arg(q.value(1).toInt())
            .arg(q.value(2).toInt())
            .arg(q.value(3).toInt());
    }

    // The daily rule 감사인사, after 생일축하 and like it, with message.
    static void AddThanksRule(const QString& message) {
        SendRule thanks = BirthdayRule(message);
        thanks.SendName = u"감사인사"_s;
        QVERIFY(InsertSendRule(thanks));
    }

    // The first start, on day at 08:00, sends the rule 생일축하 (and
    // 감사인사, when added) for 2007-03-10. Packet 1 and its second sending
    // go unanswered, and the start is cut in the wait of the packet that
    // follows (wire packet 3), as cut says: the server closes ("close"),
    // sends a disconnect notice ("DSC"), the user quits ("quit"), or the
    // program is killed while the box of the server's close is up
    // ("killed"). With answered, that packet is accepted first and the
    // server closes after its answer; with lateAcceptance, packet 1's
    // acceptance comes late in that wait, before the cut.
    void StartCutAfterAnUnansweredPacket(const QDate& day, const QString& cut, bool answered,
                                         bool lateAcceptance) {
        QByteArray firstPacket;
        if (cut == u"close"_s || cut == u"killed"_s) m_closeAfter = 3;
        if (cut == u"killed"_s) m_killAt = u"서버로부터 접속이 중지되었습니다."_s;
        Start(QDateTime(day, QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet == 1) firstPacket = f;
            if (packet != 3) return QByteArray();
            if (lateAcceptance) AnswerLate(firstPacket, Acceptance(firstPacket));
            if (cut == u"quit"_s) QTimer::singleShot(20, [] { EndProgram(); });
            if (cut == u"DSC"_s) m_peer->send(kDisconnect);
            return answered ? Acceptance(f) : QByteArray();
        });
        QVERIFY(m_ended);
        QCOMPARE(m_wire.size(), 3);
        QCOMPARE(m_wire.at(0).second, m_wire.at(1).second);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
    }

    // A start at now whose packet numbered target is answered "9" and its
    // second sending not at all (the box tells its results not known), every
    // other packet accepted; once the sending is over, a decline of it comes
    // late: the server holds none of it.
    void StartNineThenSilenceDeclinedLate(const QDateTime& now, int target = 1) {
        QByteArray first;
        int sendings = 0;
        m_afterRun = [&] { AnswerAfterTheSending(first, NotAccepted(first, '3')); };
        Start(now, [&](const QByteArray& f, int packet) {
            if (packet == target) first = f;
            if (f != first) return Acceptance(f);
            return sendings++ == 0 ? NotAccepted(f, '9') : QByteArray();
        });
    }

    static int Count(const QString& sql) {
        QSqlQuery q(gDBCon());
        if (!q.exec(sql) || !q.next()) return -1;
        return q.value(0).toInt();
    }

private slots:
    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        LoadAutoSendBook();
        gCallBackNo = u"02-123-4567"_s;
        gCashFlag = false;
        Clock::SetNow(QDateTime(QDate(2007, 3, 9), QTime(8, 0)));
        m_wire.clear();
        m_held.clear();
        m_answered.clear();
        m_start = 0;
        m_peer = std::make_unique<ScriptedPeer>();
        m_peer->onFrame([this](const QByteArray& f) {
            if (Field(f, 5, 3) == "SCQ" || Field(f, 5, 3) == "MCQ") m_peer->send(Acceptance(f));
        });
        frmSocket::Load();
        ConnectServer(m_peer->host(), m_peer->port());
        QTRY_VERIFY(IsConnected());
        QVERIFY(m_peer->waitForConnections(1));
    }
    void cleanup() {
        SetAutoSendRule({});
        SetPushHandler(u"DSC"_s, {});
        frmSocket::Unload();
        m_peer.reset();
        CloseDatabase();
        m_home.reset();
        Clock::Reset();
        gUserID.clear();
        gCallBackNo.clear();
    }

    void sameTextGoesAsOneMcq() {
        QVERIFY(InsertSendRule(Rule(u"공지"_s, kIntervalDaily, 1, u"abc corp"_s, u"정기 점검 안내"_s)));
        QString requestTime = u"2007-03-09 08:00:00"_s;
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"공지"_s, requestTime), 0);
        const QList<QByteArray> sent = Sendings();
        QCOMPARE(sent.size(), 1);
        const QByteArray& f = sent.first();
        QCOMPARE(Field(f, 5, 3), QByteArray("MCQ"));
        QCOMPARE(Field(f, 16, 19), QByteArray("2007-03-09 08:00:00"));
        QCOMPARE(Field(f, 35, 1), QByteArray("2"));
        QCOMPARE(Field(f, 36, 19), QByteArray("2007-03-10 09:30:00"));
        QCOMPARE(Field(f, 55, 14), QByteArray("021234567     "));
        QCOMPARE(Text(Field(f, 69, 80)), u"정기 점검 안내"_s);
        QCOMPARE(Field(f, 168, 3), QByteArray("003"));
        QCOMPARE(Field(f, 171, 14 * 3), QByteArray("01037000001   01037100001   01037300001   "));
        QCOMPARE(requestTime, u"2007-03-09 08:00:01"_s);
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"SELECT SendDate || ' ' || SendQuant FROM tblAutoSendDetail"_s) && q.next());
        QCOMPARE(q.value(0).toString(), u"2007-03-10 3"_s);
    }

    void mergeFieldsGoAsScq() {
        QVERIFY(InsertSendRule(Rule(u"생일"_s, kIntervalDaily, 1, u"abc corp"_s, u"[성명]님 생일 축하"_s)));
        QString requestTime = u"2007-03-09 08:00:00"_s;
        QCOMPARE(AutoSendRule(u"2007-03-10"_s, u"생일"_s, requestTime), 0);
        const QList<QByteArray> sent = Sendings();
        QCOMPARE(sent.size(), 1);
        const QByteArray& f = sent.first();
        QCOMPARE(Field(f, 5, 3), QByteArray("SCQ"));
        QCOMPARE(Field(f, 36, 1), QByteArray("2"));
        QCOMPARE(Field(f, 37, 19), QByteArray("2007-03-10 09:30:00"));
        QCOMPARE(Field(f, 75, 3), QByteArray("003"));
        const QStringList names{u"c370"_s, u"c371"_s, u"c373"_s};
        for (int i = 0; i < 3; ++i) {
            const int at = 78 + 115 * i;
            QCOMPARE(Field(f, at, 7), Digits(i + 1, 7));
            QCOMPARE(Field(f, at + 7, 14).trimmed(),
                     "0103" + QByteArray::number(70 + (i == 2 ? 3 : i)) + "00001");
            QCOMPARE(Field(f, at + 21, 14).trimmed(), QByteArray("021234567"));
            QCOMPARE(Text(Field(f, at + 35, 80)), names.at(i) + u"님 생일 축하"_s);
        }
    }

    // The first start meets a server that does not answer, refuses, or
    // refuses by its result digit; the second, five minutes later, one that
    // accepts. A sending the server may have accepted is never reserved
    // again; a refused one is.
    void secondStartAfterAnUnansweredOrRefusedSending_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("reservations");
        QTest::newRow("silent") << u"silent"_s << 1;
        QTest::newRow("NOS") << u"NOS"_s << 2;
        QTest::newRow("result digit 1") << u"code"_s << 2;
    }
    void secondStartAfterAnUnansweredOrRefusedSending() {
        QFETCH(QString, first);
        QFETCH(int, reservations);
        frmSocket::Load()->Timer1->setInterval(5);
        InstallAutoSend();
        // Saturday 2007-03-10 only: one sending per start.
        QVERIFY(InsertSendRule(Rule(u"토요일"_s, kIntervalWeekly, 7, u"abc corp"_s, u"주말 안내"_s)));
        m_peer->onFrame([&](const QByteArray& f) {
            if (Field(f, 5, 3) != "MCQ") return;
            if (first == u"NOS"_s) m_peer->send("0010NOSMCR");
            if (first == u"code"_s) m_peer->send(NotAccepted(f, '1'));
        });
        RunAutoSendRules(gUserID);
        QVERIFY(!Sendings().isEmpty());
        // An unanswered sending counted as done is logged as such.
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(
            QString::fromUtf8(log.readAll())
                .contains(
                    u"[AutoSend] 토요일 2007-03-10: 1 of 1 packets got no answer; the date counts as sent"_s),
            first == u"silent"_s);
        // The page stays in the history, whatever the answer.
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"SELECT count(*) FROM tblSend WHERE User_ID = 'userA'"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);

        m_peer->onFrame([this](const QByteArray& f) {
            if (Field(f, 5, 3) == "MCQ") m_peer->send(Acceptance(f));
        });
        Clock::SetNow(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        RunAutoSendRules(gUserID);
        RunAutoSendRules(gUserID);
        // Reservations are told apart by their request time.
        QSet<QByteArray> requestTimes;
        for (const QByteArray& f : Sendings()) {
            QCOMPARE(Field(f, 36, 19), QByteArray("2007-03-10 09:30:00"));
            requestTimes.insert(Field(f, 16, 19));
        }
        QCOMPARE(int(requestTimes.size()), reservations);
        QVERIFY(q.exec(u"SELECT count(*) FROM tblAutoSendDetail WHERE SendName = '토요일'"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // The first start's sending is cut off while it waits for its answer:
    // the server accepts and pushes a disconnect in the same piece, pushes
    // the disconnect alone, accepts and closes, closes without an answer,
    // or the user quits. The program ends then; the next start, on the same
    // database and with a server that accepts, reserves nothing more.
    void endDuringTheWaitThenSecondStart_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("accepted, then DSC") << u"accepted+DSC"_s;
        QTest::newRow("accepted, then DSC and closed") << u"accepted+DSC+close"_s;
        QTest::newRow("DSC") << u"DSC"_s;
        QTest::newRow("closed") << u"close"_s;
        QTest::newRow("quit") << u"quit"_s;
    }
    void endDuringTheWaitThenSecondStart() {
        QFETCH(QString, end);
        frmSocket::Instance()->Timer1->setInterval(5);
        SetPushHandler(u"DSC"_s, RecvDSC);
        InstallAutoSend();
        // Saturday 2007-03-10 only: one sending per start.
        QVERIFY(InsertSendRule(Rule(u"토요일"_s, kIntervalWeekly, 7, u"abc corp"_s, u"주말 안내"_s)));
        {
            EndProgramRecorder ending;
            MsgBoxRecorder boxes;
            boxes.allowAny(MsgResult::OK);
            bool databaseOpenAtTheEnd = false;
            const int probe = RegisterEndCloser([&] { databaseOpenAtTheEnd = gDBCon().isOpen(); });
            m_peer->onFrame([&](const QByteArray& f) {
                if (Field(f, 5, 3) != "MCQ") return;
                if (end.startsWith(u"accepted+DSC"_s)) m_peer->send(Acceptance(f) + "0015DSCxxxxxxxx");
                if (end == u"DSC"_s) m_peer->send("0015DSCxxxxxxxx");
                if (end.endsWith(u"close"_s)) m_peer->closeConnection();
                if (end == u"quit"_s) QTimer::singleShot(20, [] { EndProgram(); });
            });
            RunAutoSendRules(gUserID);
            UnregisterEndCloser(probe);
            QCOMPARE(ending.exits(), 1);
            QCOMPARE(Sendings().size(), 1);
            // The database outlived the wait and went only after it.
            QVERIFY(databaseOpenAtTheEnd);
            QVERIFY(!gDBCon().isOpen());
            // Nothing claims the date after the end, and nothing failed on a
            // closed database.
            QFile log(gLogFile);
            QVERIFY(log.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(log.readAll());
            QVERIFY(!text.contains(u"counts as sent"_s));
            QVERIFY(!text.contains(u"[AutoSend][Failed]"_s));
        }
        SetPushHandler(u"DSC"_s, {});

        // The next start, five minutes later.
        QVERIFY(OpenDatabase());
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(
            u"SELECT SendDate || ' ' || SendQuant FROM tblAutoSendDetail WHERE SendName = '토요일'"_s));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"2007-03-10 3"_s);
        q.finish();
        frmSocket::Unload();
        frmSocket::Load()->Timer1->setInterval(5);
        ConnectServer(m_peer->host(), m_peer->port());
        QTRY_VERIFY(IsConnected());
        m_peer->onFrame([this](const QByteArray& f) {
            if (Field(f, 5, 3) == "MCQ") m_peer->send(Acceptance(f));
        });
        Clock::SetNow(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        RunAutoSendRules(gUserID);
        QCOMPARE(Sendings().size(), 1);
        QVERIFY(q.exec(u"SELECT count(*) FROM tblAutoSendDetail"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // Fifty birthdays with a merge field go as SCQ packets of 20, 20 and 10
    // (per page position: a two-page message goes as six; its second pages,
    // all alike, go as one MCQ when they are all that is left). The first start
    // is cut part-way: by a disconnect notice or the server closing after an
    // answer (between two packets), by a notice in place of an answer, or by
    // the user quitting. The second start, on the same database, sends
    // exactly what never left: every page of every number is on the wire
    // once over both starts, each with its own contact's text, and the
    // history holds one row per page sent, delivered when its packet was
    // answered and failed (with its copy) when not.
    void cutPartWayThenSecondStart_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("packet"); // the packet (counted over pages) before or instead of whose answer
        QTest::addColumn<int>("pages");  // pages of each message
        QTest::addColumn<int>("firstStart"); // pages on the wire at the first start
        QTest::newRow("DSC after packet 1's answer") << u"DSC"_s << 1 << 1 << 20;
        QTest::newRow("closed after packet 2's answer") << u"close"_s << 2 << 1 << 40;
        QTest::newRow("DSC instead of packet 2's answer") << u"DSC instead"_s << 2 << 1 << 40;
        QTest::newRow("DSC instead of packet 1's answer") << u"DSC instead"_s << 1 << 1 << 20;
        QTest::newRow("DSC with packet 2's answer in one read") << u"DSC with"_s << 2 << 1 << 40;
        QTest::newRow("quit after packet 2's answer") << u"quit"_s << 2 << 1 << 40;
        QTest::newRow("closed after the last answer") << u"close"_s << 3 << 1 << 50;
        QTest::newRow("two pages, DSC after page 2's first answer") << u"DSC"_s << 4 << 2 << 70;
        QTest::newRow("two pages, closed after page 1's last answer") << u"close"_s << 3 << 2 << 50;
    }
    void cutPartWayThenSecondStart() {
        QFETCH(QString, end);
        QFETCH(int, packet);
        QFETCH(int, pages);
        QFETCH(int, firstStart);
        // What the peer writes between two packets is in the client's socket
        // when the write returns.
        m_peer->setNoDelay(true);
        frmSocket::Unload();
        frmSocket::Load()->Timer1->setInterval(5);
        ConnectServer(m_peer->host(), m_peer->port());
        QTRY_VERIFY(IsConnected());
        SetPushHandler(u"DSC"_s, RecvDSC);
        InstallAutoSend();
        AddBirthdays(50);
        SendRule rule = BlankRule(u"생일축하"_s, EncodeSendTime(1, u"09"_s, u"30"_s));
        rule.condition1 = u"그룹"_s;
        rule.value1 = u"생일축하"_s;
        rule.condition3 = u"생년월일"_s;
        // 28 bytes before the x's: the second page starts inside them.
        const QString tail = pages == 1 ? QString() : QString(60, u'x') + u" 행복한 하루 되세요"_s;
        rule.message = u"[성명]님 생일을 축하합니다"_s + (pages == 1 ? QString() : u". "_s + tail);
        QVERIFY(InsertSendRule(rule));

        // Each sending frame with whether the peer answered it.
        QList<QPair<QByteArray, bool>> wire;
        int scq = 0;
        m_peer->onFrame([&](const QByteArray& f) {
            if (Field(f, 5, 3) != "SCQ" && Field(f, 5, 3) != "MCQ") return;
            ++scq;
            const bool instead = end == u"DSC instead"_s && scq == packet;
            const bool with = end == u"DSC with"_s && scq == packet;
            wire.append({f, !instead});
            m_peer->send(instead ? QByteArray("0015DSCxxxxxxxx")
                                 : Acceptance(f) + (with ? QByteArray("0015DSCxxxxxxxx") : QByteArray()));
        });
        const int packets = 3 * pages;
        {
            EndProgramRecorder ending;
            MsgBoxRecorder boxes;
            boxes.allowAny(MsgResult::OK);
            // The moment between two packets: the answer of the one before
            // is applied, the next has not left.
            int between = 0;
            ProgressHooks hooks;
            hooks.set = [&](qint64, qint64) {
                if (++between != packet + 1 || end == u"DSC instead"_s || end == u"DSC with"_s) return;
                if (end == u"DSC"_s) m_peer->send("0015DSCxxxxxxxx");
                if (end == u"close"_s) m_peer->closeConnection();
                if (end == u"quit"_s) EndProgram();
            };
            const ProgressHooks previous = SetProgressHooks(hooks);
            RunAutoSendRules(gUserID);
            // After the last packet's answer the close comes after the
            // sending.
            if (packet == packets) {
                m_peer->closeConnection();
                QTRY_COMPARE(ending.exits(), 1);
            }
            SetProgressHooks(previous);
            QCOMPARE(ending.exits(), 1);
            QVERIFY(!gDBCon().isOpen());
        }
        SetPushHandler(u"DSC"_s, {});
        QCOMPARE(Numbers(wire), firstStart);

        // The next start, five minutes later, with a server that answers.
        QVERIFY(OpenDatabase());
        frmSocket::Unload();
        frmSocket::Load()->Timer1->setInterval(5);
        ConnectServer(m_peer->host(), m_peer->port());
        QTRY_VERIFY(IsConnected());
        m_peer->onFrame([&](const QByteArray& f) {
            if (Field(f, 5, 3) != "SCQ" && Field(f, 5, 3) != "MCQ") return;
            wire.append({f, true});
            m_peer->send(Acceptance(f));
        });
        Clock::SetNow(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        RunAutoSendRules(gUserID);
        // And a third: nothing more.
        Clock::SetNow(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        RunAutoSendRules(gUserID);

        // Every page of every number once on the wire, in order: its texts
        // make its contact's message exactly.
        QHash<QString, QString> texts;       // number -> its pages' texts run together
        QHash<QString, QList<bool>> answers; // number -> per page sent, whether its packet was answered
        for (const auto& [f, answer] : wire) {
            for (const auto& [number, text] : Records(f)) {
                texts[number] += text;
                answers[number].append(answer);
            }
        }
        QCOMPARE(answers.size(), 50);
        for (int i = 1; i <= 50; ++i) {
            const QString number = BirthdayNumber(i);
            QCOMPARE(answers.value(number).size(), pages);
            QCOMPARE(texts.value(number), u"생일"_s + number.right(2) + u"님 생일을 축하합니다"_s +
                                              (pages == 1 ? QString() : u". "_s + tail));
        }

        // The history: one row per page sent, in order, its state the wire's.
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"SELECT HandPhone, \"Return\", ReturnCode, (SELECT count(*) FROM tblFailMsg f "
                       "WHERE f.User_ID = n.User_ID AND f.SendTime = n.SendTime AND f.Layer = n.Layer) "
                       "FROM tblSendNo n WHERE User_ID = 'userA' ORDER BY SendTime"_s));
        QHash<QString, QList<bool>> rows;
        while (q.next()) {
            const QString state = q.value(1).toString() + q.value(2).toString() + q.value(3).toString();
            // A page left unanswered is not known: no result code, its copy kept.
            QVERIFY2(state == u"1000"_s || state == u"21"_s, qPrintable(state));
            rows[q.value(0).toString()].append(state == u"1000"_s);
        }
        QCOMPARE(rows, answers);
        QVERIFY(q.exec(u"SELECT count(*) FROM tblFailMsg"_s) && q.next());
        int unanswered = 0;
        for (const QList<bool>& a : std::as_const(answers))
            unanswered += int(a.count(false));
        QCOMPARE(q.value(0).toInt(), unanswered);
        // Each page row counts the rows it holds.
        QVERIFY(
            q.exec(u"SELECT TotCount, SendCount, ErrCount, (SELECT count(*) FROM tblSendNo n WHERE "
                   "n.User_ID = s.User_ID AND n.SendTime = s.SendTime), (SELECT count(*) FROM tblSendNo n "
                   "WHERE n.User_ID = s.User_ID AND n.SendTime = s.SendTime AND n.\"Return\" = '1') "
                   "FROM tblSend s WHERE User_ID = 'userA'"_s));
        while (q.next()) {
            QCOMPARE(q.value(0).toInt(), q.value(3).toInt());
            QCOMPARE(q.value(1).toInt(), q.value(4).toInt());
            QCOMPARE(q.value(2).toInt(), q.value(3).toInt() - q.value(4).toInt());
        }
        // The date is done.
        QVERIFY(q.exec(u"SELECT SendDate FROM tblAutoSendDetail WHERE SendName = '생일축하'"_s) && q.next());
        QCOMPARE(q.value(0).toString(), u"2007-03-10"_s);
        QVERIFY(!q.next());
        QVERIFY(q.exec(u"SELECT count(*) FROM tblAutoSendPending"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // A sending cut part-way; before the next start the user changes the
    // rule's message in 자동발송 설정. A contact whose whole message left is
    // owed nothing more for the date, one cut between pages gets the rest
    // of the text it began with, and one never reached the whole new text.
    void ruleChangedWhileItsDatePends_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cutAfter"); // the packet (counted over pages) after whose answer
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("reached"); // numbers with a page at the first start
        QTest::newRow("one page cut after packet 1, then two pages") << kOnePage << 1 << kOtherTwoPages << 20;
        QTest::newRow("two pages cut between pages, then one page") << kTwoPages << 3 << kOtherOnePage << 50;
        QTest::newRow("two pages cut inside page 2, then two other pages")
            << kTwoPages << 4 << kOtherTwoPages << 50;
    }
    void ruleChangedWhileItsDatePends() {
        QFETCH(QString, before);
        QFETCH(int, cutAfter);
        QFETCH(QString, after);
        QFETCH(int, reached);
        BirthdaySetup(before);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), {}, DisconnectBefore(cutAfter + 1));
        QVERIFY(m_ended);
        const QHash<QString, QStringList> first = PagesSent(1, 1);
        QCOMPARE(first.size(), reached);

        QVERIFY(OpenDatabase());
        ChangeRuleMessage(after);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(!m_ended);
        EachGotOnce([&](const QString& number) {
            return MessageOf(first.contains(number) ? before : after, number);
        });
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // Page 1 answered "9", its second sending not at all (the box tells the
    // results not known), then declined late: the server holds none of it.
    // Before the next start of the day one contact is deleted and another's
    // birthday moved. That start sends the others their message again and
    // tells it; the two, holding nothing, are told in the out-of-reach box;
    // later starts say nothing more.
    void notHeldContactsOutOfReachAreTold_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("one page") << u"생일을 축하합니다"_s;
        QTest::newRow("two pages alike") << kAlikeTwoPages;
    }
    void notHeldContactsOutOfReachAreTold() {
        QFETCH(QString, message);
        BirthdaySetup(message);
        StartNineThenSilenceDeclinedLate(QDateTime(QDate(2007, 3, 9), QTime(8, 0)));
        QCOMPARE(ShownTexts().size(), 1);
        QSqlQuery q(gDBCon());
        QVERIFY2(q.exec(u"DELETE FROM tblMyMdb WHERE Layer = 0 AND Name = '생일01'"_s),
                 qPrintable(q.lastError().text()));
        QVERIFY2(q.exec(u"UPDATE tblMyMdb SET birthday = '1980-04-10' WHERE Layer = 0 AND Name = '생일02'"_s),
                 qPrintable(q.lastError().text()));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QCOMPARE(ShownTexts(), (QStringList{OutOfReachBox(2), ResentLine(48)}));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QCOMPARE(ShownTexts(), QStringList());
        Start(QDateTime(QDate(2007, 3, 11), QTime(8, 0)));
        QCOMPARE(ShownTexts(), QStringList());
        QCOMPARE(PagesSent(3).size(), 0);
        const QHash<QString, QStringList> held = PagesHeld();
        QCOMPARE(held.size(), 48);
        for (int i = 3; i <= 50; ++i)
            QCOMPARE(held.value(BirthdayNumber(i)).join(QString()), message);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // A two-page greeting alike to 150: page 1's first packet (the first
    // hundred) is answered "9", then not at all, and declined late after the
    // box; the second is accepted, and page 2 of its fifty declined. Before
    // the next start one contact of each is deleted: the box names the one
    // holding page 1 apart from the one holding nothing, and says that
    // nothing more goes to either; the others get what they are owed.
    void outOfReachHoldingPartAndNothingIsTold() {
        BirthdaySetup(kAlikeTwoPages, 150);
        QByteArray first, second;
        int sendings = 0;
        m_afterRun = [&] { AnswerAfterTheSending(first, NotAccepted(first, '3')); };
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet == 1) first = f;
            if (f == first) return sendings++ == 0 ? NotAccepted(f, '9') : QByteArray();
            if (!kAlikeTwoPages.startsWith(Records(f).at(0).second)) return NotAccepted(f, '3');
            second = f;
            return Acceptance(f);
        });
        QCOMPARE(ShownTexts(), QStringList{(QStringList{InPartLine(100)} << kProgramSendsRests).join(u'\r')});
        // One contact holding nothing, one holding page 1.
        const QString none = Records(first).at(0).first, inPart = Records(second).at(0).first;
        QSqlQuery q(gDBCon());
        q.prepare(u"DELETE FROM tblMyMdb WHERE Layer = 0 AND replace(handphone, '-', '') IN (?, ?)"_s);
        q.addBindValue(none);
        q.addBindValue(inPart);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        QCOMPARE(q.numRowsAffected(), 2);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QCOMPARE(ShownTexts(),
                 (QStringList{(CutLines(1, 1) << u"대상에서 빠져 더 전송하지 않습니다."_s).join(u'\r'),
                              ResentLine(99)}));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(m_shown.isEmpty());
        QVERIFY(PagesSent(3).isEmpty());
        const QHash<QString, QStringList> held = PagesHeld();
        QCOMPARE(held.size(), 149);
        QVERIFY(!held.contains(none));
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            QCOMPARE(it->join(QString()), it.key() == inPart ? Records(second).at(0).second : kAlikeTwoPages);
    }

    // A two-page greeting cut between its pages; before the next start some
    // of the contacts it began can no longer be reached (their number
    // removed, or the contact deleted). The others get page 2; the user is
    // told once how many hold only the first part, and the date closes.
    void begunContactOutOfReachIsTold_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("numbers removed") << u"UPDATE tblMyMdb SET handphone = '' WHERE Layer = 0 AND Name IN "
                                            "('생일01', '생일02', '생일03', '생일04', '생일05')"_s;
        QTest::newRow("contacts deleted") << u"DELETE FROM tblMyMdb WHERE Layer = 0 AND Name IN "
                                             "('생일01', '생일02', '생일03', '생일04', '생일05')"_s;
    }
    void begunContactOutOfReachIsTold() {
        QFETCH(QString, change);
        BirthdaySetup(kTwoPages);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), {}, DisconnectBefore(4));
        QVERIFY(m_ended);
        const QHash<QString, QStringList> first = PagesSent(1, 1);
        QCOMPARE(first.size(), 50);

        QVERIFY(OpenDatabase());
        QSqlQuery q(gDBCon());
        QVERIFY2(q.exec(change), qPrintable(q.lastError().text()));
        QCOMPARE(q.numRowsAffected(), 5);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QVERIFY(!m_ended);
        QCOMPARE(m_shown.size(), 1);
        // The five hold page 1: not told that nothing went.
        QCOMPARE(m_shown.at(0).text, OutOfReachBox(0, 5));
        QCOMPARE(m_shown.at(0).title, u"확인"_s);
        // The five kept page 1 alone; the others got page 2 once.
        const QHash<QString, QStringList> sent = PagesSent();
        for (int i = 1; i <= 50; ++i) {
            const QString number = BirthdayNumber(i);
            if (i <= 5)
                QCOMPARE(sent.value(number), first.value(number));
            else
                QCOMPARE(sent.value(number).join(QString()), MessageOf(kTwoPages, number));
        }
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(u"[AutoSend] 생일축하 2007-03-10: 5 contacts the rule no longer reaches "
                              "did not get the rest of their message"_s));

        const qsizetype wire = m_wire.size();
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(m_wire.size(), wire);
    }

    // A sending cut twice in a row (two pages each): the third start sends
    // what is left, and no page goes twice.
    void cutTwiceThenThirdStart_data() {
        QTest::addColumn<int>("firstCut");  // the packet after whose answer the first start ends
        QTest::addColumn<int>("secondCut"); // the same for the second start
        QTest::newRow("after packet 1, then packet 1") << 1 << 1;
        QTest::newRow("after packet 2, then packet 1") << 2 << 1;
        QTest::newRow("after packet 1, then between pages") << 1 << 3;
    }
    void cutTwiceThenThirdStart() {
        QFETCH(int, firstCut);
        QFETCH(int, secondCut);
        BirthdaySetup(kTwoPages);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), {}, DisconnectBefore(firstCut + 1));
        QVERIFY(m_ended);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)), {}, DisconnectBefore(secondCut + 1));
        QVERIFY(m_ended);
        QVERIFY(!PagesSent(2, 2).isEmpty());
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 15)));
        EachGotOnce([](const QString& number) { return MessageOf(kTwoPages, number); });
    }

    // A sending for today cut part-way; the next start is on the following
    // day, when the date no longer runs. The user is told once which rule,
    // which date and how many contacts did not get their whole message;
    // nothing is sent for it, and the start after says nothing.
    void passedDateIsToldOnce_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("cutAfter");
        QTest::addColumn<int>("none");   // contacts that hold nothing
        QTest::addColumn<int>("inPart"); // contacts that hold page 1 alone
        QTest::newRow("one page, cut after packet 1") << kOnePage << 1 << 30 << 0;
        QTest::newRow("two pages, cut between pages") << kTwoPages << 3 << 0 << 50;
        QTest::newRow("two pages, cut inside page 2") << kTwoPages << 4 << 0 << 30;
    }
    void passedDateIsToldOnce() {
        QFETCH(QString, message);
        QFETCH(int, cutAfter);
        QFETCH(int, none);
        QFETCH(int, inPart);
        const int owed = none + inPart;
        BirthdaySetup(message);
        Start(QDateTime(QDate(2007, 3, 10), QTime(8, 0)), {}, DisconnectBefore(cutAfter + 1));
        QVERIFY(m_ended);
        const qsizetype sent = m_wire.size();

        Start(QDateTime(QDate(2007, 3, 11), QTime(8, 0)));
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.at(0).text, PassedBox(none, inPart));
        QCOMPARE(m_shown.at(0).title, u"확인"_s);
        QCOMPARE(m_shown.at(0).icon, MsgIcon::Information);
        QCOMPARE(m_wire.size(), sent);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(u"[AutoSend] 생일축하 2007-03-10: the date has passed; "_s +
                              QString::number(owed) + u" of 50 contacts did not get their message"_s));

        Start(QDateTime(QDate(2007, 3, 11), QTime(8, 5)));
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(m_wire.size(), sent);
    }

    // The server answers the sending's one MCQ with result 9 ("send the
    // packet once more"), naming the numbers it took: with a disconnect
    // notice in the same read (no second send), or a second 9 after the
    // second send. It holds none of the others: they are owed again and go
    // at the next start, once, and no failed copy invites a resend by hand.
    void notAcceptedPacketIsOwedAgain_data() {
        QTest::addColumn<int>("named");
        QTest::addColumn<bool>("disconnect");
        QTest::newRow("9 and a DSC in one read") << 0 << true;
        QTest::newRow("9 naming 20 of 50 and a DSC in one read") << 20 << true;
        QTest::newRow("9, sent again, 9 again") << 0 << false;
    }
    void notAcceptedPacketIsOwedAgain() {
        QFETCH(int, named);
        QFETCH(bool, disconnect);
        BirthdaySetup(u"생일을 축하합니다"_s);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int) {
            return SendAgain(f, named) + (disconnect ? kDisconnect : QByteArray());
        });
        QCOMPARE(m_ended, disconnect);
        QCOMPARE(m_wire.size(), disconnect ? 1 : 2);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);

        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        const QHash<QString, QStringList> later = PagesSent(2);
        QCOMPARE(later.size(), 50 - named);
        for (int i = 1; i <= 50; ++i)
            QCOMPARE(later.value(BirthdayNumber(i)).size(), i <= named ? 0 : 1);
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // Packet 1 is refused (NOS), so packet 2 is recorded and not sent; the
    // user quits before packet 3. The server holds none of them: the next
    // start sends all fifty, once, and no failed copy of the refused packet
    // or of the one that never left invites a second way.
    void packetsBuiltAfterARefusalAreNotHandedOver() {
        BirthdaySetup(kOnePage);
        Start(
            QDateTime(QDate(2007, 3, 9), QTime(8, 0)),
            [](const QByteArray&, int packet) {
                return packet == 1 ? QByteArray("0010NOSSCR") : QByteArray();
            },
            [](int packet) {
                if (packet == 3) EndProgram();
            });
        QVERIFY(m_ended);
        QCOMPARE(PagesSent(1, 1).size(), 20);
        QVERIFY(OpenDatabase());
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QCOMPARE(PagesSent(2).size(), 50);
        EachHeldOnce([](const QString& number) { return MessageOf(kOnePage, number); });
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // 150 contacts go as two MCQ: the first is accepted, the second asked
    // for once more twice. The sending goes on to its end; the date stays
    // pending for the 50 the server holds none of, and the next start sends
    // them, once.
    void secondNineOfOnePacketIsOwedAgain() {
        m_peer->setNoDelay(true);
        InstallAutoSend();
        AddBirthdays(150);
        QVERIFY(InsertSendRule(BirthdayRule(u"생일을 축하합니다"_s)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)),
              [](const QByteArray& f, int packet) { return packet == 1 ? Acceptance(f) : SendAgain(f, 0); });
        QVERIFY(!m_ended);
        QCOMPARE(m_wire.size(), 3);
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 1);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        // The accepted hundred and the fifty sent later make the 150, each
        // once.
        QSet<QString> numbers;
        for (const auto& record : Records(m_wire.at(0).second))
            numbers.insert(record.first);
        QCOMPARE(numbers.size(), 100);
        const QHash<QString, QStringList> later = PagesSent(2);
        QCOMPARE(later.size(), 50);
        for (auto it = later.cbegin(); it != later.cend(); ++it) {
            QVERIFY(!numbers.contains(it.key()));
            QCOMPARE(it->size(), 1);
            numbers.insert(it.key());
        }
        QCOMPARE(numbers.size(), 150);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // The database refuses the record of packet 2: the sending stops there,
    // says why, and the date stays pending, so the next start sends the
    // rest, once.
    void databaseStopsTheSendingPartWay() {
        BirthdaySetup(kOnePage);
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON tblAutoSendTarget WHEN NEW.ID = "
                       "(SELECT ID FROM tblMyMdb WHERE Name = '생일21') BEGIN SELECT RAISE(ABORT, 'disk is "
                       "full'); END"_s));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)));
        QVERIFY(!m_ended);
        QCOMPARE(PagesSent(1, 1).size(), 20);
        QCOMPARE(m_shown.size(), 1);
        QVERIFY(m_shown.at(0).text.contains(u"disk is full"_s));
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 1);
        QVERIFY(q.exec(u"DROP TRIGGER refuse"_s));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        EachGotOnce([](const QString& number) { return MessageOf(kOnePage, number); });
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // A two-page text alike for all goes as one MCQ per page. The server
    // asks for page 1's packet once more twice, naming no number: it holds
    // none of page 1, so page 2 must not go either (it would reach every
    // contact alone). The next start sends the whole text, each page once
    // and in order; no failed copy invites a second way.
    void nineOnAFirstPageHoldsBackItsLaterPages() {
        BirthdaySetup(kAlikeTwoPages);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)),
              [](const QByteArray& f, int packet) { return packet <= 2 ? SendAgain(f, 0) : Acceptance(f); });
        QVERIFY(!m_ended);
        // Page 1 and its second sending, nothing of page 2.
        QCOMPARE(m_wire.size(), 2);
        QCOMPARE(m_wire.at(0).second, m_wire.at(1).second);
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        // Page 2 went to nobody: the history holds no row of it.
        QCOMPARE(Count(u"SELECT count(*) FROM tblSend"_s), 1);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        EachHeldOnce([](const QString&) { return kAlikeTwoPages; });
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // One MCQ of fifty, answered "9" naming the first twenty, sent again and
    // answered "9" again. The twenty named are held by the server and are
    // never sent again; the thirty others go at the next start, once.
    void nineNamingSomeThatStands_data() {
        QTest::addColumn<int>("namedAgain"); // numbers the second "9" names, after the twenty
        QTest::newRow("the second 9 names none") << 0;
        QTest::newRow("the second 9 names ten more") << 10;
    }
    void nineNamingSomeThatStands() {
        QFETCH(int, namedAgain);
        BirthdaySetup(u"생일을 축하합니다"_s);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            return packet == 1 ? SendAgain(f, 20) : SendAgain(f, namedAgain, 20);
        });
        QCOMPARE(m_wire.size(), 2);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        EachHeldOnce([](const QString&) { return u"생일을 축하합니다"_s; });
        const QHash<QString, QStringList> later = PagesSent(2);
        QCOMPARE(later.size(), 30 - namedAgain);
        for (int i = 1; i <= 20 + namedAgain; ++i)
            QVERIFY(!later.contains(BirthdayNumber(i)));
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
        // The "9" that stood is logged once, with the pages it left owed.
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QCOMPARE(text.count(u"pages the server holds none of, or that did not go, are owed again"_s), 1);
        QVERIFY(text.contains(u"생일축하 2007-03-10: "_s + QString::number(30 - namedAgain) +
                              u" pages the server holds none of, or that did not go, are owed again"_s));
    }

    // The server answers "9" naming no number and the sending ends before
    // the packet can leave once more: the server closes right after, or the
    // program is killed while the box of a disconnect notice read with the
    // "9", or of the close, is up. The server holds none of the fifty: they
    // are owed and go at the next start, once, with no failed copy left.
    void nineThenAnEndBeforeTheSecondSending_data() {
        QTest::addColumn<bool>("notice"); // a disconnect notice with the "9", else a close after it
        QTest::addColumn<QString>("killAt");
        QTest::addColumn<int>("closeDelayMs");
        QTest::newRow("9, then the server closes") << false << QString() << 0;
        QTest::newRow("9, then the server closes 1 ms later") << false << QString() << 1;
        QTest::newRow("9, then a close; killed while its box is up")
            << false << u"서버로부터 접속이 중지되었습니다."_s << 0;
        QTest::newRow("9 with a DSC; killed while its box is up") << true << u"연결이 끊어졌습니다."_s << 0;
    }
    void nineThenAnEndBeforeTheSecondSending() {
        QFETCH(bool, notice);
        QFETCH(QString, killAt);
        QFETCH(int, closeDelayMs);
        BirthdaySetup(u"생일을 축하합니다"_s);
        m_closeAfter = notice ? 0 : 1;
        m_closeDelayMs = closeDelayMs;
        m_killAt = killAt;
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int) {
            return SendAgain(f, 0) + (notice ? kDisconnect : QByteArray());
        });
        QVERIFY(m_ended);
        QCOMPARE(m_wire.size(), 1);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        EachHeldOnce([](const QString&) { return u"생일을 축하합니다"_s; });
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // A two-page greeting cut between its pages; before the next start the
    // number of one contact it began is changed. The rest goes only where
    // the first page went: the new number gets nothing, the user is told
    // once, and the others get page 2.
    void begunContactWhoseNumberChanged() {
        BirthdaySetup(kTwoPages);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), {}, DisconnectBefore(4));
        QVERIFY(m_ended);
        QCOMPARE(PagesSent(1, 1).size(), 50);
        QVERIFY(OpenDatabase());
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"UPDATE tblMyMdb SET handphone = '010-5999-0001' WHERE Name = '생일01'"_s));
        QCOMPARE(q.numRowsAffected(), 1);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.at(0).text, OutOfReachBox(0, 1));
        const QHash<QString, QStringList> sent = PagesSent();
        QVERIFY(!sent.contains(u"01059990001"_s));
        QCOMPARE(sent.value(BirthdayNumber(1)).size(), 1);
        for (int i = 2; i <= 50; ++i)
            QCOMPARE(sent.value(BirthdayNumber(i)).join(QString()), MessageOf(kTwoPages, BirthdayNumber(i)));
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
        const qsizetype wire = m_wire.size();
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(m_wire.size(), wire);
    }

    // The box of a passed date counts the contacts that did not get their
    // whole message as the record and the rule at the date's last start
    // knew them: ten contacts added between two cuts on the day (twenty of
    // sixty left without), and a record of a two-page text kept before
    // messages were (fifty without a whole greeting, twenty of them with
    // page 1).
    void passedDateCountsWhatTheLastStartKnew_data() {
        QTest::addColumn<bool>("added");
        QTest::addColumn<int>("none");   // contacts that hold nothing
        QTest::addColumn<int>("inPart"); // contacts that hold page 1 alone
        QTest::newRow("ten added, cut twice on the day") << true << 20 << 0;
        QTest::newRow("a record without messages, two pages") << false << 30 << 20;
    }
    void passedDateCountsWhatTheLastStartKnew() {
        QFETCH(bool, added);
        QFETCH(int, none);
        QFETCH(int, inPart);
        BirthdaySetup(added ? kOnePage : kTwoPages);
        Start(QDateTime(QDate(2007, 3, 10), QTime(8, 0)), {}, DisconnectBefore(2));
        QVERIFY(m_ended);
        QCOMPARE(PagesSent(1, 1).size(), 20);
        QVERIFY(OpenDatabase());
        if (added) {
            AddMoreBirthdays(50, 10);
            Start(QDateTime(QDate(2007, 3, 10), QTime(8, 5)), {}, DisconnectBefore(2));
            QVERIFY(m_ended);
            QCOMPARE(PagesSent(2, 2).size(), 20);
            QVERIFY(OpenDatabase());
        } else {
            QSqlQuery q(gDBCon());
            QVERIFY(q.exec(u"UPDATE tblAutoSendTarget SET Message = NULL, HandPhone = NULL"_s));
        }
        const qsizetype wire = m_wire.size();
        Start(QDateTime(QDate(2007, 3, 11), QTime(8, 0)));
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.at(0).text, PassedBox(none, inPart));
        QCOMPARE(m_wire.size(), wire);
    }

    // A date cut and started again the same day is resumed, not told as
    // passed.
    void dateCutAndRestartedTheSameDayResumes() {
        BirthdaySetup(kOnePage);
        Start(QDateTime(QDate(2007, 3, 10), QTime(8, 0)), {}, DisconnectBefore(2));
        QVERIFY(m_ended);
        QVERIFY(OpenDatabase());
        Start(QDateTime(QDate(2007, 3, 10), QTime(8, 5)));
        QVERIFY(m_shown.isEmpty());
        EachGotOnce([](const QString& number) { return MessageOf(kOnePage, number); });
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // A three-page greeting cut between pages 1 and 2; the rule changed; the
    // second start cut inside page 2; a third start: every contact gets the
    // text it began with, every page once and in order.
    void threePagesCutTwiceWithTheRuleChanged() {
        BirthdaySetup(kThreePages);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), {}, DisconnectBefore(4));
        QVERIFY(m_ended);
        QCOMPARE(PagesSent(1, 1).size(), 50);
        QVERIFY(OpenDatabase());
        ChangeRuleMessage(kOtherTwoPages);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)), {}, DisconnectBefore(2));
        QVERIFY(m_ended);
        QCOMPARE(PagesSent(2, 2).size(), 20);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 15)));
        EachGotOnce([](const QString& number) { return MessageOf(kThreePages, number); });
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // A two-page greeting cut inside page 2 (twenty contacts whole, thirty
    // with page 1 alone); contacts are deleted before the next start. Only
    // those left with half a message are told, also when nothing else is
    // left to send.
    void deletedContactsAfterACutInsidePage2_data() {
        QTest::addColumn<int>("from"); // the first and last contact deleted
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("told");
        QTest::newRow("five served contacts deleted") << 1 << 5 << 0;
        QTest::newRow("the thirty with half a message deleted") << 21 << 50 << 30;
        // The rule then reaches nobody at all.
        QTest::newRow("every contact deleted") << 1 << 50 << 30;
    }
    void deletedContactsAfterACutInsidePage2() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, told);
        BirthdaySetup(kTwoPages);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), {}, DisconnectBefore(5));
        QVERIFY(m_ended);
        QVERIFY(OpenDatabase());
        QSqlQuery q(gDBCon());
        q.prepare(u"DELETE FROM tblMyMdb WHERE Layer = 0 AND Name = ?"_s);
        for (int i = from; i <= to; ++i) {
            q.bindValue(0, u"생일"_s + BirthdayNumber(i).right(2));
            QVERIFY(q.exec());
        }
        const qsizetype wire = m_wire.size();
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QVERIFY(!m_ended);
        if (told == 0) {
            QVERIFY(m_shown.isEmpty());
        } else {
            QCOMPARE(m_shown.size(), 1);
            // They hold page 1.
            QCOMPARE(m_shown.at(0).text, OutOfReachBox(0, told));
            QCOMPARE(m_wire.size(), wire);
        }
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(m_shown.isEmpty());
    }

    // 150 contacts as two MCQ: the first answered "9" naming forty, sent
    // again and answered "9" again; the second refused (NOS). The server
    // holds the forty named alone: the sixty others and the refused fifty go
    // at the next start, once, and no failed copy is left to invite a resend
    // by hand.
    void nineThatStandsAndARefusal() {
        m_peer->setNoDelay(true);
        InstallAutoSend();
        AddBirthdays(150);
        QVERIFY(InsertSendRule(BirthdayRule(u"생일을 축하합니다"_s)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [](const QByteArray& f, int packet) {
            return packet == 1 ? SendAgain(f, 40) : packet == 2 ? SendAgain(f, 0) : QByteArray("0010NOSMCR");
        });
        QCOMPARE(m_wire.size(), 3);
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        // The first packet's sixty not named, each once.
        const QList<QPair<QString, QString>> first = Records(m_wire.at(0).second);
        QCOMPARE(first.size(), 100);
        const QHash<QString, QStringList> later = PagesSent(2);
        QCOMPARE(later.size(), 110);
        for (qsizetype i = 0; i < first.size(); ++i)
            QCOMPARE(later.value(first.at(i).first).size(), i < 40 ? 0 : 1);
        EachHeldOnce([](const QString&) { return u"생일을 축하합니다"_s; }, 150);
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // 150 contacts as two MCQ: the first gets no answer, the second is
    // answered "9" twice. Only the second packet's failed copies go; the
    // first's stay, for a resend by hand.
    void nineOnOnePacketKeepsTheOtherPacketsCopies() {
        m_peer->setNoDelay(true);
        InstallAutoSend();
        AddBirthdays(150);
        QVERIFY(InsertSendRule(BirthdayRule(u"생일을 축하합니다"_s)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)),
              [](const QByteArray& f, int packet) { return packet <= 2 ? QByteArray() : SendAgain(f, 0); });
        QCOMPARE(m_wire.size(), 4);
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg WHERE Layer <= 100"_s), 100);
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 100);
    }

    // Deleting the rule while one of its dates is cut part-way: the user is
    // told how many contacts did not get their whole message, as the box of
    // a passed date counts them; a date that left nobody without it gives no
    // line.
    void deletingARuleWithACutDateTellsIt_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>(
            "cutBefore"); // the packet before which a disconnect notice comes; 0: with the last answer
        QTest::addColumn<int>("none");        // contacts told they hold nothing
        QTest::addColumn<int>("inPart");      // contacts told they hold page 1 alone; no box with none
        QTest::addColumn<QString>("closing"); // what the program does of them: nothing more goes
        QTest::newRow("two pages, cut inside page 2")
            << kTwoPages << 5 << 0 << 30 << u"자동발송이 삭제되어 나머지를 전송하지 않습니다."_s;
        QTest::newRow("two pages, forty hold page 1 and ten nothing")
            << kTwoPages << 3 << 10 << 40 << u"자동발송이 삭제되어 더 전송하지 않습니다."_s;
        QTest::newRow("one page, cut after packet 1")
            << kOnePage << 2 << 30 << 0 << u"자동발송이 삭제되어 전송하지 않습니다."_s;
        QTest::newRow("one page, every contact whole before the cut") << kOnePage << 0 << 0 << 0 << QString();
    }
    void deletingARuleWithACutDateTellsIt() {
        QFETCH(QString, message);
        QFETCH(int, cutBefore);
        QFETCH(int, none);
        QFETCH(int, inPart);
        QFETCH(QString, closing);
        const int told = none + inPart;
        BirthdaySetup(message);
        if (cutBefore > 0)
            Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), {}, DisconnectBefore(cutBefore));
        else
            Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [](const QByteArray& f, int packet) {
                return packet == 3 ? Acceptance(f) + kDisconnect : Acceptance(f);
            });
        QVERIFY(m_ended);
        QVERIFY(OpenDatabase());
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 1);
        MsgBoxRecorder boxes;
        boxes.expect(MsgResult::Yes);
        if (told > 0) boxes.expect(MsgResult::OK);
        {
            frmSendSet window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            int row = 1;
            while (row < window.FG->Rows() && window.FG->TextMatrix(row, 1) != u"생일축하"_s)
                ++row;
            QVERIFY(row < window.FG->Rows());
            const QModelIndex cell = window.FG->model()->index(row - window.FG->FixedRows(), 1);
            QTest::mouseClick(window.FG->viewport(), Qt::LeftButton, {},
                              window.FG->visualRect(cell).center());
            Release(window.pctDelete);
        }
        QStringList expected{u"정말 삭제하시겠습니까?"_s};
        if (told > 0) expected << (CutLines(none, inPart) << closing).join(u'\r');
        QCOMPARE(boxes.texts(), expected);
        QVERIFY(!ReadSendRule(gUserID, u"생일축하"_s));
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget"_s), 0);
    }

    // A refusal (NOS) part-way through a sending: the packet refused and
    // those built after it reached nobody. Their contacts are owed: the date
    // stays pending, no failed copy invites a resend by hand, and a later
    // start of the day sends each number its whole message once, pages in
    // order; when the next start is on the following day, the user is told
    // how many did not get it.
    void refusalPartWay_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("contacts");
        QTest::addColumn<int>("refused"); // the frame (counted over the start) answered NOS
        QTest::addColumn<int>("named");   // numbers a "9" on the frame before names; -1: no "9"
        QTest::addColumn<int>("owed");    // contacts without their whole message after the first start
        QTest::addColumn<int>("inPart");  // of them, those that hold page 1
        for (const bool nextDay : {false, true}) {
            const char* when = nextDay ? "; the next day" : "; later that day";
            QTest::addRow("one page, NOS on packet 2 of 3%s", when)
                << kOnePage << 50 << 2 << -1 << (nextDay ? 30 : 0) << 0;
            QTest::addRow("two pages alike, NOS on page 1's second packet%s", when)
                << kAlikeTwoPages << 150 << 2 << -1 << (nextDay ? 150 : 0) << (nextDay ? 100 : 0);
            QTest::addRow("9 naming 20 of 50, then NOS on the resend%s", when)
                << u"생일을 축하합니다"_s << 50 << 2 << 20 << (nextDay ? 30 : 0) << 0;
        }
    }
    void refusalPartWay() {
        QFETCH(QString, message);
        QFETCH(int, contacts);
        QFETCH(int, refused);
        QFETCH(int, named);
        QFETCH(int, owed);
        QFETCH(int, inPart);
        const bool nextDay = QByteArray(QTest::currentDataTag()).endsWith("the next day");
        BirthdaySetup(message, contacts);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet == refused) return Refusal(f);
            if (packet == refused - 1 && named >= 0) return SendAgain(f, named);
            return Acceptance(f);
        });
        QVERIFY(!m_ended);
        QCOMPARE(m_wire.size(), refused);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 1);
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        if (nextDay) {
            Start(QDateTime(QDate(2007, 3, 11), QTime(8, 0)));
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown.at(0).text, PassedBox(owed - inPart, inPart));
            QCOMPARE(m_wire.size(), refused);
        } else {
            Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
            Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
            QVERIFY(m_shown.isEmpty());
            EachHeldOnce([&](const QString& number) { return MessageOf(message, number); }, contacts);
        }
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // A result digit 8 (the data of server and client disagree): the box
    // shows and the program ends, and the page answered holds nothing at
    // the server: the next start sends each number its whole message once,
    // pages in order.
    void mismatchPartWay_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("contacts");
        QTest::addColumn<int>("packet"); // the frame answered 8
        QTest::newRow("8 on page 1 of two alike") << kAlikeTwoPages << 50 << 1;
        QTest::newRow("8 on packet 1 of 2, one page") << u"생일을 축하합니다"_s << 150 << 1;
        QTest::newRow("8 on packet 2 of 2, one page") << u"생일을 축하합니다"_s << 150 << 2;
    }
    void mismatchPartWay() {
        QFETCH(QString, message);
        QFETCH(int, contacts);
        QFETCH(int, packet);
        BirthdaySetup(message, contacts);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)),
              [&](const QByteArray& f, int n) { return n == packet ? NotAccepted(f, '8') : Acceptance(f); });
        QVERIFY(m_ended);
        QCOMPARE(m_wire.size(), packet);
        QCOMPARE(m_shown.size(), 1);
        QVERIFY(m_shown.at(0).text.startsWith(u"TESSARO 서버와의 정보가 불일치상태입니다."_s));
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(!m_ended);
        QVERIFY(m_shown.isEmpty());
        EachHeldOnce([&](const QString& number) { return MessageOf(message, number); }, contacts);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // 150 contacts as two MCQ per page. Packet 1 is answered "9" and its
    // resend given up, or answered "9" twice or result digit 3 (the server
    // holds none of it); its late answer comes while a later packet waits.
    // One that is no acceptance (8: the box and the end, 9, 3), naming the
    // first twenty, means the server holds none of the eighty others: the
    // next start of the day sends them their message once. A late acceptance
    // means it holds them all: no start sends them anything more; a two-page
    // text alike whose page 2 went without them before the acceptance came
    // sends them page 2 alone. A packet given up (neither sending answered)
    // whose late "9" answers one sending may be held by the other: the
    // eighty's results are not known, they keep their failed copies, no
    // start sends them anything more, and the start's end says so.
    void lateAnswerOfASettledPacket_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("first"); // packet 1's answer to each sending: '-' none
        QTest::addColumn<char>("late");        // the late answer's result digit
        QTest::addColumn<int>("lateAt");       // the frame (counted over the start) it comes with
        QTest::addColumn<int>("later");        // numbers the later starts send to
        const QString onePage = u"생일을 축하합니다"_s;
        QTest::newRow("9, resend given up, late 8") << onePage << QByteArray("9-") << '8' << 3 << 80;
        QTest::newRow("9, resend given up, late 9") << onePage << QByteArray("9-") << '9' << 3 << 80;
        QTest::newRow("9, resend given up, late result digit 3")
            << onePage << QByteArray("9-") << '3' << 3 << 80;
        QTest::newRow("given up, late 9 to one sending") << onePage << QByteArray("--") << '9' << 3 << 0;
        QTest::newRow("9 stood, late acceptance") << onePage << QByteArray("99") << '0' << 3 << 0;
        QTest::newRow("result digit 3, late acceptance") << onePage << QByteArray("3") << '0' << 2 << 0;
        QTest::newRow("two pages alike, 9 stood, late acceptance after page 2 went")
            << kAlikeTwoPages << QByteArray("99") << '0' << 4 << 100;
    }
    void lateAnswerOfASettledPacket() {
        QFETCH(QString, message);
        QFETCH(QByteArray, first);
        QFETCH(char, late);
        QFETCH(int, lateAt);
        QFETCH(int, later);
        BirthdaySetup(message, 150);
        QByteArray firstPacket;
        int sendings = 0;
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet == 1) firstPacket = f;
            if (f == firstPacket) {
                const char answer = first.at(sendings++);
                return answer == '-' ? QByteArray() : NotAccepted(f, answer);
            }
            if (packet == lateAt)
                AnswerLate(firstPacket,
                           late == '0' ? Acceptance(firstPacket) : NotAccepted(firstPacket, late, 20));
            return Acceptance(f);
        });
        QCOMPARE(m_ended, late == '8');
        QCOMPARE(m_wire.size(), lateAt);
        if (late == '8') {
            QCOMPARE(m_shown.size(), 1);
            QVERIFY(m_shown.at(0).text.startsWith(u"TESSARO 서버와의 정보가 불일치상태입니다."_s));
            if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        }
        // No failed copy of packet 1 invites a resend by hand (packet 2's
        // answer may come after the end, unread), but of those whose result
        // is not known.
        const bool unknown = first == "--" && late != '0';
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg WHERE SendTime = '"_s +
                       QString::fromLatin1(Field(firstPacket, 16, 19)) + u"'"_s),
                 unknown ? 80 : 0);
        if (unknown)
            QCOMPARE(m_shown.constLast().text,
                     u"자동발송 '생일축하'의 2007-03-10 발송에서 80명의 전송 결과를 "
                     "받지 못했습니다.\r"_s +
                         kProgramSendsItself);
        // A late acceptance shows in 전송내역 as accepted: the rows of the
        // numbers it names are marked, with nothing left failed on its page
        // row (the rest of the page went under one of its own, as packet 1
        // took another answer first).
        if (late == '0') QCOMPARE(PageRow(firstPacket), u"100/0/100 copies 0"_s);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(!m_ended);
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(PagesSent(2).size(), later);
        EachHeldOnce([&](const QString& number) { return MessageOf(message, number); }, 150);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // 150 contacts, one page alike: packets 1-100 and 101-150. An answer of
    // packet 1 that names no number comes late, while packet 2 waits, ahead
    // of packet 2's own acceptance: it is packet 1's, so packet 2 leaves
    // once (under a SendTime of its own: packet 1 was past its wait) and its
    // acceptance stands. A "9" or an 8 that answers the resend of a packet
    // whose first sending took a "9" means the server holds none of 1-100:
    // the next start of the day sends them their message once (an 8 ends
    // the program first), or the next day the user is told of them. A "9"
    // of the first sending that comes after the resend was accepted changes
    // nothing. Answering one of two unanswered sendings, it leaves their
    // results not known: nothing is owed or sent again.
    void lateAnswerNamingNone_data() {
        QTest::addColumn<QByteArray>("first"); // packet 1's answer to each sending: '-' none, '0' accepted
        QTest::addColumn<char>("late");        // a result digit, or N: a refusal (NOS)
        QTest::addColumn<bool>("nextDay");
        QTest::addColumn<int>("owed"); // contacts without their message after the first start
        QTest::newRow("9, resend given up, late 3") << QByteArray("9-") << '3' << false << 100;
        QTest::newRow("9, resend given up, late 8") << QByteArray("9-") << '8' << false << 100;
        QTest::newRow("9, resend given up, late 3, told the next day")
            << QByteArray("9-") << '3' << true << 100;
        // A refusal names no page: the packet that waits takes it, and its
        // own acceptance then shows it was packet 1's.
        QTest::newRow("9, resend given up, late refusal (NOS)") << QByteArray("9-") << 'N' << false << 100;
        QTest::newRow("given up, late 9 to one sending") << QByteArray("--") << '9' << false << 0;
        QTest::newRow("given up, late refusal (NOS) of one sending") << QByteArray("--") << 'N' << false << 0;
        QTest::newRow("resend accepted, the first sending's 9 late") << QByteArray("-0") << '9' << false << 0;
    }
    void lateAnswerNamingNone() {
        QFETCH(QByteArray, first);
        QFETCH(char, late);
        QFETCH(bool, nextDay);
        QFETCH(int, owed);
        const QString message = u"생일을 축하합니다"_s;
        BirthdaySetup(message, 150);
        QByteArray firstPacket;
        int sendings = 0;
        bool lateSent = false;
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet == 1) firstPacket = f;
            if (f == firstPacket) {
                const char answer = sendings < first.size() ? first.at(sendings) : '-';
                ++sendings;
                return answer == '0' ? Acceptance(f) : answer == '-' ? QByteArray() : NotAccepted(f, answer);
            }
            if (!lateSent) {
                lateSent = true;
                // The first sending's answer: a resend accepted covers the
                // packet all the same.
                const QByteArray reply = late == 'N' ? Refusal(firstPacket) : NotAccepted(firstPacket, late);
                if (first.contains('0')) {
                    m_peer->send(reply);
                    m_held[0] = HeldBy(firstPacket, reply);
                } else {
                    AnswerLate(firstPacket, reply);
                }
            }
            return Acceptance(f);
        });
        QCOMPARE(m_ended, late == '8');
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        // Packet 2 left once, on a page row of its own, and is accepted.
        QList<QByteArray> packet2;
        for (const auto& [start, f] : std::as_const(m_wire))
            if (f != firstPacket) packet2 << f;
        QCOMPARE(packet2.size(), 1);
        QVERIFY(Field(packet2.first(), 16, 19) != Field(firstPacket, 16, 19));
        QCOMPARE(Field(packet2.first(), 161, 7), QByteArray("0000001"));
        // An 8 ends the program before packet 2's acceptance is read.
        QCOMPARE(PageRow(packet2.first()), late == '8' ? u"50/50/0 copies 50"_s : u"50/0/50 copies 0"_s);
        // What the late answer took back has no failed copy inviting a resend
        // by hand.
        QCOMPARE(PageRow(firstPacket), owed > 0        ? u"100/100/0 copies 0"_s
                                       : first == "--" ? u"100/100/0 copies 100"_s
                                                       : u"100/0/100 copies 0"_s);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), owed > 0 ? 1 : 0);
        if (nextDay) {
            Start(QDateTime(QDate(2007, 3, 11), QTime(8, 0)));
            QCOMPARE(PagesSent(2).size(), 0);
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown.at(0).text, PassedBox(owed));
            return;
        }
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(!m_ended);
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(PagesSent(2).size(), owed);
        EachHeldOnce([&](const QString&) { return message; }, 150);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // 50 contacts; packet 1 of page 1 gets a "9" and no answer to its resend
    // (or none to either sending, or a "9" to its resend), the sending ends,
    // and its answer comes a moment later while the program runs on. A "9"
    // or an 8 that leaves no sending unanswered shows the server holds none
    // of it: the date, done or not, is pending again, and the next start of
    // the day sends the whole message once, or the next day the user is
    // told. One that answers one of two unanswered sendings leaves the result
    // not known: nothing is owed again, the copies stay. An acceptance makes it held: 전송내역 counts it
    // accepted, no failed copy stays, and nothing more goes. With two pages alike, page 2 does not go while
    // page 1 is unanswered: it follows at the next start once an answer showed page 1 held (after page 1
    // again, when the late answer said the server holds none of it); while page 1 stays not known, no
    // start sends page 2 ("held back": each holds at most page 1). The start
    // that sends anything to contacts the first start's box told not known
    // (or told the rest was not sent) says so, with how many; the start
    // after it says nothing.
    void lateAnswerAfterTheSending_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("first"); // the answer to each sending: '-' none, '9'
        QTest::addColumn<char>("late");        // 0: none ever
        QTest::addColumn<bool>("nextDay");
        QTest::addColumn<QString>("later"); // what the later starts send each number: "all", "page 2", ""
        // The boxes of the start after (the next day: its box is the passed
        // date's, all fifty holding nothing).
        QTest::addColumn<QStringList>("told");
        const QString onePage = u"생일을 축하합니다"_s;
        const QStringList resent{ResentLine(50)};
        QTest::newRow("one page, late 3")
            << onePage << QByteArray("9-") << '3' << false << u"all"_s << resent;
        QTest::newRow("one page, late 8")
            << onePage << QByteArray("9-") << '8' << false << u"all"_s << resent;
        // A refusal names no page: with this packet the only one whose answer
        // is outstanding, it is its refusal.
        QTest::newRow("one page, late refusal")
            << onePage << QByteArray("9-") << 'N' << false << u"all"_s << resent;
        QTest::newRow("one page, late refusal, told the next day")
            << onePage << QByteArray("9-") << 'N' << true << u"all"_s << QStringList{PassedBox(50)};
        QTest::newRow("one page, late 3, told the next day")
            << onePage << QByteArray("9-") << '3' << true << u"all"_s << QStringList{PassedBox(50)};
        QTest::newRow("one page, late 9 to one of two unanswered sendings")
            << onePage << QByteArray("--") << '9' << false << QString() << QStringList();
        QTest::newRow("one page, late acceptance")
            << onePage << QByteArray("--") << '0' << false << QString() << QStringList();
        QTest::newRow("one page, the resend's 9 stood, the first's acceptance late")
            << onePage << QByteArray("-9") << '0' << false << QString() << QStringList();
        QTest::newRow("two pages alike, late 3")
            << kAlikeTwoPages << QByteArray("9-") << '3' << false << u"all"_s << resent;
        // Page 1 accepted; page 2 is the packet answered so.
        QTest::newRow("two pages alike, page 2's packet, late 3")
            << kAlikeTwoPages << QByteArray("9-") << '3' << false << u"page 2"_s
            << QStringList{u"자동발송 '생일축하'의 2007-03-10 발송에서 앞서 전송 결과를 받지 못했다고 안내한 "
                           "50명은 메시지 뒷부분이 전송되지 않은 것이 확인되어 나머지를 전송하였습니다."_s};
        QTest::newRow("two pages alike, late 9 to one of two unanswered sendings")
            << kAlikeTwoPages << QByteArray("--") << '9' << false << u"held back"_s << QStringList();
        QTest::newRow("two pages alike, late acceptance")
            << kAlikeTwoPages << QByteArray("--") << '0' << false << u"page 2"_s
            << QStringList{RestSentLine(50)};
        QTest::newRow("two pages alike, never answered")
            << kAlikeTwoPages << QByteArray("--") << char(0) << false << u"held back"_s << QStringList();
        QTest::newRow("two pages alike, late 3, told the next day")
            << kAlikeTwoPages << QByteArray("9-") << '3' << true << u"all"_s << QStringList{PassedBox(50)};
    }
    void lateAnswerAfterTheSending() {
        QFETCH(QString, message);
        QFETCH(QByteArray, first);
        QFETCH(char, late);
        QFETCH(bool, nextDay);
        QFETCH(QString, later);
        QFETCH(QStringList, told);
        const int target = QByteArray(QTest::currentDataTag()).contains("page 2's packet") ? 2 : 1;
        BirthdaySetup(message);
        QByteArray firstPacket;
        int sendings = 0;
        m_afterRun = [&] {
            if (late == 0) return;
            AnswerAfterTheSending(firstPacket, late == '0'   ? Acceptance(firstPacket)
                                               : late == 'N' ? Refusal(firstPacket)
                                                             : NotAccepted(firstPacket, late));
        };
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet == target) firstPacket = f;
            if (f != firstPacket) return Acceptance(f);
            const char answer = sendings < first.size() ? first.at(sendings) : '-';
            ++sendings;
            return answer == '-' ? QByteArray() : NotAccepted(f, answer);
        });
        QCOMPARE(m_ended, late == '8');
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        // The packet went twice (its wait ran out), and nothing more.
        QCOMPARE(m_wire.size(), target + 1);
        // A date that owes nothing may wait for the next start to close it.
        const bool owed = !later.isEmpty();
        if (owed) QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 1);
        if (late == '0') QCOMPARE(PageRow(firstPacket), u"50/0/50 copies 0"_s);
        if (late == '9' || late == '3' || late == '8' || late == 'N')
            QCOMPARE(PageRow(firstPacket), first == "--" ? u"50/50/0 copies 50"_s : u"50/50/0 copies 0"_s);
        if (nextDay) {
            Start(QDateTime(QDate(2007, 3, 11), QTime(8, 0)));
            QCOMPARE(PagesSent(2).size(), 0);
            QCOMPARE(ShownTexts(), told);
            return;
        }
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QVERIFY(!m_ended);
        QCOMPARE(ShownTexts(), told);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(!m_ended);
        QVERIFY(m_shown.isEmpty());
        const QHash<QString, QStringList> sent = PagesSent(2);
        const bool heldBack = later == u"held back"_s;
        QCOMPARE(sent.size(), owed && !heldBack ? 50 : 0);
        if (later == u"page 2"_s)
            for (const QStringList& pages : sent) {
                QCOMPARE(pages.size(), 1);
                QVERIFY2(message.endsWith(pages.first()), qPrintable(pages.first()));
            }
        const QString firstPage = Records(firstPacket).at(0).second;
        EachHeldOnce([&](const QString&) { return heldBack ? firstPage : message; });
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // Start 1: the first page's packet is answered "9", its second sending
    // not at all (the box tells the results not known), and a decline comes
    // late: the server holds none of it. Start 2 of the day sends it again,
    // and the packet of that page meets what second says ('9', '0'
    // accepted, '-' no answer, per sending); late2, a late answer after it
    // ('3' a decline, '0' an acceptance). Each start after tells, once, what
    // the contacts now hold, or that it is not known; start 3 of the day
    // and the next day then what is left; what each number holds at the
    // server is what the lines said.
    void sentAgainIsToldWhateverItMeets_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page"); // the page whose packet meets all this
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<char>("late2");
        QTest::addColumn<QStringList>("told2");
        QTest::addColumn<QStringList>("told3");
        QTest::addColumn<int>("pagesHeld"); // pages each number holds at the end
        const QString onePage = u"생일을 축하합니다"_s;
        const QStringList resent{ResentLine(50)};
        const QStringList notKnown{(UnknownLines({50}) << kProgramSendsItself).join(u'\r')};
        QTest::newRow("one page, accepted at once")
            << onePage << 1 << QByteArray("0") << char(0) << resent << QStringList() << 1;
        QTest::newRow("one page, 9 then accepted")
            << onePage << 1 << QByteArray("90") << char(0) << resent << QStringList() << 1;
        QTest::newRow("two pages, 9 then accepted")
            << kAlikeTwoPages << 1 << QByteArray("90") << char(0) << resent << QStringList() << 2;
        QTest::newRow("one page, 9 then no answer")
            << onePage << 1 << QByteArray("9-") << char(0) << notKnown << QStringList() << 1;
        // Declined again: it keeps its mark, and the start that sends it
        // tells it.
        QTest::newRow("one page, declined again")
            << onePage << 1 << QByteArray("3") << char(0) << QStringList() << resent << 1;
        QTest::newRow("one page, 9 then no answer, a late decline")
            << onePage << 1 << QByteArray("9-") << '3' << notKnown << resent << 1;
        QTest::newRow("two pages, 9 then no answer")
            << kAlikeTwoPages << 1 << QByteArray("9-") << char(0)
            << QStringList{(QStringList{InPartLine(50)} << kProgramSendsRests).join(u'\r')} << QStringList()
            << 1;
        QTest::newRow("two pages, 9 then no answer, a late acceptance")
            << kAlikeTwoPages << 1 << QByteArray("9-") << '0'
            << QStringList{(QStringList{InPartLine(50)} << kProgramSendsRests).join(u'\r')}
            << QStringList{RestSentLine(50)} << 2;
        QTest::newRow("two pages, 9 then no answer, a late decline")
            << kAlikeTwoPages << 1 << QByteArray("9-") << '3'
            << QStringList{(QStringList{InPartLine(50)} << kProgramSendsRests).join(u'\r')} << resent << 2;
        // Page 1 held; page 2's packet meets it all.
        QTest::newRow("page 2, 9 then accepted")
            << kAlikeTwoPages << 2 << QByteArray("90") << char(0)
            << QStringList{u"자동발송 '생일축하'의 2007-03-10 발송에서 앞서 전송 결과를 받지 못했다고 안내한 "
                           "50명은 메시지 뒷부분이 전송되지 않은 것이 확인되어 나머지를 전송하였습니다."_s}
            << QStringList() << 2;
        QTest::newRow("page 2, no answer twice")
            << kAlikeTwoPages << 2 << QByteArray("--") << char(0)
            << QStringList{(QStringList{RestNotKnownLine(50)} << kProgramSendsItself).join(u'\r')}
            << QStringList() << 2;
    }
    void sentAgainIsToldWhateverItMeets() {
        QFETCH(QString, message);
        QFETCH(int, page);
        QFETCH(QByteArray, second);
        QFETCH(char, late2);
        QFETCH(QStringList, told2);
        QFETCH(QStringList, told3);
        QFETCH(int, pagesHeld);
        BirthdaySetup(message);
        StartNineThenSilenceDeclinedLate(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), page);
        QCOMPARE(ShownTexts().size(), 1);
        QByteArray again;
        if (late2 != 0)
            m_afterRun = [&] {
                AnswerAfterTheSending(again, late2 == '0' ? Acceptance(again) : NotAccepted(again, late2));
            };
        // Packet 1 of the start is answered as second says, per sending,
        // every other packet at once.
        int sendings = 0;
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)), [&](const QByteArray& f, int packet) {
            if (packet == 1) again = f;
            if (f != again) return Acceptance(f);
            const char answer = sendings < second.size() ? second.at(sendings) : '-';
            ++sendings;
            return answer == '-' ? QByteArray() : answer == '0' ? Acceptance(f) : NotAccepted(f, answer);
        });
        QVERIFY(!m_ended);
        QCOMPARE(Records(again).size(), 50);
        QCOMPARE(ShownTexts(), told2);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QCOMPARE(ShownTexts(), told3);
        Start(QDateTime(QDate(2007, 3, 11), QTime(8, 0)));
        QCOMPARE(ShownTexts(), QStringList());
        QCOMPARE(PagesSent(4).size(), 0);
        // What each number holds: the pages the lines said, each once.
        const QHash<QString, QStringList> held = PagesHeld();
        QCOMPARE(held.size(), 50);
        for (const QStringList& pages : held) {
            QCOMPARE(pages.size(), pagesHeld);
            QVERIFY2(message.startsWith(pages.join(QString())), qPrintable(pages.join(u'|')));
        }
    }

    // A packet neither of whose sendings is ever answered may be held by
    // the server or not: it counts as held (no start sends those pages
    // again, nor the later pages that did not go: they would come alone),
    // and at the end of the start the user is told in one box, one line per
    // rule and date, how many contacts' results are unknown (those whose
    // later pages stay back apart) and where to look. A late answer
    // that settles the packet while the sending goes on leaves nothing
    // unknown. The next start says nothing.
    void unansweredPacketsAreTold_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("contacts");
        QTest::addColumn<QString>("answer");     // "first silent", "first accepted late", "all silent"
        QTest::addColumn<bool>("secondRule");    // the rule 감사인사, alike, runs after 생일축하
        QTest::addColumn<QList<int>>("unknown"); // per rule, the count told; empty: no box
        QTest::addColumn<int>("inPart");         // of the first rule's, told with their later pages held back
        QTest::addColumn<int>("later");          // numbers the next start sends to
        const QString alike = u"생일을 축하합니다"_s;
        QTest::newRow("one page, never answered")
            << alike << 50 << u"first silent"_s << false << QList<int>{50} << 0 << 0;
        QTest::newRow("one contact, never answered")
            << alike << 1 << u"first silent"_s << false << QList<int>{1} << 0 << 0;
        QTest::newRow("two pages alike, page 1 never answered")
            << kAlikeTwoPages << 50 << u"first silent"_s << false << QList<int>{} << 50 << 0;
        QTest::newRow("150, packet 1 never answered, packet 2 accepted")
            << alike << 150 << u"first silent"_s << false << QList<int>{100} << 0 << 0;
        QTest::newRow("150, packet 1 accepted late while packet 2 waits")
            << alike << 150 << u"first accepted late"_s << false << QList<int>{} << 0 << 0;
        QTest::newRow("two rules, neither answered")
            << alike << 50 << u"all silent"_s << true << QList<int>{50, 50} << 0 << 0;
    }
    void unansweredPacketsAreTold() {
        QFETCH(QString, message);
        QFETCH(int, contacts);
        QFETCH(QString, answer);
        QFETCH(bool, secondRule);
        QFETCH(QList<int>, unknown);
        QFETCH(int, inPart);
        QFETCH(int, later);
        BirthdaySetup(message, contacts);
        if (secondRule) AddThanksRule(message);
        QByteArray firstPacket;
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (answer == u"all silent"_s) return QByteArray();
            if (packet == 1) firstPacket = f;
            if (f == firstPacket) return QByteArray();
            if (answer == u"first accepted late"_s && packet == 3)
                AnswerLate(firstPacket, Acceptance(firstPacket));
            return Acceptance(f);
        });
        QVERIFY(!m_ended);
        if (unknown.isEmpty() && inPart == 0) {
            QVERIFY(m_shown.isEmpty());
        } else {
            const QStringList told = inPart > 0 ? QStringList{InPartLine(inPart)} : QStringList();
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown.at(0).text,
                     (told + UnknownLines(unknown) << (inPart > 0 ? kProgramSendsRests : kProgramSendsItself))
                         .join(u'\r'));
            QCOMPARE(m_shown.at(0).title, u"확인"_s);
            QCOMPARE(m_shown.at(0).icon, MsgIcon::Information);
        }

        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QVERIFY(!m_ended);
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(PagesSent(2).size(), later);
        const QString firstPage = Records(m_wire.at(0).second).at(0).second;
        EachHeldOnce(
            [&](const QString&) { return secondRule   ? message + message
                                         : inPart > 0 ? firstPage
                                                      : message; },
            contacts);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // A start whose sending left a packet unanswered is cut before its end
    // (so its end-of-start box never showed): the next start tells, in the
    // same lines, how many contacts' results were not received, once; it
    // sends them nothing again, only what never left. A result settled
    // before the cut (an acceptance, also a late one) is not told. When the
    // next start comes after the day, the same lines join the box that
    // closes the date. The start after says nothing and sends nothing.
    void unknownResultsOfACutStartAreToldAtTheNext_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("secondRule"); // 감사인사 after 생일축하: its packet is wire packet 3
        QTest::addColumn<QString>("cut");
        QTest::addColumn<bool>("answered");       // wire packet 3 accepted before the cut
        QTest::addColumn<bool>("lateAcceptance"); // packet 1 accepted late, in wire packet 3's wait
        QTest::addColumn<bool>("nextDay");
        QTest::addColumn<QList<int>>("told"); // per rule, the contacts told; empty: no such line
        QTest::addColumn<int>("owed");        // contacts that never got a page
        const QString alike = u"생일을 축하합니다"_s;
        // The merged message goes as per-contact packets of 20, 20 and 10.
        QTest::newRow("closed in packet 2's wait")
            << kOnePage << false << u"close"_s << false << false << false << QList<int>{40} << 10;
        QTest::newRow("a disconnect notice in packet 2's wait")
            << kOnePage << false << u"DSC"_s << false << false << false << QList<int>{40} << 10;
        QTest::newRow("quit in packet 2's wait")
            << kOnePage << false << u"quit"_s << false << false << false << QList<int>{40} << 10;
        QTest::newRow("killed after a close in packet 2's wait")
            << kOnePage << false << u"killed"_s << false << false << false << QList<int>{40} << 10;
        QTest::newRow("closed after packet 2's acceptance")
            << kOnePage << false << u"close"_s << true << false << false << QList<int>{20} << 10;
        QTest::newRow("packet 1 accepted late, closed in packet 2's wait")
            << kOnePage << false << u"close"_s << false << true << false << QList<int>{20} << 10;
        QTest::newRow("packet 1 accepted late, closed after packet 2's acceptance")
            << kOnePage << false << u"close"_s << true << true << false << QList<int>{} << 10;
        // The first rule's sending is over, its date done; the second's is
        // cut in its wait.
        QTest::newRow("two rules, a disconnect notice in the second's wait")
            << alike << true << u"DSC"_s << false << false << false << QList<int>{50, 50} << 0;
        QTest::newRow("the day passed, closed in packet 2's wait")
            << kOnePage << false << u"close"_s << false << false << true << QList<int>{40} << 10;
        QTest::newRow("the day passed, killed after a close in packet 2's wait")
            << kOnePage << false << u"killed"_s << false << false << true << QList<int>{40} << 10;
        QTest::newRow("the day passed, packet 1 accepted late, closed after packet 2's acceptance")
            << kOnePage << false << u"close"_s << true << true << true << QList<int>{} << 10;
        QTest::newRow("the day passed, two rules, a disconnect notice in the second's wait")
            << alike << true << u"DSC"_s << false << false << true << QList<int>{50, 50} << 0;
    }
    void unknownResultsOfACutStartAreToldAtTheNext() {
        QFETCH(QString, message);
        QFETCH(bool, secondRule);
        QFETCH(QString, cut);
        QFETCH(bool, answered);
        QFETCH(bool, lateAcceptance);
        QFETCH(bool, nextDay);
        QFETCH(QList<int>, told);
        QFETCH(int, owed);
        BirthdaySetup(message);
        if (secondRule) AddThanksRule(message);
        const QDate day = nextDay ? QDate(2007, 3, 10) : QDate(2007, 3, 9);
        StartCutAfterAnUnansweredPacket(day, cut, answered, lateAcceptance);
        const QDate later = nextDay ? day.addDays(1) : day;

        Start(QDateTime(later, QTime(8, 5)));
        QVERIFY(!m_ended);
        QStringList lines;
        // A passed date's box ends with the day passed; the others say what
        // the program does by itself.
        if (nextDay) lines << CutLines(owed);
        lines << UnknownLines(told);
        if (!lines.isEmpty()) lines << (nextDay ? kDayPassed : kProgramSendsItself);
        if (lines.isEmpty()) {
            QVERIFY(m_shown.isEmpty());
        } else {
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown.at(0).text, lines.join(u'\r'));
            QCOMPARE(m_shown.at(0).title, u"확인"_s);
            QCOMPARE(m_shown.at(0).icon, MsgIcon::Information);
        }
        // Nothing goes again to a contact whose page left; the day passed,
        // nothing goes at all.
        QCOMPARE(PagesSent(2).size(), nextDay ? 0 : owed);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);

        Start(QDateTime(later, QTime(8, 10)));
        QVERIFY(!m_ended);
        QVERIFY(m_shown.isEmpty());
        QVERIFY(PagesSent(3).isEmpty());
        if (!nextDay)
            EachHeldOnce([&](const QString& number) {
                const QString one = MessageOf(message, number);
                return secondRule ? one + one : one;
            });
    }

    // A two-page greeting whose first page a box told not known and a late
    // decline showed not held goes again at the next start of the day; its
    // first page goes unanswered (its second stays back) and is accepted
    // late, while the next rule's packet waits. The box says the start went
    // and the rest did not, and that the rest goes at a start of the day;
    // the start after sends it and tells it; the next day says nothing.
    void resentStartWithItsRestHeldBackIsTold() {
        BirthdaySetup(kAlikeTwoPages);
        StartNineThenSilenceDeclinedLate(QDateTime(QDate(2007, 3, 9), QTime(8, 0)));
        QCOMPARE(ShownTexts(), QStringList{(QStringList{InPartLine(50)} << kProgramSendsRests).join(u'\r')});
        const QString thanks = u"감사합니다"_s;
        AddThanksRule(thanks);
        QByteArray again;
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)), [&](const QByteArray& f, int packet) {
            if (packet == 1) again = f;
            if (f == again) return QByteArray();
            AnswerLate(again, Acceptance(again));
            return Acceptance(f);
        });
        QCOMPARE(m_wire.size(), 5); // start 1: page 1 twice; start 2: page 1 twice, 감사인사's packet
        QCOMPARE(
            ShownTexts(),
            QStringList{u"자동발송 '생일축하'의 2007-03-10 발송에서 앞서 전송 결과를 받지 못했다고 안내한 "
                        "50명은 전송되지 않은 것이 확인되어 메시지 앞부분을 전송하였고, 나머지는 전송되지 "
                        "않았습니다.\r전송되지 않은 메시지의 나머지는 발송일에 프로그램을 다시 시작하면 "
                        "자동으로 전송하고 알려 드립니다.\r발송일이 지나면 더 전송하지 않습니다."_s});
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QCOMPARE(ShownTexts(), QStringList{RestSentLine(50)});
        QCOMPARE(PagesSent(3).size(), 50);
        Start(QDateTime(QDate(2007, 3, 11), QTime(8, 0)));
        QVERIFY(m_shown.isEmpty());
        QVERIFY(PagesSent(4).isEmpty());
        const QHash<QString, QStringList> held = PagesHeld();
        QCOMPARE(held.size(), 50);
        for (QStringList pages : held) {
            QCOMPARE(pages.removeAll(thanks), 1);
            QCOMPARE(pages.join(QString()), kAlikeTwoPages);
        }
    }

    // Results not known that a cut start left untold, told by the next
    // start while the rule is not enabled: nothing of the rule goes then, so
    // the box says what is sent once it is enabled again; with it disabled
    // later starts send and say nothing, and once enabled the start sends
    // what the date owes.
    void disabledRuleIsNotPromisedARestart_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("secondRule"); // 감사인사, alike, whose wait the cut comes in
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<int>("owed"); // numbers the start after the rule is enabled sends to
        const QString enableFirst =
            u"자동발송을 사용하도록 설정한 후 발송일에 프로그램을 다시 시작하면 자동으로 "
            "전송하고 알려 드립니다."_s;
        const QString dayPassing = u"발송일이 지나면 더 전송하지 않습니다."_s;
        QTest::newRow("one page") << kOnePage << false
                                  << (UnknownLines({40})
                                      << u"늦게 도착한 전송 결과로 전송되지 않은 것이 확인된 부분은 "_s +
                                             enableFirst
                                      << dayPassing)
                                  << 10;
        QString thanks = InPartLine(50);
        thanks.replace(u"생일축하"_s, u"감사인사"_s);
        QTest::newRow("two pages, the rest held back")
            << kAlikeTwoPages << true
            << QStringList{InPartLine(50), thanks,
                           u"늦게 도착한 전송 결과로 전송되지 않은 것이 확인된 부분과 앞부분이 전송된 것이 "
                           "확인된 메시지의 나머지는 "_s +
                               enableFirst,
                           dayPassing}
            << 0;
    }
    void disabledRuleIsNotPromisedARestart() {
        QFETCH(QString, message);
        QFETCH(bool, secondRule);
        QFETCH(QStringList, told);
        QFETCH(int, owed);
        BirthdaySetup(message);
        if (secondRule) AddThanksRule(message);
        StartCutAfterAnUnansweredPacket(QDate(2007, 3, 9), secondRule ? u"DSC"_s : u"close"_s, false, false);
        QVERIFY(SetRuleUseFlags(gUserID, {{u"생일축하"_s, false}}));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QCOMPARE(ShownTexts(), QStringList{told.join(u'\r')});
        QVERIFY(PagesSent(2).isEmpty());
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(m_shown.isEmpty());
        QVERIFY(PagesSent(3).isEmpty());
        QVERIFY(SetRuleUseFlags(gUserID, {{u"생일축하"_s, true}}));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 15)));
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(PagesSent(4).size(), owed);
        if (!secondRule) EachHeldOnce([](const QString& number) { return MessageOf(kOnePage, number); });
    }

    // The record of results not told cannot be read, or its mark cleared,
    // at the start after the cut (a renamed table; a trigger refusing the
    // change of a told contact's page): the start says nothing it cannot
    // count (the log keeps the database's reason), the marks stay, and a
    // later start tells them, once it can clear them.
    void unknownResultsStayWhenTheDatabaseFails_data() {
        QTest::addColumn<bool>("readFails"); // else the clearing fails
        QTest::addColumn<bool>("nextDay");
        QTest::newRow("the read refused") << true << false;
        QTest::newRow("the clearing refused") << false << false;
        QTest::newRow("the day passed, the read refused") << true << true;
        QTest::newRow("the day passed, the clearing refused") << false << true;
    }
    void unknownResultsStayWhenTheDatabaseFails() {
        QFETCH(bool, readFails);
        QFETCH(bool, nextDay);
        BirthdaySetup(kOnePage);
        const QDate day = nextDay ? QDate(2007, 3, 10) : QDate(2007, 3, 9);
        const QDate later = nextDay ? day.addDays(1) : day;
        StartCutAfterAnUnansweredPacket(day, u"close"_s, false, false);
        QSqlQuery q(gDBCon());
        if (readFails)
            QVERIFY(q.exec(u"ALTER TABLE tblAutoSendTarget RENAME TO tblAutoSendTargetAway"_s));
        else
            QVERIFY(q.exec(u"CREATE TRIGGER keep BEFORE UPDATE ON tblAutoSendTarget WHEN OLD.ID = (SELECT ID "
                           "FROM tblMyMdb WHERE Name = '생일01') BEGIN SELECT RAISE(ABORT, 'marks are "
                           "locked'); END"_s));
        const QString told = (UnknownLines({40}) << (nextDay ? kDayPassed : kProgramSendsItself)).join(u'\r');
        const QString cutAndTold = (CutLines(10) + UnknownLines({40}) << kDayPassed).join(u'\r');

        Start(QDateTime(later, QTime(8, 5)));
        QVERIFY(!m_ended);
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        if (readFails) {
            // Nothing of the date could be read: nothing is told or sent.
            QVERIFY(m_shown.isEmpty());
            QVERIFY(text.contains(u"no such table: tblAutoSendTarget"_s));
            QVERIFY(q.exec(u"ALTER TABLE tblAutoSendTargetAway RENAME TO tblAutoSendTarget"_s));
        } else {
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown.at(0).text, nextDay ? cutAndTold : told);
            QVERIFY(text.contains(u"marks are locked"_s));
            QVERIFY(q.exec(u"DROP TRIGGER keep"_s));
        }
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Untold = 1"_s), 40);

        Start(QDateTime(later, QTime(8, 10)));
        QCOMPARE(m_shown.size(), 1);
        // The date's close is told once: only a start that closed it says so.
        QCOMPARE(m_shown.at(0).text, nextDay && readFails ? cutAndTold : told);
        Start(QDateTime(later, QTime(8, 15)));
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(PagesSent(2).size(), nextDay ? 0 : 10);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Untold = 1"_s), 0);
    }

    // The server answers packet 1 (50 contacts) "9" and accepts its resend,
    // but in the resend's wait only a copy of the first "9" arrives, and the
    // start is cut there: the server closes, sends its disconnect notice,
    // the user quits, or the program is killed while the box of the close is
    // up. The copy may repeat the first "9" or answer the resend, and only
    // the wait running out with nothing else could tell: the record, as the
    // next start reads it, keeps the contacts as handed over and their
    // results untold. The next start tells them as not received and sends
    // them nothing again; with two pages, page 2 (which never went) does not
    // go either, since page 1 is not known held: they are told that the
    // start's result was not received and the rest not sent. The start after
    // says nothing.
    void possibleRepeatCutOffIsNotSentAgain_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cut");
        const QString alike = u"생일을 축하합니다"_s;
        QTest::newRow("a close") << alike << u"close"_s;
        QTest::newRow("a disconnect notice") << alike << u"DSC"_s;
        QTest::newRow("quit") << alike << u"quit"_s;
        QTest::newRow("killed after a close") << alike << u"killed"_s;
        QTest::newRow("two pages, a close") << kAlikeTwoPages << u"close"_s;
    }
    void possibleRepeatCutOffIsNotSentAgain() {
        QFETCH(QString, message);
        QFETCH(QString, cut);
        BirthdaySetup(message);
        if (cut == u"close"_s || cut == u"killed"_s) {
            m_closeAfter = 2;
            m_closeDelayMs = 20;
        }
        if (cut == u"killed"_s) m_killAt = u"서버로부터 접속이 중지되었습니다."_s;
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet == 1) return SendAgain(f, 0);
            // The resend: the server holds it, its acceptance never comes.
            m_peer->send(SendAgain(f, 0));
            if (cut == u"DSC"_s) m_peer->send(kDisconnect);
            if (cut == u"quit"_s) QTimer::singleShot(20, [] { EndProgram(); });
            return QByteArray();
        });
        QVERIFY(m_ended);
        QCOMPARE(m_wire.size(), 2);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Untold = 1"_s), 50);

        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QVERIFY(!m_ended);
        QCOMPARE(m_shown.size(), 1);
        const bool twoPages = message == kAlikeTwoPages;
        const QStringList told = twoPages ? QStringList{InPartLine(50)} : UnknownLines({50});
        QCOMPARE(m_shown.at(0).text,
                 (told + QStringList{twoPages ? kProgramSendsRests : kProgramSendsItself}).join(u'\r'));
        QVERIFY(PagesSent(2).isEmpty());
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(!m_ended);
        QVERIFY(m_shown.isEmpty());
        QVERIFY(PagesSent(3).isEmpty());
        // The server took the resend: each holds the first page, and with two
        // pages nothing more.
        const QString firstPage = Records(m_wire.at(0).second).at(0).second;
        EachHeldOnce([&](const QString&) { return twoPages ? firstPage : message; });
    }

    // A two-page greeting to 50 alike contacts, page 1 in one packet: the
    // server answers "9" to it and "9" to its resend (or drops the resend
    // and a copy of the first "9" comes in its wait: the client cannot tell
    // the two apart), and the start is cut in that wait: the server closes,
    // sends its disconnect notice, the user quits, or the program is killed
    // while the box of the close is up. Or the first "9" comes only after
    // both waits ran out, the resend dropped, with no cut. The server holds
    // no page 1 and the client cannot know whether it does: the record
    // keeps page 1 as not known and no page 2; no start sends page 2 alone.
    // The start that tells it counts the 50 with the start's result not
    // received and the rest not sent; the start after says and sends
    // nothing. The control: the resend accepted, page 2 follows at once.
    void laterPageWaitsForItsEarlierPage_data() {
        QTest::addColumn<QString>("order");
        QTest::newRow("9 twice, then a close") << u"close"_s;
        QTest::newRow("9 twice, then a disconnect notice") << u"DSC"_s;
        QTest::newRow("9 twice, then quit") << u"quit"_s;
        QTest::newRow("9 and its copy (the resend dropped), then killed after a close") << u"killed"_s;
        QTest::newRow("9 after both waits, the resend dropped") << u"late"_s;
        QTest::newRow("9, the resend accepted") << u"accepted"_s;
    }
    void laterPageWaitsForItsEarlierPage() {
        QFETCH(QString, order);
        BirthdaySetup(kAlikeTwoPages);
        const bool accepted = order == u"accepted"_s;
        const bool late = order == u"late"_s;
        const bool cut = !accepted && !late;
        if (order == u"close"_s || order == u"killed"_s) {
            m_closeAfter = 2;
            m_closeDelayMs = 20;
        }
        if (order == u"killed"_s) m_killAt = u"서버로부터 접속이 중지되었습니다."_s;
        QByteArray page1;
        if (late) m_afterRun = [&] { AnswerAfterTheSending(page1, SendAgain(page1, 0)); };
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet == 1) page1 = f;
            if (late && packet <= 2) return QByteArray();
            if (accepted || packet > 2) return packet == 1 ? SendAgain(f, 0) : Acceptance(f);
            if (packet == 2 && order == u"DSC"_s)
                QTimer::singleShot(20, m_peer.get(), [this] { m_peer->send(kDisconnect); });
            if (packet == 2 && order == u"quit"_s) QTimer::singleShot(20, [] { EndProgram(); });
            return SendAgain(f, 0);
        });
        QCOMPARE(m_ended, cut);
        QCOMPARE(m_wire.size(), accepted ? 3 : 2);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        // The record: page 1 handed over, not known (told already when the
        // start reached its end), and no page 2.
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Page = 1 AND Untold = 0"_s),
                 accepted ? 50 : 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Page = 2"_s), accepted ? 50 : 0);
        const QString told = (QStringList{InPartLine(50)} << kProgramSendsRests).join(u'\r');
        if (late) {
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown.at(0).text, told);
        }

        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QVERIFY(!m_ended);
        if (cut) {
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown.at(0).text, told);
        } else {
            QVERIFY(m_shown.isEmpty());
        }
        QVERIFY(PagesSent(2).isEmpty());
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(!m_ended);
        QVERIFY(m_shown.isEmpty());
        QVERIFY(PagesSent(3).isEmpty());
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
        NoLaterPageAlone(kAlikeTwoPages);
        if (accepted) EachHeldOnce([](const QString&) { return kAlikeTwoPages; });
    }

    // A two-page greeting to 50 alike contacts whose page 1 goes unanswered
    // by both its sendings: the start's end tells the 50 that the start's
    // result was not received and the rest not sent. Page 1's acceptance
    // then comes late, the program running on: the record keeps page 1 as
    // held, and that the user was told the rest had not gone; so it does when
    // the acceptance is read while that box is still up. The next start of
    // the day sends page 2, and its end tells how many got the rest after a
    // box said they had not, once (also when the program is killed while that
    // box is up); when page 2 goes unanswered, they
    // are counted once, as holding the start with the rest not known. Once
    // the day has passed nothing more goes, and the date's box counts them.
    // Controls: page 1 accepted in time (the whole at once, no box); one
    // page accepted late (nothing more goes or is said).
    void restAfterALateAcceptanceIsTold_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>(
            "late"); // page 1's acceptance: "in time", "after the box", "while the box is up"
        QTest::addColumn<QString>("next"); // the next start: "accepted", "killed at its box", "unanswered",
                                           // "day passed"
        QTest::addColumn<QList<QStringList>>("shown"); // per start, first to fourth, its boxes
        QTest::addColumn<int>("sent");                 // numbers the next start sends to
        const QString heldBack = (QStringList{InPartLine(50)} << kProgramSendsRests).join(u'\r');
        const QString afterTheBox = u"after the box"_s;
        QTest::newRow("page 1 accepted late, the rest accepted at the next start")
            << kAlikeTwoPages << afterTheBox << u"accepted"_s
            << QList<QStringList>{{heldBack}, {RestSentLine(50)}, {}, {}} << 50;
        QTest::newRow("page 1 accepted late while the box is up, the rest accepted at the next start")
            << kAlikeTwoPages << u"while the box is up"_s << u"accepted"_s
            << QList<QStringList>{{heldBack}, {RestSentLine(50)}, {}, {}} << 50;
        QTest::newRow("page 1 accepted late, the next start killed while its box is up")
            << kAlikeTwoPages << afterTheBox << u"killed at its box"_s
            << QList<QStringList>{{heldBack}, {RestSentLine(50)}, {}, {}} << 50;
        QTest::newRow("page 1 accepted late, the rest unanswered at the next start")
            << kAlikeTwoPages << afterTheBox << u"unanswered"_s
            << QList<QStringList>{{heldBack},
                                  {(QStringList{RestNotKnownLine(50)} << kProgramSendsItself).join(u'\r')},
                                  {},
                                  {}}
            << 50;
        QTest::newRow("page 1 accepted late, the day passed before the next start")
            << kAlikeTwoPages << afterTheBox << u"day passed"_s
            << QList<QStringList>{{heldBack}, {PassedBox(0, 50)}, {}, {}} << 0;
        QTest::newRow("page 1 accepted in time (control)")
            << kAlikeTwoPages << u"in time"_s << u"accepted"_s << QList<QStringList>{{}, {}, {}, {}} << 0;
        QTest::newRow("one page accepted late (control)")
            << u"생일을 축하합니다"_s << afterTheBox << u"accepted"_s
            << QList<QStringList>{{(UnknownLines({50}) << kProgramSendsItself).join(u'\r')}, {}, {}, {}} << 0;
    }
    void restAfterALateAcceptanceIsTold() {
        QFETCH(QString, message);
        QFETCH(QString, late);
        QFETCH(QString, next);
        QFETCH(QList<QStringList>, shown);
        QFETCH(int, sent);
        BirthdaySetup(message);
        QByteArray page1;
        bool answered = late == u"in time"_s;
        const auto answerLate = [&] {
            if (std::exchange(answered, true)) return;
            AnswerAfterTheSending(page1, Acceptance(page1));
        };
        if (late == u"after the box"_s) m_afterRun = answerLate;
        if (late == u"while the box is up"_s) m_whileBoxUp = [&](const QString&) { answerLate(); };
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet == 1) page1 = f;
            return late != u"in time"_s && f == page1 ? QByteArray() : Acceptance(f);
        });
        QVERIFY(!m_ended);
        QCOMPARE(ShownTexts(), shown.at(0));
        const bool twoPages = message == kAlikeTwoPages;
        // The record: page 1 held, and no page 2 yet after a late acceptance.
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Page = 1 AND Untold IN (1, 2)"_s), 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Page = 2"_s),
                 twoPages && late == u"in time"_s ? 50 : 0);

        const QDate day = next == u"day passed"_s ? QDate(2007, 3, 11) : QDate(2007, 3, 9);
        if (next == u"killed at its box"_s) m_killAt = RestSentLine(50);
        Start(QDateTime(day, QTime(8, 5)), [&](const QByteArray& f, int) {
            return next == u"unanswered"_s ? QByteArray() : Acceptance(f);
        });
        QVERIFY(!m_ended);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        QCOMPARE(ShownTexts(), shown.at(1));
        QCOMPARE(PagesSent(2).size(), sent);
        // The rest, once sent, is page 2 alone.
        for (const QStringList& pages : PagesSent(2))
            QVERIFY2(pages.size() >= 1 && message.endsWith(pages.first()), qPrintable(pages.join(u'|')));
        for (int start = 3; start <= 4; ++start) {
            Start(QDateTime(day, QTime(8, 5 + 5 * start)));
            QVERIFY(!m_ended);
            QCOMPARE(ShownTexts(), shown.at(start - 1));
            QVERIFY(PagesSent(start).isEmpty());
        }
        const QString firstPage = Records(m_wire.at(0).second).at(0).second;
        EachHeldOnce([&](const QString&) { return next == u"day passed"_s ? firstPage : message; });
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // A page of a greeting to alike contacts (to three merged contacts, one
    // packet each page) is answered "9" by both its sendings, then the server
    // closes in the resend's wait or pushes a disconnect notice; or both its
    // sendings go unanswered. The server holds the pages before it (and,
    // unanswered, maybe that page): nothing more goes. The box that tells it
    // (the next start's, or the start's own end) says, where the earlier
    // pages are held, that the start of the message went and the result of
    // its later part was not received, and, with a page after it, that the
    // rest was not sent; one page keeps the line of results not received,
    // and a first page not known its own line.
    void laterPartNotKnownIsToldAsSuch_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("contacts");
        QTest::addColumn<int>("page");     // the page whose result is not known
        QTest::addColumn<QString>("then"); // "close", "DSC", "silent": its sendings unanswered, no cut
        QTest::addColumn<QString>("line");
        QTest::newRow("two pages, page 2 9 twice, then a close")
            << kAlikeTwoPages << 50 << 2 << u"close"_s << RestNotKnownLine(50);
        QTest::newRow("two pages, page 2 9 twice, then a disconnect notice")
            << kAlikeTwoPages << 50 << 2 << u"DSC"_s << RestNotKnownLine(50);
        QTest::newRow("two pages, page 2 unanswered")
            << kAlikeTwoPages << 50 << 2 << u"silent"_s << RestNotKnownLine(50);
        QTest::newRow("three pages, page 2 unanswered")
            << kThreePages << 3 << 2 << u"silent"_s << RestNotKnownLine(3, true);
        QTest::newRow("three pages, page 3 unanswered")
            << kThreePages << 3 << 3 << u"silent"_s << RestNotKnownLine(3);
        QTest::newRow("one page, 9 twice, then a close (control)")
            << u"생일을 축하합니다"_s << 50 << 1 << u"close"_s << UnknownLines({50}).first();
        QTest::newRow("two pages, page 1 9 twice, then a close (control)")
            << kAlikeTwoPages << 50 << 1 << u"close"_s << InPartLine(50);
    }
    void laterPartNotKnownIsToldAsSuch() {
        QFETCH(QString, message);
        QFETCH(int, contacts);
        QFETCH(int, page);
        QFETCH(QString, then);
        QFETCH(QString, line);
        BirthdaySetup(message, contacts);
        const bool cut = then != u"silent"_s;
        if (then == u"close"_s) {
            m_closeAfter = page + 1;
            m_closeDelayMs = 20;
        }
        // One packet a page: packet k carries page k, packet page + 1 its
        // resend.
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet < page) return Acceptance(f);
            if (!cut) return QByteArray();
            if (packet == page + 1 && then == u"DSC"_s)
                QTimer::singleShot(20, m_peer.get(), [this] { m_peer->send(kDisconnect); });
            return SendAgain(f, 0);
        });
        QCOMPARE(m_ended, cut);
        QCOMPARE(m_wire.size(), page + 1);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        // The record: the pages before it held, it not known, none after it.
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Untold = 0"_s), contacts * (page - 1));
        QCOMPARE(
            Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Page = %1 AND Untold IN (1, 2)"_s.arg(page)),
            contacts);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Page > %1"_s.arg(page)), 0);
        // The rest after a page not known waits for it.
        const bool restBack = line.endsWith(u"나머지는 전송되지 않았습니다."_s);
        const QStringList told{
            (QStringList{line} << (restBack ? kProgramSendsRests : kProgramSendsItself)).join(u'\r')};
        // A cut start shows only the box of its ending.
        if (cut)
            QVERIFY(!ShownTexts().contains(told.first()));
        else
            QCOMPARE(ShownTexts(), told);

        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QVERIFY(!m_ended);
        QCOMPARE(ShownTexts(), cut ? told : QStringList());
        QVERIFY(PagesSent(2).isEmpty());
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(m_shown.isEmpty());
        QVERIFY(PagesSent(3).isEmpty());
        // A "9" holds nothing; an unanswered sending may be held.
        const int held = cut ? page - 1 : page;
        if (held == 0)
            QVERIFY(PagesHeld().isEmpty());
        else
            EachHeldOnce([&](const QString& number) { return FirstPagesSent(number, held); }, contacts);
    }

    // A two-page greeting alike whose page 1 goes unanswered both times: its
    // contacts may hold page 1, and are told so in the not-known line. When
    // the day passes they are counted once, in that line, and never as cut
    // off too: told at the start's own end (the next day has nothing to
    // say), or left untold by a start cut in a later rule's wait (the
    // passed date's box has the not-known lines alone). Control: page 1
    // held and the start cut before page 2 counts the fifty as holding page
    // 1.
    void passedDateCountsNotKnownOnce_data() {
        QTest::addColumn<QString>("first");     // "told", "cut in a later rule", "page 1 held (control)"
        QTest::addColumn<QStringList>("shown"); // the next day's boxes
        QTest::addColumn<QString>("logged");    // the log's count of 생일축하's passed date
        QString thanks = InPartLine(50);
        thanks.replace(u"생일축하"_s, u"감사인사"_s);
        const QString notKnown = u"0 of 50 contacts did not get their message (0 hold its first part; 50 "
                                 "whose result is not known are not counted)"_s;
        QTest::newRow("told at the start's end") << u"told"_s << QStringList() << notKnown;
        QTest::newRow("left untold by a cut in a later rule's wait")
            << u"cut in a later rule"_s
            << QStringList{(QStringList{InPartLine(50), thanks} << kDayPassed).join(u'\r')} << notKnown;
        QTest::newRow("page 1 held, cut before page 2 (control)")
            << u"page 1 held (control)"_s << QStringList{PassedBox(0, 50)}
            << u"50 of 50 contacts did not get their message (50 hold its first part; 0 whose result is not "
               "known are not counted)"_s;
    }
    void passedDateCountsNotKnownOnce() {
        QFETCH(QString, first);
        QFETCH(QStringList, shown);
        QFETCH(QString, logged);
        BirthdaySetup(kAlikeTwoPages);
        const QDate day(2007, 3, 10);
        if (first == u"cut in a later rule"_s) {
            AddThanksRule(kAlikeTwoPages);
            StartCutAfterAnUnansweredPacket(day, u"DSC"_s, false, false);
        } else if (first == u"told"_s) {
            Start(QDateTime(day, QTime(8, 0)), [](const QByteArray&, int) { return QByteArray(); });
            QVERIFY(!m_ended);
            QCOMPARE(ShownTexts(),
                     QStringList{(QStringList{InPartLine(50)} << kProgramSendsRests).join(u'\r')});
        } else {
            Start(QDateTime(day, QTime(8, 0)), {}, DisconnectBefore(2));
            QVERIFY(m_ended);
            QVERIFY(OpenDatabase());
        }
        const qsizetype wire = m_wire.size();
        Start(QDateTime(day.addDays(1), QTime(8, 0)));
        QVERIFY(!m_ended);
        QCOMPARE(ShownTexts(), shown);
        QCOMPARE(m_wire.size(), wire);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
        // The log does not count contacts whose result is not known as
        // having got their message.
        QFile log(gLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(u"[AutoSend] 생일축하 2007-03-10: the date has passed; "_s + logged));
        Start(QDateTime(day.addDays(1), QTime(8, 5)));
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(m_wire.size(), wire);
    }

    // A message told not known and found not held goes again at the next
    // start of its day, meets a "9" and then no answer; that start is cut
    // by a disconnect notice in a later rule's wait, before its box. The
    // next day's box tells its result not known, once, with the later
    // rule's.
    // With two pages, its second held back, the box counts it once, with
    // its rest not sent, not also as holding the first part.
    void resentNotKnownIsToldAtThePassedDate_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line"); // 생일축하's line
        QTest::newRow("one page") << u"생일을 축하합니다"_s << UnknownLines({50}).first();
        QTest::newRow("two pages alike") << kAlikeTwoPages << InPartLine(50);
    }
    void resentNotKnownIsToldAtThePassedDate() {
        QFETCH(QString, message);
        QFETCH(QString, line);
        const QString onePage = u"생일을 축하합니다"_s;
        BirthdaySetup(message);
        const QDate day(2007, 3, 10);
        StartNineThenSilenceDeclinedLate(QDateTime(day, QTime(8, 0)));
        QCOMPARE(ShownTexts().size(), 1);
        AddThanksRule(onePage);
        QByteArray again;
        int sendings = 0;
        Start(QDateTime(day, QTime(8, 5)), [&](const QByteArray& f, int packet) {
            if (packet == 1) again = f;
            if (f == again) return sendings++ == 0 ? NotAccepted(f, '9') : QByteArray();
            m_peer->send(kDisconnect);
            return QByteArray();
        });
        QVERIFY(m_ended);
        QVERIFY(OpenDatabase());
        QCOMPARE(Records(again).size(), 50);
        const qsizetype wire = m_wire.size();
        Start(QDateTime(day.addDays(1), QTime(8, 0)));
        QString thanks = UnknownLines({50}).first();
        thanks.replace(u"생일축하"_s, u"감사인사"_s);
        QCOMPARE(ShownTexts(), (QStringList{(QStringList{line, thanks, kDayPassed}).join(u'\r')}));
        Start(QDateTime(day.addDays(1), QTime(8, 5)));
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(m_wire.size(), wire);
    }

    // The passed date's box is up when the program is killed: the date was
    // closed and its results marked told before it showed, so the next
    // start does not show it again, as a start's own box.
    void passedDateBoxKilledIsNotShownAgain_data() {
        QTest::addColumn<bool>("notKnown"); // page 1 not known, left untold by a cut; else held
        QTest::newRow("page 1 held, cut before page 2") << false;
        QTest::newRow("page 1 not known, left untold") << true;
    }
    void passedDateBoxKilledIsNotShownAgain() {
        QFETCH(bool, notKnown);
        BirthdaySetup(kAlikeTwoPages);
        const QDate day(2007, 3, 10);
        QString box = PassedBox(0, 50);
        if (notKnown) {
            AddThanksRule(kAlikeTwoPages);
            StartCutAfterAnUnansweredPacket(day, u"DSC"_s, false, false);
            QString thanks = InPartLine(50);
            thanks.replace(u"생일축하"_s, u"감사인사"_s);
            box = (QStringList{InPartLine(50), thanks} << kDayPassed).join(u'\r');
        } else {
            Start(QDateTime(day, QTime(8, 0)), {}, DisconnectBefore(2));
            QVERIFY(m_ended);
            QVERIFY(OpenDatabase());
        }
        m_killAt = box;
        Start(QDateTime(day.addDays(1), QTime(8, 0)));
        QCOMPARE(ShownTexts(), QStringList{box});
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        Start(QDateTime(day.addDays(1), QTime(8, 5)));
        QVERIFY(m_shown.isEmpty());
    }

    // Page 1 of a greeting alike is accepted late, after the box that said
    // the rest did not go (or, resent, a greeting told not known is declined
    // late); the next start sends the rest (the greeting again), then is cut
    // in a later rule's wait before its end could say so. Days later the
    // start-up's purge of old dates keeps the date (its line is owed), and
    // the next start tells it once, with the passed date's box.
    void purgeKeepsAnOwedRestSentLine_data() {
        QTest::addColumn<bool>("resent");
        QTest::newRow("the rest sent") << false;
        QTest::newRow("the greeting sent again") << true;
    }
    void purgeKeepsAnOwedRestSentLine() {
        QFETCH(bool, resent);
        const QString message = resent ? u"생일을 축하합니다"_s : kAlikeTwoPages;
        BirthdaySetup(message);
        if (resent) {
            StartNineThenSilenceDeclinedLate(QDateTime(QDate(2007, 3, 8), QTime(8, 0)));
            QCOMPARE(ShownTexts().size(), 1);
        } else {
            QByteArray page1;
            m_afterRun = [&] { AnswerAfterTheSending(page1, Acceptance(page1)); };
            Start(QDateTime(QDate(2007, 3, 8), QTime(8, 0)), [&](const QByteArray& f, int packet) {
                if (packet == 1) page1 = f;
                return f == page1 ? QByteArray() : Acceptance(f);
            });
            QCOMPARE(ShownTexts(),
                     QStringList{(QStringList{InPartLine(50)} << kProgramSendsRests).join(u'\r')});
        }
        QVERIFY(!m_ended);
        // The next start: what is owed accepted, then a later rule's packet
        // cut by a disconnect notice in its wait.
        AddThanksRule(kOnePage);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet == 1) return Acceptance(f);
            m_peer->send(kDisconnect);
            return QByteArray();
        });
        QVERIFY(m_ended);
        QVERIFY(m_shown.isEmpty() || !ShownTexts().join(QString()).contains(u"전송하였습니다"_s));
        QVERIFY(OpenDatabase());
        // It went to the fifty (and the later rule's page to them).
        const QHash<QString, QStringList> second = PagesSent(2, 2);
        QCOMPARE(second.size(), 50);
        for (const QStringList& pages : second)
            QVERIFY2(message.endsWith(pages.first()), qPrintable(pages.join(u'|')));

        Clock::SetNow(QDateTime(QDate(2007, 3, 12), QTime(8, 0)));
        QVERIFY(PurgeAutoSendLog());
        Start(QDateTime(QDate(2007, 3, 12), QTime(8, 0)));
        QVERIFY(!m_ended);
        // The later rule's cut date (merged one page: packets of 20, the
        // first unanswered) is told with it.
        const QString thanks = u"자동발송 '감사인사'의 2007-03-10 발송"_s;
        const QStringList box{thanks + u"이 중단되어 30명에게 메시지가 전송되지 못했습니다."_s,
                              resent ? ResentLine(50) : RestSentLine(50),
                              thanks + u"에서 20명의 전송 결과를 받지 못했습니다."_s, kDayPassed};
        QCOMPARE(ShownTexts(), QStringList{box.join(u'\r')});
        Start(QDateTime(QDate(2007, 3, 12), QTime(8, 5)));
        QVERIFY(m_shown.isEmpty());
        // Each holds the greeting once, pages in order (the later rule's
        // page apart).
        const QHash<QString, QStringList> held = PagesHeld();
        QCOMPARE(held.size(), 50);
        for (const QStringList& pages : held) {
            QStringList greeting = pages;
            greeting.removeIf([&](const QString& page) { return !message.contains(page); });
            QCOMPARE(greeting.join(QString()), message);
        }
    }

    // Three contacts, a two-page greeting alike: page 1 is answered "9" and
    // only a copy of that "9" comes in its resend's wait (the server holds
    // the resend; its acceptance never comes), and the program is killed
    // there after the server closed. Before the next start a contact's
    // number is changed or removed, or the contact deleted, so that the rule
    // no longer reaches it. Its page 1 may be held: the next start counts it
    // once, with the others, as one whose start's result was not received
    // and whose rest was not sent, and never as one the message did not
    // reach. Controls: the rule still reaches all three; a contact whose page
    // 1 is known held, the cut before page 2, is told as cut off and the
    // others get page 2.
    void notKnownContactOutOfReachIsCountedOnce_data() {
        QTest::addColumn<bool>("notKnown"); // page 1 not known; else held, the cut before page 2
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("shown"); // the next start's boxes
        QTest::addColumn<int>("sent");          // numbers the next start sends to
        const QStringList told{(QStringList{InPartLine(3)} << kProgramSendsRests).join(u'\r')};
        const QString renumber = u"UPDATE tblMyMdb SET handphone = '010-5999-0001' WHERE Name = '생일01'"_s;
        QTest::newRow("number changed") << true << renumber << told << 0;
        QTest::newRow("number removed")
            << true << u"UPDATE tblMyMdb SET handphone = '' WHERE Name = '생일01'"_s << told << 0;
        QTest::newRow("contact deleted")
            << true << u"DELETE FROM tblMyMdb WHERE Name = '생일01'"_s << told << 0;
        QTest::newRow("the rule still reaches them (control)") << true << QString() << told << 0;
        QTest::newRow("page 1 held, the cut before page 2, number changed (control)")
            << false << renumber << QStringList{OutOfReachBox(0, 1)} << 2;
    }
    void notKnownContactOutOfReachIsCountedOnce() {
        QFETCH(bool, notKnown);
        QFETCH(QString, change);
        QFETCH(QStringList, shown);
        QFETCH(int, sent);
        BirthdaySetup(kAlikeTwoPages, 3);
        if (notKnown) {
            m_closeAfter = 2;
            m_closeDelayMs = 20;
            m_killAt = u"서버로부터 접속이 중지되었습니다."_s;
            Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
                if (packet == 1) return SendAgain(f, 0);
                m_peer->send(SendAgain(f, 0));
                return QByteArray();
            });
        } else {
            Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), {}, DisconnectBefore(2));
        }
        QVERIFY(m_ended);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Page = 1 AND Untold = 1"_s),
                 notKnown ? 3 : 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Page = 2"_s), 0);
        if (!change.isEmpty()) {
            QSqlQuery q(gDBCon());
            QVERIFY2(q.exec(change), qPrintable(q.lastError().text()));
            QCOMPARE(q.numRowsAffected(), 1);
        }

        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QVERIFY(!m_ended);
        QCOMPARE(ShownTexts(), shown);
        QCOMPARE(PagesSent(2).size(), sent);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(m_shown.isEmpty());
        QVERIFY(PagesSent(3).isEmpty());
        const QString firstPage = Records(m_wire.at(0).second).at(0).second;
        EachHeldOnce(
            [&](const QString& number) {
                return notKnown || number == BirthdayNumber(1) ? firstPage : kAlikeTwoPages;
            },
            3);
    }

    // Packet 1 (50 alike contacts) is answered "9" naming the first contact
    // (the server holds it and asks for the rest once more), and in the
    // resend's wait a copy of that "9" arrives, which may repeat it or
    // answer the resend: then the resend's acceptance, nothing more (the
    // copy was the resend's own answer, the resend dropped), or a disconnect
    // notice. The copy settles nothing before the wait's end: accepted, the
    // record keeps all 50 and the date is done; run out, the 49 are taken
    // back and the next start sends them; cut, the record keeps the 49 as
    // not known, the next start tells them and sends nothing. Each contact
    // holds its greeting once.
    void repeatNamingSomeWaitsForTheWaitsEnd_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("recorded"); // contacts the record keeps after the first start
        QTest::addColumn<int>("told");     // contacts the second start tells as not known
        QTest::addColumn<int>("sent");     // contacts the second start sends to
        QTest::newRow("the resend accepted") << u"accepted"_s << 50 << 0 << 0;
        QTest::newRow("nothing more") << u"nothing"_s << 1 << 0 << 49;
        QTest::newRow("a disconnect notice") << u"DSC"_s << 50 << 49 << 0;
    }
    void repeatNamingSomeWaitsForTheWaitsEnd() {
        QFETCH(QString, then);
        QFETCH(int, recorded);
        QFETCH(int, told);
        QFETCH(int, sent);
        const QString message = u"생일을 축하합니다"_s;
        BirthdaySetup(message);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet == 1) return SendAgain(f, 1);
            if (packet > 2) return Acceptance(f);
            m_peer->send(SendAgain(f, 1));
            WaitUntilClientRead(*m_peer);
            if (then == u"accepted"_s) m_peer->send(Acceptance(f));
            if (then == u"DSC"_s) m_peer->send(kDisconnect);
            // The resend is held unless nothing more comes: then the copy
            // was its own answer.
            return QByteArray();
        });
        // The resend is the same packet: the number the "9" named is held
        // once; run out, the copy was the resend's own answer.
        m_held[1].subtract(m_held[0]);
        if (then == u"nothing"_s) m_held[1].clear();
        QCOMPARE(m_ended, then == u"DSC"_s);
        QCOMPARE(m_wire.size(), 2);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget"_s), recorded);

        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QVERIFY(!m_ended);
        if (told > 0) {
            QCOMPARE(m_shown.size(), 1);
            QCOMPARE(m_shown.at(0).text, (UnknownLines({told}) << kProgramSendsItself).join(u'\r'));
        } else {
            QVERIFY(m_shown.isEmpty());
        }
        QCOMPARE(PagesSent(2).size(), sent);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(m_shown.isEmpty());
        QVERIFY(PagesSent(3).isEmpty());
        EachHeldOnce([&](const QString&) { return message; });
    }

    // Packet 1 (20 of 50 contacts) and its second sending go unanswered, so
    // a refusal in packet 2's wait may be packet 1's as well as packet 2's;
    // the connection ends in that wait before anything decides it (a close,
    // a disconnect notice). A wait cut short decides nothing: packet 2's 20
    // stay handed over, not known, and nothing of them is owed; the next
    // start tells the 40 as not received and sends only the 10 of packet 3,
    // which never went.
    void refusalUndecidedInACutWait_data() {
        QTest::addColumn<QString>("cut");
        QTest::newRow("a close") << u"close"_s;
        QTest::newRow("a disconnect notice") << u"DSC"_s;
    }
    void refusalUndecidedInACutWait() {
        QFETCH(QString, cut);
        BirthdaySetup(kOnePage);
        if (cut == u"close"_s) m_closeAfter = 3;
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), [&](const QByteArray& f, int packet) {
            if (packet != 3) return QByteArray();
            m_peer->send(Refusal(f));
            if (cut == u"DSC"_s) m_peer->send(kDisconnect);
            // Not known to the client: the refusal may be packet 1's.
            return QByteArray();
        });
        QVERIFY(m_ended);
        QCOMPARE(m_wire.size(), 3);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget WHERE Untold = 1"_s), 40);

        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QVERIFY(!m_ended);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.at(0).text, (UnknownLines({40}) << kProgramSendsItself).join(u'\r'));
        QCOMPARE(PagesSent(2).size(), 10);
        EachHeldOnce([](const QString& number) { return MessageOf(kOnePage, number); });
    }

    // The server answers "9" naming none and accepts the packet sent again:
    // it holds the whole sending, and the date is done.
    void nineThenAcceptedLeavesTheDateDone() {
        BirthdaySetup(u"생일을 축하합니다"_s);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)),
              [](const QByteArray& f, int packet) { return packet == 1 ? SendAgain(f, 0) : Acceptance(f); });
        QCOMPARE(m_wire.size(), 2);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget"_s), 50);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QCOMPARE(m_wire.size(), 2);
        EachHeldOnce([](const QString&) { return u"생일을 축하합니다"_s; });
    }

    // A "9" that stands, and the deletion of the failed copies that goes
    // with taking the record back refused by the database: the record and
    // the copies stand together, the sending stops with the reason, and no
    // later start sends those contacts again (they would be greeted twice,
    // by the rule and by a resend of their copies). Whether the server holds
    // them is then not known: nothing more is said at the start that showed
    // the reason; the next start tells it, once.
    void takeBackRefusedKeepsRecordAndCopies() {
        BirthdaySetup(u"생일을 축하합니다"_s);
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"CREATE TRIGGER keep BEFORE DELETE ON tblFailMsg BEGIN SELECT RAISE(ABORT, "
                       "'copies are locked'); END"_s));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)),
              [](const QByteArray& f, int) { return SendAgain(f, 0); });
        QVERIFY(!m_ended);
        QCOMPARE(m_wire.size(), 1);
        QCOMPARE(m_shown.size(), 1);
        QVERIFY(m_shown.at(0).text.contains(u"copies are locked"_s));
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 50);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget"_s), 50);
        QVERIFY(q.exec(u"DROP TRIGGER keep"_s));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QCOMPARE(m_wire.size(), 1);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.at(0).text, (UnknownLines({50}) << kProgramSendsItself).join(u'\r'));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(m_shown.isEmpty());
    }

    // A date cut between its pages whose record kept no number (HandPhone
    // NULL): the rest goes to the contact's present number, once.
    void resumedRecordWithoutItsNumber() {
        BirthdaySetup(kTwoPages);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), {}, DisconnectBefore(4));
        QVERIFY(m_ended);
        QVERIFY(OpenDatabase());
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"UPDATE tblAutoSendTarget SET HandPhone = NULL"_s));
        QCOMPARE(q.numRowsAffected(), 50);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(m_shown.isEmpty());
        EachGotOnce([](const QString& number) { return MessageOf(kTwoPages, number); });
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    // The rule's statement is refused by the database at a later start of a
    // date cut part-way: nothing is sent and the date stays pending, so the
    // start after, with the statement mended, sends the rest once.
    void ruleStatementRefusedAtALaterStart() {
        BirthdaySetup(kOnePage);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)), {}, DisconnectBefore(2));
        QVERIFY(m_ended);
        QVERIFY(OpenDatabase());
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"ALTER TABLE tblMyMdb RENAME TO tblMyMdbAway"_s));
        const qsizetype wire = m_wire.size();
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        QCOMPARE(m_wire.size(), wire);
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 1);
        QVERIFY(q.exec(u"ALTER TABLE tblMyMdbAway RENAME TO tblMyMdb"_s));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        EachGotOnce([](const QString& number) { return MessageOf(kOnePage, number); });
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }

    void schedulerMovesTheTimeFromRuleToRule() {
        InstallAutoSend();
        // Saturday only, three pages to one contact; then a daily rule.
        QVERIFY(
            InsertSendRule(Rule(u"긴글"_s, kIntervalWeekly, 7, u"ABC Corporation"_s, QString(200, u'x'))));
        QVERIFY(InsertSendRule(Rule(u"공지"_s, kIntervalDaily, 1, u"abc corp"_s, u"안내"_s)));
        RunAutoSendRules(gUserID);
        QStringList got;
        for (const QByteArray& f : Sendings())
            got << QString::fromLatin1(Field(f, 16, 19) + ' ' + Field(f, 36, 19));
        QCOMPARE(got, (QStringList{u"2007-03-09 08:00:00 2007-03-10 09:30:00"_s,
                                   u"2007-03-09 08:00:01 2007-03-10 09:30:00"_s,
                                   u"2007-03-09 08:00:02 2007-03-10 09:30:00"_s,
                                   u"2007-03-09 08:00:04 2007-03-09 09:30:00"_s,
                                   u"2007-03-09 08:00:05 2007-03-10 09:30:00"_s,
                                   u"2007-03-09 08:00:06 2007-03-11 09:30:00"_s}));
    }

    // Result 8 on the sending's one packet of fifty, and the program killed
    // while the mismatch box is up (the database as it stands then is all
    // the next start finds): the take-back was written before the box, so
    // the next start sends all fifty, once.
    void mismatchKilledWhileItsBoxIsUp() {
        BirthdaySetup(u"생일을 축하합니다"_s);
        const QString box = u"TESSARO 서버와의 정보가 불일치상태입니다."_s + u'\r' +
                            u"다시 접속해 주세요."_s + u'\r' + u"감사합니다."_s;
        m_killAt = box;
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 0)),
              [](const QByteArray& f, int) { return NotAccepted(f, '8'); });
        QVERIFY(m_ended);
        QCOMPARE(m_wire.size(), 1);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.at(0).text, box);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendTarget"_s), 0);
        QCOMPARE(Count(u"SELECT count(*) FROM tblFailMsg"_s), 0);
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 5)));
        Start(QDateTime(QDate(2007, 3, 9), QTime(8, 10)));
        QVERIFY(!m_ended);
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(PagesSent(2).size(), 50);
        EachHeldOnce([](const QString&) { return u"생일을 축하합니다"_s; });
        QCOMPARE(Count(u"SELECT count(*) FROM tblAutoSendPending"_s), 0);
    }
};

QTEST_MAIN(TestAutoSendPeer)
#include "tst_autosendpeer.moc"
