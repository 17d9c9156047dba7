// tessaro-localserver's routing, login and notice answers, run as a process
// on a data file written here; every answer is compared byte for byte with
// frames written out in the test.
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray Frame(const QByteArray& code, const QByteArray& body) {
    // The length prefix counts the whole frame: 4 digits of length plus the 3-letter code make the
    // 7, then the body follows. A body of "u1" padded to 8 bytes gives 7 + 8 = 15, written "0015",
    // as in the logout frames sent below.
    return QByteArray::number(7 + body.size()).rightJustified(4, '0') + code + body;
}

const QByteArray kGongji = "\xB0\xF8\xC1\xF6"; // 공지
const QByteArray kSahang = "\xBB\xE7\xC7\xD7"; // 사항
// One double-byte character of the notice text; the expected pieces of notice 2 repeat it 999
// times in the first body piece and once in the last.
const QByteArray kGong = "\xB0\xF8";           // 공

// Two accounts; notice 2's body is "a" and 1,000 double-byte characters
// (2,001 bytes), so its first piece must stop at 1,999 bytes.
const char* const kData = R"({
  "accounts": [
    {"id": "u1", "password": "pw1", "grade": 3, "cashFlag": true, "unitPrice": 15,
     "balances": [12345, 6, 7], "idleMinutes": 5, "homePage": "home.example/",
     "banners": [{"url": "ad.example/1", "minutes": 3}]},
    {"id": "u2", "password": "pw2", "grade": 1, "cashFlag": false, "unitPrice": 0,
     "balances": [0, 0, 0], "idleMinutes": 0, "homePage": "", "banners": []}
  ],
  "notices": [
    {"number": 5, "title": "T5", "body": ""},
    {"number": 1, "title": "공지", "body": "사항"},
    {"number": 2, "title": "T2", "body": "a%1"}
  ]
})";

// ID and password are each blank-padded to 8 bytes and followed by the one-byte force flag, giving
// a 17-byte body and a 24-byte frame. leftJustified does not cut longer values, so a longer ID
// would shift the password.
QByteArray Liq(const QByteArray& id, const QByteArray& password, char force) {
    return Frame("LIQ", id.leftJustified(8, ' ') + password.leftJustified(8, ' ') + force);
}

// Always asks as "u1"; the two notice numbers are zero-padded to 10 digits each, giving a 28-byte
// body and a 35-byte frame.
QByteArray Nfq(int first, int last) {
    return Frame("NFQ", "u1      " + QByteArray::number(first).rightJustified(10, '0') +
                            QByteArray::number(last).rightJustified(10, '0'));
}

// An expected notice piece: ID, notice number in 10 digits, one piece letter, then text. In the
// rows below 'S' carries the title, 'C' a body piece that more pieces follow, 'E' the last body
// piece of a notice that is not the last one answered, and 'F' the final piece of the whole
// answer.
QByteArray Nfr(int number, char piece, const QByteArray& text) {
    return Frame("NFR", "u1      " + QByteArray::number(number).rightJustified(10, '0') + piece + text);
}

// u1's login reply: result, grade 3, cash flag, the unused byte, the balance
// block, NoticeMax 5, idle 5, home page, one banner.
QByteArray U1Reply() {
    // Widths as traced: unit price 15 in 3 digits, each balance and NoticeMax in 10, idle minutes
    // in 3, the home page blank-padded to 60, the banner count in 2, then per banner its address
    // padded to 60 and its minutes in 3. The body is 183 bytes, so the prefix reads "0190".
    // NoticeMax 5 equals the largest notice number in kData.
    return Frame("LIR", "u1      "
                        "0"
                        "3"
                        "1"
                        "0"
                        "015"
                        "0000012345"
                        "0000000006"
                        "0000000007"
                        "0000000005"
                        "005" +
                            QByteArray("home.example/").leftJustified(60, ' ') + "01" +
                            QByteArray("ad.example/1").leftJustified(60, ' ') + "003");
}

// A client connection that cuts the frames it receives by their length.
class Client {
public:
    explicit Client(quint16 port) {
        m_socket.connectToHost(u"127.0.0.1"_s, port);
        // The outcome is kept rather than checked here; the tests check connected() themselves.
        m_connected = m_socket.waitForConnected(5000);
    }
    bool connected() const { return m_connected; }
    void send(const QByteArray& frame) {
        m_socket.write(frame);
        // Waits until the frame has left the socket, so the reply read afterwards answers it.
        m_socket.waitForBytesWritten(5000);
    }
    // The next Count frames, or fewer when they do not come within 5 s.
    QList<QByteArray> frames(int count) {
        QList<QByteArray> out;
        (void)QTest::qWaitFor(
            [&] {
                m_buffer += m_socket.readAll();
                // Cuts every complete frame in the buffer, not only Count, so a surplus frame
                // shows up in the returned list; a partial frame stays in m_buffer for the next
                // call. A prefix below 7, including non-digits that toInt reads as 0, stops the
                // cutting, so a zero length cannot loop forever.
                while (m_buffer.size() >= 4 && m_buffer.size() >= m_buffer.left(4).toInt() &&
                       m_buffer.left(4).toInt() >= 7) {
                    const int length = m_buffer.left(4).toInt();
                    out << m_buffer.left(length);
                    m_buffer.remove(0, length);
                }
                // The timeout result is ignored; callers compare the whole list, so a short list
                // fails there.
                return out.size() >= count;
            },
            5000);
        return out;
    }
    QList<QByteArray> exchange(const QByteArray& frame, int replies = 1) {
        send(frame);
        return frames(replies);
    }
    bool waitClosed() {
        return QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    }
    bool silentFor(int ms) {
        QTest::qWait(ms);
        m_buffer += m_socket.readAll();
        // True only when nothing arrived during the wait, nothing was left over from earlier
        // reads, and the server has not closed the connection.
        return m_buffer.isEmpty() && m_socket.state() == QAbstractSocket::ConnectedState;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_connected = false;
};

} // namespace

class tst_localserverlogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void routing_data();
    void routing();
    void login_data();
    void login();
    void takeOver();
    void notices_data();
    void notices();
    void refusesBadData_data();
    void refusesBadData();

private:
    static QString program() {
        // An unset TESSARO_BINARY_DIR makes the path start at "/localserver".
        return qEnvironmentVariable("TESSARO_BINARY_DIR") + u"/localserver/tessaro-localserver"_s;
    }

    // Holds data.json for the shared server and bad.json for refusesBadData; removed along with
    // the test object.
    QTemporaryDir m_dir;
    QProcess m_server;
    // Filled from the server's first two output lines; 0 until then.
    quint16 m_routing = 0;
    quint16 m_message = 0;
};

void tst_localserverlogin::initTestCase() {
    QVERIFY(m_dir.isValid());
    QFile data(m_dir.filePath(u"data.json"_s));
    QVERIFY(data.open(QIODevice::WriteOnly));
    // The %1 in notice 2's body becomes 1,000 copies of one character, and the result is written
    // as UTF-8.
    data.write(QString::fromUtf8(kData).arg(QString(1000, u'공')).toUtf8());
    data.close();

    m_server.setProgram(program());
    // Port 0 for both servers lets the process choose free ports, which it prints on stdout for
    // the test to read back below.
    m_server.setArguments({u"--port"_s, u"0"_s, u"--message-port"_s, u"0"_s, u"--data"_s, data.fileName()});
    // Server errors go straight to the test's stderr, while stdout stays readable for the port
    // lines.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start();
    QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
    QByteArray out;
    // Accumulates output for up to 10 s until two newline-ended lines are in.
    QTRY_VERIFY_WITH_TIMEOUT((out += m_server.readAllStandardOutput()).count('\n') >= 2, 10000);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    // The port number begins at each line's ninth character: the first line gives the routing
    // port, the second the message port. toUInt gives 0 on anything else, which the check below
    // rejects.
    m_routing = static_cast<quint16>(lines.at(0).mid(8).toUInt());
    m_message = static_cast<quint16>(lines.at(1).mid(8).toUInt());
    QVERIFY(m_routing > 0 && m_message > 0);
}

void tst_localserverlogin::cleanupTestCase() {
    // This one server is shared by routing, login, takeOver and notices, so a login left open by
    // one test would still be seen by the next.
    m_server.terminate();
    m_server.waitForFinished();
}

void tst_localserverlogin::routing_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("assigned"); // else the version is refused
    // 4 + 3 + 8 + 5 = 20 bytes; only version 01001 is given a message server.
    QTest::newRow("client version 01001") << QByteArray("0020RSQu1      01001") << true;
    QTest::newRow("another version") << QByteArray("0020RSQu1      01000") << false;
}

void tst_localserverlogin::routing() {
    QFETCH(QByteArray, request);
    QFETCH(bool, assigned);
    Client c(m_routing);
    QVERIFY(c.connected());
    const QByteArray expected =
        assigned ? "0028RSR0127.0.0.1      " + QByteArray::number(m_message).rightJustified(5, '0')
                 : QByteArray("0008RSRV");
    QCOMPARE(c.exchange(request), QList<QByteArray>{expected});
}

void tst_localserverlogin::login_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("known ID and password") << Liq("u1", "pw1", '0') << U1Reply();
    // Bytes 7 to 14 are the ID field after the length and code. The reply echoes the ID as sent
    // while the login still succeeds, so IDs match regardless of case; the password row below
    // shows that passwords do not.
    QTest::newRow("the ID in another case") << Liq("U1", "pw1", '0') << U1Reply().replace(7, 8, "U1      ");
    // A refused login is 16 bytes: the echoed ID and result "3", the same for an unknown ID as for
    // a wrong password.
    QTest::newRow("unknown ID") << Liq("zz", "pw1", '0') << QByteArray("0016LIRzz      3");
    QTest::newRow("wrong password") << Liq("u1", "pw2", '0') << QByteArray("0016LIRu1      3");
    QTest::newRow("password in another case") << Liq("u1", "PW1", '0') << QByteArray("0016LIRu1      3");
    // u2's false cash flag and its zero price, balances and idle minutes come out as zeros.
    // NoticeMax is still 5 because the notices are shared, and with no banners the reply ends at
    // the count "00".
    QTest::newRow("no banner, no home page") << Liq("u2", "pw2", '0')
                                             << Frame("LIR", "u2      "
                                                             "0"
                                                             "1"
                                                             "0"
                                                             "0"
                                                             "000"
                                                             "0000000000"
                                                             "0000000000"
                                                             "0000000000"
                                                             "0000000005"
                                                             "000" +
                                                                 QByteArray(60, ' ') + "00");
}

void tst_localserverlogin::login() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    Client c(m_message);
    QVERIFY(c.connected());
    QCOMPARE(c.exchange(request), QList<QByteArray>{reply});
    // The logout is answered by closing the connection, whether or not the login before it
    // succeeded.
    c.send("0015LOQu1      ");
    QVERIFY(c.waitClosed());
}

void tst_localserverlogin::takeOver() {
    Client first(m_message);
    // Needs no live u1 login left over from the earlier tests on the shared server.
    QCOMPARE(first.exchange(Liq("u1", "pw1", '0')), QList<QByteArray>{U1Reply()});

    // Logged in elsewhere: "7" without the take-over flag, and the first
    // connection hears nothing.
    Client second(m_message);
    QCOMPARE(second.exchange(Liq("u1", "pw1", '0')), QList<QByteArray>{"0016LIRu1      7"});
    // 50 ms of silence with the connection still open shows the refused attempt did not disturb
    // the first login.
    QVERIFY(first.silentFor(50));

    // With it, the first connection gets DSC and is closed.
    QCOMPARE(second.exchange(Liq("u1", "pw1", '1')), QList<QByteArray>{U1Reply()});
    // The displaced connection receives DSC carrying its ID, 15 bytes, and the server then closes
    // it.
    QCOMPARE(first.frames(1), QList<QByteArray>{"0015DSCu1      "});
    QVERIFY(first.waitClosed());

    // A logout ends that login: the next one is not "7".
    second.send("0015LOQu1      ");
    QVERIFY(second.waitClosed());
    // Leaves the server a moment after the close before the third login.
    QTest::qWait(50);
    Client third(m_message);
    QCOMPARE(third.exchange(Liq("u1", "pw1", '0')), QList<QByteArray>{U1Reply()});
}

void tst_localserverlogin::notices_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QList<QByteArray>>("replies");

    // Notice 2's body is 1 + 1,000 × 2 = 2,001 bytes: the 'C' piece holds "a" and 999 characters,
    // 1 + 1,998 = 1,999 bytes, and the 'F' piece the last 2 bytes.
    QTest::newRow("1 to 2: the long body in two pieces, the very last F")
        << Nfq(1, 2)
        << QList<QByteArray>{Nfr(1, 'S', kGongji), Nfr(1, 'E', kSahang), Nfr(2, 'S', "T2"),
                             Nfr(2, 'C', "a" + kGong.repeated(999)), Nfr(2, 'F', kGong)};
    // Only notice 5 lies between 3 and 9; its empty body still gets an 'F' frame with no text.
    QTest::newRow("3 to 9: an empty body is one empty last piece")
        << Nfq(3, 9) << QList<QByteArray>{Nfr(5, 'S', "T5"), Nfr(5, 'F', "")};
    // A range holding no notice is refused with NOS naming NFR, a 10-byte frame.
    QTest::newRow("3 to 4: no notice, refused") << Nfq(3, 4) << QList<QByteArray>{"0010NOSNFR"};
    // The reversed range 1 to 0 gets the same refusal.
    QTest::newRow("1 to 0: refused") << Nfq(1, 0) << QList<QByteArray>{"0010NOSNFR"};
}

void tst_localserverlogin::notices() {
    QFETCH(QByteArray, request);
    QFETCH(QList<QByteArray>, replies);
    Client c(m_message);
    QVERIFY(c.connected());
    // Waits for exactly as many frames as the row expects; the 50 ms of silence afterwards shows
    // that nothing follows them.
    QCOMPARE(c.exchange(request, int(replies.size())), replies);
    QVERIFY(c.silentFor(50));
}

void tst_localserverlogin::refusesBadData_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("{");
    // "toolongid" is 9 bytes, one over the 8-byte ID field.
    QTest::newRow("an ID longer than 8 bytes")
        << QByteArray(R"({"accounts":[{"id":"toolongid","password":"p","grade":1,"unitPrice":0,)"
                      R"("balances":[0,0,0],"idleMinutes":0,"homePage":"","banners":[]}]})");
    // 10000000000 has 11 digits, one more than the 10-digit balance field.
    QTest::newRow("a balance of 11 digits")
        << QByteArray(R"({"accounts":[{"id":"a","password":"p","grade":1,"unitPrice":0,)"
                      R"("balances":[10000000000,0,0],"idleMinutes":0,"homePage":"","banners":[]}]})");
    QTest::newRow("a notice number given twice") << QByteArray(
        R"({"notices":[{"number":1,"title":"a","body":""},{"number":1,"title":"b","body":""}]})");
}

void tst_localserverlogin::refusesBadData() {
    QFETCH(QByteArray, json);
    QFile data(m_dir.filePath(u"bad.json"_s));
    // Truncate keeps a shorter row's JSON from keeping the tail of a longer earlier one.
    QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
    data.write(json);
    data.close();
    QProcess bad;
    // A separate process reads the bad file; the shared server keeps running.
    bad.start(program(), {u"--port"_s, u"0"_s, u"--message-port"_s, u"0"_s, u"--data"_s, data.fileName()});
    // The process must end on its own within 5 s rather than stay up listening.
    QVERIFY(bad.waitForFinished(5000));
    QCOMPARE(bad.exitStatus(), QProcess::NormalExit);
    QVERIFY(bad.exitCode() != 0);
    QVERIFY(bad.readAllStandardOutput().isEmpty()); // no ports: it does not listen
    // The error text on stderr must name the file that was refused.
    QVERIFY(bad.readAllStandardError().contains("bad.json"));
}

// Runs on a QCoreApplication; the tests use sockets and processes but no widgets.
QTEST_GUILESS_MAIN(tst_localserverlogin)
#include "tst_localserverlogin.moc"
