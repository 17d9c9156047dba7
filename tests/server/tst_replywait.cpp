// The reply wait and the requester procedures: what a wait returns, how long
// it lasts (also nested), what a request sends and which answers it takes.
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kTickMs = 10;
const QByteArray kCHQ = "0015CHQuser1   ";

QStringList LogLines() {
    QFile f(gLogFile);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        QString line = QString::fromUtf8(raw).mid(19);
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) out << line;
    }
    return out;
}
} // namespace

class tst_replywait : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void waitForAReply_data();
    void waitForAReply();
    void nestedWaitsKeepTheirOwnLimit_data();
    void nestedWaitsKeepTheirOwnLimit();

    void requestReply_data();
    void requestReply();
    void lateReplyDoesNotAnswerTheNextRequest();
    void waitNextPart_data();
    void waitNextPart();
    void endingDuringAWait();
    void endingInNestedWaits();
    void replyBeforeTheEnding_data();
    void replyBeforeTheEnding();

private:
    void connectTo(ScriptedPeer& peer);

    TestHome* m_home = nullptr;
    frmSocket* m_socket = nullptr;
};

void tst_replywait::init() {
    m_home = new TestHome;
    gUserID = u"user1"_s;
    m_socket = frmSocket::Load();
    m_socket->Timer1->setInterval(kTickMs);
    m_socket->Timer2->stop();
}

void tst_replywait::cleanup() {
    for (const QString& code : {u"DSC"_s, u"SIR"_s, u"SRR"_s, u"XCN"_s})
        SetPushHandler(code, {});
    frmSocket::Unload();
    m_socket = nullptr;
    delete m_home;
    m_home = nullptr;
}

void tst_replywait::connectTo(ScriptedPeer& peer) {
    ConnectServer(peer.host(), peer.port());
    QVERIFY(peer.waitForConnections(1));
    QTRY_VERIFY(IsConnected());
}

void tst_replywait::waitForAReply_data() {
    QTest::addColumn<QList<QByteArray>>("queued"); // before the wait
    QTest::addColumn<QByteArray>("arriving");      // at the wait's third tick
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("ticks"); // the wait's length in ticks

    QTest::newRow("two SCR: the older")
        << QList<QByteArray>{"0009SCR01", "0009SCR02"} << QByteArray() << u"SCR"_s << 1 << false << 0;
    QTest::newRow("a reply beats a refusal naming it")
        << QList<QByteArray>{"0010NOSCHR", "0009CHR01"} << QByteArray() << u"CHR"_s << 2 << false << 0;
    QTest::newRow("a refusal alone") << QList<QByteArray>{"0010NOSCHR"} << QByteArray() << u"CHR"_s << 0
                                     << true << 0;
    QTest::newRow("a refusal of another reply does not end the wait")
        << QList<QByteArray>{"0010NOSLIR"} << QByteArray("0009SCR01") << u"SCR"_s << 2 << false << 3;
    QTest::newRow("a reply arriving during the wait")
        << QList<QByteArray>{} << QByteArray("0009CHR01") << u"CHR"_s << 1 << false << 3;
    QTest::newRow("nothing: 0 after 30 ticks")
        << QList<QByteArray>{} << QByteArray() << u"CHR"_s << 0 << false << 30;
    QTest::newRow("other codes only: 0 after 30 ticks")
        << QList<QByteArray>{"0009CHR01"} << QByteArray("0010NOSSCR") << u"LIR"_s << 0 << false << 30;
}

void tst_replywait::waitForAReply() {
    QFETCH(QList<QByteArray>, queued);
    QFETCH(QByteArray, arriving);
    QFETCH(QString, code);
    QFETCH(int, position);
    QFETCH(bool, refused);
    QFETCH(int, ticks);

    for (const QByteArray& f : queued)
        m_socket->Receive(f);
    QSignalSpy tickSpy(m_socket->Timer1, &QTimer::timeout);
    QObject feeder;
    connect(m_socket->Timer1, &QTimer::timeout, &feeder, [&] {
        if (tickSpy.count() == 3 && !arriving.isEmpty()) m_socket->Receive(arriving);
    });
    const ReplyResult r = WaitNextPart(code);
    QCOMPARE(r.position, position);
    QCOMPARE(r.refused, refused);
    QCOMPARE(tickSpy.count(), ticks);
    QVERIFY(!m_socket->Timer1->isActive());
}

void tst_replywait::nestedWaitsKeepTheirOwnLimit_data() {
    QTest::addColumn<int>("innerAnsweredAt"); // the inner wait's own tick; 0: never
    QTest::addColumn<int>("innerPosition");
    // A user action at the outer wait's fifth tick starts the inner wait.
    QTest::newRow("inner answered: the outer still ends at its own 30th tick") << 3 << 1;
    QTest::newRow("inner runs out past the outer's limit: the outer ends with it") << 0 << 0;
}

void tst_replywait::nestedWaitsKeepTheirOwnLimit() {
    QFETCH(int, innerAnsweredAt);
    QFETCH(int, innerPosition);

    QSignalSpy tickSpy(m_socket->Timer1, &QTimer::timeout);
    int innerResult = -1;
    int innerStartTick = -1; // ticks counted when the inner wait began
    int timeCountSeenInInner = -1;
    QObject actor;
    connect(m_socket->Timer1, &QTimer::timeout, &actor, [&] {
        const int tick = static_cast<int>(tickSpy.count());
        if (tick == 5 && innerStartTick < 0) {
            QMetaObject::invokeMethod(
                &actor,
                [&] {
                    innerStartTick = static_cast<int>(tickSpy.count());
                    innerResult = WaitNextPart(u"BBB"_s).position;
                },
                Qt::QueuedConnection);
        } else if (innerStartTick > 0 && innerAnsweredAt > 0 && tick == innerStartTick + innerAnsweredAt) {
            timeCountSeenInInner = m_socket->TimeCount;
            m_socket->Receive("0007BBB");
        }
    });
    QCOMPARE(WaitNextPart(u"AAA"_s).position, 0);
    QVERIFY(innerStartTick >= 5);
    QCOMPARE(innerResult, innerPosition);
    // Neither restarted by the inner wait nor stopped with it: the outer wait
    // ends at its own 30th tick, or, when the inner one ran past that, as soon
    // as the inner one returns.
    QCOMPARE(tickSpy.count(), innerAnsweredAt > 0 ? 30 : innerStartTick + 30);
    if (innerAnsweredAt > 0) QCOMPARE(timeCountSeenInInner, innerAnsweredAt); // the innermost wait's count
    QVERIFY(!m_socket->Timer1->isActive());
}

void tst_replywait::requestReply_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("replyCode");
    QTest::addColumn<bool>("resendOnce");
    QTest::addColumn<bool>("refusalTested");
    QTest::addColumn<QList<QByteArray>>("answers"); // to the 1st, 2nd... sending; empty: silence
    QTest::addColumn<int>("sent");
    QTest::addColumn<QByteArray>("result"); // the entry at the returned position; empty: position 0
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("queuedAfter");

    const QByteArray liq = "0024LIQuser1   pw      0";
    QTest::newRow("reply") << kCHQ << u"CHR"_s << false << true << QList<QByteArray>{"0009CHR01"} << 1
                           << QByteArray("0009CHR01") << false << 1;
    QTest::newRow("sent once more after a run-out")
        << kCHQ << u"CHR"_s << true << true << QList<QByteArray>{{}, "0009CHR02"} << 2
        << QByteArray("0009CHR02") << false << 1;
    QTest::newRow("no second sending when not asked")
        << kCHQ << u"CHR"_s << false << true << QList<QByteArray>{{}, "0009CHR02"} << 1 << QByteArray()
        << false << 0;
    QTest::newRow("two run-outs") << kCHQ << u"CHR"_s << true << true << QList<QByteArray>{{}, {}} << 2
                                  << QByteArray() << false << 0;
    QTest::newRow("refusal tested: removed and reported")
        << kCHQ << u"CHR"_s << true << true << QList<QByteArray>{"0010NOSCHR"} << 1 << QByteArray() << true
        << 0;
    QTest::newRow("refusal not tested: handed on")
        << liq << u"LIR"_s << true << false << QList<QByteArray>{"0010NOSLIR"} << 1
        << QByteArray("0010NOSLIR") << false << 1;
    QTest::newRow("a refusal of another reply is no answer")
        << kCHQ << u"CHR"_s << false << true << QList<QByteArray>{"0010NOSLIR"} << 1 << QByteArray() << false
        << 1;
}

void tst_replywait::requestReply() {
    QFETCH(QByteArray, packet);
    QFETCH(QString, replyCode);
    QFETCH(bool, resendOnce);
    QFETCH(bool, refusalTested);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, sent);
    QFETCH(QByteArray, result);
    QFETCH(bool, refused);
    QFETCH(int, queuedAfter);

    ScriptedPeer peer;
    connectTo(peer);
    peer.onFrame([&](const QByteArray&) {
        const qsizetype n = peer.frames().size();
        if (n <= answers.size() && !answers.at(n - 1).isEmpty()) peer.send(answers.at(n - 1));
    });
    const ReplyResult r = RequestReply(packet, replyCode, resendOnce, refusalTested);
    QCOMPARE(r.refused, refused);
    QCOMPARE(r.position == 0 ? QByteArray() : gRecvInfo->Search(r.position)->RecvMessage(), result);
    QTest::qWait(3 * kTickMs); // anything else the peer sends arrives now
    QCOMPARE(peer.frames(), QList<QByteArray>(sent, packet));
    QCOMPARE(gRecvInfo->Quant(), queuedAfter);
}

void tst_replywait::lateReplyDoesNotAnswerTheNextRequest() {
    ScriptedPeer peer;
    connectTo(peer);
    // The first request runs out; its answer and a refusal naming it come late.
    QCOMPARE(RequestReply(kCHQ, u"CHR"_s, false, true).position, 0);
    peer.send("0012CHRlate1"
              "0010NOSCHR");
    QTRY_COMPARE(gRecvInfo->Quant(), 2);
    m_socket->Receive("0009SCR01"); // an answer of another request stays

    peer.answer("CHQ", "0012CHRfresh");
    const ReplyResult r = RequestReply(kCHQ, u"CHR"_s, false, true);
    QVERIFY(!r.refused);
    QVERIFY(r.position > 0);
    QCOMPARE(gRecvInfo->Search(r.position)->RecvMessage(), QByteArray("0012CHRfresh"));
    QCOMPARE(gRecvInfo->Quant(), 2);
    QCOMPARE(gRecvInfo->Search(1)->RecvMessage(), QByteArray("0009SCR01"));
    const QStringList lines = LogLines();
    QVERIFY(lines.contains(u"[Recv][Stale]◀ 0012CHRlate1"_s));
    QVERIFY(lines.contains(u"[Recv][Stale]◀ 0010NOSCHR"_s));
}

void tst_replywait::waitNextPart_data() {
    QTest::addColumn<QByteArray>("arriving");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("queuedAfter");
    QTest::newRow("a further part") << QByteArray("0011PMRpart") << 2 << false << 2;
    QTest::newRow("a refusal: removed") << QByteArray("0010NOSPMR") << 0 << true << 1;
    QTest::newRow("nothing") << QByteArray() << 0 << false << 1;
}

void tst_replywait::waitNextPart() {
    QFETCH(QByteArray, arriving);
    QFETCH(int, position);
    QFETCH(bool, refused);
    QFETCH(int, queuedAfter);

    ScriptedPeer peer;
    connectTo(peer);
    m_socket->Receive("0010NOSCHR"); // not dropped: a further part drops nothing
    if (!arriving.isEmpty()) QTimer::singleShot(3 * kTickMs, &peer, [&] { peer.send(arriving); });
    const ReplyResult r = WaitNextPart(u"PMR"_s);
    QCOMPARE(r.position, position);
    QCOMPARE(r.refused, refused);
    QCOMPARE(gRecvInfo->Quant(), queuedAfter);
    QCOMPARE(gRecvInfo->Search(1)->RecvMessage(), QByteArray("0010NOSCHR"));
    QVERIFY(peer.frames().isEmpty()); // nothing sent
}

void tst_replywait::endingDuringAWait() {
    ScriptedPeer peer;
    EndProgramRecorder end;
    MsgBoxRecorder boxes;
    connectTo(peer);
    QVERIFY(OpenDatabase());

    QStringList events;
    const int closer = RegisterEndCloser([&] { events << u"closer"_s; });
    // A failing check returns at once: the closer must not outlive events.
    const auto unregister = qScopeGuard([closer] { UnregisterEndCloser(closer); });
    SetPushHandler(u"DSC"_s, [&](int) {
        events << u"DSC"_s;
        MsgInfo(u"연결이 끊어졌습니다."_s);
        EndProgram();
    });
    SetPushHandler(u"XCN"_s, [&](int) { events << u"XCN"_s; });
    boxes.expect(MsgResult::OK);
    // The disconnect push comes while a request waits, followed in the same
    // piece by another push and the awaited reply.
    peer.answer("CHQ", "0015DSCxxxxxxxx"
                       "0015XCN20240310"
                       "0009CHR01");
    QSignalSpy tickSpy(m_socket->Timer1, &QTimer::timeout);
    const ReplyResult r = RequestReply(kCHQ, u"CHR"_s, true, true);
    QCOMPARE(r.position, 0);
    QVERIFY(r.ended);
    QVERIFY(!r.refused);
    QVERIFY(tickSpy.count() < 5);
    QCOMPARE(events, (QStringList{u"DSC"_s, u"closer"_s}));
    QCOMPARE(end.exits(), 1);
    QVERIFY(IsEnding());
    QVERIFY(!gRecvInfo);
    QVERIFY(!gDBCon().isOpen());
    QVERIFY(peer.waitForClientClosed());
    QCOMPARE(peer.frames().size(), 1); // no second sending

    // While ending: waits return at once and say so, no box opens, no
    // handler runs.
    const qsizetype ticksBefore = tickSpy.count();
    QVERIFY(RequestReply(kCHQ, u"CHR"_s, true, true).ended);
    QVERIFY(WaitNextPart(u"CHR"_s).ended);
    QCOMPARE(peer.frames().size(), 1);
    QCOMPARE(tickSpy.count(), ticksBefore);
    QCOMPARE(MsgInfo(u"뭔가"_s), MsgResult::OK);
    m_socket->Receive("0015XCN20240310");
    QCOMPARE(events, (QStringList{u"DSC"_s, u"closer"_s}));
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().first().text, u"연결이 끊어졌습니다."_s);
    EndProgram(); // once only
    QCOMPARE(end.exits(), 1);
}

// A user action inside a request's wait starts a second request, whose
// wait meets the disconnect push. Both waits say that the program is ending,
// and the database stays open for the code they return to until the
// outermost wait is back; then it is closed.
void tst_replywait::endingInNestedWaits() {
    ScriptedPeer peer;
    EndProgramRecorder end;
    connectTo(peer);
    QVERIFY(OpenDatabase());

    bool openAtTheEnd = false;
    SetPushHandler(u"DSC"_s, [&](int) {
        EndProgram();
        openAtTheEnd = gDBCon().isOpen();
    });
    peer.answer("PMQ", "0015DSCxxxxxxxx");
    ReplyResult inner;
    bool innerRan = false;
    bool openAfterInner = false;
    QTimer::singleShot(3 * kTickMs, &peer, [&] {
        inner = RequestReply("0015PMQuser1   ", u"PMR"_s, true, true);
        innerRan = true;
        openAfterInner = gDBCon().isOpen();
    });
    const ReplyResult outer = RequestReply(kCHQ, u"CHR"_s, true, true);
    QVERIFY(innerRan);
    QVERIFY(inner.ended);
    QCOMPARE(inner.position, 0);
    QVERIFY(outer.ended);
    QCOMPARE(outer.position, 0);
    QVERIFY(openAtTheEnd);
    QVERIFY(openAfterInner);
    QVERIFY(!gDBCon().isOpen());
    QCOMPARE(end.exits(), 1);
    // Neither request went out a second time.
    QCOMPARE(peer.frames().size(), 2);
}

// Packets that arrived before the disconnect notice (in the same read) or
// before the close count as if the ending came after them: the request
// still takes its reply, and the parts of a reply in several parts already
// queued; the queue and the database stay while the caller applies them and
// go when the last result is gone. Nothing after the notice is taken.
void tst_replywait::replyBeforeTheEnding_data() {
    QTest::addColumn<QByteArray>("answer");       // written in one piece
    QTest::addColumn<bool>("close");              // the server closes right after it
    QTest::addColumn<QList<QByteArray>>("taken"); // the reply and the further parts taken
    QTest::addColumn<bool>("refused");

    const QByteArray dsc = "0015DSCxxxxxxxx", part1 = "0012PMRpart1", part2 = "0012PMRpart2";
    QTest::newRow("a reply and the notice") << part1 + dsc << false << QList<QByteArray>{part1} << false;
    QTest::newRow("two parts and the notice")
        << part1 + part2 + dsc << false << QList<QByteArray>{part1, part2} << false;
    QTest::newRow("a part, the notice, a part after it")
        << part1 + dsc + part2 << false << QList<QByteArray>{part1} << false;
    QTest::newRow("two parts, then the close")
        << part1 + part2 << true << QList<QByteArray>{part1, part2} << false;
    QTest::newRow("a refusal and the notice") << "0010NOSPMR" + dsc << false << QList<QByteArray>{} << true;
    QTest::newRow("the notice, then the reply") << dsc + part1 << false << QList<QByteArray>{} << false;
}

void tst_replywait::replyBeforeTheEnding() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, close);
    QFETCH(QList<QByteArray>, taken);
    QFETCH(bool, refused);

    ScriptedPeer peer;
    EndProgramRecorder end;
    connectTo(peer);
    QVERIFY(OpenDatabase());
    SetPushHandler(u"DSC"_s, [](int) { EndProgram(); });
    peer.onFrame([&](const QByteArray&) {
        peer.send(answer);
        if (close) peer.closeConnection();
    });
    QSignalSpy tickSpy(m_socket->Timer1, &QTimer::timeout);
    QList<QByteArray> applied;
    bool heldWhileApplying = true;
    {
        ReplyResult part = RequestReply("0015PMQuser1   ", u"PMR"_s, true, true);
        QCOMPARE(part.refused, refused);
        while (part.position > 0) {
            heldWhileApplying = heldWhileApplying && gRecvInfo && gDBCon().isOpen();
            if (!gRecvInfo) break;
            applied << gRecvInfo->Search(part.position)->RecvMessage();
            gRecvInfo->Delete(part.position);
            part = WaitNextPart(u"PMR"_s);
        }
        QVERIFY(part.ended);
        QCOMPARE(part.position, 0);
    }
    QCOMPARE(applied, taken);
    QVERIFY(heldWhileApplying);
    QCOMPARE(end.exits(), 1);
    QVERIFY(tickSpy.count() < 10); // no wait ran on after the ending
    QVERIFY(!gRecvInfo);
    QVERIFY(!gDBCon().isOpen());
    QCOMPARE(peer.frames().size(), 1);
}

QTEST_GUILESS_MAIN(tst_replywait)
#include "tst_replywait.moc"
