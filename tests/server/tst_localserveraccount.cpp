// tessaro-localserver's answers about the account, run as a process on a
// data file written here: the balance, the password change that the next
// login needs, and the payment history in parts, with the pages of a sending
// it accepted. Answers are compared with frames written out in the test.
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The length counts the 4 digits and the 3-byte code, so Frame("CHQ", "u1      ") gives "0015CHQu1
// ".
QByteArray Frame(const QByteArray& code, const QByteArray& body) {
    return QByteArray::number(7 + body.size()).rightJustified(4, '0') + code + body;
}

// Zero-pads to Width; for example, N(5, 2) gives "05".
QByteArray N(qint64 value, int width) {
    return QByteArray::number(value).rightJustified(width, '0');
}

const QByteArray kChungjeon = "\xC3\xE6\xC0\xFC"; // 충전
const QByteArray kSayong = "\xBB\xE7\xBF\xEB";    // 사용

// The figures of a day written out for the data file and as the STR record
// that carries them.
struct StatFixture {
    QByteArray day;
    qint64 total, error, cancel, sent;
    QByteArray json() const {
        return "{\"day\": \"" + day + "\", \"total\": " + QByteArray::number(total) +
               ", \"error\": " + QByteArray::number(error) + ", \"cancel\": " + QByteArray::number(cancel) +
               ", \"sent\": " + QByteArray::number(sent) + "}";
    }
    // The day plus four ten-digit figures makes 10 + 40 = 50 bytes, the size of each STR record.
    QByteArray record() const { return day + N(total, 10) + N(error, 10) + N(cancel, 10) + N(sent, 10); }
};

// u1's figures: 21 days of February 2024, listed newest first.
QList<StatFixture> U1Stats() {
    QList<StatFixture> out;
    for (int d = 21; d >= 1; --d)
        out.append({"2024-02-" + N(d, 2), 100 + d, d % 3, d % 2, 90});
    return out;
}

// A day of the demo account's derived figures replaced by the data file's.
QByteArray DemoReplacedDay() {
    // Computed on every call, so the data file and the checks name the same day unless the date
    // changes in between.
    return QDate::currentDate().addDays(-5).toString(u"yyyy-MM-dd"_s).toLatin1();
}

// u1 has 51 movements in March 2024 (the first one a charge described in
// Hangul) and one in February; u2 has none. Amounts are in tenths. u1 has
// the figures of U1Stats; the account "demo" one day of its own.
QByteArray DataFile() {
    // The February entry lies outside March, so March holds 51 movements: this charge and the 50
    // uses added below.
    QByteArray payments = R"({"time": "2024-02-29 23:59:59", "description": "before", "charged": 5,
                              "used": 0, "remaining": 5},
                             {"time": "2024-03-01 00:00:00", "description": "충전", "charged": 100000,
                              "used": 0, "remaining": 100005})";
    // Use i falls on day 1 + i % 31 (days 2 to 31 for i up to 30, then days 1 to 20) at second i %
    // 60. It leaves 100005 - 10i, so 99505 remains after the fiftieth use.
    for (int i = 1; i <= 50; ++i)
        payments +=
            ", {\"time\": \"2024-03-" + N(1 + i % 31, 2) + " 12:00:" + N(i % 60, 2) +
            "\", \"description\": \"use " + QByteArray::number(i) +
            "\", \"charged\": 0, \"used\": 10, \"remaining\": " + QByteArray::number(100005 - 10 * i) + "}";
    // u1's balances 12345, 6 and 7 at unit price 15 are what the CHR in balance echoes. u2's 1000
    // and 50 at price 20 are what acceptedPagesAreUses charges against.
    return R"({"accounts": [
      {"id": "u1", "password": "pw1", "grade": 3, "cashFlag": true, "unitPrice": 15,
       "balances": [12345, 6, 7], "idleMinutes": 0, "homePage": "", "banners": [],
       "payments": [)" +
           payments + R"(], "statistics": [)" +
           [] {
               QByteArrayList days;
               for (const StatFixture& f : U1Stats())
                   days << f.json();
               return days.join(", ");
           }() +
           R"(]},
      {"id": "demo", "password": "demo1234", "grade": 2, "cashFlag": false, "unitPrice": 20,
       "balances": [0, 0, 0], "idleMinutes": 0, "homePage": "", "banners": [],
       "statistics": [)" +
           StatFixture{DemoReplacedDay(), 777, 7, 0, 770}.json() + R"(]},
      {"id": "u2", "password": "pw2", "grade": 1, "cashFlag": false, "unitPrice": 20,
       "balances": [1000, 0, 50], "idleMinutes": 0, "homePage": "", "banners": []}
    ], "notices": []})";
}

QByteArray Liq(const QByteArray& id, const QByteArray& password) {
    // The ID and password are each padded to 8 bytes, so with the final '0' the frame is 24 bytes.
    return Frame("LIQ", id.leftJustified(8, ' ') + password.leftJustified(8, ' ') + '0');
}

QByteArray Stq(const QByteArray& id, const QByteArray& first, const QByteArray& last) {
    return Frame("STQ", id.leftJustified(8, ' ') + first + last);
}

QByteArray Pmq(const QByteArray& id, const QByteArray& first, const QByteArray& last) {
    return Frame("PMQ", id.leftJustified(8, ' ') + first + last);
}

QByteArray Payment(const QByteArray& time, const QByteArray& description, qint64 charged, qint64 used,
                   qint64 remaining) {
    // 19 + 40 + 3 × 10 = 89 bytes, the record size the PMR parts are cut by.
    return time + description.leftJustified(40, ' ') + N(charged, 10) + N(used, 10) + N(remaining, 10);
}

// A same-text sending of one packet: page SendTime, recipients numbered from First.
QByteArray Mcq(const QByteArray& id, const QByteArray& sendTime, int packetNo, int first,
               const QList<QByteArray>& numbers) {
    // The level is '1', and SendTime doubles as SetTime. The packet total is fixed at 2, matching
    // the two packets acceptedPagesAreUses sends.
    QByteArray body = id.leftJustified(8, ' ') + sendTime + '1' + sendTime +
                      QByteArray("0212345678").leftJustified(14, ' ') +
                      QByteArray("hello").leftJustified(80, ' ') + N(2, 6) + N(packetNo, 6) + N(first, 7) +
                      N(numbers.size(), 3);
    for (const QByteArray& n : numbers)
        body += n.leftJustified(14, ' ');
    return Frame("MCQ", body);
}

// A client connection that cuts the frames it receives by their length.
class Client {
public:
    explicit Client(quint16 port) {
        m_socket.connectToHost(u"127.0.0.1"_s, port);
        // The outcome is kept for connected(), which every test checks before its first exchange.
        m_connected = m_socket.waitForConnected(5000);
    }
    bool connected() const { return m_connected; }
    // Sends Frame and returns the next Count frames (fewer when they do not
    // come within 5 s).
    QList<QByteArray> exchange(const QByteArray& frame, int count = 1) {
        m_socket.write(frame);
        m_socket.waitForBytesWritten(5000);
        QList<QByteArray> out;
        (void)QTest::qWaitFor(
            [&] {
                // Bytes beyond the frames taken stay in m_buffer for the next exchange, so a frame
                // that arrives early is not lost.
                m_buffer += m_socket.readAll();
                // Takes a frame only when its length is at least 7 and all its bytes are in. It
                // can return more than Count frames if several have arrived together.
                while (m_buffer.size() >= 4 && m_buffer.left(4).toInt() >= 7 &&
                       m_buffer.size() >= m_buffer.left(4).toInt()) {
                    const int length = m_buffer.left(4).toInt();
                    out << m_buffer.left(length);
                    m_buffer.remove(0, length);
                }
                // Stops once Count frames are in. On timeout the shorter list is returned, and the
                // caller's comparison fails on it.
                return out.size() >= count;
            },
            5000);
        return out;
    }
    QByteArray loginResult(const QByteArray& id, const QByteArray& password) {
        const QList<QByteArray> reply = exchange(Liq(id, password));
        // Byte 15 is the result digit after "LIR" and the 8-byte ID. An empty result means no
        // reply came.
        return reply.isEmpty() ? QByteArray() : reply.first().mid(15, 1);
    }
    void logOut(const QByteArray& id) {
        // Waits until the server closes the connection, so a following login does not overlap this
        // session.
        m_socket.write(Frame("LOQ", id.leftJustified(8, ' ')));
        m_socket.waitForBytesWritten(5000);
        (void)QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_connected = false;
};

} // namespace

// Each test function gets its own server on a freshly written data file, because password changes
// and accepted pages alter the accounts.
class tst_localserveraccount : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void balance();
    void passwordChange_data();
    void passwordChange();
    void paymentHistory_data();
    void paymentHistory();
    void acceptedPagesAreUses();
    void refusesBadPayments();
    void refusesBadPaymentData_data();
    void refusesBadPaymentData();
    void statistics_data();
    void statistics();
    void demoStatistics();
    void refusesBadStatistics();

private:
    QTemporaryDir m_dir;
    // Created in init and deleted in cleanup, so each function has its own process.
    QProcess* m_server = nullptr;
    quint16 m_message = 0;
};

void tst_localserveraccount::init() {
    QVERIFY(m_dir.isValid());
    // Rewritten before every function, so a changed password or a charge never reaches the next
    // one.
    QFile data(m_dir.filePath(u"data.json"_s));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write(DataFile());
    data.close();
    m_server = new QProcess;
    m_server->setProgram(qEnvironmentVariable("TESSARO_BINARY_DIR") + u"/localserver/tessaro-localserver"_s);
    m_server->setArguments(
        {u"--port"_s, u"0"_s, u"--message-port"_s, u"0"_s, u"--data"_s, m_dir.filePath(u"data.json"_s)});
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->start();
    QVERIFY2(m_server->waitForStarted(), qPrintable(m_server->errorString()));
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += m_server->readAllStandardOutput()).count('\n') >= 2, 10000);
    // The second printed line is "message N", and dropping the 8 bytes of "message " leaves the
    // port.
    m_message = static_cast<quint16>(out.split('\n').at(1).mid(8).toUInt());
    QVERIFY(m_message > 0);
}

void tst_localserveraccount::cleanup() {
    m_server->terminate();
    m_server->waitForFinished();
    delete m_server;
    m_server = nullptr;
}

void tst_localserveraccount::balance() {
    Client c(m_message);
    QVERIFY(c.connected());
    // The same frame is refused before the login and answered after it.
    QCOMPARE(c.exchange(Frame("CHQ", "u1      ")), QList<QByteArray>{"0010NOSCHR"}); // before a login
    QCOMPARE(c.loginResult("u1", "pw1"), QByteArray("0"));
    // The CHR body holds the ID, unit price 015, then balances 12345, 6 and 7 in ten digits each.
    QCOMPARE(c.exchange(Frame("CHQ", "u1      ")),
             QList<QByteArray>{Frame("CHR", "u1      015000001234500000000060000000007")});
}

void tst_localserveraccount::passwordChange_data() {
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QByteArray>("fresh");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("passwordAfter"); // the one the next login needs
    // The CPR's last byte is the result: 0 when the password changed, 1 when the change was
    // refused.
    QTest::newRow("current password matches") << QByteArray("pw2") << QByteArray("new2222")
                                              << QByteArray("0016CPRu2      0") << QByteArray("new2222");
    QTest::newRow("a wrong current password")
        << QByteArray("pw9") << QByteArray("new2222") << QByteArray("0016CPRu2      1") << QByteArray("pw2");
    // An upper-case copy of the current password is refused, so the match is case-sensitive.
    QTest::newRow("one differing in case")
        << QByteArray("PW2") << QByteArray("new2222") << QByteArray("0016CPRu2      1") << QByteArray("pw2");
}

void tst_localserveraccount::passwordChange() {
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, fresh);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, passwordAfter);
    {
        Client c(m_message);
        QVERIFY(c.connected());
        QCOMPARE(c.loginResult("u2", "pw2"), QByteArray("0"));
        QCOMPARE(c.exchange(
                     Frame("CPQ", "u2      " + current.leftJustified(8, ' ') + fresh.leftJustified(8, ' '))),
                 QList<QByteArray>{answer});
        // Logging out closes the first connection before the second login is tried.
        c.logOut("u2");
    }
    Client next(m_message);
    QVERIFY(next.connected());
    // Picks the password that must no longer work: the old one after a change, the new one after a
    // refusal.
    const QByteArray other = passwordAfter == "pw2" ? QByteArray("new2222") : QByteArray("pw2");
    // A wrong password brings login result "3".
    QCOMPARE(next.loginResult("u2", other), QByteArray("3"));
    QCOMPARE(next.loginResult("u2", passwordAfter), QByteArray("0"));
}

void tst_localserveraccount::paymentHistory_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<QList<QByteArray>>("heads"); // EndFlag and count of each part
    QTest::addColumn<QByteArray>("firstRecord");  // of the first part; empty: none
    // 51 movements come in parts of at most 50: "N" with 50, then "E" with 1.
    QTest::newRow("51 movements: two parts")
        << QByteArray("2024-03-01") << QByteArray("2024-03-31") << QList<QByteArray>{"N050", "E001"}
        << Payment("2024-03-01 00:00:00", kChungjeon, 100000, 0, 100005);
    QTest::newRow("one day, first and last")
        << QByteArray("2024-02-29") << QByteArray("2024-02-29") << QList<QByteArray>{"E001"}
        << Payment("2024-02-29 23:59:59", "before", 5, 0, 5);
    QTest::newRow("a period without movements")
        << QByteArray("2023-01-01") << QByteArray("2023-12-31") << QList<QByteArray>{"E000"} << QByteArray();
    // A first date after the last one matches nothing but still gets a single empty closing part.
    QTest::newRow("a reversed period")
        << QByteArray("2024-03-31") << QByteArray("2024-03-01") << QList<QByteArray>{"E000"} << QByteArray();
}

void tst_localserveraccount::paymentHistory() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, last);
    QFETCH(QList<QByteArray>, heads);
    QFETCH(QByteArray, firstRecord);
    Client c(m_message);
    QVERIFY(c.connected());
    QCOMPARE(c.loginResult("u1", "pw1"), QByteArray("0"));
    // Waits for as many parts as the row expects.
    const QList<QByteArray> parts = c.exchange(Pmq("u1", first, last), int(heads.size()));
    QList<QByteArray> seen;
    QByteArray previous;
    for (const QByteArray& part : parts) {
        QCOMPARE(part.mid(4, 11), QByteArray("PMRu1      "));
        // The count sits in bytes 16 to 18, after the one-byte EndFlag at 15.
        const int count = part.mid(16, 3).toInt();
        // 19 header bytes (4 length digits, "PMR", 8 of ID, EndFlag and count) plus 89 per record.
        QCOMPARE(part.size(), 19 + 89 * count);
        QCOMPARE(part.left(4).toInt(), part.size());
        seen << part.mid(15, 4);
        for (int i = 0; i < count; ++i) { // oldest first
            const QByteArray time = part.mid(19 + 89 * i, 19);
            // previous carries across parts, so the order is checked over the whole history, not
            // just within each part.
            QVERIFY(time >= previous);
            // Dates compare correctly as text because yyyy-MM-dd sorts that way.
            QVERIFY(time.left(10) >= first && time.left(10) <= last);
            previous = time;
        }
    }
    QCOMPARE(seen, heads);
    if (!firstRecord.isEmpty()) QCOMPARE(parts.first().mid(19, 89), firstRecord);
    QVERIFY(c.exchange(Frame("CHQ", "u1      ")).size() == 1); // nothing more came before the balance
}

void tst_localserveraccount::acceptedPagesAreUses() {
    Client c(m_message);
    QVERIFY(c.connected());
    QCOMPARE(c.loginResult("u2", "pw2"), QByteArray("0"));
    // Two packets of one page of four recipients at 20 tenths each, and a
    // resent first packet that charges nothing more.
    const QByteArray page = "2024-03-10 10:00:00";
    // Packet 1 carries recipients 1 and 2 and packet 2 carries 3 and 4. The third call resends
    // packet 1 and is still answered with MCR.
    QCOMPARE(c.exchange(Mcq("u2", page, 1, 1, {"01011112222", "01033334444"})).first().mid(4, 3), "MCR");
    QCOMPARE(c.exchange(Mcq("u2", page, 2, 3, {"01055556666", "01077778888"})).first().mid(4, 3), "MCR");
    QCOMPARE(c.exchange(Mcq("u2", page, 1, 1, {"01011112222", "01033334444"})).first().mid(4, 3), "MCR");

    const QDate today = QDate::currentDate();
    const QList<QByteArray> parts =
        c.exchange(Pmq("u2", today.addDays(-1).toString(u"yyyy-MM-dd"_s).toLatin1(),
                       today.addDays(1).toString(u"yyyy-MM-dd"_s).toLatin1()));
    // All three MCQs together make a single movement in the period around today.
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().mid(15, 4), QByteArray("E001"));
    // Used 4 x 20; remaining the first and third balance: 920 + 50.
    QCOMPARE(parts.first().mid(19 + 19), kSayong.leftJustified(40, ' ') + N(0, 10) + N(80, 10) + N(970, 10));
    const QDateTime when =
        QDateTime::fromString(QString::fromLatin1(parts.first().mid(19, 19)), u"yyyy-MM-dd hh:mm:ss"_s);
    QVERIFY(when.isValid());
    // The movement carries the time the pages were accepted, within a minute of now.
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 60);
}

void tst_localserveraccount::refusesBadPayments() {
    Client c(m_message);
    QVERIFY(c.connected());
    // Without a login, both PMQ and CPQ are refused, each naming its own reply.
    QCOMPARE(c.exchange(Pmq("u1", "2024-03-01", "2024-03-31")), QList<QByteArray>{"0010NOSPMR"});
    QCOMPARE(c.exchange(Frame("CPQ", "u1      pw1     pw1new  ")), QList<QByteArray>{"0010NOSCPR"});
    QCOMPARE(c.loginResult("u1", "pw1"), QByteArray("0"));
    // 2024-02-30 is not a date, so the request is refused even after the login.
    QCOMPARE(c.exchange(Pmq("u1", "2024-02-30", "2024-03-31")), QList<QByteArray>{"0010NOSPMR"});
}

void tst_localserveraccount::refusesBadPaymentData_data() {
    QTest::addColumn<QByteArray>("payment");
    QTest::newRow("a day that does not exist") << QByteArray(
        R"({"time":"2024-02-30 10:00:00","description":"a","charged":0,"used":0,"remaining":0})");
    QTest::newRow("a time without seconds")
        << QByteArray(R"({"time":"2024-02-01 10:00","description":"a","charged":0,"used":0,"remaining":0})");
    QTest::newRow("a description of 42 bytes")
        << QByteArray(R"({"time":"2024-02-01 10:00:00","description":")") + QByteArray("가").repeated(21) +
               QByteArray(R"(","charged":0,"used":0,"remaining":0})");
    QTest::newRow("an amount of 11 digits") << QByteArray(
        R"({"time":"2024-02-01 10:00:00","description":"a","charged":10000000000,"used":0,"remaining":0})");
    QTest::newRow("no remaining amount")
        << QByteArray(R"({"time":"2024-02-01 10:00:00","description":"a","charged":0,"used":0})");
}

void tst_localserveraccount::refusesBadPaymentData() {
    QFETCH(QByteArray, payment);
    QFile data(m_dir.filePath(u"bad.json"_s));
    QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
    data.write(R"({"accounts":[{"id":"a","password":"p","grade":1,"unitPrice":0,"balances":[0,0,0],)"
               R"("idleMinutes":0,"homePage":"","banners":[],"payments":[)" +
               payment + "]}]}");
    data.close();
    QProcess bad;
    bad.start(qEnvironmentVariable("TESSARO_BINARY_DIR") + u"/localserver/tessaro-localserver"_s,
              {u"--port"_s, u"0"_s, u"--message-port"_s, u"0"_s, u"--data"_s, data.fileName()});
    // The server must exit on its own within 5 s instead of going on to listen.
    QVERIFY(bad.waitForFinished(5000));
    QCOMPARE(bad.exitStatus(), QProcess::NormalExit);
    QVERIFY(bad.exitCode() != 0);
    QVERIFY(bad.readAllStandardOutput().isEmpty()); // no ports: it does not listen
    // Standard error can be read separately because the channel mode of this process is left at
    // its default.
    QVERIFY(bad.readAllStandardError().contains("payment"));
}

void tst_localserveraccount::statistics_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<QList<QByteArray>>("heads"); // EndFlag and count of each part
    QTest::addColumn<QByteArray>("firstDay");     // of the first record; empty: none
    // A range from 2000 covers all 21 February days, giving parts of 20 and 1 with 2024-02-01 as
    // the oldest and first.
    QTest::newRow("21 days: 20 and 1") << QByteArray("2000-01-02") << QByteArray("2024-03-09")
                                       << QList<QByteArray>{"N020", "E001"} << QByteArray("2024-02-01");
    // Both end dates are included, so 5 and 6 February give two records.
    QTest::newRow("the edges included") << QByteArray("2024-02-05") << QByteArray("2024-02-06")
                                        << QList<QByteArray>{"E002"} << QByteArray("2024-02-05");
    // March has no figures, so only one empty closing part comes.
    QTest::newRow("a range without figures")
        << QByteArray("2024-03-01") << QByteArray("2024-03-09") << QList<QByteArray>{"E000"} << QByteArray();
}

void tst_localserveraccount::statistics() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, last);
    QFETCH(QList<QByteArray>, heads);
    QFETCH(QByteArray, firstDay);
    Client c(m_message);
    QVERIFY(c.connected());
    QCOMPARE(c.loginResult("u1", "pw1"), QByteArray("0"));
    const QList<QByteArray> parts = c.exchange(Stq("u1", first, last), int(heads.size()));
    QList<QByteArray> seen;
    QList<QByteArray> records;
    for (const QByteArray& part : parts) {
        QCOMPARE(part.mid(4, 11), QByteArray("STRu1      "));
        const int count = part.mid(16, 3).toInt();
        // The same 19-byte header as for PMR, then 50 bytes per record.
        QCOMPARE(part.size(), 19 + 50 * count);
        QCOMPARE(part.left(4).toInt(), part.size());
        seen << part.mid(15, 4);
        for (int i = 0; i < count; ++i)
            records << part.mid(19 + 50 * i, 50);
    }
    QCOMPARE(seen, heads);
    // Oldest first, each the data file's figures.
    QList<QByteArray> expected;
    for (const StatFixture& f : U1Stats())
        if (f.day >= first && f.day <= last) expected.prepend(f.record());
    QCOMPARE(records, expected);
    if (!firstDay.isEmpty()) QCOMPARE(records.first().left(10), firstDay);
    QVERIFY(c.exchange(Frame("CHQ", "u1      ")).size() == 1); // nothing more came before the balance
}

// The demo account has a figure for each of the 90 days before today, the
// same on every request, some days at 0, today never.
void tst_localserveraccount::demoStatistics() {
    Client c(m_message);
    QVERIFY(c.connected());
    QCOMPARE(c.loginResult("demo", "demo1234"), QByteArray("0"));
    const QDate today = QDate::currentDate();
    const QByteArray yesterday = today.addDays(-1).toString(u"yyyy-MM-dd"_s).toLatin1();
    // The 90 days from 90 days back to yesterday come as four parts of 20 and one of 10.
    const QList<QByteArray> parts = c.exchange(Stq("demo", "2000-01-02", yesterday), 5);
    QCOMPARE(parts.size(), 5);
    QList<QByteArray> records;
    for (int p = 0; p < 5; ++p) {
        QCOMPARE(parts.at(p).mid(15, 4), QByteArray(p < 4 ? "N020" : "E010"));
        for (int i = 0; i < parts.at(p).mid(16, 3).toInt(); ++i)
            records << parts.at(p).mid(19 + 50 * i, 50);
    }
    const QByteArray replaced = StatFixture{DemoReplacedDay(), 777, 7, 0, 770}.record();
    QVERIFY(records.contains(replaced));
    int zeroDays = 0;
    for (int i = 0; i < 90; ++i) {
        const QByteArray& r = records.at(i);
        // records[i] is the day today + (i - 90): i = 0 is 90 days back, and i = 89 is yesterday.
        QCOMPARE(r.left(10), today.addDays(i - 90).toString(u"yyyy-MM-dd"_s).toLatin1());
        const qint64 total = r.mid(10, 10).toLongLong(), error = r.mid(20, 10).toLongLong(),
                     cancel = r.mid(30, 10).toLongLong(), sent = r.mid(40, 10).toLongLong();
        // Errors, cancels and sent together must never exceed the total.
        QVERIFY(error + cancel + sent <= total);
        zeroDays += total == 0;
        if (r.left(10) == DemoReplacedDay()) QCOMPARE(r, replaced);
    }
    QVERIFY(zeroDays >= 11 && zeroDays < 90); // the Sundays, but the data file's day
    // Asked again, part of the same range: the same figures.
    const QByteArray from = today.addDays(-30).toString(u"yyyy-MM-dd"_s).toLatin1();
    // The last 30 days are records 60 to 89, sent as a part of 20 and then a part of 10.
    const QList<QByteArray> again = c.exchange(Stq("demo", from, yesterday), 2);
    QCOMPARE(again.size(), 2);
    // Day today - 30 is records[60], so the first part must repeat records 60 to 79 byte for byte.
    QCOMPARE(again.at(0).mid(19, 50 * 20), records.mid(60, 20).join());
    QCOMPARE(again.at(1).mid(15, 4), QByteArray("E010"));
    QCOMPARE(again.at(1).mid(19), records.mid(80, 10).join());
    // Today has no figures yet.
    const QByteArray todayText = today.toString(u"yyyy-MM-dd"_s).toLatin1();
    // A range of only today gives one empty closing part, "E000".
    QCOMPARE(c.exchange(Stq("demo", todayText, todayText)), QList<QByteArray>{Frame("STR", "demo    E000")});
}

void tst_localserveraccount::refusesBadStatistics() {
    Client c(m_message);
    QVERIFY(c.connected());
    QCOMPARE(c.exchange(Stq("u1", "2024-02-01", "2024-02-29")), QList<QByteArray>{"0010NOSSTR"});
    QCOMPARE(c.loginResult("u1", "pw1"), QByteArray("0"));
    QCOMPARE(c.exchange(Stq("u1", "2024-02-30", "2024-03-31")), QList<QByteArray>{"0010NOSSTR"});
    // The body stops after the first date, leaving out the last, so the frame is refused.
    QCOMPARE(c.exchange(Frame("STQ", "u1      2024-02-01")), QList<QByteArray>{"0010NOSSTR"});
}

QTEST_MAIN(tst_localserveraccount)
#include "tst_localserveraccount.moc"
