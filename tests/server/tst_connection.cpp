// The connection: what is sent and logged, the idle minute, and the ways the
// connection ends (the server's close, a socket error, our own closes).
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "msgboxrecorder.h"
#include "testhome.h"

#include "server/connection.h"
#include "server/frmSocket.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
const QByteArray kCHQ = "0015CHQuser1   ";
// The logout request, the only frame LogOut sends in these tests.
const QByteArray kLOQ = "0015LOQuser1   ";

QStringList LogLines() {
    QFile f(gLogFile);
    QStringList out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        // The first 19 characters of each line are dropped, so the comparisons start at the
        // bracketed tag.
        QString line = QString::fromUtf8(raw).mid(19);
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) out << line;
    }
    return out;
}

// The five ways closing ends a connection; each maps to a row of closing_data.
enum class Closing { ServerCloses, Refused, LogOut, Reconnect, DisconnectPushThenClose };
} // namespace

// QTest::addColumn<Closing> needs the type registered with Qt's meta-type system.
Q_DECLARE_METATYPE(Closing)

class tst_connection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sentAndLogged_data();
    void sentAndLogged();
    void nothingSentWhileClosed();
    void connectLine_data();
    void connectLine();

    void idleMinute_data();
    void idleMinute();

    void closing_data();
    void closing();

private:
    // A failing QVERIFY here returns only from this helper; QtTest still records the failure, but
    // the caller goes on.
    void connectTo(ScriptedPeer& peer);

    TestHome* m_home = nullptr;
    frmSocket* m_socket = nullptr;
};

void tst_connection::init() {
    m_home = new TestHome;
    gUserID = u"user1"_s;
    // A limit of 0 turns idle logout off ("0: nothing" in idleMinute_data). Timer2 is stopped so
    // only idleMinute ticks it.
    gLimitTime = 0;
    IdleCount = 0;
    m_socket = frmSocket::Load();
    m_socket->Timer1->setInterval(10);
    m_socket->Timer2->stop();
}

void tst_connection::cleanup() {
    // Removes the DSC handler that closing installs, so no later test sees it.
    SetPushHandler(u"DSC"_s, {});
    frmSocket::Unload();
    m_socket = nullptr;
    gLimitTime = 0;
    IdleCount = 0;
    delete m_home;
    m_home = nullptr;
}

void tst_connection::connectTo(ScriptedPeer& peer) {
    ConnectServer(peer.host(), peer.port());
    QVERIFY(peer.waitForConnections(1));
    QTRY_VERIFY(IsConnected());
}

void tst_connection::sentAndLogged_data() {
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("secrets"); // in no log line

    QTest::newRow("balance request as it is") << kCHQ << u"[Send]▶ 0015CHQuser1   "_s << QStringList();
    // The 8-byte password after the user name is logged as eight asterisks, and the trailing 0
    // stays.
    QTest::newRow("login: the password masked")
        << QByteArray("0024LIQuser1   s3cr3t! 0") << u"[Send]▶ 0024LIQuser1   ********0"_s
        << QStringList{u"s3cr3t!"_s};
    // Both 8-byte password fields are masked, giving 16 asterisks.
    QTest::newRow("password change: both passwords masked")
        << QByteArray("0031CPQuser1   oldpw1  newpw2  ") << u"[Send]▶ 0031CPQuser1   ****************"_s
        << QStringList{u"oldpw1"_s, u"newpw2"_s};
    // Only the log line is decoded from code page 949; the bytes sent stay as given.
    QTest::newRow("Hangul decoded from code page 949")
        << QByteArray("0019RGQuser1   \xc8\xab\xb1\xe6") << u"[Send]▶ 0019RGQuser1   홍길"_s << QStringList();
}

void tst_connection::sentAndLogged() {
    QFETCH(QByteArray, packet);
    QFETCH(QString, line);
    QFETCH(QStringList, secrets);
    ScriptedPeer peer;
    connectTo(peer);
    SendPacket(packet);
    QVERIFY(peer.waitForFrames(1));
    QCOMPARE(peer.frames(), QList<QByteArray>{packet}); // the bytes sent are unchanged
    const QStringList lines = LogLines();
    // Exactly one Send line is logged, equal to the expected text, and no secret appears in any
    // line.
    QCOMPARE(lines.filter(u"[Send]"_s), QStringList{line});
    for (const QString& secret : secrets)
        QVERIFY2(lines.filter(secret).isEmpty(), qPrintable(secret));
}

void tst_connection::nothingSentWhileClosed() {
    ScriptedPeer peer;
    connectTo(peer);
    LogOut();
    QVERIFY(peer.waitForClientClosed());
    // The line count is taken after the logout, so a send while closed must add no log line as
    // well as no frame.
    const int linesBefore = static_cast<int>(LogLines().size());
    SendPacket(kCHQ);
    QTest::qWait(50);
    QCOMPARE(peer.frames(), QList<QByteArray>{kLOQ});
    QCOMPARE(LogLines().size(), linesBefore);
}

void tst_connection::connectLine_data() {
    QTest::addColumn<int>("port"); // -1: the peer's
    QTest::addColumn<bool>("connects");
    QTest::newRow("the peer's port") << -1 << true;
    QTest::newRow("port 0: no connection") << 0 << false;
    // 65536 + 27100 = 92636 lies beyond any TCP port, like 0. Neither connects, yet the Connect
    // line is still logged.
    QTest::newRow("port beyond 65535: no connection") << 65536 + 27100 << false;
}

void tst_connection::connectLine() {
    QFETCH(int, port);
    QFETCH(bool, connects);
    ScriptedPeer peer;
    MsgBoxRecorder boxes; // no box either way
    EndProgramRecorder end;
    if (port < 0) port = peer.port();
    ConnectServer(u"127.0.0.1"_s, port);
    QCOMPARE(LogLines(), QStringList{u"[Connect]◀ 127.0.0.1||"_s + QString::number(port)});
    // Rows that must not connect wait only 100 ms, since no connection will come.
    QCOMPARE(peer.waitForConnections(1, connects ? 5000 : 100), connects);
    QTRY_COMPARE(IsConnected(), connects);
    QCOMPARE(end.exits(), 0);
}

void tst_connection::idleMinute_data() {
    QTest::addColumn<int>("limit");
    // Each Timer2 tick counts as one minute here. The texts count down from the limit, one per
    // tick, and the tick after "1분 후" reaches the limit and logs out.
    QTest::addColumn<int>("resetAfter"); // texts before a user action; 0: none
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("logoutTick"); // 0: none within the ticks run
    QTest::addColumn<int>("ticks");

    QStringList thirty;
    for (int n = 30; n >= 1; --n)
        thirty << QString::number(n) + u"분 후"_s;
    QTest::newRow("0: nothing") << 0 << 0 << QStringList() << 0 << 5;
    QTest::newRow("1: one text, then the logout") << 1 << 0 << QStringList{u"1분 후"_s} << 2 << 2;
    QTest::newRow("30: thirty texts, the 31st tick logs out") << 30 << 0 << thirty << 31 << 31;
    // Limit 3, with a reset after the second text: ticks 1 and 2 show 3 and 2, the reset makes
    // ticks 3 to 5 show 3, 2, 1, and tick 6 logs out.
    QTest::newRow("a user action starts the count afresh")
        << 3 << 2 << QStringList{u"3분 후"_s, u"2분 후"_s, u"3분 후"_s, u"2분 후"_s, u"1분 후"_s} << 6 << 6;
}

void tst_connection::idleMinute() {
    QFETCH(int, limit);
    QFETCH(int, resetAfter);
    QFETCH(QStringList, texts);
    QFETCH(int, logoutTick);
    QFETCH(int, ticks);

    ScriptedPeer peer;
    MsgBoxRecorder boxes; // the idle logout itself shows nothing
    EndProgramRecorder end;
    connectTo(peer);
    gLimitTime = limit;

    QSignalSpy tickSpy(m_socket->Timer2, &QTimer::timeout);
    QStringList shown;
    int reachedAt = 0;
    bool resetDone = false;
    connect(m_socket, &frmSocket::idleMinutesLeft, this, [&](const QString& text) {
        shown << text;
        if (resetAfter > 0 && shown.size() == resetAfter && !resetDone) {
            IdleCount = 0; // a user action
            resetDone = true;
        }
    });
    connect(m_socket, &frmSocket::idleLimitReached, this, [&] {
        QCOMPARE(reachedAt, 0);                            // once only
        reachedAt = static_cast<int>(tickSpy.count()) + 1; // the spy counts this tick next
    });
    // Ticks every 5 ms, with up to ten seconds for all the ticks a row needs.
    m_socket->Timer2->start(5);
    QTRY_VERIFY_WITH_TIMEOUT(tickSpy.count() >= ticks, 10000);
    QTest::qWait(30); // further ticks change nothing after a logout
    m_socket->Timer2->stop();
    // The lambdas capture locals by reference, so they are disconnected before those locals leave
    // scope.
    disconnect(m_socket, nullptr, this, nullptr);

    QCOMPARE(shown, texts);
    QCOMPARE(reachedAt, logoutTick);
    if (logoutTick > 0) {
        QVERIFY(peer.waitForFrames(1));
        QCOMPARE(peer.frames(), QList<QByteArray>{kLOQ});
        QVERIFY(peer.waitForClientClosed());
        QVERIFY(!IsConnected());
    } else {
        QVERIFY(peer.frames().isEmpty());
        QVERIFY(IsConnected());
    }
    // An idle logout never ends the program, in any row.
    QCOMPARE(end.exits(), 0);
}

void tst_connection::closing_data() {
    QTest::addColumn<Closing>("how");
    QTest::addColumn<QString>("text"); // of the one box shown; empty: none
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("exits");
    QTest::addColumn<QString>("logged"); // a line that begins so; empty: none checked

    QTest::newRow("the server closes") << Closing::ServerCloses << u"서버로부터 접속이 중지되었습니다."_s
                                       << MsgIcon::Information << u"확인"_s << 1 << u"[Close]◀ 127.0.0.1||"_s;
    // A refused connect shows the socket error with code 0, no icon and its own title, and ends
    // the program once.
    QTest::newRow("a refused connect") << Closing::Refused << u"소켓에러 : 0"_s << MsgIcon::None
                                       << u"Tessaro"_s << 1 << u"[SOCKET ERROR]◀ 0 "_s;
    QTest::newRow("our logout") << Closing::LogOut << QString() << MsgIcon::None << QString() << 0
                                << QString();
    QTest::newRow("a second connect")
        << Closing::Reconnect << QString() << MsgIcon::None << QString() << 0 << QString();
    // The push's box and end come first; the close that follows must add neither a second box nor
    // a second end.
    QTest::newRow("a disconnect push that comes with the close")
        << Closing::DisconnectPushThenClose << u"연결이 끊어졌습니다."_s << MsgIcon::Information << u"확인"_s
        << 1 << QString();
}

void tst_connection::closing() {
    QFETCH(Closing, how);
    QFETCH(QString, text);
    QFETCH(MsgIcon, icon);
    QFETCH(QString, title);
    QFETCH(int, exits);
    QFETCH(QString, logged);

    ScriptedPeer peer;
    ScriptedPeer second;
    EndProgramRecorder end;
    MsgBoxRecorder boxes;
    if (!text.isEmpty()) boxes.expect(MsgResult::OK);
    // Installed in every row. It removes its queue entry, shows the box and ends the program,
    // which the DSC row counts.
    SetPushHandler(u"DSC"_s, [](int index) {
        gRecvInfo->Delete(index);
        MsgInfo(u"연결이 끊어졌습니다."_s);
        EndProgram();
    });

    if (how == Closing::Refused) {
        // The port is kept before listening stops, so the connect goes to a port that refuses it.
        const quint16 port = peer.port();
        peer.stopListening();
        ConnectServer(peer.host(), port);
    } else {
        connectTo(peer);
    }
    switch (how) {
    case Closing::ServerCloses:
        peer.closeConnection();
        break;
    case Closing::Refused:
        break;
    case Closing::LogOut:
        LogOut();
        QVERIFY(peer.waitForClientClosed());
        break;
    case Closing::Reconnect:
        ConnectServer(second.host(), second.port());
        QVERIFY(peer.waitForClientClosed());
        QVERIFY(second.waitForConnections(1));
        break;
    case Closing::DisconnectPushThenClose:
        // A 15-byte DSC frame, sent just before the close.
        peer.send("0015DSCxxxxxxxx");
        peer.closeConnection();
        break;
    }
    if (exits > 0) QTRY_COMPARE(end.exits(), exits);
    // After the expected ends, 100 ms more with an unchanged count shows that no second path also
    // ended the program.
    QTest::qWait(100); // room for a second path
    QCOMPARE(end.exits(), exits);
    QCOMPARE(boxes.boxes().size(), text.isEmpty() ? 0 : 1);
    if (!text.isEmpty()) {
        const MsgBoxRequest& box = boxes.boxes().first();
        QCOMPARE(box.text, text);
        QCOMPARE(box.buttons, MsgButtons::OKOnly);
        QCOMPARE(box.icon, icon);
        QCOMPARE(box.title, title);
    }
    if (!logged.isEmpty()) {
        const QStringList lines = LogLines().filter(logged);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(logged));
    }
    // Only the reconnect row stays connected, and then to the second peer.
    QVERIFY(!IsConnected() || how == Closing::Reconnect);
}

QTEST_GUILESS_MAIN(tst_connection)
#include "tst_connection.moc"
