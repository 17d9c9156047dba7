#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "sendpage.h"
#include "testhome.h"
#include "timebounds.h"
#include "uiactions.h"

#include "server/accountreplies.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "server/sendresults.h"
#include "server/sendresults_gui.h"
#include "shell/MDImain.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/statuspanel.h"
#include "shell/windowprocs.h"
#include "shell/writelog.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <memory>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

// Replies and pushes about one page, written out by hand from the message
// layouts and fed to the receiver as they would arrive. The fixture page
// "2024-03-10 10:00:00" of u1 has three recipients, each still failed ("2"/"02")
// with its copy kept; u2 has a page under the same SendTime that no frame may
// touch.
namespace {

const QString kPage = u"2024-03-10 10:00:00"_s;

// A frame written field by field: the "|" between fields only shows where
// one ends and is not part of the bytes.
QByteArray F(const char* fields) {
    return QByteArray(fields).replace('|', QByteArray());
}

// Unit price 5, balances 12345, 0 and 10.
const QByteArray kBal = F("005|0000012345|0000000000|0000000010");

// Frames for u1's page. Bytes 8-15 are never read; they carry the ID here.
const QByteArray kScrAccept12 = F("0089SCR|u1      |2024-03-10 10:00:00|X|002|0000001|00|0000002|09") + kBal;
const QByteArray kSrr123 =
    F("0100SRR|u1      |2024-03-10 10:00:00") + kBal + F("003|0000001|1|00|0000002|2|05|0000003|3|00");
const QByteArray kSrrCancel3 = F("0080SRR|u1      |2024-03-10 10:00:00") + kBal + F("001|0000003|3|00");
const QByteArray kSirComplete =
    F("0114SIR|u1      |2024-03-10 10:00:00|2024-03-10 10:05:00|0000003|0000000|0000000|0000003") + kBal;
const QByteArray kXcn123 =
    F("0067XCN|u1      |2024-03-10 10:00:00|003|0000001|1|00|0000002|3|00|0000003|2|07");
const QByteArray kXca123 = F("0058XCA|u1      |2024-03-10 10:00:00|003|0000001|0000002|0000003");
const QByteArray kMcr9 = F("0059MCR|u1      |2024-03-10 10:00:00|003|0000001|0000002|0000003|9");
const QByteArray kMcr0 = F("0092MCR|u1      |2024-03-10 10:00:00|003|0000001|0000002|0000003|0") + kBal;

// The page as the state strings below show it: each recipient's Return and
// ReturnCode, the page's counts and completion time, and the layers whose
// copies are left.
const QString kFresh = u"1=2/02 2=2/02 3=2/02 | T3 E3 C0 S0 rt= | copies 1,2,3"_s;

struct Step {
    QByteArray frame;
    int result = 0; // what RecvSCR/RecvMCR return; not looked at for pushes
    QString state;  // u1's page afterwards
    QByteArray xca; // the acknowledgement the server must receive, if any
};
using Steps = QList<Step>;

QString PageState(const QString& user) {
    return SendPageState(user, kPage);
}

bool Exec(const QString& sql, const QVariantList& values) {
    QSqlQuery q(gDBCon());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    const bool ok = q.exec();
    if (!ok) qWarning("%s", qPrintable(q.lastError().text()));
    return ok;
}

// A page of three recipients as the dispatch engine writes it.
void InsertPage(const QString& user, const QString& sendTime) {
    QVERIFY(Exec(
        u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, CancelCount, "
        "ErrCount, SendCount, SetTime, ReturnTime) VALUES (?, ?, ?, '1', 3, '0', 0, 3, 0, ?, '')"_s,
        {user, sendTime, u"안녕하세요 '고객'님"_s, sendTime}));
    for (int layer = 1; layer <= 3; ++layer) {
        const QString phone = u"0101234000"_s + QString::number(layer);
        QVERIFY(Exec(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                     "VALUES (?, ?, ?, '2', ?, '02')"_s,
                     {user, sendTime, layer, phone}));
        QVERIFY(Exec(
            u"INSERT INTO tblFailMsg (User_ID, Layer, SendTime, HandPhone, CallBackNo, SetTime, SendMsg) "
            "VALUES (?, ?, ?, ?, '0212345678', ?, ?)"_s,
            {user, layer, sendTime, phone, sendTime, u"안녕하세요 '고객'님"_s}));
    }
}

QString LogText() {
    QFile f(gLogFile);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TestSendResults : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPeer> m_peer;

    // Hands the frame to the receiver as if it had arrived: pushes are
    // handled at once; a reply waits in the queue and goes to its handler
    // here. Returns the handler's result (0 for pushes, -1 for a reply
    // ignored).
    int Arrive(const QByteArray& frame) {
        frmSocket::Instance()->Receive(frame);
        const QByteArray code = frame.mid(4, 3);
        const int position = gRecvInfo ? gRecvInfo->SearchCMD(QString::fromLatin1(code)) : 0;
        if (code == "SCR") return RecvSCR(position).value_or(-1);
        if (code == "MCR") return RecvMCR(position).value_or(-1);
        if (code == "CCR") return RecvCCR(position);
        if (code == "XIR") RecvXIR(position);
        return 0;
    }

private slots:
    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        gUserID = u"u1"_s;
        gGrade = 1;
        gUnitPrice = gCash1 = gCash2 = gCash3 = 0;
        InsertPage(u"u1"_s, kPage);
        InsertPage(u"u2"_s, kPage);
        QCOMPARE(PageState(u"u1"_s), kFresh);

        frmSocket::Load();
        InstallSendResultPushes();
        m_peer = std::make_unique<ScriptedPeer>();
        ConnectServer(m_peer->host(), m_peer->port());
        QTRY_VERIFY(IsConnected());
        QVERIFY(m_peer->waitForConnections(1));
    }

    void cleanup() {
        frmSocket::Unload();
        m_peer.reset();
        CloseDatabase();
        m_home.reset();
        ResetEnding();
    }

    void sequences_data() {
        QTest::addColumn<Steps>("steps");

        QTest::newRow("accepted, delivered, complete, downloaded") << Steps{
            {kScrAccept12, 0, u"1=1/00 2=1/09 3=2/02 | T3 E1 C0 S2 rt= | copies 3"_s, {}},
            // A delivery result implies acceptance: recipient 3's copy goes.
            {kSrr123, 0, u"1=1/00 2=2/03 3=3/01 | T3 E1 C1 S1 rt= | copies -"_s, {}},
            {kSirComplete, 0, u"1=1/00 2=2/03 3=3/01 | T3 E0 C0 S3 rt=2024-03-10 10:05:00 | copies -"_s, {}},
            {kXcn123, 0, u"1=1/00 2=3/01 3=2/02 | T3 E1 C1 S1 rt=2024-03-10 10:05:00 | copies -"_s, kXca123}};

        // The results come before the answer (both in one read, the push
        // handled at once): the answer finds the recipients accepted and
        // keeps their results, and the counts are those of the order above.
        QTest::newRow("results, then the late SCR")
            << Steps{{kSrr123, 0, u"1=1/00 2=2/03 3=3/01 | T3 E1 C1 S1 rt= | copies -"_s, {}},
                     {kScrAccept12, 0, u"1=1/00 2=2/03 3=3/01 | T3 E1 C1 S1 rt= | copies -"_s, {}}};
        QTest::newRow("completion, then the SCR: the page stays complete") << Steps{
            {kSirComplete,
             0,
             u"1=2/02 2=2/02 3=2/02 | T3 E0 C0 S3 rt=2024-03-10 10:05:00 | copies 1,2,3"_s,
             {}},
            {kScrAccept12, 0, u"1=1/00 2=1/09 3=2/02 | T3 E0 C0 S3 rt=2024-03-10 10:05:00 | copies 3"_s, {}}};
        QTest::newRow("downloaded results, then the late MCR")
            << Steps{{kXcn123, 0, u"1=1/00 2=3/01 3=2/02 | T3 E1 C1 S1 rt= | copies -"_s, kXca123},
                     {kMcr0, 0, u"1=1/00 2=3/01 3=2/02 | T3 E1 C1 S1 rt= | copies -"_s, {}}};

        // A recipient cancelled before the answer stays out of 에러 once
        // the others are accepted.
        QTest::newRow("a cancelled result, then the SCR")
            << Steps{{kSrrCancel3, 0, u"1=2/02 2=2/02 3=3/01 | T3 E2 C1 S0 rt= | copies 1,2"_s, {}},
                     {kScrAccept12, 0, u"1=1/00 2=1/09 3=3/01 | T3 E0 C1 S2 rt= | copies -"_s, {}}};
        QTest::newRow("a cancelled result, then the MCR naming all three")
            << Steps{{kSrrCancel3, 0, u"1=2/02 2=2/02 3=3/01 | T3 E2 C1 S0 rt= | copies 1,2"_s, {}},
                     {kMcr0, 0, u"1=1/00 2=1/00 3=3/01 | T3 E0 C1 S2 rt= | copies -"_s, {}}};

        QTest::newRow("MCR 9 then the resent packet's MCR 0: each counted once")
            << Steps{{kMcr9, 9, u"1=1/00 2=1/00 3=1/00 | T3 E0 C0 S3 rt= | copies -"_s, {}},
                     {kMcr0, 0, u"1=1/00 2=1/00 3=1/00 | T3 E0 C0 S3 rt= | copies -"_s, {}}};

        QTest::newRow("a late SCR after the MCR changes nothing")
            << Steps{{kMcr0, 0, u"1=1/00 2=1/00 3=1/00 | T3 E0 C0 S3 rt= | copies -"_s, {}},
                     {kScrAccept12, 0, u"1=1/00 2=1/00 3=1/00 | T3 E0 C0 S3 rt= | copies -"_s, {}}};

        // 2 twice, 9 without a row, and a running number with blanks.
        QTest::newRow("SCR naming 2 twice, 9 and a blank-led number") << Steps{
            {F("0107SCR|u1      |2024-03-10 10:00:00|X|004|0000002|00|0000002|00|0000009|00|   0001|00") +
                 kBal,
             0,
             u"1=2/02 2=1/00 3=2/02 | T3 E2 C0 S1 rt= | copies 1,3"_s,
             {}}};

        QTest::newRow("SCR with no record moves nothing")
            << Steps{{F("0071SCR|u1      |2024-03-10 10:00:00|X|000") + kBal, 0, kFresh, {}}};

        QTest::newRow("SCR and SIR for a SendTime without a page") << Steps{
            {F("0080SCR|u1      |2024-03-10 10:00:01|X|001|0000001|00") + kBal, 0, kFresh, {}},
            {F("0114SIR|u1      |2024-03-10 10:00:01|2024-03-10 10:05:00|0000003|0000000|0000000|0000003") +
                 kBal,
             0,
             kFresh,
             {}}};

        // Results naming numbers apart: a gap between them, and a number far
        // past the page's rows.
        QTest::newRow("SRR naming 1 and 3")
            << Steps{{F("0090SRR|u1      |2024-03-10 10:00:00") + kBal + F("002|0000001|1|00|0000003|3|00"),
                      0,
                      u"1=1/00 2=2/02 3=3/01 | T3 E1 C1 S1 rt= | copies 2"_s,
                      {}}};
        QTest::newRow("SRR naming 1 and 20")
            << Steps{{F("0090SRR|u1      |2024-03-10 10:00:00") + kBal + F("002|0000001|1|00|0000020|2|05"),
                      0,
                      u"1=1/00 2=2/02 3=2/02 | T3 E2 C0 S1 rt= | copies 2,3"_s,
                      {}}};

        QTest::newRow("SRR whose SendTime holds a quote") << Steps{
            {F("0080SRR|u1      |2024-03-10 10:00'00") + kBal + F("001|0000001|1|00"), 0, kFresh, {}}};

        QTest::newRow("SIR with failures keeps the counts") << Steps{
            {kScrAccept12, 0, u"1=1/00 2=1/09 3=2/02 | T3 E1 C0 S2 rt= | copies 3"_s, {}},
            {F("0114SIR|u1      |2024-03-10 10:00:00|2024/03/10 10:05:00|0000003|0000001|0000000|0000003") +
                 kBal,
             0,
             u"1=1/00 2=1/09 3=2/02 | T3 E1 C0 S2 rt=2024-03-10 10:05:00 | copies 3"_s,
             {}}};

        QTest::newRow("SIR without failures completes the page whatever the rows say") << Steps{
            {F("0114SIR|u1      |2024-03-10 10:00:00|2024-03-10         |0000003|0000000|0000000|0000003") +
                 kBal,
             0,
             u"1=2/02 2=2/02 3=2/02 | T3 E0 C0 S3 rt=2024-03-10 00:00:00 | copies 1,2,3"_s,
             {}}};

        QTest::newRow("SIR completion time that is no date is stored as received") << Steps{
            {F("0114SIR|u1      |2024-03-10 10:00:00|soon               |0000003|0000000|0000001|0000003") +
                 kBal,
             0,
             u"1=2/02 2=2/02 3=2/02 | T3 E3 C0 S0 rt=soon"_s + QString(15, u' ') + u" | copies 1,2,3"_s,
             {}}};

        // Failures with an error detail read "03", any other failure "02".
        QTest::newRow("SRR result codes of failures")
            << Steps{{F("0100SRR|u1      |2024-03-10 10:00:00") + kBal +
                          F("003|0000001|2|06|0000002|2|07|0000003|2|04"),
                      0,
                      u"1=2/03 2=2/03 3=2/02 | T3 E3 C0 S0 rt= | copies -"_s,
                      {}}};

        QTest::newRow("XCN announcing records it does not hold")
            << Steps{{F("0037XCN|u1      |2024-03-10 10:00:00|003"),
                      0,
                      u"1=2/02 2=2/02 3=2/02 | T3 E3 C0 S0 rt= | copies 1,2,3"_s,
                      {}}};

        // Status "4" is stored but counts nowhere: TotCount becomes 2.
        QTest::newRow("XCN recounts the whole page")
            << Steps{{F("0057XCN|u1      |2024-03-10 10:00:00|002|0000001|1|00|0000003|4|00"), 0,
                      u"1=1/00 2=2/02 3=4/01 | T2 E1 C0 S1 rt= | copies 2"_s,
                      F("0051XCA|u1      |2024-03-10 10:00:00|002|0000001|0000003")}};

        QTest::newRow("XCN claiming more records than it holds")
            << Steps{{F("0057XCN|u1      |2024-03-10 10:00:00|005|0000002|1|00|0000003|3|00"), 0,
                      u"1=2/02 2=1/00 3=3/01 | T3 E1 C1 S1 rt= | copies 1"_s,
                      F("0051XCA|u1      |2024-03-10 10:00:00|002|0000002|0000003")}};
    }

    // An answer or a result moves the page's counts by the rows it changed;
    // after every step they are what a recount of the rows would make of the
    // counts before it, in every order of arrival: an answer (naming some,
    // or all, or asking for the packet again), one repeated, delivery
    // results, downloaded results, a completion that closes the page as
    // delivered or one that only dates it. The recount: after an answer the
    // accepted and cancelled rows are counted and the rest is failed, unless
    // the page is closed as delivered; after delivery results the failed and
    // cancelled rows, the rest sent; after downloaded results all three, and
    // the total is their sum; a completion without failures closes the page.
    void countsAreThoseOfARecount_data() {
        QTest::addColumn<QList<QByteArray>>("frames");
        const QByteArray sirFailures =
            F("0114SIR|u1      |2024-03-10 10:00:00|2024-03-10 10:05:00|0000003|0000001|0000000|0000003") +
            kBal;
        QTest::newRow("SCR, the SCR again, SRR, SIR, XCN")
            << QList<QByteArray>{kScrAccept12, kScrAccept12, kSrr123, kSirComplete, kXcn123};
        QTest::newRow("MCR 9, MCR 0, SRR, SIR, XCN")
            << QList<QByteArray>{kMcr9, kMcr0, kSrr123, kSirComplete, kXcn123};
        QTest::newRow("SCR, MCR 0, SRR, XCN, SIR with failures")
            << QList<QByteArray>{kScrAccept12, kMcr0, kSrr123, kXcn123, sirFailures};
        QTest::newRow("SCR, SRR, the SRR again, XCN, SIR")
            << QList<QByteArray>{kScrAccept12, kSrr123, kSrr123, kXcn123, kSirComplete};
    }
    void countsAreThoseOfARecount() {
        QFETCH(QList<QByteArray>, frames);
        struct Counts {
            qint64 total, sent, failed, cancelled;
            bool operator==(const Counts&) const = default;
        };
        const auto stored = [] {
            QSqlQuery q(gDBCon());
            if (!q.exec(u"SELECT TotCount, SendCount, ErrCount, CancelCount FROM tblSend "
                        "WHERE User_Id = 'u1' AND SendTime = '2024-03-10 10:00:00'"_s) ||
                !q.next())
                return Counts{-1, -1, -1, -1};
            return Counts{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                          q.value(3).toLongLong()};
        };
        const auto rowsWith = [](const char* status) {
            return qint64(QueryInt(u"SELECT count(*) FROM tblSendNo WHERE User_ID = 'u1' "
                                   "AND SendTime = '2024-03-10 10:00:00' AND \"Return\" = '"_s +
                                   QLatin1StringView(status) + u"'"_s));
        };
        QList<int> order(frames.size());
        std::iota(order.begin(), order.end(), 0);
        int orders = 0;
        do {
            QVERIFY(Exec(u"DELETE FROM tblSend WHERE User_Id = 'u1'"_s, {}));
            QVERIFY(Exec(u"DELETE FROM tblSendNo WHERE User_ID = 'u1'"_s, {}));
            QVERIFY(Exec(u"DELETE FROM tblFailMsg WHERE User_ID = 'u1'"_s, {}));
            InsertPage(u"u1"_s, kPage);
            Counts expected{3, 0, 3, 0};
            QStringList steps;
            for (const int i : std::as_const(order)) {
                const QByteArray& frame = frames.at(i);
                const QByteArray code = frame.mid(4, 3);
                steps << QString::fromLatin1(code);
                Arrive(frame);
                const qint64 delivered = rowsWith("1"), failed = rowsWith("2"), cancelled = rowsWith("3");
                const bool closed =
                    expected.failed == 0 && expected.cancelled == 0 && expected.sent == expected.total;
                if (code == "SCR" || code == "MCR") {
                    if (!closed)
                        expected = {expected.total, delivered,
                                    std::max<qint64>(expected.total - delivered - cancelled, 0), cancelled};
                } else if (code == "SRR") {
                    expected = {expected.total, expected.total - failed - cancelled, failed, cancelled};
                } else if (code == "XCN") {
                    expected = {delivered + failed + cancelled, delivered, failed, cancelled};
                } else if (code == "SIR" && frame.mid(60, 14) == "00000000000000") {
                    expected = {expected.total, expected.total, 0, 0};
                }
                const Counts now = stored();
                if (!(now == expected))
                    QFAIL(qPrintable(u"after %1: T%2 S%3 E%4 C%5, a recount makes T%6 S%7 E%8 C%9"_s
                                         .arg(steps.join(u", "_s))
                                         .arg(now.total)
                                         .arg(now.sent)
                                         .arg(now.failed)
                                         .arg(now.cancelled)
                                         .arg(expected.total)
                                         .arg(expected.sent)
                                         .arg(expected.failed)
                                         .arg(expected.cancelled)));
            }
            ++orders;
        } while (std::next_permutation(order.begin(), order.end()));
        QCOMPARE(orders, 120);
        QVERIFY(!LogText().contains(u"[DB]"_s));
    }

    void sequences() {
        QFETCH(Steps, steps);
        const QString otherUser = PageState(u"u2"_s);
        int acknowledgements = 0;
        for (int i = 0; i < steps.size(); ++i) {
            const Step& step = steps.at(i);
            const QByteArray code = step.frame.mid(4, 3);
            const int result = Arrive(step.frame);
            if (code == "SCR" || code == "MCR") QCOMPARE(result, step.result);
            QCOMPARE(gRecvInfo->Quant(), 0); // the handler removed its entry
            QCOMPARE(PageState(u"u1"_s), step.state);
            QCOMPARE(PageState(u"u2"_s), otherUser);
            if (!step.xca.isEmpty()) {
                ++acknowledgements;
                QVERIFY(m_peer->waitForFrames(acknowledgements));
                QCOMPARE(m_peer->frames().constLast(), step.xca);
            }
        }
        // An XCN for a page that does not exist is acknowledged last: every
        // acknowledgement sent before it has arrived by then.
        Arrive(F("0047XCN|u1      |2024-03-10 10:00:09|001|0000001|1|00"));
        QVERIFY(m_peer->waitForFrames(acknowledgements + 1));
        QCOMPARE(m_peer->frames().size(), acknowledgements + 1);
        QCOMPARE(m_peer->frames().constLast(), F("0044XCA|u1      |2024-03-10 10:00:09|001|0000001"));
        QVERIFY(!LogText().contains(u"[DB]"_s));
    }

    // Results for rows close together are written together: a page of ten
    // recipients, their statuses before the push one character each (the
    // code of each as its status gives it), an SRR with the records given,
    // and the page afterwards. Each row ends at the last record naming it,
    // a row between named ones and not named keeps its status, a number
    // past the page's rows changes nothing and counts nowhere.
    void resultsForRowsCloseTogether_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QString>("state");
        const auto record = [](int layer, const QByteArray& status, const char* detail) {
            return QByteArray::number(layer).rightJustified(7, '0') + status + detail;
        };
        QTest::newRow("a run of rows of different results")
            << u"1111111111"_s
            << record(1, "1", "00") + record(2, "2", "05") + record(3, "3", "00") + record(4, "2", "04") +
                   record(5, "1", "00")
            << u"1=1/00 2=2/03 3=3/01 4=2/02 5=1/00 6=1/00 7=1/00 8=1/00 9=1/00 10=1/00 | "
               "T10 E2 C1 S7 rt="_s;
        QTest::newRow("a run crossing a row it does not name, of another status")
            << u"1131111111"_s
            << record(1, "2", "05") + record(2, "1", "00") + record(4, "3", "00") + record(5, "2", "06")
            << u"1=2/03 2=1/00 3=3/01 4=3/01 5=2/03 6=1/00 7=1/00 8=1/00 9=1/00 10=1/00 | "
               "T10 E2 C2 S6 rt="_s;
        QTest::newRow("two runs far apart, in no order")
            << u"2222222222"_s
            << record(9, "3", "00") + record(1, "1", "00") + record(10, "1", "00") + record(2, "3", "00")
            << u"1=1/00 2=3/01 3=2/02 4=2/02 5=2/02 6=2/02 7=2/02 8=2/02 9=3/01 10=1/00 | "
               "T10 E6 C2 S2 rt="_s;
        QTest::newRow("a run past the page's last row")
            << u"1111111111"_s
            << record(8, "2", "04") + record(9, "3", "00") + record(10, "1", "00") + record(11, "2", "05") +
                   record(12, "3", "00")
            << u"1=1/00 2=1/00 3=1/00 4=1/00 5=1/00 6=1/00 7=1/00 8=2/02 9=3/01 10=1/00 | "
               "T10 E1 C1 S8 rt="_s;
        QTest::newRow("a row named twice in a run: its last result stands")
            << u"1111111111"_s << record(3, "2", "05") + record(4, "2", "05") + record(3, "3", "00")
            << u"1=1/00 2=1/00 3=3/01 4=2/03 5=1/00 6=1/00 7=1/00 8=1/00 9=1/00 10=1/00 | "
               "T10 E1 C1 S8 rt="_s;
        // A status byte 0 is stored as received, counts nowhere, and the
        // page is recounted.
        QTest::newRow("a status of byte 0 in a run")
            << u"1111111111"_s
            << record(1, "2", "05") + record(2, QByteArray(1, '\0'), "00") + record(3, "3", "00")
            << u"1=2/03 2="_s + QChar(0) +
                   u"/01 3=3/01 4=1/00 5=1/00 6=1/00 7=1/00 8=1/00 9=1/00 10=1/00 | T10 E1 C1 S8 rt="_s;
        // A status byte outside ASCII (a lead byte without its pair, read as
        // a blank) is stored as it reads, counts nowhere, and the page is
        // recounted.
        QTest::newRow("a status byte outside ASCII in a run")
            << u"1111111111"_s << record(1, "2", "05") + record(2, "\xB0", "00") + record(3, "3", "00")
            << u"1=2/03 2= /01 3=3/01 4=1/00 5=1/00 6=1/00 7=1/00 8=1/00 9=1/00 10=1/00 | "
               "T10 E1 C1 S8 rt="_s;
        // A full frame: 992 results naming rows one after another, each of
        // its own place in one run, the last rows of the page not named.
        struct Result {
            const char* status;
            const char* detail;
            const char* stored;
        };
        const auto resultOf = [](int layer) -> Result {
            if (layer % 13 == 0) return {"3", "00", "3/01"};
            if (layer % 10 == 0) return {"2", "05", "2/03"};
            if (layer % 7 == 0) return {"2", "04", "2/02"};
            return {"1", "00", "1/00"};
        };
        const QString before(1'000, u'1');
        QString rows;
        QByteArray full;
        int failed = 0, cancelled = 0;
        for (int layer = 1; layer <= before.size(); ++layer) {
            const Result r = layer <= 992 ? resultOf(layer) : Result{"1", "00", "1/00"};
            if (layer <= 992) {
                full += record(layer, r.status, r.detail);
                failed += *r.status == '2';
                cancelled += *r.status == '3';
            }
            rows += u"%1=%2 "_s.arg(layer).arg(QLatin1StringView(r.stored));
        }
        QTest::newRow("a full frame of 992 results in one run")
            << before << full
            << rows + u"| T1000 E%1 C%2 S%3 rt="_s.arg(failed).arg(cancelled).arg(1'000 - failed - cancelled);
    }
    void resultsForRowsCloseTogether() {
        QFETCH(QString, before);
        QFETCH(QByteArray, records);
        QFETCH(QString, state);
        const QString page = u"2024-03-10 11:00:00"_s;
        const int failed = int(before.count(u'2')), cancelled = int(before.count(u'3'));
        QVERIFY(Exec(u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, "
                     "CancelCount, ErrCount, SendCount, SetTime, ReturnTime) "
                     "VALUES ('u1', ?, 'runs', '1', ?, '0', ?, ?, ?, ?, '')"_s,
                     {page, before.size(), cancelled, failed, before.size() - failed - cancelled, page}));
        for (int layer = 1; layer <= before.size(); ++layer) {
            const QChar status = before.at(layer - 1);
            QVERIFY(
                Exec(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                     "VALUES ('u1', ?, ?, ?, '01012345678', ?)"_s,
                     {page, layer, QString(status),
                      status == u'2'   ? u"02"_s
                      : status == u'3' ? u"01"_s
                                       : u"00"_s}));
        }
        const QByteArray body = "SRRu1      " + page.toLatin1() + kBal +
                                QByteArray::number(records.size() / 10).rightJustified(3, '0') + records;
        Arrive(QByteArray::number(body.size() + 4).rightJustified(4, '0') + body);
        QCOMPARE(SendPageState(u"u1"_s, page), state + u" | copies -"_s);
        // Stored as texts, as every other writer of the rows stores them.
        QSqlQuery types(gDBCon());
        QVERIFY(types.exec(u"SELECT COUNT(*) FROM tblSendNo "
                           "WHERE typeof(\"Return\") <> 'text' OR typeof(ReturnCode) <> 'text'"_s));
        QVERIFY(types.next());
        QCOMPARE(types.value(0).toInt(), 0);
        QCOMPARE(PageState(u"u1"_s), kFresh);
        QVERIFY(!LogText().contains(u"[DB]"_s));
    }

    // Frames whose length field lies, or whose count claims more than the
    // frame holds, are dropped whole.
    void refusedFrames_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("SCR one byte short of its length")
            << (F("0090SCR|u1      |2024-03-10 10:00:00|X|002|0000001|00|0000002|00") + kBal);
        QTest::newRow("SCR counting records beyond its end")
            << (F("0089SCR|u1      |2024-03-10 10:00:00|X|009|0000001|00|0000002|00") + kBal);
        QTest::newRow("SCR whose records eat its balance block")
            << (F("0089SCR|u1      |2024-03-10 10:00:00|X|005|0000001|00|0000002|00") + kBal);
        QTest::newRow("MCR longer than its length")
            << (F("0091MCR|u1      |2024-03-10 10:00:00|003|0000001|0000002|0000003|0") + kBal);
        QTest::newRow("MCR counting numbers beyond its end")
            << (F("0059MCR|u1      |2024-03-10 10:00:00|009|0000001|0000002|0000003|9"));
        QTest::newRow("MCR without its result digit")
            << (F("0058MCR|u1      |2024-03-10 10:00:00|003|0000001|0000002|0000003"));
        QTest::newRow("MCR accepted without its balance block")
            << (F("0059MCR|u1      |2024-03-10 10:00:00|003|0000001|0000002|0000003|0"));
    }

    void refusedFrames() {
        QFETCH(QByteArray, frame);
        gCash1 = 777;
        // Straight into the queue: the receiver cuts by the length field, so
        // a frame whose field lies could not come through it whole.
        gRecvInfo->Regist(std::make_shared<clsRecvMsg>(frame, QString::fromLatin1(frame.mid(4, 3))));
        const int index = gRecvInfo->CurrentIndex();
        QCOMPARE(frame.mid(4, 3) == "SCR" ? RecvSCR(index) : RecvMCR(index), std::nullopt);
        QCOMPARE(gRecvInfo->Quant(), 0);
        QCOMPARE(PageState(u"u1"_s), kFresh);
        QCOMPARE(gCash1, qint64(777));
        QVERIFY(LogText().contains(u"[Recv][Ignored]◀ "_s + QString::fromLatin1(frame)));
    }

    // Results are acknowledged only when they are kept: a record whose write
    // fails is left out of the XCA, and a transaction that does not commit
    // sends none (the server sends them again).
    void xcnAcknowledgesWhatIsKept_data() {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QByteArray>("xca"); // empty: none
        QTest::newRow("one record's write refused")
            << QStringList{u"CREATE TRIGGER refuse BEFORE UPDATE ON tblSendNo WHEN NEW.Layer = 2 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s}
            << u"1=1/00 2=2/02 3=2/02 | T3 E2 C0 S1 rt= | copies 2"_s
            << F("0051XCA|u1      |2024-03-10 10:00:00|002|0000001|0000003");
        // A deferred constraint broken by the writes fails the commit itself.
        QTest::newRow("the commit fails")
            << QStringList{u"PRAGMA foreign_keys = ON"_s, u"CREATE TABLE parent(id INTEGER PRIMARY KEY)"_s,
                           u"CREATE TABLE child(pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)"_s,
                           u"CREATE TRIGGER spoil AFTER UPDATE ON tblSendNo BEGIN INSERT INTO child VALUES (9); END"_s}
            << kFresh << QByteArray();
    }
    void xcnAcknowledgesWhatIsKept() {
        QFETCH(QStringList, setup);
        QFETCH(QString, state);
        QFETCH(QByteArray, xca);
        for (const QString& sql : setup)
            QVERIFY(Exec(sql, {}));
        Arrive(kXcn123);
        QCOMPARE(PageState(u"u1"_s), state);
        // A later XCN about a page without rows is acknowledged: whatever the
        // server received before it is all there is.
        Arrive(F("0047XCN|u1      |2024-03-10 10:00:09|001|0000001|1|00"));
        const QByteArray last = F("0044XCA|u1      |2024-03-10 10:00:09|001|0000001");
        const QList<QByteArray> expected =
            xca.isEmpty() ? QList<QByteArray>{last} : QList<QByteArray>{xca, last};
        QVERIFY(m_peer->waitForFrames(expected.size()));
        QCOMPARE(m_peer->frames(), expected);
    }

    // A frame cut short of its balance block keeps the price and the
    // balances (a price of 0 would let every sending pass the balance
    // check) and is dropped whole, logged as ignored.
    void shortBalanceBlocks_data() {
        QTest::addColumn<QByteArray>("frame");
        QByteArray sir = kSirComplete.left(74);
        sir.replace(0, 4, "0074");
        QTest::newRow("SIR of 74 bytes") << sir;
        QTest::newRow("SRR ending inside its balance block")
            << F("0052SRR|u1      |2024-03-10 10:00:00|005|0000012345|00000");
        QTest::newRow("CHR ending inside its balance block")
            << F("0040CHR|u1      |005|0000012345|000000000000");
    }
    void shortBalanceBlocks() {
        QFETCH(QByteArray, frame);
        QStringList panel8;
        SetStatusPanelWriter([&panel8](int panel, const QString& text) {
            if (panel == 8) panel8 << text;
        });
        gUnitPrice = 10;
        gCash1 = 500;
        gCash2 = 6;
        gCash3 = 7;
        frmSocket::Instance()->Receive(frame);
        if (frame.mid(4, 3) == "CHR") RecvCHR(gRecvInfo->SearchCMD(u"CHR"_s));
        SetStatusPanelWriter({});
        QCOMPARE(gRecvInfo->Quant(), 0);
        QCOMPARE((QList<qint64>{gUnitPrice, gCash1, gCash2, gCash3}), (QList<qint64>{10, 500, 6, 7}));
        QCOMPARE(panel8, QStringList());
        QCOMPARE(PageState(u"u1"_s), kFresh);
        QVERIFY(LogText().contains(u"[Recv][Ignored]◀ "_s + QString::fromLatin1(frame)));
    }

    void mcr9LeavesTheBalances() {
        gUnitPrice = 9;
        gCash1 = 1;
        gCash3 = 2;
        QCOMPARE(Arrive(kMcr9), 9);
        QCOMPARE(gUnitPrice, qint64(9));
        QCOMPARE(gCash1, qint64(1));
        QCOMPARE(gCash3, qint64(2));
    }

    // An SRR without records still recounts the page and applies its balance.
    void emptySrrRecounts() {
        QVERIFY(Exec(
            u"UPDATE tblSend SET ErrCount = 0, CancelCount = 2, SendCount = 1 WHERE User_Id = 'u1'"_s, {}));
        QCOMPARE(Arrive(F("0070SRR|u1      |2024-03-10 10:00:00|007|0000000500|0000000001|0000000020|000")),
                 0);
        QCOMPARE(PageState(u"u1"_s), kFresh);
        QCOMPARE(gUnitPrice, qint64(7));
        QCOMPARE(gCash1, qint64(500));
        QCOMPARE(gCash2, qint64(1));
        QCOMPARE(gCash3, qint64(20));
    }

    // The server reports a data mismatch: the connection closes, the box
    // shows, the windows close, the main window's close ends the program, and
    // the handler returns without writing anything more.
    void mismatchEndsTheProgram_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("state"); // the rows once the program has ended
        // The numbers of an MCR are acknowledged before its digit is looked at.
        QTest::newRow("MCR 8") << F("0092MCR|u1      |2024-03-10 10:00:00|003|0000001|0000002|0000003|8") +
                                      kBal
                               << u"1=1/00 2=1/00 3=1/00 | T3 E0 C0 S3 rt= | copies -"_s;
        QTest::newRow("CCR 8") << F("0035CCR|u1      |2024-03-10 10:00:00|8") << kFresh;
    }

    void mismatchEndsTheProgram() {
        QFETCH(QByteArray, frame);
        QFETCH(QString, state);
        InstallMismatchWindowHooks();
        EndProgramRecorder ending;
        // Each box with what was still open when it showed.
        QList<MsgBoxRequest> boxes;
        QList<bool> connectedAtBox, otherOpenAtBox;
        QPointer<QWidget> other;
        const MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& box) {
            boxes << box;
            connectedAtBox << IsConnected();
            otherOpenAtBox << (other && other->isVisible());
            return MsgResult::OK;
        });
        QPointer<MDImain> main = Form<MDImain>();
        main->show();
        other = new QWidget;
        other->setObjectName(u"frmOther"_s);
        RegisterForm(other, FormKind::Separate);
        other->show();
        QStringList panel8;
        SetStatusPanelWriter([&panel8](int panel, const QString& text) {
            if (panel == 8) panel8 << text;
        });
        gCash1 = 777;

        QCOMPARE(Arrive(frame), 8);

        SetStatusPanelWriter({});
        SetMismatchWindowHooks({});
        QVERIFY(m_peer->waitForClientClosed());
        SetMsgBoxPresenter(previous);
        QCOMPARE(boxes.size(), 2);
        // The connection closed before the first box, the other windows
        // after it and before the main window's own.
        QCOMPARE(connectedAtBox, (QList<bool>{false, false}));
        QCOMPARE(otherOpenAtBox, (QList<bool>{true, false}));
        const MsgBoxRequest box = boxes.at(0);
        QCOMPARE(box.text, u"TESSARO 서버와의 정보가 불일치상태입니다.\r다시 접속해 주세요.\r감사합니다."_s);
        QCOMPARE(box.buttons, MsgButtons::OKOnly);
        QCOMPARE(box.icon, MsgIcon::None);
        QCOMPARE(box.title, u"Tessaro"_s);
        // The main window's own message for a connection that is gone.
        QCOMPARE(boxes.at(1).icon, MsgIcon::Information);
        QCOMPARE(boxes.at(1).title, u"확인"_s);
        QTRY_VERIFY(!other);
        QTRY_VERIFY(!main);
        QCOMPARE(ending.exits(), 1);
        QVERIFY(IsEnding());
        QCOMPARE(gCash1, qint64(777));
        QCOMPARE(panel8, QStringList());
        if (!gDBCon().isOpen()) QVERIFY(OpenDatabase());
        QCOMPARE(PageState(u"u1"_s), state);
    }

    // Each reply and push that carries a balance block shows it on panel 8.
    void panel8ShowsEachBalance() {
        QStringList panel8;
        SetStatusPanelWriter([&panel8](int panel, const QString& text) {
            if (panel == 8) panel8 << text;
        });
        gGrade = 1;
        Arrive(kScrAccept12); // 12345 + 10 tenths
        Arrive(F("0114SIR|u1      |2024-03-10 10:00:00|2024-03-10 "
                 "10:05:00|0000003|0000000|0000000|0000003|020|0000100000|0000000000|0000000009"));
        Arrive(F("0070SRR|u1      |2024-03-10 10:00:00|020|0000000005|0000000000|0000000004|000"));
        Arrive(F("0092MCR|u1      |2024-03-10 "
                 "10:00:00|003|0000001|0000002|0000003|0|020|0009999999|0000000000|0000000001"));
        SetStatusPanelWriter({});
        QCOMPARE(panel8, (QStringList{u"1,235"_s, u"10,000"_s, u"0"_s, u"1,000,000"_s}));
        QCOMPARE(gUnitPrice, qint64(20));
    }

    // The end of a result download counts the page from its rows, whatever
    // its counts said before: a page counting 5 recipients for its 3 rows
    // keeps that total through the download's results (they move the counts
    // by what they change) and counts its rows at the end.
    void endOfDownloadRecountsThePage() {
        QVERIFY(Exec(u"UPDATE tblSend SET TotCount = 5, ErrCount = 5 WHERE User_Id = 'u1'"_s, {}));
        Arrive(kXcn123);
        QCOMPARE(PageState(u"u1"_s), u"1=1/00 2=3/01 3=2/02 | T5 E3 C1 S1 rt= | copies -"_s);
        const MsgBoxPresenter previous =
            SetMsgBoxPresenter([](const MsgBoxRequest&) { return MsgResult::OK; });
        Arrive(F("0037XCN|u1      |2024-03-10 10:00:00|000"));
        SetMsgBoxPresenter(previous);
        QCOMPARE(PageState(u"u1"_s), u"1=1/00 2=3/01 3=2/02 | T3 E1 C1 S1 rt= | copies -"_s);
        QCOMPARE(PageState(u"u2"_s), kFresh);
    }

    // "000" ends a result download with a box and no acknowledgement; the
    // receiver goes on while the box is open.
    void xcnEndOfDownload() {
        const QByteArray srr = F("0080SRR|u1      |2024-03-10 10:00:00") + kBal + F("001|0000001|1|00");
        const QString delivered = u"1=1/00 2=2/02 3=2/02 | T3 E2 C0 S1 rt= | copies 2,3"_s;
        QList<MsgBoxRequest> boxes;
        QString whileOpen;
        const MsgBoxPresenter previous = SetMsgBoxPresenter([&](const MsgBoxRequest& box) {
            boxes << box;
            m_peer->send(srr);
            const QDeadlineTimer deadline(ScaledMs(5000));
            while (PageState(u"u1"_s) != delivered && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
            whileOpen = PageState(u"u1"_s);
            return MsgResult::OK;
        });
        m_peer->send(F("0037XCN|u1      |2024-03-10 10:00:00|000"));
        QTRY_COMPARE(boxes.size(), 1);
        SetMsgBoxPresenter(previous);
        QCOMPARE(whileOpen, delivered);
        QCOMPARE(boxes.at(0).text, u"SMS 결과정보 다운로드 완료 !!!"_s);
        QCOMPARE(boxes.at(0).buttons, MsgButtons::OKOnly);
        QCOMPARE(boxes.at(0).icon, MsgIcon::None);
        QCOMPARE(boxes.at(0).title, u"Tessaro"_s);
        QTRY_COMPARE(gRecvInfo->Quant(), 0);

        // The next frame the server receives is the acknowledgement of a
        // later XCN: none was sent for "000".
        m_peer->send(kXcn123);
        QVERIFY(m_peer->waitForFrames(1));
        QCOMPARE(m_peer->frames(), QList<QByteArray>{kXca123});
        QVERIFY(LogText().contains(u"[Recv] requestTime=2024-03-10 10:00:00, resultCount=003"_s));
    }
};

QTEST_MAIN(TestSendResults)
#include "tst_sendresults.moc"
