// The dispatch engine against a scripted message server: the balance check,
// the choice of packet, the packets byte for byte, the rows of tblSend,
// tblSendNo and tblFailMsg page position by page position, the server's
// replies and refusals, and the guard against a second sending.
//
// The peer checks what it receives against frames written here by hand from
// the message catalogue and answers with frames written the same way; the
// client's packet builders are never used to make an expectation.

#include "ScriptedPeer.h"
#include "clientread.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "sendpage.h"
#include "testhome.h"
#include "timebounds.h"

#include "history/sendhistory.h"
#include "platform/clock.h"
#include "platform/cp949.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "server/sendresults.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/progress.h"
#include "sms/modSMSSend.h"
#include "sms/sendrecorder.h"
#include "sms/sentpackets.h"

#include <ctime>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString T0 = u"2024-03-10 09:00:00"_s;
const QString T1 = u"2024-03-10 09:00:01"_s;
const QString T2 = u"2024-03-10 09:00:02"_s;
const QString T3 = u"2024-03-10 09:00:03"_s;
// What follows a count of results not known: they may still come, and no
// second sending before they do.
const QString kMayCome = u"전송 결과는 늦게 도착할 수 있으며, 도착하면 전송내역 조회에 표시됩니다.\r"
                         "결과를 확인하기 전에 다시 전송하면 같은 메시지가 두 번 전송될 수 있습니다."_s;
// Unit price 10, first balance 99,000, second and third 0.
const QByteArray kBalance = "010000009900000000000000000000000";

// A frame: its four length digits, then the code and fields.
QByteArray Frame(const QByteArray& body) {
    return QByteArray::number(body.size() + 4).rightJustified(4, '0') + body;
}

QByteArray Digits(qint64 value, int width) {
    return QByteArray::number(value).rightJustified(width, '0');
}

// SCR: 8 unread bytes, SendTime, 1 unread byte, count, records of running
// number and result code, balance block.
QByteArray Scr(const QByteArray& sendTime, const QList<int>& layers, const QByteArray& code = "00") {
    QByteArray body = "SCR" + QByteArray("xxxxxxxx") + sendTime + "0" + Digits(layers.size(), 3);
    for (int layer : layers)
        body += Digits(layer, 7) + code;
    return Frame(body + kBalance);
}

// MCR: 8 unread bytes, SendTime, count, running numbers, result digit,
// balance block.
QByteArray Mcr(const QByteArray& sendTime, const QList<int>& layers, char result) {
    QByteArray body = "MCR" + QByteArray("xxxxxxxx") + sendTime + Digits(layers.size(), 3);
    for (int layer : layers)
        body += Digits(layer, 7);
    return Frame(body + result + kBalance);
}

// SRR: 8 unread bytes, SendTime, balance block, count, then per record the
// running number, the status and the detail code ("1200" = layer 1 status 2
// detail 00 is written Digits(1, 7) + "200").
QByteArray Srr(const QByteArray& sendTime, const QList<QByteArray>& records) {
    QByteArray body = "SRR" + QByteArray("xxxxxxxx") + sendTime + kBalance + Digits(records.size(), 3);
    for (const QByteArray& r : records)
        body += r;
    return Frame(body);
}

// A result record of SRR and XCN: running number, status, detail.
QByteArray Result(int layer, char status, const QByteArray& detail = "00") {
    return Digits(layer, 7) + status + detail;
}

// SIR: 8 unread bytes, SendTime, completion time, total, failed,
// cancelled, delivered, balance block.
QByteArray Sir(const QByteArray& sendTime, int failed, int cancelled) {
    return Frame("SIR" + QByteArray("xxxxxxxx") + sendTime + "2024-03-10 09:05:00" + Digits(2, 7) +
                 Digits(failed, 7) + Digits(cancelled, 7) + Digits(2 - failed - cancelled, 7) + kBalance);
}

// XCN: 8 unread bytes, SendTime, count, result records.
QByteArray Xcn(const QByteArray& sendTime, const QList<QByteArray>& records) {
    QByteArray body = "XCN" + QByteArray("xxxxxxxx") + sendTime + Digits(records.size(), 3);
    for (const QByteArray& r : records)
        body += r;
    return Frame(body);
}

QList<int> Range(int first, int count) {
    QList<int> out;
    for (int i = 0; i < count; ++i)
        out << first + i;
    return out;
}

// What a received packet says, read at the catalogue's positions:
// "code sendTime P/no count first-running".
QString Summary(const QByteArray& f) {
    const QByteArray code = f.mid(4, 3);
    if (code == "SCQ")
        return u"SCQ %1 %2/%3 n%4 r%5"_s.arg(QString::fromLatin1(f.mid(15, 19)))
            .arg(f.mid(55, 6).toInt())
            .arg(f.mid(61, 6).toInt())
            .arg(f.mid(74, 3).toInt())
            .arg(f.mid(77, 7).toInt());
    if (code == "MCQ")
        return u"MCQ %1 %2/%3 n%4 r%5"_s.arg(QString::fromLatin1(f.mid(15, 19)))
            .arg(f.mid(148, 6).toInt())
            .arg(f.mid(154, 6).toInt())
            .arg(f.mid(167, 3).toInt())
            .arg(f.mid(160, 7).toInt());
    return QString::fromLatin1(f);
}

// Running numbers a packet carries: SCQ per record, MCQ from its first on.
QList<int> Layers(const QByteArray& f) {
    QList<int> out;
    if (f.mid(4, 3) == "SCQ") {
        const int n = f.mid(74, 3).toInt();
        for (int i = 0; i < n; ++i)
            out << f.mid(77 + 115 * i, 7).toInt();
    } else {
        out = Range(f.mid(160, 7).toInt(), f.mid(167, 3).toInt());
    }
    return out;
}

SendObjectPtr Message(const QString& target, const QString& text, const QString& callBack = u"02-123-4567"_s,
                      const QString& moment = u"2024-03-10 09:00:00"_s) {
    auto m = std::make_shared<clsSendObject>();
    m->SetSendTime(moment);
    m->SetSendTarget(target);
    m->SetCallBackNo(callBack);
    m->SendMessage(text);
    return m;
}

QString Number(int i) {
    return u"010-%1-%2"_s.arg(1000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0'));
}

QString Text(int pages, const QString& seed = u"a"_s) {
    QString t = seed + u" 안내드립니다."_s;
    while (t.size() < 80 * (pages - 1) + 1)
        t += u"x"_s;
    return t;
}

// Batch layout: "count x pages" groups separated by blanks; "same" texts make
// every message alike, otherwise each message's text carries its number.
void Fill(clsSendInfo& info, const QString& layout, bool same) {
    int i = 0;
    for (const QString& group : layout.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = group.split(u'x');
        const int count = parts.at(0).toInt();
        const int pages = parts.at(1).toInt();
        for (int k = 0; k < count; ++k, ++i)
            info.Regist(Message(Number(i), Text(pages, same ? u"a"_s : QString::number(i))));
    }
}

QVariant Scalar(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(gDBCon());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) return QVariant();
    return q.value(0);
}

int Count(const QString& table) {
    return Scalar(u"SELECT count(*) FROM "_s + table).toInt();
}

// "SendTime TotCount ErrCount SendCount recipients copies" per page row.
QStringList Pages() {
    QStringList out;
    QSqlQuery q(gDBCon());
    q.exec(u"SELECT SendTime, TotCount, ErrCount, SendCount, "
           "(SELECT count(*) FROM tblSendNo n WHERE n.SendTime = s.SendTime AND n.User_ID = s.User_Id), "
           "(SELECT count(*) FROM tblFailMsg f WHERE f.SendTime = s.SendTime AND f.User_ID = s.User_Id) "
           "FROM tblSend s WHERE User_Id = 'tester' ORDER BY SendTime"_s);
    while (q.next())
        out << u"%1 %2 %3 %4 %5 %6"_s.arg(q.value(0).toString())
                   .arg(q.value(1).toInt())
                   .arg(q.value(2).toInt())
                   .arg(q.value(3).toInt())
                   .arg(q.value(4).toInt())
                   .arg(q.value(5).toInt());
    return out;
}

// "Layer Return ReturnCode" of the recipient rows of a page whose Return is
// not "2".
QStringList Accepted(const QString& sendTime) {
    QStringList out;
    QSqlQuery q(gDBCon());
    q.prepare(u"SELECT Layer, \"Return\", ReturnCode FROM tblSendNo WHERE SendTime = ? AND \"Return\" <> '2' "
              "ORDER BY Layer"_s);
    q.addBindValue(sendTime);
    q.exec();
    while (q.next())
        out << u"%1 %2 %3"_s.arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString());
    return out;
}

// What a caller's record is asked to do, as the tests list it.
QString StepName(HandOverStep step) {
    switch (step) {
    case HandOverStep::Leaving:
        return u"leaving"_s;
    case HandOverStep::TakenBack:
        return u"taken back"_s;
    case HandOverStep::Settled:
        return u"settled"_s;
    case HandOverStep::HeldAfterAll:
        return u"held after all"_s;
    }
    return {};
}

// A caller's record that only lists what it is asked to do.
SendCompanionRecord StepRecorder(QStringList& steps) {
    return [&steps](const PacketHandOver& packet) {
        steps << StepName(packet.step);
        return QSqlError();
    };
}

// The tester's page as SendPageState shows it.
QString PageState(const QString& sendTime) {
    return SendPageState(u"tester"_s, sendTime);
}

// Progress calls: "open caption", "set done/total", "close".
struct ProgressLog {
    QStringList calls;
    ProgressHooks previous;
    ProgressLog() {
        previous = SetProgressHooks({[this](const QString& c) { calls << u"open "_s + c; },
                                     [this](qint64 d, qint64 t) { calls << u"set %1/%2"_s.arg(d).arg(t); },
                                     [this] { calls << u"close"_s; },
                                     {},
                                     {}});
    }
    ~ProgressLog() { SetProgressHooks(previous); }
};

} // namespace

Q_DECLARE_METATYPE(SendReport)
Q_DECLARE_METATYPE(SentPacket::State)

class TestDispatch : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPeer> m_peer;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    bool m_autoAnswer = false;
    QStringList m_reserved;
    int m_sinkCalls = 0;

    // The peer answers every SCQ and MCQ by accepting all of its recipients.
    void AutoAnswer(const QByteArray& f) {
        if (!m_autoAnswer) return;
        const QByteArray code = f.mid(4, 3);
        if (code == "SCQ") m_peer->send(Scr(f.mid(15, 19), Layers(f)));
        if (code == "MCQ") m_peer->send(Mcr(f.mid(15, 19), Layers(f), '0'));
    }

    // Lets frames in flight reach the peer.
    void Settle() { QTest::qWait(50); }

    QList<QByteArray> Requests() const {
        QList<QByteArray> out;
        for (const QByteArray& f : m_peer->frames())
            if (f.mid(4, 3) == "SCQ" || f.mid(4, 3) == "MCQ") out << f;
        return out;
    }

    // Two sendings by hand of alike texts, one after the other on the
    // connection, each followed by its box; the second's report.
    SendReport SendTwoByHand(const QString& first, const QString& second) {
        QString sendTime = T0;
        SendReport report;
        for (const QString& layout : {first, second}) {
            clsSendInfo info;
            Fill(info, layout, true);
            report = SendReport();
            const int result = SendSMS(info, u"1"_s, sendTime, u"text"_s, &report);
            ShowSendOutcome(result, report, u"done"_s);
        }
        return report;
    }

    QStringList Summaries() const {
        QStringList out;
        for (const QByteArray& f : Requests())
            out << Summary(f);
        return out;
    }

private slots:
    void initTestCase() {
        // A zone with daylight saving, so that a moment moved through it
        // would show.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void init() {
        m_home = std::make_unique<TestHome>();
        m_boxes = std::make_unique<MsgBoxRecorder>();
        QVERIFY(OpenDatabase());
        Clock::SetNow(QDateTime::fromString(T0, u"yyyy-MM-dd HH:mm:ss"_s));
        gUserID = u"tester"_s;
        gCashFlag = false;
        m_autoAnswer = true;
        m_reserved.clear();
        m_sinkCalls = 0;
        SetReserveSink([this](const QStringList& lines) {
            ++m_sinkCalls;
            m_reserved = lines;
        });
        m_peer = std::make_unique<ScriptedPeer>();
        m_peer->onFrame([this](const QByteArray& f) { AutoAnswer(f); });
        frmSocket::Load();
        InstallSendResultPushes();
        ConnectServer(m_peer->host(), m_peer->port());
        QTRY_VERIFY(IsConnected());
        QVERIFY(m_peer->waitForConnections(1));
    }

    void cleanup() {
        SetReserveSink({});
        frmSocket::Unload();
        m_peer.reset();
        m_boxes.reset();
        CloseDatabase();
        m_home.reset();
        Clock::Reset();
        gCashFlag = false;
    }

    void secondsOnTheWrittenClock_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("later");
        QTest::newRow("midnight") << u"2024-03-10 23:59:59"_s << u"2024-03-11 00:00:00"_s;
        QTest::newRow("year end") << u"2023-12-31 23:59:59"_s << u"2024-01-01 00:00:00"_s;
        QTest::newRow("leap day") << u"2024-02-28 23:59:59"_s << u"2024-02-29 00:00:00"_s;
        // The local zone of this test skips 02:00-03:00 that night and
        // repeats it in October.
        QTest::newRow("clocks go forward") << u"2024-03-31 01:59:59"_s << u"2024-03-31 02:00:00"_s;
        QTest::newRow("clocks go back") << u"2024-10-27 02:59:59"_s << u"2024-10-27 03:00:00"_s;
        QTest::newRow("not a moment") << u"2024-03-10"_s << QString();
        QTest::newRow("no such day") << u"2024-02-30 10:00:00"_s << QString();
    }
    void secondsOnTheWrittenClock() {
        QFETCH(QString, moment);
        QFETCH(QString, later);
        QCOMPARE(AddSeconds(moment, 1), later);
    }

    void balanceCheck_data() {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<qint64>("cash1");
        QTest::addColumn<qint64>("cash3");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("goes");
        QTest::newRow("cost equals the first balance") << true << 10LL << 30LL << 0LL << 3 << true;
        QTest::newRow("2.9 covered rounds to 3") << true << 10LL << 29LL << 0LL << 3 << true;
        QTest::newRow("2.5 covered rounds to 2") << true << 10LL << 25LL << 5LL << 3 << false;
        QTest::newRow("3.5 covered rounds to 4") << true << 10LL << 35LL << 0LL << 4 << true;
        QTest::newRow("third balance pays the shortfall") << true << 10LL << 25LL << 10LL << 3 << true;
        QTest::newRow("no check asked") << false << 10LL << 0LL << 0LL << 3 << true;
        QTest::newRow("price 0, negative balance") << true << 0LL << -5LL << 0LL << 3 << true;
        QTest::newRow("negative balance, -1.5 rounds to -2") << true << 10LL << -15LL << 20LL << 1 << false;
        QTest::newRow("negative balance, third pays") << true << 10LL << -15LL << 30LL << 1 << true;
    }
    void balanceCheck() {
        QFETCH(bool, flag);
        QFETCH(qint64, price);
        QFETCH(qint64, cash1);
        QFETCH(qint64, cash3);
        QFETCH(int, pages);
        QFETCH(bool, goes);
        gCashFlag = flag;
        gUnitPrice = price;
        gCash1 = cash1;
        gCash3 = cash3;
        clsSendInfo info;
        // Pages spread over messages of one, two and more pages.
        for (int left = pages; left > 0; left -= std::min(left, 2))
            info.Regist(Message(Number(left), Text(std::min(left, 2), QString::number(left))));
        if (!goes) m_boxes->expect(MsgResult::OK);
        QString sendTime = T0;
        SendReport report;
        const int result = SendSMS(info, u"1"_s, sendTime, u"text"_s, &report);
        if (goes) {
            QCOMPARE(result, 0);
            QVERIFY(report.Accepted());
            QCOMPARE(Count(u"tblSendNo"_s), pages);
            QVERIFY(m_boxes->boxes().isEmpty());
        } else {
            QCOMPARE(result, 1);
            QCOMPARE(m_boxes->boxes().size(), 1);
            const MsgBoxRequest box = m_boxes->boxes().at(0);
            QCOMPARE(box.text, u"캐쉬가 부족합니다. 충전후 재전송하시기 바랍니다."_s);
            QCOMPARE(box.icon, MsgIcon::Information);
            QCOMPARE(box.title, u"확인"_s);
            QCOMPARE(Count(u"tblSend"_s) + Count(u"tblSendNo"_s) + Count(u"tblFailMsg"_s), 0);
            QCOMPARE(sendTime, T0);
            QVERIFY(info.Quant() > 0); // the batch is untouched
            Settle();
            QVERIFY(Requests().isEmpty());
        }
    }

    void sameTextChoice_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("callBacks");
        QTest::addColumn<QString>("code"); // "" for no packet
        QTest::addColumn<QString>("after");
        QTest::newRow("identical texts")
            << QStringList{u"같은 글"_s, u"같은 글"_s, u"같은 글"_s}
            << QStringList{u"0212345678"_s, u"0212345678"_s, u"0212345678"_s} << u"MCQ"_s << T1;
        QTest::newRow("a dash in one callback number")
            << QStringList{u"같은 글"_s, u"같은 글"_s} << QStringList{u"0212345678"_s, u"02-12345678"_s}
            << u"SCQ"_s << T1;
        QTest::newRow("equal first pages, one and two pages")
            << QStringList{QString(80, u'a'), QString(80, u'a') + u"b"_s} << QStringList{u"02"_s, u"02"_s}
            << u"SCQ"_s << T2;
        QTest::newRow("different texts")
            << QStringList{u"가"_s, u"나"_s} << QStringList{u"02"_s, u"02"_s} << u"SCQ"_s << T1;
        QTest::newRow("empty batch") << QStringList{} << QStringList{} << QString() << T0;
    }
    void sameTextChoice() {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, callBacks);
        QFETCH(QString, code);
        QFETCH(QString, after);
        // A reservation of today, so that the refresh has a line to show.
        QSqlQuery q(gDBCon());
        QVERIFY(
            q.exec(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, SetTime) "
                   "VALUES ('tester', '2024-03-10 08:00:00', 'earlier', '2', 4, '2024-03-10 20:00:00')"_s));
        clsSendInfo info;
        for (int i = 0; i < texts.size(); ++i)
            info.Regist(Message(Number(i), texts.at(i), callBacks.at(i)));
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(report.Accepted());
        Settle();
        QStringList codes;
        for (const QByteArray& f : Requests())
            codes << QString::fromLatin1(f.mid(4, 3));
        codes.removeDuplicates();
        QCOMPARE(codes, code.isEmpty() ? QStringList{} : QStringList{code});
        QCOMPARE(m_sinkCalls, 1);
        QCOMPARE(m_reserved, QStringList{u"2024-03-10 20:00:00\tearlier\t4"_s});
        QCOMPARE(sendTime, after);
    }

    void goldenPerRecipient() {
        // An ID longer than 8 is cut; dashes leave the numbers; the Hangul
        // page is its 80 bytes.
        gUserID = u"tester123"_s;
        clsSendInfo info;
        info.Regist(
            Message(u"010-1234-5678"_s, u"it's 안녕하세요"_s, u"02-123-4567"_s, u"2024-03-10 18:30:00"_s));
        info.Regist(Message(u"011-987-6543"_s, u"둘째"_s, u"031-111-2222"_s, u"2024-03-10 19:00:00"_s));
        m_autoAnswer = false;
        m_peer->answer("SCQ", "0010NOSSCR");
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"2"_s, sendTime, u"it's 안녕하세요"_s, &report), 0);
        QVERIFY(report.Refused());
        QVERIFY(!report.Accepted());
        QTRY_COMPARE(Requests().size(), 1);
        const QByteArray expected = "0307SCQtester122024-03-10 09:00:00X22024-03-10 18:30:00000001000001"
                                    "9999999002"
                                    "000000101012345678   021234567     " +
                                    cp949::Encode(u"it's 안녕하세요"_s) + QByteArray(65, ' ') +
                                    "00000020119876543    0311112222    " + cp949::Encode(u"둘째"_s) +
                                    QByteArray(76, ' ');
        QCOMPARE(expected.size(), 307);
        QCOMPARE(Requests().at(0), expected);

        // The rows, still failed after the refusal.
        QSqlQuery q(gDBCon());
        QVERIFY(
            q.exec(u"SELECT User_Id, SendTime, SendMsg, SendLevel, TotCount, typeof(TotCount), ResultFlag, "
                   "CancelCount, ErrCount, SendCount, SetTime, ReturnTime FROM tblSend"_s));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"tester123"_s);
        QCOMPARE(q.value(1).toString(), T0);
        QCOMPARE(q.value(2).toString(), u"it's 안녕하세요"_s);
        QCOMPARE(q.value(3).toString(), u"2"_s);
        QCOMPARE(q.value(4).toInt(), 2);
        QCOMPARE(q.value(5).toString(), u"integer"_s);
        QCOMPARE(q.value(6).toString(), u"0"_s);
        QCOMPARE(q.value(7).toInt(), 0);
        QCOMPARE(q.value(8).toInt(), 2);
        QCOMPARE(q.value(9).toInt(), 0);
        QCOMPARE(q.value(10).toString(), u"2024-03-10 18:30:00"_s);
        QCOMPARE(q.value(11).toString(), QString());
        QVERIFY(!q.next());
        QVERIFY(q.exec(u"SELECT n.Layer, n.\"Return\", n.HandPhone, n.ReturnCode, f.HandPhone, f.CallBackNo, "
                       "f.SetTime, f.SendMsg FROM tblSendNo n JOIN tblFailMsg f ON f.SendTime = n.SendTime "
                       "AND f.Layer = n.Layer AND f.User_ID = n.User_ID ORDER BY n.Layer"_s));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 7; ++c)
                cells << q.value(c).toString();
            QCOMPARE(cp949::Encode(q.value(7).toString()).size(), 80);
            cells << q.value(7).toString().trimmed();
            rows << cells.join(u'|');
        }
        QCOMPARE(rows, (QStringList{
                           u"1|2|01012345678|02|01012345678|021234567|2024-03-10 18:30:00|it's 안녕하세요"_s,
                           u"2|2|0119876543|02|0119876543|0311112222|2024-03-10 19:00:00|둘째"_s}));
    }

    void goldenSameText() {
        clsSendInfo info;
        for (const QString& n : {u"010-1111-2222"_s, u"01033334444"_s})
            info.Regist(Message(n, u"공지: 내일 휴무"_s, u"02-123-4567"_s));
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"composer text"_s, &report), 0);
        QVERIFY(report.Accepted());
        QTRY_COMPARE(Requests().size(), 1);
        const QByteArray expected = "0198MCQtester  2024-03-10 09:00:0012024-03-10 09:00:00021234567     " +
                                    cp949::Encode(u"공지: 내일 휴무"_s) + QByteArray(65, ' ') +
                                    "0000010000010000001002"
                                    "01011112222   01033334444   ";
        QCOMPARE(expected.size(), 198);
        QCOMPARE(Requests().at(0), expected);
        // The page row holds the page, not the composer's text.
        QCOMPARE(Scalar(u"SELECT SendMsg FROM tblSend"_s).toString(),
                 u"공지: 내일 휴무"_s + QString(65, u' '));
        QCOMPARE(Pages(), QStringList{T0 + u" 2 0 2 2 0"_s});
        QCOMPARE(Accepted(T0), (QStringList{u"1 1 00"_s, u"2 1 00"_s}));
    }

    void submission_data() {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<bool>("same");
        QTest::addColumn<QStringList>("packets");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("progress");
        QTest::newRow("SCQ, 20 recipients")
            << u"20x1"_s << false << QStringList{u"SCQ %1 1/1 n20 r1"_s.arg(T0)}
            << QStringList{T0 + u" 20 0 20 20 0"_s} << T1
            << QStringList{u"open 전송중"_s, u"set 1/1"_s, u"close"_s};
        QTest::newRow("SCQ, 21 recipients")
            << u"21x1"_s << false
            << QStringList{u"SCQ %1 2/1 n20 r1"_s.arg(T0), u"SCQ %1 2/2 n1 r21"_s.arg(T0)}
            << QStringList{T0 + u" 21 0 21 21 0"_s} << T1
            << QStringList{u"open 전송중"_s, u"set 1/2"_s, u"set 2/2"_s, u"close"_s};
        QTest::newRow("SCQ, 1, 3 and 1 pages")
            << u"1x1 1x3 1x1"_s << false
            << QStringList{u"SCQ %1 1/1 n3 r1"_s.arg(T0), u"SCQ %1 1/1 n1 r1"_s.arg(T1),
                           u"SCQ %1 1/1 n1 r1"_s.arg(T2)}
            << QStringList{T0 + u" 3 0 3 3 0"_s, T1 + u" 1 0 1 1 0"_s, T2 + u" 1 0 1 1 0"_s} << T3
            << QStringList{u"open 전송중"_s, u"set 1/1"_s,     u"close"_s,   u"open 전송중"_s, u"set 1/1"_s,
                           u"close"_s,       u"open 전송중"_s, u"set 1/1"_s, u"close"_s};
        QTest::newRow("SCQ, page 2 shared by exactly 20")
            << u"20x2 5x1"_s << false
            << QStringList{u"SCQ %1 2/1 n20 r1"_s.arg(T0), u"SCQ %1 2/2 n5 r21"_s.arg(T0),
                           u"SCQ %1 1/1 n20 r1"_s.arg(T1)}
            << QStringList{T0 + u" 25 0 25 25 0"_s, T1 + u" 20 0 20 20 0"_s} << T2
            << QStringList{u"open 전송중"_s, u"set 1/2"_s, u"set 2/2"_s, u"close"_s,
                           u"open 전송중"_s, u"set 1/1"_s, u"close"_s};
        QTest::newRow("MCQ, 100 recipients")
            << u"100x1"_s << true << QStringList{u"MCQ %1 1/1 n100 r1"_s.arg(T0)}
            << QStringList{T0 + u" 100 0 100 100 0"_s} << T1
            << QStringList{u"open 전송중"_s, u"set 1/1"_s, u"close"_s};
        QTest::newRow("MCQ, 101 recipients")
            << u"101x1"_s << true
            << QStringList{u"MCQ %1 2/1 n100 r1"_s.arg(T0), u"MCQ %1 2/2 n1 r101"_s.arg(T0)}
            << QStringList{T0 + u" 101 0 101 101 0"_s} << T1
            << QStringList{u"open 전송중"_s, u"set 1/2"_s, u"set 2/2"_s, u"close"_s};
        QTest::newRow("MCQ, 150 recipients of two pages")
            << u"150x2"_s << true
            << QStringList{u"MCQ %1 2/1 n100 r1"_s.arg(T0), u"MCQ %1 2/2 n50 r101"_s.arg(T0),
                           u"MCQ %1 2/1 n100 r1"_s.arg(T1), u"MCQ %1 2/2 n50 r101"_s.arg(T1)}
            << QStringList{T0 + u" 150 0 150 150 0"_s, T1 + u" 150 0 150 150 0"_s} << T2
            << QStringList{u"open 전송중"_s, u"set 1/2"_s, u"set 2/2"_s, u"close"_s,
                           u"open 전송중"_s, u"set 1/2"_s, u"set 2/2"_s, u"close"_s};
    }
    void submission() {
        QFETCH(QString, batch);
        QFETCH(bool, same);
        QFETCH(QStringList, packets);
        QFETCH(QStringList, pages);
        QFETCH(QString, after);
        QFETCH(QStringList, progress);
        clsSendInfo info;
        Fill(info, batch, same);
        const int quant = info.Quant();
        ProgressLog log;
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QCOMPARE(report.packetsBuilt, packets.size());
        QCOMPARE(report.packetsSent, packets.size());
        QCOMPARE(report.packetsAnswered, packets.size());
        QVERIFY(report.Accepted());
        QCOMPARE(Summaries(), packets);
        QCOMPARE(Pages(), pages);
        QCOMPARE(sendTime, after);
        QCOMPARE(log.calls, progress);
        QCOMPARE(info.Quant(), 0);
        // Each packet carries the next running numbers of its page, in the
        // batch's order, and each row its recipient's number.
        int expectedNext = 1;
        QString page;
        for (const QByteArray& f : Requests()) {
            const QString t = QString::fromLatin1(f.mid(15, 19));
            if (t != page) expectedNext = 1, page = t;
            for (int layer : Layers(f))
                QCOMPARE(layer, expectedNext++);
        }
        QCOMPARE(Scalar(u"SELECT HandPhone FROM tblSendNo WHERE SendTime = ? AND Layer = ?"_s, {T0, quant})
                     .toString(),
                 Number(quant - 1).remove(u'-'));
    }

    void collisionTakesTheNextSecond() {
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount) "
                       "VALUES ('TESTER', '2024-03-10 09:00:00', 'before', '1', 1)"_s));
        clsSendInfo info;
        Fill(info, u"2x2"_s, false);
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(report.Accepted());
        QCOMPARE(Summaries(), (QStringList{u"SCQ %1 1/1 n2 r1"_s.arg(T1), u"SCQ %1 1/1 n2 r1"_s.arg(T2)}));
        QCOMPARE(Pages(), (QStringList{T0 + u" 1 0 0 0 0"_s, T1 + u" 2 0 2 2 0"_s, T2 + u" 2 0 2 2 0"_s}));
        QCOMPARE(sendTime, T3);
    }

    void otherPageFailureStops_data() {
        QTest::addColumn<QString>("refused"); // the SendTime whose page row the trigger refuses
        QTest::addColumn<QStringList>("packets");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("first page") << T0 << QStringList{} << QStringList{};
        QTest::newRow("second page") << T1 << QStringList{u"SCQ %1 1/1 n2 r1"_s.arg(T0)}
                                     << QStringList{T0 + u" 2 0 2 2 0"_s};
    }
    void otherPageFailureStops() {
        QFETCH(QString, refused);
        QFETCH(QStringList, packets);
        QFETCH(QStringList, pages);
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"CREATE TRIGGER refuse_page BEFORE INSERT ON tblSend WHEN NEW.SendTime = '%1' "
                       "BEGIN SELECT RAISE(ABORT, 'page rows refused'); END"_s.arg(refused)));
        clsSendInfo info;
        Fill(info, u"2x3"_s, false);
        m_boxes->expect(MsgResult::OK);
        ProgressLog log;
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(report.Stopped());
        QCOMPARE(report.stopError, u"page rows refused"_s);
        QVERIFY(!report.Accepted());
        QCOMPARE(m_boxes->boxes().size(), 1);
        QCOMPARE(m_boxes->boxes().at(0).text, u"page rows refused"_s);
        QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Information);
        QCOMPARE(m_boxes->boxes().at(0).title, u"확인"_s);
        Settle();
        QCOMPARE(Summaries(), packets);
        QCOMPARE(Pages(), pages);
        QCOMPARE(Count(u"tblSendNo"_s), 2 * pages.size());
        QCOMPARE(sendTime, refused);
        // The progress window does not outlive the stop.
        QCOMPARE(log.calls.count(u"open 전송중"_s), log.calls.count(u"close"_s));
        QCOMPARE(info.Quant(), 0);
    }

    // The caller's record goes in with each packet's rows, before that
    // packet leaves; a record that fails takes the page and the packet's
    // rows with it, and nothing is sent.
    void companionRecordGoesWithEachPacket_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("written") << false;
        QTest::newRow("refused by the database") << true;
    }
    void companionRecordGoesWithEachPacket() {
        QFETCH(bool, fails);
        clsSendInfo info;
        Fill(info, u"25x2"_s, false);
        QStringList calls;
        const SendCompanionRecord companion = [&](const PacketHandOver& packet) {
            // What leaves; the acceptances that follow are not this test's.
            if (packet.step == HandOverStep::Settled) return QSqlError();
            QStringList recipients;
            for (const auto& [position, layer] : packet.recipients)
                recipients << u"%1:%2"_s.arg(position).arg(layer);
            calls << u"%1 sent, %2 recipient rows, page %3 %4, %5"_s.arg(Requests().size())
                         .arg(Count(u"tblSendNo"_s))
                         .arg(packet.page)
                         .arg(packet.sendTime, recipients.first() + u".."_s + recipients.last());
            return fails ? QSqlError(u"record refused"_s, u"record refused"_s, QSqlError::StatementError)
                         : QSqlError();
        };
        if (fails) m_boxes->expect(MsgResult::OK);
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report, companion), 0);
        Settle();
        // Called while each packet's rows are written, before it went out,
        // with its page, its batch positions and running numbers.
        if (fails) {
            QCOMPARE(calls, QStringList{u"0 sent, 20 recipient rows, page 1 "_s + T0 + u", 1:1..20:20"_s});
        } else {
            QCOMPARE(calls,
                     (QStringList{u"0 sent, 20 recipient rows, page 1 "_s + T0 + u", 1:1..20:20"_s,
                                  u"1 sent, 25 recipient rows, page 1 "_s + T0 + u", 21:21..25:25"_s,
                                  u"2 sent, 45 recipient rows, page 2 "_s + T1 + u", 1:1..20:20"_s,
                                  u"3 sent, 50 recipient rows, page 2 "_s + T1 + u", 21:21..25:25"_s}));
        }
        if (!fails) {
            QVERIFY(report.Accepted());
            QCOMPARE(Requests().size(), 4);
            QCOMPARE(Pages(), (QStringList{T0 + u" 25 0 25 25 0"_s, T1 + u" 25 0 25 25 0"_s}));
            return;
        }
        QVERIFY(report.Stopped());
        QCOMPARE(report.stopError, u"record refused"_s);
        QCOMPARE(report.packetsBuilt, 0);
        QVERIFY(Requests().isEmpty());
        QVERIFY(Pages().isEmpty());
        QCOMPARE(Count(u"tblSendNo"_s), 0);
        QCOMPARE(Count(u"tblFailMsg"_s), 0);
        QCOMPARE(m_boxes->boxes().size(), 1);
        QCOMPARE(m_boxes->boxes().at(0).text, u"record refused"_s);
    }

    void refusalStopsSending() {
        clsSendInfo info;
        Fill(info, u"25x2"_s, false);
        m_autoAnswer = false;
        m_peer->answer("SCQ", "0010NOSSCR");
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(report.Refused());
        QCOMPARE(report.packetsBuilt, 4);
        QCOMPARE(report.packetsSent, 1);
        QCOMPARE(report.packetsAnswered, 0);
        Settle();
        QCOMPARE(Requests().size(), 1);
        // Every row of both page positions is written and stays failed.
        QCOMPARE(Pages(), (QStringList{T0 + u" 25 25 0 25 25"_s, T1 + u" 25 25 0 25 25"_s}));
        QCOMPARE(
            Scalar(u"SELECT count(*) FROM tblSendNo WHERE \"Return\" = '2' AND ReturnCode = '02'"_s).toInt(),
            50);
        QCOMPARE(sendTime, T2);
        // The refusal left nothing queued: the next sending goes out.
        QCOMPARE(gRecvInfo->Quant(), 0);
        m_autoAnswer = true;
        clsSendInfo next;
        Fill(next, u"1x1"_s, false);
        QCOMPARE(SendSMS(next, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(report.Accepted());
        QCOMPARE(Accepted(T2), QStringList{u"1 1 00"_s});
    }

    void silentPeer() {
        frmSocket::Instance()->Timer1->setInterval(5);
        clsSendInfo info;
        Fill(info, u"21x1"_s, false);
        m_autoAnswer = false;
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QCOMPARE(report.packetsBuilt, 2);
        QCOMPARE(report.packetsSent, 2);
        QCOMPARE(report.packetsAnswered, 0);
        QVERIFY(!report.Refused());
        QVERIFY(!report.Accepted());
        Settle();
        const QList<QByteArray> sent = Requests();
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent.at(0), sent.at(1));
        QCOMPARE(sent.at(2), sent.at(3));
        QVERIFY(sent.at(0) != sent.at(2));
        // Packet 1 may still be answered: packet 2 goes on a page row of its
        // own, so that an answer naming no number cannot be taken for its.
        QCOMPARE(Summaries(), (QStringList{u"SCQ %1 2/1 n20 r1"_s.arg(T0), u"SCQ %1 2/1 n20 r1"_s.arg(T0),
                                           u"SCQ %1 1/1 n1 r1"_s.arg(T1), u"SCQ %1 1/1 n1 r1"_s.arg(T1)}));
        QCOMPARE(Pages(), (QStringList{T0 + u" 20 20 0 20 20"_s, T1 + u" 1 1 0 1 1"_s}));
        QCOMPARE(sendTime, T2);
    }

    // With no connection nothing leaves, so no answer can come for any
    // packet: a page that takes several packets stays under one page row.
    void recordedWithoutAConnection_data() {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<bool>("same");
        QTest::addColumn<int>("packets");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("after");
        // Page 2 is held back (page 1 is not known held): a row of its own.
        QTest::newRow("per recipient, two pages")
            << u"45x2"_s << false << 6 << QStringList{T0 + u" 45 45 0 45 45"_s, T1 + u" 45 45 0 45 45"_s}
            << T2;
        QTest::newRow("same text") << u"250x1"_s << true << 3 << QStringList{T0 + u" 250 250 0 250 250"_s}
                                   << T1;
    }
    void recordedWithoutAConnection() {
        QFETCH(QString, batch);
        QFETCH(bool, same);
        QFETCH(int, packets);
        QFETCH(QStringList, pages);
        QFETCH(QString, after);
        frmSocket::Unload();
        QVERIFY(!IsConnected());
        clsSendInfo info;
        Fill(info, batch, same);
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QCOMPARE(report.packetsBuilt, packets);
        QCOMPARE(report.packetsSent, 0);
        QVERIFY(!report.Accepted());
        QCOMPARE(Pages(), pages);
        QCOMPARE(sendTime, after);
        QVERIFY(Requests().isEmpty());
    }

    void sameTextResendOnNine() {
        clsSendInfo info;
        Fill(info, u"3x1"_s, true);
        m_autoAnswer = false;
        m_peer->answer("MCQ", Mcr(T0.toLatin1(), {}, '9'));
        m_peer->answer("MCQ", Mcr(T0.toLatin1(), {}, '9'));
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(!report.Accepted());
        Settle();
        QCOMPARE(Requests().size(), 2);
        QCOMPARE(Requests().at(0), Requests().at(1));
        QCOMPARE(Pages(), QStringList{T0 + u" 3 3 0 3 3"_s});
    }

    void sameTextNineThenAccepted() {
        clsSendInfo info;
        Fill(info, u"3x1"_s, true);
        m_autoAnswer = false;
        m_peer->answer("MCQ", Mcr(T0.toLatin1(), {1}, '9'));
        m_peer->answer("MCQ", Mcr(T0.toLatin1(), {1, 2, 3}, '0'));
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(report.Accepted());
        Settle();
        QCOMPARE(Requests().size(), 2);
        QCOMPARE(Pages(), QStringList{T0 + u" 3 0 3 3 0"_s});
    }

    // A "9" takes the caller's record of the numbers no reply named back at
    // once (with their failed copies), records them again just before the
    // packet leaves once more, and takes them back again when the "9"
    // stands. With a record or without one (the composer), their later
    // pages then stay out of the sending.
    void nineTakesTheRecordBack_data() {
        QTest::addColumn<bool>("record");
        QTest::newRow("with a record") << true;
        QTest::newRow("without a record") << false;
    }
    void nineTakesTheRecordBack() {
        QFETCH(bool, record);
        clsSendInfo info;
        Fill(info, u"3x2"_s, true);
        m_autoAnswer = false;
        int packets = 0;
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            ++packets;
            m_peer->send(packets == 1   ? Mcr(f.mid(15, 19), {1}, '9')
                         : packets == 2 ? Mcr(f.mid(15, 19), {}, '9')
                                        : Mcr(f.mid(15, 19), Layers(f), '0'));
        });
        QStringList calls;
        const SendCompanionRecord companion = [&](const PacketHandOver& packet) {
            QStringList recipients;
            for (const auto& [position, layer] : packet.recipients)
                recipients << u"%1:%2"_s.arg(position).arg(layer);
            calls << u"%1 page %2 %3, %4 copies"_s.arg(StepName(packet.step))
                         .arg(packet.page)
                         .arg(recipients.join(u' '))
                         .arg(Count(u"tblFailMsg"_s));
            return QSqlError();
        };
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(
            SendSMS(info, u"1"_s, sendTime, u"text"_s, &report, record ? companion : SendCompanionRecord()),
            0);
        Settle();
        QCOMPARE(report.packetsRefused, 1);
        // The number the refused packet's reply named is held.
        QCOMPARE(report.ledger->Hold(1, 1), PageHold::Held);
        if (record)
            QCOMPARE(
                calls,
                (QStringList{u"leaving page 1 1:1 2:2 3:3, 3 copies"_s, u"settled page 1 1:1, 3 copies"_s,
                             u"taken back page 1 2:2 3:3, 3 copies"_s, u"leaving page 1 2:2 3:3, 0 copies"_s,
                             u"taken back page 1 2:2 3:3, 2 copies"_s, u"leaving page 2 1:1, 1 copies"_s,
                             u"settled page 2 1:1, 1 copies"_s}));
        QCOMPARE(Summaries(), (QStringList{u"MCQ "_s + T0 + u" 1/1 n3 r1"_s, u"MCQ "_s + T0 + u" 1/1 n3 r1"_s,
                                           u"MCQ "_s + T1 + u" 1/1 n1 r1"_s}));
        // Without a record the failed copies stay, for a resend by hand, and
        // page 2 of the two it did not reach is recorded as held back.
        if (record)
            QCOMPARE(Pages(), (QStringList{T0 + u" 3 2 1 3 0"_s, T1 + u" 1 0 1 1 0"_s}));
        else
            QCOMPARE(Pages(),
                     (QStringList{T0 + u" 3 2 1 3 2"_s, T1 + u" 1 0 1 1 0"_s, T2 + u" 2 2 0 2 2"_s}));
        QCOMPARE(report.recipientsNotWhole, 2);
    }

    void mismatchEndsAtOnce() {
        EndProgramRecorder ending;
        clsSendInfo info;
        Fill(info, u"150x2"_s, true);
        m_autoAnswer = false;
        m_peer->answer("MCQ", Mcr(T0.toLatin1(), {1, 2, 3}, '8'));
        m_boxes->allowAny(MsgResult::OK);
        ProgressLog log;
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(report.Ended());
        QVERIFY(!report.Accepted());
        QCOMPARE(ending.exits(), 1);
        QCOMPARE(report.packetsBuilt, 1);
        QCOMPARE(m_sinkCalls, 0);
        QCOMPARE(log.calls.count(u"open 전송중"_s), 1);
        QCOMPARE(log.calls.count(u"close"_s), 1);
        Settle();
        QCOMPARE(Requests().size(), 1);
        // The ending closed the database; what was written stands, and the
        // page counts the 100 recipients whose rows were written.
        QVERIFY(OpenDatabase());
        QCOMPARE(Pages(), QStringList{T0 + u" 100 97 3 100 97"_s});
        QCOMPARE(Accepted(T0), (QStringList{u"1 1 00"_s, u"2 1 00"_s, u"3 1 00"_s}));
    }

    // The server's reply to the first packet and its disconnect notice (or
    // its close) come together: the reply arrived before the ending, so what
    // the server accepted is recorded accepted and no copy stays for a
    // resend; the packets that never left have no rows, and the page counts
    // only the rows written.
    // A reply after the notice counts for nothing.
    void replyWithTheEnding_data() {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<bool>("same");
        QTest::addColumn<QString>("order"); // "reply+DSC", "DSC+reply" (one write), "reply+close"
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<int>("answered");
        QTest::newRow("SCR and DSC in one read, packet 2 never left")
            << u"25x1"_s << false << u"reply+DSC"_s << QStringList{T0 + u" 20 0 20 20 0"_s} << 1;
        QTest::newRow("MCR and DSC in one read, packet 2 never left")
            << u"150x1"_s << true << u"reply+DSC"_s << QStringList{T0 + u" 100 0 100 100 0"_s} << 1;
        QTest::newRow("SCR, then the connection closed")
            << u"20x1"_s << false << u"reply+close"_s << QStringList{T0 + u" 20 0 20 20 0"_s} << 1;
        QTest::newRow("MCR, then the connection closed")
            << u"100x1"_s << true << u"reply+close"_s << QStringList{T0 + u" 100 0 100 100 0"_s} << 1;
        QTest::newRow("DSC, then SCR in one read")
            << u"20x1"_s << false << u"DSC+reply"_s << QStringList{T0 + u" 20 20 0 20 20"_s} << 0;
    }
    void replyWithTheEnding() {
        QFETCH(QString, batch);
        QFETCH(bool, same);
        QFETCH(QString, order);
        QFETCH(QStringList, pages);
        QFETCH(int, answered);
        EndProgramRecorder ending;
        SetPushHandler(u"DSC"_s, [](int) { EndProgram(); });
        const auto noHandler = qScopeGuard([] { SetPushHandler(u"DSC"_s, {}); });
        const QByteArray dsc = "0015DSCxxxxxxxx";
        m_peer->onFrame([&](const QByteArray& f) {
            const QByteArray reply =
                same ? Mcr(f.mid(15, 19), Layers(f), '0') : Scr(f.mid(15, 19), Layers(f));
            if (order == u"reply+DSC")
                m_peer->send(reply + dsc);
            else if (order == u"DSC+reply")
                m_peer->send(dsc + reply);
            else {
                m_peer->send(reply);
                m_peer->closeConnection();
            }
        });
        if (order == u"reply+close") m_boxes->expect(MsgResult::OK); // the close's box
        clsSendInfo info;
        Fill(info, batch, same);
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        // A close may also be read after the reply, once the sending is over.
        if (order != u"reply+close") {
            QVERIFY(report.Ended());
            QCOMPARE(m_sinkCalls, 0);
        }
        QTRY_COMPARE(ending.exits(), 1);
        QCOMPARE(report.packetsSent, 1);
        QCOMPARE(report.packetsAnswered, answered);
        // Closed once the reply was applied.
        QVERIFY(!gDBCon().isOpen());
        Settle();
        QCOMPARE(Requests().size(), 1);
        QVERIFY(OpenDatabase());
        QCOMPARE(Pages(), pages);
        QCOMPARE(Accepted(T0).size(), answered == 0 ? 0 : Layers(Requests().at(0)).size());
    }

    void staleAnswersAreDropped() {
        // A refusal and an SCR left from an earlier request are queued before
        // the sending; neither answers it.
        m_peer->send("0010NOSSCR" + Scr(T0.toLatin1(), {1}, "77"));
        WaitUntilClientRead(*m_peer);
        clsSendInfo info;
        Fill(info, u"2x1"_s, false);
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(report.Accepted());
        QCOMPARE(Accepted(T0), (QStringList{u"1 1 00"_s, u"2 1 00"_s}));
        QCOMPARE(gRecvInfo->Quant(), 0);
    }

    // Delivery results that reach the client before the reply of their
    // packet (the receiver handles pushes at once, while the reply waits in
    // the queue for its requester) leave the page as the normal order (the
    // reply, then the results) does. Recipient 1 fails, recipient 2 is
    // delivered.
    void resultsBeforeTheReply_data() {
        QTest::addColumn<bool>("same"); // MCQ/MCR, else SCQ/SCR
        QTest::addColumn<QList<QByteArray>>("pushes");
        QTest::addColumn<bool>("pushesFirst"); // written before the reply in the read
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("acknowledgements"); // XCA frames the server receives
        const QByteArray t = T0.toLatin1();
        const QByteArray srr = Srr(t, {Result(1, '2', "02"), Result(2, '1')});
        const QString failedOne = u"1=2/02 2=1/00 | T2 E1 C0 S1 rt= | copies -"_s;
        const QString completed = u"1=1/00 2=1/00 | T2 E0 C0 S2 rt=2024-03-10 09:05:00 | copies -"_s;
        QTest::newRow("SCR, SRR first in one read")
            << false << QList<QByteArray>{srr} << true << failedOne << 0;
        QTest::newRow("SCR, SRR after it in one read")
            << false << QList<QByteArray>{srr} << false << failedOne << 0;
        QTest::newRow("MCR, SRR first in one read")
            << true << QList<QByteArray>{srr} << true << failedOne << 0;
        QTest::newRow("SCR, SRR and SIR with a failure first")
            << false << QList<QByteArray>{srr, Sir(t, 1, 0)} << true
            << u"1=2/02 2=1/00 | T2 E1 C0 S1 rt=2024-03-10 09:05:00 | copies -"_s << 0;
        QTest::newRow("SCR, SIR without failures first")
            << false << QList<QByteArray>{Sir(t, 0, 0)} << true << completed << 0;
        QTest::newRow("MCR, SIR without failures first")
            << true << QList<QByteArray>{Sir(t, 0, 0)} << true << completed << 0;
        QTest::newRow("SCR, XCN first")
            << false << QList<QByteArray>{Xcn(t, {Result(1, '2'), Result(2, '1')})} << true << failedOne << 1;
        QTest::newRow("MCR, XCN first")
            << true << QList<QByteArray>{Xcn(t, {Result(1, '2'), Result(2, '1')})} << true << failedOne << 1;
    }
    void resultsBeforeTheReply() {
        QFETCH(bool, same);
        QFETCH(QList<QByteArray>, pushes);
        QFETCH(bool, pushesFirst);
        QFETCH(QString, state);
        QFETCH(int, acknowledgements);
        QByteArray pushed;
        for (const QByteArray& f : pushes)
            pushed += f;
        auto reply = [](const QByteArray& f) {
            return f.mid(4, 3) == "SCQ" ? Scr(f.mid(15, 19), Layers(f)) : Mcr(f.mid(15, 19), Layers(f), '0');
        };
        auto xcas = [this] { return m_peer->framesOf("XCA").size(); };

        // The normal order: the reply alone, the results once it is applied.
        m_autoAnswer = false;
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) == "SCQ" || f.mid(4, 3) == "MCQ") m_peer->send(reply(f));
        });
        clsSendInfo info;
        Fill(info, u"2x1"_s, same);
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(report.Accepted());
        m_peer->send(pushed);
        QTRY_COMPARE(PageState(T0), state);
        QTRY_COMPARE(xcas(), acknowledgements);
        const QString normal = PageState(T0);

        // The same sending again, the results in the reply's read.
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"DELETE FROM tblSend"_s) && q.exec(u"DELETE FROM tblSendNo"_s) &&
                q.exec(u"DELETE FROM tblFailMsg"_s));
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) == "SCQ" || f.mid(4, 3) == "MCQ")
                m_peer->send(pushesFirst ? pushed + reply(f) : reply(f) + pushed);
        });
        clsSendInfo again;
        Fill(again, u"2x1"_s, same);
        sendTime = T0;
        QCOMPARE(SendSMS(again, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(report.Accepted());
        QCOMPARE(PageState(T0), normal);
        QTRY_COMPARE(xcas(), 2 * acknowledgements);
        QCOMPARE(gRecvInfo->Quant(), 0);
    }

    // The first sending of a packet gets its answer only after the resend:
    // the late answer and the resend's both arrive. The recipients are
    // accepted once and counted once, and the second answer, met while the
    // next packet is submitted, changes nothing.
    void answerLaterThanTheResend() {
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        int firstPackets = 0;
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "SCQ") return;
            if (Layers(f).first() == 21) {
                m_peer->send(Scr(f.mid(15, 19), Layers(f)));
            } else if (++firstPackets == 2) {
                const QByteArray answer = Scr(f.mid(15, 19), Layers(f));
                m_peer->send(answer + answer);
            }
        });
        clsSendInfo info;
        Fill(info, u"21x1"_s, false);
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QCOMPARE(report.packetsAnswered, 2);
        QVERIFY(report.Accepted());
        QCOMPARE(Summaries(), (QStringList{u"SCQ %1 2/1 n20 r1"_s.arg(T0), u"SCQ %1 2/1 n20 r1"_s.arg(T0),
                                           u"SCQ %1 2/2 n1 r21"_s.arg(T0)}));
        QCOMPARE(Pages(), QStringList{T0 + u" 21 0 21 21 0"_s});
        QCOMPARE(Accepted(T0).size(), 21);
        QCOMPARE(gRecvInfo->Quant(), 0);
    }

    // A late answer of page A arrives while packet B waits and B is never
    // answered: the answer goes to A's rows, not to B, which is sent once
    // more, given up and reported; the user is told the results did not come.
    // A is the first packet of a page, unanswered past its wait; B, the rest
    // of that page, goes as a page of its own.
    void lateAnswerOfAnotherPage_data() {
        QTest::addColumn<bool>("same");
        QTest::newRow("SCR") << false;
        QTest::newRow("MCR") << true;
    }
    void lateAnswerOfAnotherPage() {
        QFETCH(bool, same);
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        QList<QByteArray> pageA;
        int pageB = 0;
        m_peer->onFrame([&](const QByteArray& f) {
            const QByteArray code = f.mid(4, 3);
            if (code != "SCQ" && code != "MCQ") return;
            if (f.mid(15, 19) == T0.toLatin1()) {
                pageA << f;
                return;
            }
            // Page B's first sending: A's answer comes now, late.
            if (++pageB == 1 && pageA.size() == 2)
                m_peer->send(code == "SCQ" ? Scr(pageA.first().mid(15, 19), Layers(pageA.first()))
                                           : Mcr(pageA.first().mid(15, 19), Layers(pageA.first()), '0'));
        });
        clsSendInfo info;
        Fill(info, same ? u"101x1"_s : u"21x1"_s, same);
        QString sendTime = T0;
        SendReport report;
        const int result = SendSMS(info, u"1"_s, sendTime, u"text"_s, &report);
        QCOMPARE(result, 0);
        QCOMPARE(report.packetsBuilt, 2);
        QCOMPARE(report.packetsAnswered, 1);
        QVERIFY(!report.Refused());
        QVERIFY(!report.Accepted());
        Settle();
        QCOMPARE(Requests().size(), 4); // A twice, B twice
        const QString a = same ? u" 100 0 100 100 0"_s : u" 20 0 20 20 0"_s;
        QCOMPARE(Pages(), (QStringList{T0 + a, T1 + u" 1 1 0 1 1"_s}));
        m_boxes->expect(MsgResult::OK);
        ShowSendOutcome(result, report, u"호출 전송이 완료되었습니다."_s);
        // B's recipient: its result is not known, and the box counts it.
        QCOMPARE(m_boxes->texts(), QStringList{u"1명의 전송 결과를 받지 못했습니다.\r"_s + kMayCome});
        QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Information);
        QCOMPARE(m_boxes->boxes().at(0).title, u"확인"_s);
    }

    // Page 1 of a two-page text alike for 101 goes as two MCQ. The first is
    // answered by neither of its two sendings (given up), by its resend
    // only, or "9" twice (the server holds none of it); a late answer of it
    // comes while the second waits, ahead of the second's own acceptance.
    // It is the first packet's answer, also when it names no number: the
    // second packet leaves once (on a page row of its own, as the first may
    // still be answered or took another answer) and keeps its acceptance. One that is no acceptance
    // means the server holds none of page 1 for the numbers it does not
    // name: page 2, not built yet, goes without them, and the user is told
    // how many did not get the message. A late acceptance means it holds page
    // 1 for all of them, and a "9" of the first sending after the resend was
    // accepted changes nothing: page 2 goes to all.
    void lateAnswerOfAGivenUpPacket_data() {
        QTest::addColumn<QByteArray>("first"); // the first packet's answer to each sending: '-' none
        QTest::addColumn<char>("late");        // the late answer's result digit
        QTest::addColumn<int>("named");        // the numbers it names, from the first on
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("notWhole");
        const QString firstTwice = u"MCQ "_s + T0 + u" 2/1 n100 r1"_s;
        const QStringList givenUp{firstTwice, firstTwice, u"MCQ "_s + T1 + u" 1/1 n1 r1"_s};
        const QStringList allOnT2{u"MCQ "_s + T2 + u" 2/1 n100 r1"_s, u"MCQ "_s + T2 + u" 2/2 n1 r101"_s};
        QTest::newRow("given up, late 9 naming twenty")
            << QByteArray("--") << '9' << 20 << givenUp + QStringList{u"MCQ "_s + T2 + u" 1/1 n21 r1"_s}
            << 80;
        QTest::newRow("given up, late result digit 3 naming twenty")
            << QByteArray("--") << '3' << 20 << givenUp + QStringList{u"MCQ "_s + T2 + u" 1/1 n21 r1"_s}
            << 80;
        QTest::newRow("given up, late 9 naming none")
            << QByteArray("--") << '9' << 0 << givenUp + QStringList{u"MCQ "_s + T2 + u" 1/1 n1 r1"_s} << 100;
        QTest::newRow("9 to the first sending, the resend given up, late digit 3 naming none")
            << QByteArray("9-") << '3' << 0 << givenUp + QStringList{u"MCQ "_s + T2 + u" 1/1 n1 r1"_s} << 100;
        // The same "9" again may repeat the first sending's: not known still.
        QTest::newRow("9 to the first sending, the resend given up, late 9 naming none")
            << QByteArray("9-") << '9' << 0 << givenUp + QStringList{u"MCQ "_s + T2 + u" 1/1 n1 r1"_s} << 100;
        QTest::newRow("resend accepted, the first sending's 9 late naming none")
            << QByteArray("-0") << '9' << 0 << givenUp + allOnT2 << 0;
        QTest::newRow("9 stood, late acceptance") << QByteArray("99") << '0' << 100 << givenUp + allOnT2 << 0;
    }
    void lateAnswerOfAGivenUpPacket() {
        QFETCH(QByteArray, first);
        QFETCH(char, late);
        QFETCH(int, named);
        QFETCH(QStringList, sent);
        QFETCH(int, notWhole);
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        QByteArray firstPacket;
        int firstSendings = 0;
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            if (Layers(f).first() == 1 && f.mid(15, 19) == T0.toLatin1()) {
                firstPacket = f;
                const char answer = first.at(firstSendings++);
                if (answer != '-')
                    m_peer->send(Mcr(f.mid(15, 19), answer == '0' ? Layers(f) : QList<int>{}, answer));
                return;
            }
            // The first packet's answer comes now, late, ahead of this one's.
            if (!firstPacket.isEmpty()) m_peer->send(Mcr(firstPacket.mid(15, 19), Range(1, named), late));
            firstPacket.clear();
            m_peer->send(Mcr(f.mid(15, 19), Layers(f), '0'));
        });
        clsSendInfo info;
        Fill(info, u"101x2"_s, true);
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        Settle();
        QCOMPARE(Summaries(), sent);
        QCOMPARE(report.recipientsNotWhole, notWhole);
        QCOMPARE(report.recipientsInPart, 0);
        QCOMPARE(report.Accepted(), notWhole == 0);
        // A "9" or digit that came for one of two sendings leaves the
        // other's answer outstanding: whether the server holds page 1 is not
        // known, and page 2 did not go. Once every sending is answered, it
        // holds none of it.
        const bool settled = first != "--" && late != '9';
        QCOMPARE(
            SendFailureText(report),
            notWhole == 0 ? QString()
            : settled
                ? u"전송에 실패하였습니다.\r"_s + QString::number(notWhole) +
                      u"명에게 메시지가 전송되지 못했습니다."_s
                : QString::number(notWhole) +
                      u"명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는 전송되지 않았습니다.\r"_s +
                      kMayCome);
    }

    // Two pages alike to five numbers. Page 1 is accepted and page 2
    // answered "9" to both its sendings: every receiver holds page 1 alone.
    // Or page 1 gets no answer to either sending: page 2 does not go, since
    // a late answer could still show the server holds none of page 1, and
    // page 2 would stand alone. The box says how many got only the first
    // page, apart from the count that got nothing, so that the user does not
    // send page 1 again to all. The page held back is recorded under a page
    // row of its own, its recipients failed, so that the send history shows
    // who lacks it; as SMS 보내기 sends (same text) and as 엑셀전송 does (per
    // recipient, level "3", each row showing the sending's text).
    void laterPageNotHeldIsToldApart_data() {
        QTest::addColumn<QByteArray>("page1"); // '0' accepted, '-' never answered
        QTest::addColumn<bool>("same");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("history"); // "kind message total/sent/errors", newest first
        const QString accepted = u"전송에 실패하였습니다.\r5명에게는 메시지의 앞부분만 전송되었습니다."_s;
        // Page 1 unanswered: its start is not known sent, and nothing is
        // called failed.
        const QString unanswered = u"5명은 메시지 앞부분의 전송 결과를 받지 못했고, "
                                   "나머지는 전송되지 않았습니다.\r"_s +
                                   kMayCome;
        const SendObjectPtr laidOut = Message(Number(0), Text(2));
        const QString page1 = laidOut->Page(1).trimmed();
        const QString page2 = laidOut->Page(2).trimmed();
        QTest::newRow("page 2 answered 9 twice")
            << QByteArray("0") << true << 3 << accepted
            << QStringList{u"즉시 "_s + page2 + u" 5/0/5"_s, u"즉시 "_s + page1 + u" 5/5/0"_s};
        QTest::newRow("page 1 never answered")
            << QByteArray("-") << true << 2 << unanswered
            << QStringList{u"즉시 "_s + page2 + u" 5/0/5"_s, u"즉시 "_s + page1 + u" 5/0/5"_s};
        QTest::newRow("per recipient, page 1 never answered")
            << QByteArray("-") << false << 2 << unanswered
            << QStringList{u"엑셀 text 5/0/5"_s, u"엑셀 text 5/0/5"_s};
    }
    void laterPageNotHeldIsToldApart() {
        QFETCH(QByteArray, page1);
        QFETCH(bool, same);
        QFETCH(int, requests);
        QFETCH(QString, box);
        QFETCH(QStringList, history);
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        m_peer->onFrame([&](const QByteArray& f) {
            const QByteArray code = f.mid(4, 3);
            if (code != "MCQ" && code != "SCQ") return;
            if (f.mid(15, 19) != T0.toLatin1())
                m_peer->send(Mcr(f.mid(15, 19), {}, '9'));
            else if (page1 == "0")
                m_peer->send(Mcr(f.mid(15, 19), Layers(f), '0'));
        });
        clsSendInfo info;
        if (same) {
            Fill(info, u"5x2"_s, true);
        } else {
            // The same text from other callback numbers: per-recipient packets.
            for (int i = 0; i < 5; ++i)
                info.Regist(Message(Number(i), Text(2), u"02-123-456"_s + QString::number(i)));
        }
        QString sendTime = T0;
        SendReport report;
        const int result = SendSMS(info, same ? u"1"_s : u"3"_s, sendTime, u"text"_s, &report);
        QCOMPARE(result, 0);
        Settle();
        QCOMPARE(Requests().size(), requests);
        QCOMPARE(report.recipientsNotWhole, 5);
        QCOMPARE(report.recipientsInPart, page1 == "0" ? 5 : 0);
        QCOMPARE(report.recipientsUnknownInPart, page1 == "0" ? 0 : 5);
        m_boxes->expect(MsgResult::OK);
        ShowSendOutcome(result, report, u"done"_s);
        QCOMPARE(m_boxes->texts(), QStringList{box});
        // The history lists both pages; the one held back never went.
        const SendHistoryList list = ListSendHistory(
            {u"tester"_s, QDate(2024, 3, 10), QDate(2024, 3, 10), u"00:00:00"_s, u"23:59:59"_s, {}});
        QStringList shown;
        for (const SendHistoryRow& row : list.rows)
            shown << u"%1 %2 %3/%4/%5"_s.arg(row.kindText, row.message.trimmed())
                         .arg(row.total.value_or(-1))
                         .arg(row.sent.value_or(-1))
                         .arg(row.errors.value_or(-1));
        QCOMPARE(shown, history);
        QCOMPARE(Requests().size(), requests);
    }

    // Answers that are not the waiting packet's own, or that repeat one:
    // the resend's refusal after its first sending's acceptance, a refusal
    // or "9" after an acceptance naming part of a packet, an answer naming
    // none repeated while the next packet or the resend waits, a reply
    // naming numbers of two packets, and a stray one naming the next
    // packet's first number. Each packet is acted on by its own answer only:
    // no acceptance is undone, no packet leaves again for another's answer,
    // and the boxes say what the server holds (a late answer that changes
    // what the box said is told once more). The tick is short: a wait is
    // 150 ms.
    void answersNotTheirOwn_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("script");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("boxes");
        const QString t0p1 = u"MCQ "_s + T0 + u" 2/1 n100 r1"_s;
        const QString t0p2 = u"MCQ "_s + T0 + u" 2/2 n1 r101"_s;
        const QString t1one = u"MCQ "_s + T1 + u" 1/1 n1 r1"_s;
        const QString t1fifty = u"MCQ "_s + T1 + u" 1/1 n50 r1"_s;
        const QString t0five = u"MCQ "_s + T0 + u" 1/1 n5 r1"_s;
        const QString done = u"done"_s;
        const QString failed = u"전송에 실패하였습니다.\r"_s;
        QTest::newRow("acceptance, then the resend's refusal, apart")
            << u"101x1"_s << 1 << QStringList{t0p1, t0p1, t1one} << QStringList{done};
        QTest::newRow("acceptance and the resend's refusal in one read")
            << u"101x1"_s << 2 << QStringList{t0p1, t0p1, t1one} << QStringList{done};
        QTest::newRow("acceptance, the resend's refusal while the next packet waits")
            << u"101x1"_s << 3 << QStringList{t0p1, t0p1, t1one} << QStringList{done};
        QTest::newRow("acceptance naming part, then a refusal")
            << u"101x1"_s << 4 << QStringList{t0p1, t0p2} << QStringList{done};
        QTest::newRow("acceptance naming part, then a 9")
            << u"101x1"_s << 5 << QStringList{t0p1, t0p2} << QStringList{done};
        QTest::newRow("digit 3 repeated while the next packet waits")
            << u"150x1"_s << 6 << QStringList{t0p1, t1fifty}
            << QStringList{failed + u"100명에게 메시지가 전송되지 못했습니다."_s};
        QTest::newRow("9 repeated while the next packet waits")
            << u"150x1"_s << 7 << QStringList{t0p1, t0p1, t1fifty} << QStringList{done};
        QTest::newRow("9 repeated while the resend waits, then its acceptance")
            << u"5x1"_s << 8 << QStringList{t0five, t0five} << QStringList{done};
        QTest::newRow("9 repeated while the resend waits, its acceptance after the wait")
            << u"5x1"_s << 9 << QStringList{t0five, t0five}
            << QStringList{failed + u"5명에게 메시지가 전송되지 못했습니다."_s,
                           u"앞서 전송에 실패했다고 안내한 5명에게 메시지가 전송되었습니다.\r"
                           "전송내역 조회에서 결과를 확인하시기 바랍니다."_s};
        QTest::newRow("a reply naming numbers of two packets")
            << u"101x1"_s << 10 << QStringList{t0p1, t0p2} << QStringList{done};
        QTest::newRow("a stray acceptance naming the next packet's first number")
            << u"101x1"_s << 11 << QStringList{t0p1, t0p1, t1one}
            << QStringList{failed + u"100명에게 메시지가 전송되지 못했습니다."_s};
        QTest::newRow("the resend's refusal, then the first sending's acceptance in the wait")
            << u"101x1"_s << 13 << QStringList{t0p1, t0p1, t1one} << QStringList{done};
        QTest::newRow("the resend's refusal, the first sending's acceptance after the wait")
            << u"101x1"_s << 14 << QStringList{t0p1, t0p1} // Only the one known not sent is to be sent again.
            << QStringList{failed +
                               u"서버가 전송을 거부하였습니다.\r1명에게 메시지가 전송되지 못했습니다.\r"
                               "100명의 전송 결과를 받지 못했습니다.\r"
                               "다시 전송은 전송되지 못한 수신자에게만 하시기 바랍니다.\r"_s +
                               kMayCome,
                           u"앞서 전송 결과를 받지 못했다고 안내한 100명에게 메시지가 전송되었습니다.\r"
                           "전송내역 조회에서 결과를 확인하시기 바랍니다."_s};
        QTest::newRow("digit 3 naming none after the first packet's acceptance")
            << u"101x1"_s << 12 << QStringList{t0p1, t0p2}
            << QStringList{failed + u"1명에게 메시지가 전송되지 못했습니다."_s};
    }
    void answersNotTheirOwn() {
        QFETCH(QString, layout);
        QFETCH(int, script);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, boxes);
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        QHash<QByteArray, int> sendings; // per packet (SendTime and first number)
        int inFlight = 0;                // answers the peer is still to write
        const auto later = [this, &inFlight](int ms, const QByteArray& frame) {
            ++inFlight;
            QTimer::singleShot(ms, m_peer.get(), [this, frame, &inFlight] {
                m_peer->send(frame);
                --inFlight;
            });
        };
        // An answer "after the wait" is written once the client's wait has
        // ended (its tick stops with it), not after a fixed time: a loaded
        // machine stretches a wait of 30 short ticks past any such time.
        const auto afterTheWait = [this, &inFlight](const QByteArray& frame) {
            ++inFlight;
            auto* poll = new QTimer(m_peer.get());
            poll->setInterval(5);
            QObject::connect(poll, &QTimer::timeout, m_peer.get(), [this, frame, poll, &inFlight] {
                if (frmSocket::Instance()->Timer1->isActive()) return;
                poll->deleteLater();
                poll->stop();
                m_peer->send(frame);
                --inFlight;
            });
            poll->start();
        };
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            const QByteArray sendTime = f.mid(15, 19);
            const QList<int> layers = Layers(f);
            const int n = ++sendings[sendTime + QByteArray::number(layers.first())];
            const bool first = sendTime == T0.toLatin1() && layers.first() == 1;
            const QByteArray accept = Mcr(sendTime, layers, '0');
            const QByteArray t0 = T0.toLatin1();
            switch (script) {
            case 1: // packet 1: no answer, then its acceptance and the resend's refusal
            case 2:
                if (first && n == 2) {
                    if (script == 1) {
                        m_peer->send(accept);
                        later(20, "0010NOSMCR");
                    } else {
                        m_peer->send(accept + "0010NOSMCR");
                    }
                } else if (!first) {
                    m_peer->send(accept);
                }
                return;
            case 3:
                if (first && n == 2) m_peer->send(accept);
                if (!first) {
                    m_peer->send("0010NOSMCR");
                    later(20, accept);
                }
                return;
            case 4:
            case 5:
                if (first)
                    m_peer->send(Mcr(t0, Range(1, 50), '0') +
                                 (script == 4 ? "0010NOSMCR" : Mcr(t0, {}, '9')));
                else
                    m_peer->send(accept);
                return;
            case 6:
                if (first) {
                    m_peer->send(Mcr(t0, {}, '3'));
                } else {
                    m_peer->send(Mcr(t0, {}, '3'));
                    later(20, accept);
                }
                return;
            case 7:
                if (first) {
                    m_peer->send(n == 1 ? Mcr(t0, {}, '9') : accept);
                } else {
                    m_peer->send(Mcr(t0, {}, '9'));
                    later(20, accept);
                }
                return;
            case 8:
            case 9:
                if (n == 1) {
                    m_peer->send(Mcr(t0, {}, '9'));
                } else {
                    later(20, Mcr(t0, {}, '9'));
                    if (script == 8)
                        later(60, accept);
                    else
                        afterTheWait(accept);
                }
                return;
            case 10:
                m_peer->send(first ? accept : Mcr(t0, {100, 101}, '0'));
                return;
            case 11:
                if (first) {
                    m_peer->send(Mcr(t0, {}, '9'));
                } else {
                    m_peer->send(Mcr(t0, {101}, '0'));
                    later(20, accept);
                }
                return;
            case 12:
                m_peer->send(first ? accept : Mcr(t0, {}, '3'));
                return;
            case 13: // the first sending's acceptance held past its wait, the resend refused
            case 14:
                if (first && n == 2) {
                    m_peer->send("0010NOSMCR");
                    if (script == 13)
                        later(20, accept);
                    else
                        afterTheWait(accept);
                } else if (!first) {
                    m_peer->send(accept);
                }
                return;
            }
        });
        clsSendInfo info;
        Fill(info, layout, true);
        QString sendTime = T0;
        SendReport report;
        m_boxes->allowAny(MsgResult::OK);
        const int result = SendSMS(info, u"1"_s, sendTime, u"text"_s, &report);
        ShowSendOutcome(result, report, u"done"_s);
        // The answers still on their way are written and read.
        QTRY_COMPARE(inFlight, 0);
        WaitUntilClientRead(*m_peer);
        QCOMPARE(Summaries(), sent);
        QCOMPARE(m_boxes->texts(), boxes);
    }

    // A refusal goes only to a packet whose answer was outstanding when it
    // came. Sending 1 (3 alike) is refused; its own acceptance comes while
    // sending 2's packet waits: sending 2 goes on, and the user, told that
    // sending 1 did not go, is told it did, once sending 2 is over. Or
    // sending 1's packet is given up (told as not known), and a refusal comes
    // in each of sending 2's packets' waits: it may be either's, so each
    // packet waits on for its own answer and is accepted; sending 1's packet
    // is then the one each refusal fits. The second may repeat the first, so
    // whether the server holds sending 1 stays not known: no correction.
    void refusalOfAnEarlierSending_data() {
        QTest::addColumn<bool>("givenUp");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("refused, its acceptance while the next sending waits")
            << false
            << QStringList{
                   u"전송에 실패하였습니다.\r서버가 전송을 거부하였습니다.\r3명에게 메시지가 전송되지 못했습니다."_s,
                   u"done"_s,
                   u"앞서 전송에 실패했다고 안내한 3명에게 메시지가 전송되었습니다.\r"
                   "전송내역 조회에서 결과를 확인하시기 바랍니다."_s};
        QTest::newRow("given up, its refusals while the next sending waits")
            << true << QStringList{u"3명의 전송 결과를 받지 못했습니다.\r"_s + kMayCome, u"done"_s};
    }
    void refusalOfAnEarlierSending() {
        QFETCH(bool, givenUp);
        QFETCH(QStringList, boxes);
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        m_boxes->allowAny(MsgResult::OK);
        const QByteArray t0 = T0.toLatin1();
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            if (f.mid(15, 19) == t0) {
                if (!givenUp) m_peer->send("0010NOSMCR");
                return;
            }
            // Sending 2's packet: sending 1's late answer first.
            m_peer->send(givenUp ? QByteArray("0010NOSMCR") : Mcr(t0, Range(1, 3), '0'));
            QTimer::singleShot(20, m_peer.get(),
                               [this, f] { m_peer->send(Mcr(f.mid(15, 19), Layers(f), '0')); });
        });
        QVERIFY(SendTwoByHand(u"3x1"_s, u"101x1"_s).Accepted());
        // Sending 2's first packet left once.
        QCOMPARE(Summaries().count(u"MCQ "_s + T1 + u" 2/1 n100 r1"_s), 1);
        QCOMPARE(m_boxes->texts(), boxes);
        // Sending 1's rows say what the server holds.
        QCOMPARE(Accepted(T0).size(), givenUp ? 0 : 3);
    }

    // With a record kept, a refusal takes the packet's record back and
    // deletes its failed copies; its late SCR accepting every number then
    // holds them again: the copies are written again before the reply's rows
    // are marked, so the acknowledgement clears them and every row reads
    // accepted, with no copy left to invite a resend by hand.
    void lateAcceptanceAfterARefusalClearsTheCopies() {
        m_autoAnswer = false;
        const QByteArray t0 = T0.toLatin1();
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) == "SCQ") m_peer->send("0010NOSSCR");
        });
        clsSendInfo info;
        Fill(info, u"20x1"_s, false);
        QStringList steps;
        const SendCompanionRecord companion = StepRecorder(steps);
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report, companion), 0);
        QVERIFY(report.Refused());
        QCOMPARE(Count(u"tblFailMsg"_s), 0);
        m_peer->send(Scr(t0, Range(1, 20)));
        WaitUntilClientRead(*m_peer);
        QCOMPARE(steps, (QStringList{u"leaving"_s, u"taken back"_s, u"held after all"_s, u"settled"_s}));
        QCOMPARE(Accepted(T0).size(), 20);
        QCOMPARE(Count(u"tblFailMsg"_s), 0);
    }

    // An answer that comes while the box after the sending is up changes
    // what it says: the correction opens once that box is closed, so that it
    // is the last word the user reads.
    void correctionWaitsForTheBoxToClose() {
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        const QByteArray t0 = T0.toLatin1();
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) == "MCQ") m_peer->send(Mcr(t0, {}, '3'));
        });
        clsSendInfo info;
        Fill(info, u"5x1"_s, true);
        QString sendTime = T0;
        SendReport report;
        const int result = SendSMS(info, u"1"_s, sendTime, u"text"_s, &report);
        QStringList seen;
        const MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& box) {
            const QString first = box.text.section(u'\r', 0, 0);
            seen << u"open "_s + first;
            if (seen.size() == 1) {
                // The server's acceptance arrives while the user reads the box.
                m_peer->send(Mcr(t0, Range(1, 5), '0'));
                WaitUntilClientRead(*m_peer);
            }
            seen << u"close "_s + first;
            return MsgResult::OK;
        });
        ShowSendOutcome(result, report, u"done"_s);
        SetMsgBoxPresenter(previous);
        const QString failed = u"전송에 실패하였습니다."_s;
        const QString correction = u"앞서 전송에 실패했다고 안내한 5명에게 메시지가 전송되었습니다."_s;
        QCOMPARE(seen, (QStringList{u"open "_s + failed, u"close "_s + failed, u"open "_s + correction,
                                    u"close "_s + correction}));
    }

    // The state table of a packet, one pure function: every state against
    // every answer (and the waits running out), with and without a sending
    // of it still unanswered.
    void packetStateTable_data() {
        using S = SentPacket::State;
        using K = PacketAnswer::Kind;
        QTest::addColumn<S>("now");
        QTest::addColumn<int>("answer"); // a Kind, or -1: its waits ran out
        QTest::addColumn<bool>("unanswered");
        QTest::addColumn<S>("next");
        const auto row = [](const char* name, S now, int answer, bool unanswered, S next) {
            QTest::newRow(name) << now << answer << unanswered << next;
        };
        const int ranOut = -1;
        row("unanswered, ran out", S::Unanswered, ranOut, false, S::GivenUp);
        row("9 answered, its resend ran out", S::SendAgain, ranOut, true, S::GivenUp);
        row("declined, ran out", S::Declined, ranOut, true, S::Declined);
        row("accepted, ran out", S::Accepted, ranOut, true, S::Accepted);
        row("9 answering every sending", S::Unanswered, int(K::SendAgain), false, S::SendAgain);
        row("9 after a given-up packet's both sendings", S::GivenUp, int(K::SendAgain), false, S::SendAgain);
        row("9 with a sending unanswered", S::Unanswered, int(K::SendAgain), true, S::Declined);
        row("9 that stood", S::SendAgain, int(K::SendAgain), false, S::Declined);
        row("another digit", S::Unanswered, int(K::Other), false, S::Declined);
        row("8", S::GivenUp, int(K::Mismatch), false, S::Declined);
        row("refusal", S::Unanswered, int(K::Refusal), false, S::Refused);
        row("refusal after a 9", S::SendAgain, int(K::Refusal), true, S::Refused);
        row("refusal after an acceptance", S::Accepted, int(K::Refusal), false, S::Accepted);
        row("9 after a refusal", S::Refused, int(K::SendAgain), false, S::Refused);
        row("digit after a refusal", S::Refused, int(K::Other), false, S::Refused);
        row("9 after an acceptance", S::Accepted, int(K::SendAgain), false, S::Accepted);
        row("acceptance after a refusal", S::Refused, int(K::Acceptance), false, S::Accepted);
        row("acceptance of a given-up packet", S::GivenUp, int(K::Acceptance), true, S::Accepted);
        row("malformed", S::Unanswered, int(K::Malformed), false, S::Unanswered);
        row("malformed after a 9", S::SendAgain, int(K::Malformed), false, S::SendAgain);
    }
    void packetStateTable() {
        QFETCH(SentPacket::State, now);
        QFETCH(int, answer);
        QFETCH(bool, unanswered);
        QFETCH(SentPacket::State, next);
        const std::optional<PacketAnswer::Kind> kind =
            answer < 0 ? std::nullopt : std::optional(PacketAnswer::Kind(answer));
        QCOMPARE(SentPacket::NextState(now, kind, unanswered), next);
    }

    // Where an answer goes, one pure decision: a reply naming none or
    // numbers, a refusal, each against the packets it may be of (flags: c
    // carries a number it names, a awaits an answer, w waiting, r its wait,
    // in which the answer came, ran out just now, b took the same answer
    // (same result, same numbers) before its latest sending, t took it only
    // since, u a sending of it untold).
    void answerRouteTable_data() {
        using K = PacketAnswer::Kind;
        using A = AnswerRoute::Action;
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("names"); // the answer names a number
        QTest::addColumn<QStringList>("packets");
        QTest::addColumn<int>("packet");
        QTest::addColumn<int>("action");
        const auto row = [](const char* name, K kind, bool names, const QStringList& packets, int packet,
                            A action) {
            QTest::newRow(name) << int(kind) << names << packets << packet << int(action);
        };
        row("naming none, one packet awaits", K::Other, false, {u""_s, u"au"_s}, 1, A::Take);
        row("naming none, no packet awaits", K::Acceptance, false, {u""_s}, -1, A::NoPacket);
        row("naming numbers of a packet answered", K::Acceptance, true, {u"c"_s, u"au"_s}, 0, A::Take);
        row("numbers of two packets, one waiting", K::Acceptance, true, {u"cau"_s, u"cawu"_s}, 1, A::Take);
        row("numbers of two packets, one awaiting", K::Other, true, {u"c"_s, u"cau"_s}, 1, A::Take);
        row("numbers of two awaiting packets, none waiting", K::Acceptance, true, {u"cau"_s, u"cau"_s}, -1,
            A::NoPacket);
        row("9 in its wait, alike to one before its latest sending", K::SendAgain, false, {u"awbu"_s}, 0,
            A::SetAside);
        row("acceptance in its wait, alike to one before", K::Acceptance, false, {u"awbu"_s}, 0, A::SetAside);
        row("9 in its wait, alike only to one since", K::SendAgain, false, {u"awtu"_s}, 0, A::Take);
        row("9 naming numbers in its wait, alike to one before", K::SendAgain, true, {u"cawbu"_s}, 0,
            A::SetAside);
        row("9 naming numbers in its wait, alike only to one since", K::SendAgain, true, {u"cawtu"_s}, 0,
            A::Take);
        row("3 naming numbers in its wait, not alike", K::Other, true, {u"cawu"_s}, 0, A::Take);
        row("8 in its wait, alike", K::Mismatch, false, {u"awbu"_s}, 0, A::Take);
        row("refusal in its wait, alike", K::Refusal, false, {u"awbu"_s}, 0, A::Take);
        row("malformed in its wait", K::Malformed, false, {u"awbu"_s}, 0, A::Take);
        row("9 past its wait, alike, a sending untold", K::SendAgain, false, {u"atu"_s}, 0,
            A::SettlesNothing);
        row("3 past its wait, alike only to one before", K::Other, false, {u"abu"_s}, 0, A::SettlesNothing);
        row("9 past its wait, not alike", K::SendAgain, false, {u"au"_s}, 0, A::Take);
        row("9 naming numbers past its wait, alike, a sending untold", K::SendAgain, true, {u"ctu"_s}, 0,
            A::SettlesNothing);
        row("9 naming numbers past its wait, alike, every sending told", K::SendAgain, true, {u"ct"_s}, 0,
            A::Take);
        row("acceptance past its wait, alike", K::Acceptance, false, {u"atu"_s}, 0, A::Take);
        row("8 past its wait, alike", K::Mismatch, false, {u"atu"_s}, 0, A::Take);
        row("refusal, no packet awaits", K::Refusal, false, {u""_s, u"t"_s}, -1, A::Stale);
        row("refusal, two packets await", K::Refusal, false, {u"au"_s, u"awu"_s}, -1, A::Undecided);
        row("refusal, two await, the wait it came in ran out", K::Refusal, false, {u"au"_s, u"aru"_s}, 1,
            A::Take);
        row("refusal, two await, a wait ran out that no longer awaits", K::Refusal, false,
            {u"au"_s, u"au"_s, u"ru"_s}, -1, A::Undecided);
        row("refusal, one awaits, in its wait", K::Refusal, false, {u""_s, u"awu"_s}, 1, A::Take);
        row("refusal, one awaits, its wait ran out, alike, a sending untold", K::Refusal, false, {u"artu"_s},
            0, A::Take);
        row("refusal, one awaits past its wait", K::Refusal, false, {u"au"_s}, 0, A::Take);
        row("refusal past its wait, alike, a sending untold", K::Refusal, false, {u""_s, u"atu"_s}, 1,
            A::SettlesNothing);
        row("malformed naming numbers of two, one waiting", K::Malformed, true, {u"cau"_s, u"cawu"_s}, 1,
            A::Take);
    }
    void answerRouteTable() {
        QFETCH(int, kind);
        QFETCH(bool, names);
        QFETCH(QStringList, packets);
        QFETCH(int, packet);
        QFETCH(int, action);
        const PacketAnswer answer{PacketAnswer::Kind(kind), -1, names ? QList<int>{1} : QList<int>{}};
        using AnswerRoute::TookAlike;
        QList<AnswerRoute::Candidate> candidates;
        std::optional<qsizetype> waitRanOut;
        for (const QString& flags : packets) {
            if (flags.contains(u'r')) waitRanOut = candidates.size();
            candidates.append({.carriesNamed = flags.contains(u'c'),
                               .awaitsAnswer = flags.contains(u'a'),
                               .waiting = flags.contains(u'w'),
                               .tookAlike = flags.contains(u'b')   ? TookAlike::BeforeLatestSending
                                            : flags.contains(u't') ? TookAlike::SinceLatestSending
                                                                   : TookAlike::Never,
                               .sendingUntold = flags.contains(u'u')});
        }
        const AnswerRoute::Destination to = AnswerRoute::Of(answer, candidates, waitRanOut);
        QCOMPARE(to.packet, qsizetype(packet));
        QCOMPARE(int(to.action), action);
    }

    // A "9" answers the first sending; in the resend's wait a copy of it
    // arrives, which may repeat it or answer the resend: only the wait
    // running out with nothing else could tell. A connection that ends
    // inside that wait (a close, a disconnect notice, the program's end)
    // decides nothing: nothing is taken back, the record keeps the numbers
    // as handed over (with their failed copies), and their result stays not
    // known, so the next start sends them nothing again. A two-page
    // message's page 2 never went.
    void possibleRepeatCutOffSettlesNothing_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("end"); // "close", "DSC" or "program"
        QTest::newRow("close") << u"5x1"_s << u"close"_s;
        QTest::newRow("disconnect notice") << u"5x1"_s << u"DSC"_s;
        QTest::newRow("program's end, two pages") << u"5x2"_s << u"program"_s;
    }
    void possibleRepeatCutOffSettlesNothing() {
        QFETCH(QString, layout);
        QFETCH(QString, end);
        EndProgramRecorder ending;
        SetPushHandler(u"DSC"_s, [](int) { EndProgram(); });
        const auto noHandler = qScopeGuard([] { SetPushHandler(u"DSC"_s, {}); });
        frmSocket::Instance()->Timer1->setInterval(20);
        m_autoAnswer = false;
        m_boxes->allowAny(MsgResult::OK);
        int sendings = 0;
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            m_peer->send(Mcr(f.mid(15, 19), {}, '9'));
            if (++sendings < 2) return;
            // The copy is read, then the end comes in the same wait.
            WaitUntilClientRead(*m_peer);
            if (end == u"close")
                m_peer->closeConnection();
            else if (end == u"DSC")
                m_peer->send("0015DSCxxxxxxxx");
            else
                QTimer::singleShot(0, [] { EndProgram(); });
        });
        clsSendInfo info;
        Fill(info, layout, true);
        QStringList steps;
        QSet<int> recorded;
        const SendCompanionRecord companion = [&](const PacketHandOver& packet) {
            steps << StepName(packet.step);
            for (const auto& [position, layer] : packet.recipients) {
                const int key = position * 10 + packet.page;
                if (packet.step == HandOverStep::Leaving || packet.step == HandOverStep::HeldAfterAll)
                    recorded.insert(key);
                else if (packet.step == HandOverStep::TakenBack)
                    recorded.remove(key);
            }
            return QSqlError();
        };
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"2"_s, sendTime, u"text"_s, &report, companion), 0);
        QTRY_COMPARE(ending.exits(), 1);
        QCOMPARE(sendings, 2);
        // The first "9" took them back; the resend recorded them again.
        QCOMPARE(steps, (QStringList{u"leaving"_s, u"taken back"_s, u"leaving"_s}));
        QCOMPARE(recorded, (QSet<int>{11, 21, 31, 41, 51}));
        QCOMPARE(report.ledger->UnknownRecipients(), 5);
        QCOMPARE(report.ledger->OwedPages(), layout == u"5x2" ? 5 : 0);
        QVERIFY(OpenDatabase());
        QCOMPARE(Count(u"tblFailMsg"_s), 5);
    }

    // A "9" names 1 of 3 (the server holds it and asks for the rest once
    // more), and in the resend's wait a copy of that same "9" arrives: it
    // may repeat the first or answer the resend, as a copy naming none may.
    // The resend's own acceptance later in the wait holds all 3 and the box
    // says so; with nothing else, the wait's end takes the copy as the
    // resend's answer (the other 2 not sent); a close in the wait decides
    // nothing (the 2 stay not known: their rows show no result).
    void repeatNamingNumbersWaitsForTheWaitsEnd_data() {
        QTest::addColumn<QString>("then"); // after the copy: "accepted", "nothing" or "close"
        QTest::addColumn<QString>("box");  // the one box shown
        QTest::addColumn<QString>("rows"); // running number: result code
        QTest::newRow("the resend accepted") << u"accepted"_s << u"done"_s << u"1:00 2:00 3:00"_s;
        QTest::newRow("nothing else")
            << u"nothing"_s << u"전송에 실패하였습니다.\r2명에게 메시지가 전송되지 못했습니다."_s
            << u"1:00 2:02 3:02"_s;
        // The close ends the program: only its own box shows.
        QTest::newRow("a close") << u"close"_s << u"서버로부터 접속이 중지되었습니다."_s << u"1:00 2: 3:"_s;
    }
    void repeatNamingNumbersWaitsForTheWaitsEnd() {
        QFETCH(QString, then);
        QFETCH(QString, box);
        QFETCH(QString, rows);
        EndProgramRecorder ending;
        frmSocket::Instance()->Timer1->setInterval(20);
        m_autoAnswer = false;
        m_boxes->allowAny(MsgResult::OK);
        int sendings = 0;
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            m_peer->send(Mcr(f.mid(15, 19), {1}, '9'));
            if (++sendings < 2) return;
            // The copy is read in the resend's wait, then what follows it.
            WaitUntilClientRead(*m_peer);
            if (then == u"accepted")
                m_peer->send(Mcr(f.mid(15, 19), Range(1, 3), '0'));
            else if (then == u"close")
                m_peer->closeConnection();
        });
        clsSendInfo info;
        Fill(info, u"3x1"_s, true);
        QString sendTime = T0;
        SendReport report;
        const int result = SendSMS(info, u"1"_s, sendTime, u"text"_s, &report);
        ShowSendOutcome(result, report, u"done"_s);
        QCOMPARE(sendings, 2);
        QCOMPARE(m_boxes->texts(), QStringList{box});
        QCOMPARE(ending.exits(), then == u"close"_s ? 1 : 0);
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"SELECT group_concat(Layer || ':' || ReturnCode, ' ') FROM (SELECT Layer, ReturnCode "
                       "FROM tblSendNo WHERE SendTime = '"_s +
                       T0 + u"' ORDER BY Layer)"_s) &&
                q.next());
        QCOMPARE(q.value(0).toString(), rows);
    }

    // Once a packet went unanswered on a connection, a refusal in a later
    // packet's wait may be either's; if no answer of the earlier one decides
    // it by the wait's end, it is the waiting packet's: that packet is not
    // sent again, the sending stops as refused, and the record takes its
    // numbers back (a server that refuses every packet). The earlier sending
    // is told as not known, never as sent.
    void refusalInAWaitAfterAGivenUpPacket_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("sent"); // the second sending's packets
        QTest::addColumn<QString>("box");
        const QString refused = u"전송에 실패하였습니다.\r서버가 전송을 거부하였습니다.\r"_s;
        QTest::newRow("two packets of a page")
            << u"150x1"_s << QStringList{u"MCQ "_s + T1 + u" 2/1 n100 r1"_s}
            << refused + u"150명에게 메시지가 전송되지 못했습니다."_s;
        QTest::newRow("two pages") << u"5x2"_s << QStringList{u"MCQ "_s + T1 + u" 1/1 n5 r1"_s}
                                   << refused + u"5명에게 메시지가 전송되지 못했습니다."_s;
    }
    void refusalInAWaitAfterAGivenUpPacket() {
        QFETCH(QString, layout);
        QFETCH(QStringList, sent);
        QFETCH(QString, box);
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        m_boxes->allowAny(MsgResult::OK);
        const QByteArray t0 = T0.toLatin1();
        // Sending 1 is never answered; every packet after it is refused.
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) == "MCQ" && f.mid(15, 19) != t0) m_peer->send("0010NOSMCR");
        });
        clsSendInfo first;
        Fill(first, u"3x1"_s, true);
        QString sendTime = T0;
        SendReport report;
        int result = SendSMS(first, u"1"_s, sendTime, u"text"_s, &report);
        ShowSendOutcome(result, report, u"done"_s);
        m_peer->clearFrames();
        clsSendInfo second;
        Fill(second, layout, true);
        QStringList steps;
        const SendCompanionRecord companion = StepRecorder(steps);
        SendReport report2;
        result = SendSMS(second, u"2"_s, sendTime, u"text"_s, &report2, companion);
        ShowSendOutcome(result, report2, u"done"_s);
        Settle();
        QCOMPARE(Summaries(), sent);
        QVERIFY(report2.Refused());
        QCOMPARE(steps, (QStringList{u"leaving"_s, u"taken back"_s}));
        QCOMPARE(report2.ledger->OwedPages(), layout == u"150x1" ? 150 : 10);
        QCOMPARE(m_boxes->texts(), (QStringList{u"3명의 전송 결과를 받지 못했습니다.\r"_s + kMayCome, box}));
    }

    // The first sending of a packet goes unanswered (the server holds it, its
    // answer lost); its resend is answered with anything but an acceptance
    // (the server refuses a resend of a page it holds). That sending may
    // have been accepted: the page is not taken back (the record keeps it,
    // nothing is owed), the user is told the result is not known, and the
    // first sending's late acceptance settles it with a correction.
    void resendDeclinedWhileTheFirstIsUnanswered_data() {
        QTest::addColumn<QByteArray>("resend");
        QTest::addColumn<QString>("box");
        const QString unknown = u"3명의 전송 결과를 받지 못했습니다.\r"_s + kMayCome;
        // The refusal answers the resend: nothing is told as failed.
        QTest::newRow("NOS") << QByteArray("0010NOSMCR") << unknown;
        QTest::newRow("9") << Mcr(T0.toLatin1(), {}, '9') << unknown;
        QTest::newRow("5") << Mcr(T0.toLatin1(), {}, '5') << unknown;
    }
    void resendDeclinedWhileTheFirstIsUnanswered() {
        QFETCH(QByteArray, resend);
        QFETCH(QString, box);
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        m_boxes->allowAny(MsgResult::OK);
        int sendings = 0;
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) == "MCQ" && ++sendings == 2) m_peer->send(resend);
        });
        clsSendInfo info;
        Fill(info, u"3x1"_s, true);
        QStringList steps;
        const SendCompanionRecord companion = StepRecorder(steps);
        QString sendTime = T0;
        SendReport report;
        const int result = SendSMS(info, u"1"_s, sendTime, u"text"_s, &report, companion);
        QCOMPARE(sendings, 2);
        QCOMPARE(steps, QStringList{u"leaving"_s});
        QCOMPARE(report.ledger->OwedPages(), 0);
        QCOMPARE(report.recipientsUnknown, 3);
        QVERIFY(!report.Accepted());
        ShowSendOutcome(result, report, u"done"_s);
        // The first sending's answer, late.
        m_peer->send(Mcr(T0.toLatin1(), Range(1, 3), '0'));
        WaitUntilClientRead(*m_peer);
        QTRY_COMPARE(m_boxes->texts().size(), 2);
        QCOMPARE(m_boxes->texts(),
                 (QStringList{box, u"앞서 전송 결과를 받지 못했다고 안내한 3명에게 메시지가 "
                                   "전송되었습니다.\r전송내역 조회에서 결과를 확인하시기 바랍니다."_s}));
        // The record hears that what it kept is held.
        QCOMPARE(steps, (QStringList{u"leaving"_s, u"settled"_s}));
        QCOMPARE(Accepted(T0).size(), 3);
    }

    // Sending 1 (3 alike, two pages): page 1 is answered "9" and its resend
    // goes unanswered, or both its sendings do, so page 2 is held back and
    // the box says the start's result is not known (never that the start
    // went). What settles it later is told once the running sending is over:
    // a refusal decided when sending 2's packet is accepted (the refusal was
    // the resend's), or the two sendings' late answers (a "9" and a digit 3:
    // two alike could be one repeated), each brings the correction that the
    // 3 got nothing.
    void settledLaterCorrectsAnUnknownStart_data() {
        QTest::addColumn<bool>("refusal"); // else two late "9"s
        QTest::newRow("refusal decided by the next sending's acceptance") << true;
        QTest::newRow("both sendings answered late, 9 and 3") << false;
    }
    void settledLaterCorrectsAnUnknownStart() {
        QFETCH(bool, refusal);
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        m_boxes->allowAny(MsgResult::OK);
        const QByteArray t0 = T0.toLatin1();
        int firstSendings = 0;
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            if (f.mid(15, 19) == t0) {
                if (refusal && ++firstSendings == 1) m_peer->send(Mcr(t0, {}, '9'));
                return;
            }
            // Sending 2's packet: the late answers of sending 1 come first.
            if (refusal)
                m_peer->send("0010NOSMCR");
            else
                m_peer->send(Mcr(t0, {}, '9') + Mcr(t0, {}, '3'));
            QTimer::singleShot(20, m_peer.get(),
                               [this, f] { m_peer->send(Mcr(f.mid(15, 19), Layers(f), '0')); });
        });
        QVERIFY(SendTwoByHand(u"3x2"_s, u"1x1"_s).Accepted());
        QCOMPARE(m_boxes->texts(),
                 (QStringList{u"3명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는 "
                              "전송되지 않았습니다.\r"_s +
                                  kMayCome,
                              u"done"_s,
                              u"앞서 전송 결과를 받지 못했다고 안내한 3명에게 메시지가 전송되지 못했습니다.\r"
                              "전송내역 조회에서 결과를 확인하시기 바랍니다."_s}));
    }

    // The user sends again at once; the first sending's late acceptance
    // comes during the second. Its correction waits for the second's end:
    // no box opens while a sending runs, and the second goes on at full
    // speed.
    void correctionWaitsForTheRunningSending() {
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        const QByteArray t0 = T0.toLatin1();
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            if (f.mid(15, 19) == t0) {
                m_peer->send(Mcr(t0, {}, '3'));
                return;
            }
            if (Layers(f).first() == 1) m_peer->send(Mcr(t0, Range(1, 3), '0'));
            m_peer->send(Mcr(f.mid(15, 19), Layers(f), '0'));
        });
        QStringList seen;
        const MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& box) {
            seen << (IsSendingUnderWay() ? u"during a sending: "_s : QString()) +
                        box.text.section(u'\r', 0, 0);
            return MsgResult::OK;
        });
        const auto restore = qScopeGuard([&] { SetMsgBoxPresenter(previous); });
        clsSendInfo first;
        Fill(first, u"3x1"_s, true);
        QString sendTime = T0;
        SendReport report;
        int result = SendSMS(first, u"1"_s, sendTime, u"text"_s, &report);
        ShowSendOutcome(result, report, u"done"_s);
        clsSendInfo second;
        Fill(second, u"150x1"_s, true);
        SendReport report2;
        QElapsedTimer clock;
        clock.start();
        result = SendSMS(second, u"1"_s, sendTime, u"text"_s, &report2);
        QVERIFY2(clock.elapsed() < ScaledMs(2000), "the second sending stood still");
        QVERIFY(report2.Accepted());
        QCOMPARE(seen, (QStringList{u"전송에 실패하였습니다."_s}));
        ShowSendOutcome(result, report2, u"done"_s);
        QCOMPARE(seen, (QStringList{u"전송에 실패하였습니다."_s, u"done"_s,
                                    u"앞서 전송에 실패했다고 안내한 3명에게 메시지가 전송되었습니다."_s}));
    }

    // Sending 1 (3 alike) goes unanswered past both waits: its result is
    // told not known, and the window lets its report go. Both of its
    // sendings are then accepted late, in one read while a second sending
    // runs, in one read while another box is open, or one while the second
    // sending runs and the other while its box is up: the packet is settled
    // and takes nothing more, and the correction that the 3 got the message
    // is told all the same, once the last box is closed.
    void correctionOfASettledPacketIsTold_data() {
        QTest::addColumn<QString>("when"); // "sending", "box" or "split"
        QTest::newRow("both accepted while a second sending runs") << u"sending"_s;
        QTest::newRow("both accepted while another box is open") << u"box"_s;
        QTest::newRow("one while a second sending runs, one while its box is up") << u"split"_s;
    }
    void correctionOfASettledPacketIsTold() {
        QFETCH(QString, when);
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        const QByteArray t0 = T0.toLatin1();
        const QByteArray acceptance = Mcr(t0, Range(1, 3), '0');
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ" || f.mid(15, 19) == t0) return;
            // Sending 2's packet: sending 1's late acceptances first.
            m_peer->send((when == u"box" ? QByteArray() : acceptance) +
                         (when == u"sending" ? acceptance : "") + Mcr(f.mid(15, 19), Layers(f), '0'));
        });
        QStringList seen;
        const MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& box) {
            seen << (IsSendingUnderWay() ? u"during a sending: "_s : QString()) +
                        box.text.section(u'\r', 0, 0);
            const QByteArray late = when == u"box" && box.text == u"other"_s    ? acceptance + acceptance
                                    : when == u"split" && box.text == u"done"_s ? acceptance
                                                                                : QByteArray();
            if (!late.isEmpty()) {
                m_peer->send(late);
                WaitUntilClientRead(*m_peer);
            }
            return MsgResult::OK;
        });
        const auto restore = qScopeGuard([&] { SetMsgBoxPresenter(previous); });
        QString sendTime = T0;
        {
            clsSendInfo first;
            Fill(first, u"3x1"_s, true);
            SendReport report;
            const int result = SendSMS(first, u"1"_s, sendTime, u"text"_s, &report);
            ShowSendOutcome(result, report, u"done"_s);
        }
        if (when == u"box") {
            MsgInfo(u"other"_s);
        } else {
            clsSendInfo second;
            Fill(second, u"1x1"_s, true);
            SendReport report2;
            const int result = SendSMS(second, u"1"_s, sendTime, u"text"_s, &report2);
            QVERIFY(report2.Accepted());
            ShowSendOutcome(result, report2, u"done"_s);
        }
        const QString correction =
            u"앞서 전송 결과를 받지 못했다고 안내한 3명에게 메시지가 전송되었습니다."_s;
        QTRY_COMPARE(seen.size(), 3);
        QCOMPARE(seen, (QStringList{u"3명의 전송 결과를 받지 못했습니다."_s,
                                    when == u"box" ? u"other"_s : u"done"_s, correction}));
        QCOMPARE(Accepted(T0).size(), 3);
    }

    // Answers no other test pins down: a "9" whose resend goes unanswered
    // leaves the result not known (counted as held, nothing owed); a
    // malformed reply changes nothing and counts as the packet's answer (it
    // does not leave again, nothing is taken back); a refusal of an earlier
    // packet of the same sending, decided by the later packet's acceptance,
    // stops the sending; a refusal and a "9" in one read leave the packet
    // refused; a malformed reply and a 3 to the resend while the first
    // sending is unanswered leave the result not known (nothing taken back);
    // two refusals in one wait, with an earlier packet's resend unanswered,
    // are one each: the earlier packet's numbers are taken back, not left
    // not known.
    void answersThatDecide_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("script");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("unknown");
        QTest::addColumn<int>("unanswered"); // packets that left and were neither accepted nor refused
        QTest::addColumn<bool>("refused");
        const QString five = u"MCQ "_s + T0 + u" 1/1 n5 r1"_s;
        const QString leaving = u"leaving"_s;
        const QString back = u"taken back"_s;
        QTest::newRow("9, its resend unanswered") << u"5x1"_s << 1 << QStringList{five, five}
                                                  << QStringList{leaving, back, leaving} << 5 << 1 << false;
        QTest::newRow("malformed reply")
            << u"5x1"_s << 2 << QStringList{five} << QStringList{leaving} << 5 << 1 << false;
        // The refusal answers one of the given-up packet's two sendings: the
        // other may have been accepted.
        QTest::newRow("refusal of the given-up packet, decided by the next's acceptance")
            << u"250x1"_s << 3
            << QStringList{u"MCQ "_s + T0 + u" 3/1 n100 r1"_s, u"MCQ "_s + T0 + u" 3/1 n100 r1"_s,
                           u"MCQ "_s + T1 + u" 2/1 n100 r1"_s}
            << QStringList{leaving} << 100 << 0 << true;
        QTest::newRow("refusal and 9 in one read to the resend")
            << u"5x1"_s << 4 << QStringList{five, five} << QStringList{leaving, back} << 0 << 0 << true;
        // A malformed reply tells nothing of the sending it answers: the
        // first sending may still have been accepted.
        QTest::newRow("malformed reply and 3 to the resend, the first sending unanswered")
            << u"5x1"_s << 5 << QStringList{five, five} << QStringList{leaving} << 5 << 0 << false;
        // Packet 1 answered "9", its resend unanswered; two refusals in
        // packet 2's wait: one each, so packet 1's numbers are not held.
        const QString hundred = u"MCQ "_s + T0 + u" 2/1 n100 r1"_s;
        QTest::newRow("two refusals in one wait, an earlier packet's resend unanswered")
            << u"150x1"_s << 6 << QStringList{hundred, hundred, u"MCQ "_s + T1 + u" 1/1 n50 r1"_s}
            << QStringList{leaving, back, leaving, back} << 0 << 0 << true;
    }
    void answersThatDecide() {
        QFETCH(QString, layout);
        QFETCH(int, script);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, steps);
        QFETCH(int, unknown);
        QFETCH(int, unanswered);
        QFETCH(bool, refused);
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        m_boxes->allowAny(MsgResult::OK);
        const QByteArray t0 = T0.toLatin1();
        int sendings = 0;
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            ++sendings;
            switch (script) {
            case 1:
                if (sendings == 1) m_peer->send(Mcr(t0, {}, '9'));
                return;
            case 2: // an acceptance without its balance block
                m_peer->send(Frame("MCR" + QByteArray("xxxxxxxx") + t0 + "000" + "0"));
                return;
            case 3:
                // The first packet is never answered; the refusal comes
                // ahead of the second's acceptance.
                if (f.mid(15, 19) != t0) m_peer->send("0010NOSMCR" + Mcr(f.mid(15, 19), Layers(f), '0'));
                return;
            case 4: // the first sending unanswered
                if (sendings == 2) m_peer->send("0010NOSMCR" + Mcr(t0, {}, '9'));
                return;
            case 5:
                if (sendings == 2)
                    m_peer->send(Frame("MCR" + QByteArray("xxxxxxxx") + t0 + "000" + "0") + Mcr(t0, {}, '3'));
                return;
            case 6:
                if (sendings == 1) m_peer->send(Mcr(t0, {}, '9'));
                if (f.mid(15, 19) != t0) m_peer->send("0010NOSMCR0010NOSMCR");
                return;
            }
        });
        clsSendInfo info;
        Fill(info, layout, true);
        QStringList taken;
        const SendCompanionRecord companion = [&](const PacketHandOver& packet) {
            // The first packet's steps.
            if (packet.recipients.constFirst().first == 1) taken << StepName(packet.step);
            return QSqlError();
        };
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"2"_s, sendTime, u"text"_s, &report, companion), 0);
        Settle();
        QCOMPARE(Summaries(), sent);
        QCOMPARE(taken, steps);
        QCOMPARE(report.recipientsUnknown, unknown);
        QCOMPARE(report.packetsSent - report.packetsAnswered - report.packetsRefused, unanswered);
        QCOMPARE(report.Refused(), refused);
    }

    // While a packet waits for its answer the progress window says so: the
    // sending itself tells it, and tells it once the answer is in.
    void progressSaysItWaitsForTheServer() {
        m_autoAnswer = false;
        QStringList calls;
        const ProgressHooks previous = SetProgressHooks(
            {{}, {}, {}, {}, [&](bool waiting) { calls << (waiting ? u"waiting"_s : u"answered"_s); }});
        const auto restore = qScopeGuard([&] { SetProgressHooks(previous); });
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            // What the window was told while the answer was on its way.
            QTimer::singleShot(30, m_peer.get(), [this, f, &calls] {
                calls << u"answer sent"_s;
                m_peer->send(Mcr(f.mid(15, 19), Layers(f), '0'));
            });
        });
        clsSendInfo info;
        Fill(info, u"3x1"_s, true);
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"text"_s, &report), 0);
        QVERIFY(report.Accepted());
        QCOMPARE(calls, (QStringList{u"waiting"_s, u"answer sent"_s, u"answered"_s}));
    }

    // Late answers that change what the user was told, each told once in
    // turn: a recipient told the start alone went whose later page a late
    // acceptance then holds; and a second late answer that comes while the
    // first correction is up, told once that one is closed.
    void correctionsInTurn_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("boxes");
        const QString check = u"\r전송내역 조회에서 결과를 확인하시기 바랍니다."_s;
        QTest::newRow("the start alone, then the rest held")
            << u"5x2"_s
            << QStringList{u"전송에 실패하였습니다.\r5명에게는 메시지의 앞부분만 전송되었습니다."_s,
                           u"앞서 전송에 실패했다고 안내한 5명에게 메시지가 전송되었습니다."_s + check};
        QTest::newRow("a second late answer while the first correction is up")
            << u"150x1"_s
            << QStringList{u"전송에 실패하였습니다.\r150명에게 메시지가 전송되지 못했습니다."_s,
                           u"앞서 전송에 실패했다고 안내한 100명에게 메시지가 전송되었습니다."_s + check,
                           u"앞서 전송에 실패했다고 안내한 50명에게 메시지가 전송되었습니다."_s + check};
    }
    void correctionsInTurn() {
        QFETCH(QString, layout);
        QFETCH(QStringList, boxes);
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        QList<QByteArray> declined;
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            // Two pages: page 1 accepted, page 2 declined; one page: both
            // packets declined.
            if (layout == u"5x2" && f.mid(15, 19) == T0.toLatin1()) {
                m_peer->send(Mcr(f.mid(15, 19), Layers(f), '0'));
                return;
            }
            declined << f;
            m_peer->send(Mcr(f.mid(15, 19), {}, '3'));
        });
        clsSendInfo info;
        Fill(info, layout, true);
        QString sendTime = T0;
        SendReport report;
        const int result = SendSMS(info, u"1"_s, sendTime, u"text"_s, &report);
        QStringList seen;
        const MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& box) {
            seen << box.text;
            // The next late acceptance arrives while the user reads the box.
            if (seen.size() <= declined.size()) {
                const QByteArray& f = declined.at(seen.size() - 1);
                m_peer->send(Mcr(f.mid(15, 19), Layers(f), '0'));
                WaitUntilClientRead(*m_peer);
            }
            return MsgResult::OK;
        });
        const auto restore = qScopeGuard([&] { SetMsgBoxPresenter(previous); });
        ShowSendOutcome(result, report, u"done"_s);
        QCOMPARE(seen, boxes);
    }

    // Success is reported only when every message went whole: with a record
    // kept, a later page is not sent to those whose earlier page was
    // declined, and an acceptance of that page coming late leaves every
    // packet built accepted, but their messages not whole.
    void acceptedOnlyWhenEveryMessageWentWhole() {
        frmSocket::Instance()->Timer1->setInterval(5);
        m_autoAnswer = false;
        const QByteArray t1 = T1.toLatin1();
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "MCQ") return;
            const QByteArray sendTime = f.mid(15, 19);
            if (sendTime == t1 && Layers(f).first() == 1) {
                m_peer->send(Mcr(t1, {}, '3'));
                return;
            }
            // Page 3's packet (page 2's rest went under T2): page 2's first
            // packet is accepted after all.
            if (sendTime == T3.toLatin1()) m_peer->send(Mcr(t1, Range(1, 100), '0'));
            m_peer->send(Mcr(sendTime, Layers(f), '0'));
        });
        clsSendInfo info;
        Fill(info, u"150x3"_s, true);
        const SendCompanionRecord companion = [](const PacketHandOver&) { return QSqlError(); };
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"2"_s, sendTime, u"text"_s, &report, companion), 0);
        QCOMPARE(report.packetsAnswered, report.packetsBuilt);
        QCOMPARE(report.recipientsNotWhole, 100);
        QCOMPARE(report.recipientsInPart, 100);
        QVERIFY(!report.Accepted());
    }

    // What the user is told after each outcome.
    void outcomeBox_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<SendReport>("report");
        QTest::addColumn<QString>("box"); // "" for none
        const QString refused = u"전송에 실패하였습니다.\r서버가 전송을 거부하였습니다."_s;
        const QString unanswered = u"전송 결과를 받지못했습니다.\r"_s + kMayCome;
        SendReport all;
        all.packetsBuilt = all.packetsSent = all.packetsAnswered = 3;
        QTest::newRow("accepted whole") << 0 << all << u"done"_s;
        SendReport none; // an empty batch: nothing to answer
        QTest::newRow("nothing to send") << 0 << none << u"done"_s;
        SendReport nos = all;
        nos.packetsSent = 2;
        nos.packetsAnswered = 1;
        nos.packetsRefused = 1;
        nos.end = SendEnd::Refused;
        nos.recipientsNotWhole = 120;
        QTest::newRow("refused after a packet went through")
            << 0 << nos << refused + u"\r120명에게 메시지가 전송되지 못했습니다."_s;
        SendReport notHeld = all;
        notHeld.packetsAnswered = 2;
        notHeld.packetsRefused = 1;
        notHeld.recipientsNotWhole = 7;
        QTest::newRow("a page not held")
            << 0 << notHeld << u"전송에 실패하였습니다.\r7명에게 메시지가 전송되지 못했습니다."_s;
        SendReport inPart = notHeld;
        inPart.recipientsInPart = 2;
        QTest::newRow("a later page not held")
            << 0 << inPart
            << u"전송에 실패하였습니다.\r5명에게 메시지가 전송되지 못했습니다.\r2명에게는 메시지의 앞부분만 전송되었습니다."_s;
        SendReport allInPart = notHeld;
        allInPart.recipientsInPart = 7;
        QTest::newRow("only a later page not held")
            << 0 << allInPart << u"전송에 실패하였습니다.\r7명에게는 메시지의 앞부분만 전송되었습니다."_s;
        SendReport notHeldAndSilent = notHeld;
        notHeldAndSilent.packetsAnswered = 1;
        QTest::newRow("a page not held, a packet unanswered")
            << 0 << notHeldAndSilent
            << u"전송에 실패하였습니다.\r7명에게 메시지가 전송되지 못했습니다.\r"
               "전송내역 조회에서 결과를 확인하신 후 다시 전송하시기 바랍니다."_s;
        // Results not known are never to be sent again: with others known
        // not sent (or sent in part), only those are.
        SendReport notHeldAndUnknown = notHeld;
        notHeldAndUnknown.packetsAnswered = 1;
        notHeldAndUnknown.recipientsUnknown = notHeldAndUnknown.recipientsUnknownWhole = 3;
        QTest::newRow("a page not held, another not known")
            << 0 << notHeldAndUnknown
            << u"전송에 실패하였습니다.\r7명에게 메시지가 전송되지 못했습니다.\r3명의 전송 결과를 받지 "
               u"못했습니다.\r"
               "다시 전송은 전송되지 못한 수신자에게만 하시기 바랍니다.\r"_s +
                   kMayCome;
        SendReport inPartAndUnknownInPart = notHeldAndUnknown;
        inPartAndUnknownInPart.recipientsUnknownWhole = 0;
        inPartAndUnknownInPart.recipientsNotWhole = 5;
        inPartAndUnknownInPart.recipientsInPart = 2;
        inPartAndUnknownInPart.recipientsUnknownInPart = 3;
        QTest::newRow("a later page not held, a first page not known")
            << 0 << inPartAndUnknownInPart
            << u"전송에 실패하였습니다.\r2명에게는 메시지의 앞부분만 전송되었습니다.\r3명은 메시지 앞부분의 "
               "전송 결과를 받지 못했고, 나머지는 전송되지 않았습니다.\r"
               "다시 전송은 전송되지 못한 수신자에게만 하시기 바랍니다.\r"_s +
                   kMayCome;
        // A refusal of the resend while page 1's first sending is
        // unanswered: page 1 may be held, page 2 did not go. Nothing is
        // called failed or refused, or the user would send page 1 again.
        SendReport startNotKnown = all;
        startNotKnown.packetsSent = 1;
        startNotKnown.packetsAnswered = 0;
        startNotKnown.packetsRefused = 1;
        startNotKnown.packetsOutstanding = 1;
        startNotKnown.end = SendEnd::Refused;
        startNotKnown.recipientsNotWhole = startNotKnown.recipientsUnknownInPart = 5;
        startNotKnown.recipientsUnknown = 5;
        QTest::newRow("refused resend, the start not known")
            << 0 << startNotKnown
            << u"5명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는 전송되지 않았습니다.\r"_s + kMayCome;
        SendReport startAndWholeNotKnown = startNotKnown;
        startAndWholeNotKnown.recipientsUnknown = 8;
        startAndWholeNotKnown.recipientsUnknownWhole = 3;
        QTest::newRow("refused resend, the start and others not known")
            << 0 << startAndWholeNotKnown
            << u"5명은 메시지 앞부분의 전송 결과를 받지 못했고, 나머지는 전송되지 않았습니다.\r"
               "3명의 전송 결과를 받지 못했습니다.\r"_s +
                   kMayCome;
        // Others truly not sent: the heading and the refusal speak of them.
        SendReport startNotKnownOthersNot = startNotKnown;
        startNotKnownOthersNot.recipientsNotWhole = 7;
        QTest::newRow("refused, the start not known, others not sent")
            << 0 << startNotKnownOthersNot
            << refused +
                   u"\r2명에게 메시지가 전송되지 못했습니다.\r5명은 메시지 앞부분의 전송 결과를 받지 못했고, "
                   "나머지는 전송되지 않았습니다.\r다시 전송은 전송되지 못한 수신자에게만 하시기 바랍니다.\r"_s +
                   kMayCome;
        SendReport unknownOnly = all;
        unknownOnly.packetsAnswered = 2;
        unknownOnly.recipientsUnknown = unknownOnly.recipientsUnknownWhole = 4;
        QTest::newRow("only results not known")
            << 0 << unknownOnly << u"4명의 전송 결과를 받지 못했습니다.\r"_s + kMayCome;
        SendReport silent = all;
        silent.packetsAnswered = 2;
        QTest::newRow("a packet unanswered") << 0 << silent << unanswered;
        SendReport offline = all;
        offline.packetsSent = offline.packetsAnswered = 0;
        QTest::newRow("not connected") << 0 << offline << unanswered;
        SendReport stopped = silent;
        stopped.end = SendEnd::Stopped;
        stopped.stopError = u"disk full"_s;
        QTest::newRow("database stopped: its own box was shown") << 0 << stopped << QString();
        SendReport ended = silent;
        ended.end = SendEnd::Ended;
        QTest::newRow("program ended") << 0 << ended << QString();
        QTest::newRow("no balance: the engine's box") << 1 << SendReport() << QString();
        QTest::newRow("busy: the engine's box") << 2 << SendReport() << QString();
    }
    void outcomeBox() {
        QFETCH(int, result);
        QFETCH(SendReport, report);
        QFETCH(QString, box);
        m_boxes->allowAny(MsgResult::OK);
        ShowSendOutcome(result, report, u"done"_s);
        QCOMPARE(m_boxes->texts(), box.isEmpty() ? QStringList{} : QStringList{box});
        for (const MsgBoxRequest& b : m_boxes->boxes()) {
            QCOMPARE(b.icon, MsgIcon::Information);
            QCOMPARE(b.title, u"확인"_s);
        }
    }

    void secondSendingIsRefused() {
        clsSendInfo info;
        Fill(info, u"3x1"_s, false);
        clsSendInfo second;
        Fill(second, u"2x1"_s, false);
        QString secondTime = u"2024-03-10 10:00:00"_s;
        int secondResult = -1;
        bool underWay = false;
        m_boxes->expect(MsgResult::OK);
        // Fired from the first sending's wait.
        m_autoAnswer = false;
        m_peer->onFrame([&](const QByteArray& f) {
            if (f.mid(4, 3) != "SCQ") return;
            QTimer::singleShot(0, [&, f] {
                underWay = IsSendingUnderWay();
                secondResult = SendSMS(second, u"1"_s, secondTime, u"second"_s);
                m_peer->send(Scr(f.mid(15, 19), Layers(f)));
            });
        });
        QString sendTime = T0;
        SendReport report;
        QCOMPARE(SendSMS(info, u"1"_s, sendTime, u"first"_s, &report), 0);
        QVERIFY(report.Accepted());
        QVERIFY(underWay);
        QCOMPARE(secondResult, 2);
        QCOMPARE(m_boxes->boxes().size(), 1);
        QCOMPARE(m_boxes->boxes().at(0).text, u"전송이 진행 중입니다. 전송이 끝난 후 다시 시도하세요."_s);
        QCOMPARE(m_boxes->boxes().at(0).icon, MsgIcon::Information);
        QCOMPARE(m_boxes->boxes().at(0).title, u"확인"_s);
        QCOMPARE(Pages(), QStringList{T0 + u" 3 0 3 3 0"_s});
        QCOMPARE(secondTime, u"2024-03-10 10:00:00"_s);
        QCOMPARE(second.Quant(), 2);
        QVERIFY(!IsSendingUnderWay());
        // Once the first is done, the second goes.
        m_peer->onFrame([this](const QByteArray& f) { AutoAnswer(f); });
        m_autoAnswer = true;
        QCOMPARE(SendSMS(second, u"1"_s, secondTime, u"second"_s, &report), 0);
        QVERIFY(report.Accepted());
    }

    void todaysReservations() {
        const QString insert =
            u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, SetTime) "
            "VALUES (?, ?, ?, ?, ?, ?)"_s;
        const QList<QVariantList> rows = {
            {u"tester"_s, u"2024-03-10 08:10:00"_s, u"level 1"_s, u"1"_s, 1, u"2024-03-10 08:10:00"_s},
            {u"tester"_s, u"2024-03-10 08:20:00"_s, u"evening"_s, u"2"_s, 7, u"2024-03-10 21:00:00"_s},
            {u"tester"_s, u"2024-03-10 08:20:01"_s, u"evening p2"_s, u"2"_s, 7, u"2024-03-10 21:00:00"_s},
            {u"tester"_s, u"2024-03-10 08:30:00"_s, u"level 3"_s, u"3"_s, 1, u"2024-03-10 08:30:00"_s},
            {u"tester"_s, u"2024-03-10 08:40:00"_s, u"workbook"_s, u"4"_s, 1, u"2024-03-10 22:00:00"_s},
            {u"other"_s, u"2024-03-10 08:05:00"_s, u"not mine"_s, u"2"_s, 1, u"2024-03-10 12:00:00"_s},
            {u"tester"_s, u"2024-03-09 08:00:00"_s, u"yesterday"_s, u"2"_s, 1, u"2024-03-09 12:00:00"_s},
            {u"tester"_s, u"2024-03-09 09:00:00"_s, u"passed"_s, u"2"_s, 2, u"2024-03-10 07:00:00"_s},
        };
        for (const QVariantList& row : rows) {
            QSqlQuery q(gDBCon());
            q.prepare(insert);
            for (const QVariant& v : row)
                q.addBindValue(v);
            QVERIFY(q.exec());
        }
        ShowReserve();
        QCOMPARE(m_sinkCalls, 1);
        QCOMPARE(m_reserved,
                 (QStringList{u"2024-03-10 07:00:00\tpassed\t2"_s, u"2024-03-10 21:00:00\tevening\t7"_s,
                              u"2024-03-10 21:00:00\tevening p2\t7"_s}));
        // A reserved sending of two page positions to five recipients adds
        // two lines with its text and count.
        clsSendInfo info;
        for (int i = 0; i < 5; ++i)
            info.Regist(Message(Number(i), Text(2, QString::number(i)), u"02"_s, u"2024-03-10 23:00:00"_s));
        QString sendTime = T0;
        QCOMPARE(SendSMS(info, u"2"_s, sendTime, u"저녁 안내"_s), 0);
        QCOMPARE(m_sinkCalls, 2);
        QCOMPARE(m_reserved.mid(3), (QStringList{u"2024-03-10 23:00:00\t저녁 안내\t5"_s,
                                                 u"2024-03-10 23:00:00\t저녁 안내\t5"_s}));
        // Nothing of today for another user: the sink is not called.
        gUserID = u"nobody"_s;
        ShowReserve();
        QCOMPARE(m_sinkCalls, 2);
        // Without a sink nothing happens.
        SetReserveSink({});
        gUserID = u"tester"_s;
        ShowReserve();
        QCOMPARE(m_sinkCalls, 2);
    }
};

QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"
