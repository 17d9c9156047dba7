// tessaro-localserver run as a process: its two ports, its framing and its
// first answers (refusals naming the reply, the logout closing).
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Starts one server for every row, listening on a routing port and a message port.
class tst_localserver : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void answers_data();
    void answers();
    void refusesABadPort();

private:
    QString program() const;

    QProcess m_server;
    quint16 m_routing = 0;
    quint16 m_message = 0;
};

QString tst_localserver::program() const {
    return qEnvironmentVariable("TESSARO_BINARY_DIR") + u"/localserver/tessaro-localserver"_s;
}

void tst_localserver::initTestCase() {
    m_server.setProgram(program());
    m_server.setArguments({u"--port"_s, u"0"_s, u"--message-port"_s, u"0"_s});
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start();
    QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
    // It prints "routing N" and "message N" once both ports listen.
    QByteArray out;
    // Polls for up to 10 s until both port lines are out.
    QTRY_VERIFY_WITH_TIMEOUT((out += m_server.readAllStandardOutput()).count('\n') >= 2, 10000);
    // trimmed drops the final newline, so the split yields exactly two lines.
    const QList<QByteArray> lines = out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith("routing "));
    QVERIFY(lines.at(1).startsWith("message "));
    // "routing " and "message " are both 8 bytes long, so mid(8) leaves just the number.
    m_routing = static_cast<quint16>(lines.at(0).mid(8).toUInt());
    m_message = static_cast<quint16>(lines.at(1).mid(8).toUInt());
    QVERIFY(m_routing > 0);
    QVERIFY(m_message > 0);
    QVERIFY(m_routing != m_message);
}

void tst_localserver::cleanupTestCase() {
    m_server.terminate();
    m_server.waitForFinished();
}

void tst_localserver::answers_data() {
    QTest::addColumn<bool>("messagePort");
    QTest::addColumn<QList<QByteArray>>("pieces"); // written with a pause between
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("closes");

    // A 15-byte CHQ (4 length digits, the code and an 8-byte user) sent without any login.
    const QByteArray chq = "0015CHQuser1   ";
    QTest::newRow("balance request refused naming its reply")
        << false << QList<QByteArray>{chq} << QByteArray("0010NOSCHR") << false;
    QTest::newRow("payment history refused naming its reply on the message port")
        << true << QList<QByteArray>{"0035PMQuser1   2024-01-012024-01-31"} << QByteArray("0010NOSPMR")
        << false;
    // The 10-byte ZZZ frame is passed over whole, and only the CHQ after it is answered.
    QTest::newRow("an unknown code is ignored")
        << true << QList<QByteArray>{"0010ZZZabc" + chq} << QByteArray("0010NOSCHR") << false;
    // "00a1" is not a length, so the server has to skip ahead to the CHQ.
    QTest::newRow("bytes that begin no frame are skipped")
        << false << QList<QByteArray>{"00a1" + chq} << QByteArray("0010NOSCHR") << false;
    // Split after 6 bytes, with the 30 ms pause between the writes.
    QTest::newRow("a frame in two pieces")
        << true << QList<QByteArray>{chq.left(6), chq.mid(6)} << QByteArray("0010NOSCHR") << false;
    QTest::newRow("logout closes") << true << QList<QByteArray>{"0015LOQuser1   "} << QByteArray() << true;
}

void tst_localserver::answers() {
    QFETCH(bool, messagePort);
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QByteArray, reply);
    QFETCH(bool, closes);

    QTcpSocket client;
    client.connectToHost(u"127.0.0.1"_s, messagePort ? m_message : m_routing);
    QVERIFY(client.waitForConnected(5000));
    for (const QByteArray& piece : pieces) {
        client.write(piece);
        QVERIFY(client.waitForBytesWritten(5000));
        // The pause keeps the pieces from arriving as a single read.
        QTest::qWait(30);
    }
    QByteArray got;
    if (closes) {
        QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
    } else {
        // Reads until the expected number of bytes is in. The 50 ms pause then catches anything
        // extra, and the socket must still be open afterwards.
        QTRY_VERIFY((got += client.readAll()).size() >= reply.size());
        QTest::qWait(50); // nothing more comes
        got += client.readAll();
        QCOMPARE(client.state(), QAbstractSocket::ConnectedState);
    }
    QCOMPARE(got, reply);
}

void tst_localserver::refusesABadPort() {
    QProcess bad;
    // 70000 lies beyond the largest port number, 65535.
    bad.start(program(), {u"--port"_s, u"70000"_s});
    QVERIFY(bad.waitForFinished(5000));
    QCOMPARE(bad.exitStatus(), QProcess::NormalExit);
    // The process must end normally with a non-zero code and print no port lines, showing it never
    // listened.
    QVERIFY(bad.exitCode() != 0);
    QVERIFY(bad.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(tst_localserver)
#include "tst_localserver.moc"
