// tessaro-localserver's side of a sending, run as a process with a data file
// of its own and a short delivery delay; the client is a bare socket that
// writes frames laid out here by hand.
#include "testhome.h"

#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "server/packets.h"
#include "server/sendresults.h"
#include "shell/database.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Fits a field to its exact width. Shorter text is padded with spaces, and longer text is cut
// because truncation is on, so Pad("u1", 8) gives "u1" followed by six spaces.
QByteArray Pad(const QByteArray& s, int width) {
    return s.leftJustified(width, ' ', true);
}

// Prefixes a four-digit length that counts its own four digits too, so a 6-byte rest such as
// "NOSSCR" becomes "0010NOSSCR".
QByteArray Len(const QByteArray& rest) {
    return QByteArray::number(rest.size() + 4).rightJustified(4, '0') + rest;
}

// One SCQ record: running number, recipient, callback, 80-byte page text.
QByteArray ScqRecord(const QByteArray& runningNo, const QByteArray& phone) {
    // The running number is not padded, so it must already be 7 bytes long. Each record is then 7
    // + 14 + 14 + 80 = 115 bytes.
    return runningNo + Pad(phone, 14) + Pad("0212345678", 14) + Pad("hello", 80);
}

// An SCQ: "X", level, SetTime, one packet of one, "9999999", count, records.
QByteArray Scq(const QByteArray& user, const QByteArray& sendTime, const QByteArray& level,
               const QByteArray& setTime, const QByteArray& count, const QByteArray& records) {
    // The records follow 77 bytes: 4 length digits, 3 of code, 8 of user, 19 of SendTime, "X", the
    // level, 19 of SetTime, then 6, 6 and 7 bytes and the 3-digit count. A one-record SCQ is
    // therefore 192 bytes. The count is written as given, which lets a row claim more records than
    // it carries.
    return Len("SCQ" + Pad(user, 8) + sendTime + "X" + level + setTime +
               "000001"
               "000001"
               "9999999" +
               count + records);
}

// Builds an MCQ with one text and callback for every number, one packet of one, and recipients
// numbered from First. The level "1" sits at byte 34, after 4 length digits, 3 of code, 8 of user
// and 19 of SendTime. That is the byte the unknown-level row overwrites. Numbers must come already
// padded to 14 bytes each.
QByteArray Mcq(const QByteArray& user, const QByteArray& sendTime, const QByteArray& first,
               const QByteArray& count, const QByteArray& numbers) {
    return Len("MCQ" + Pad(user, 8) + sendTime +
               "1"
               "2024-03-10 10:00:00" +
               Pad("0212345678", 14) + Pad("hello", 80) +
               "000001"
               "000001" +
               first + count + numbers);
}

// The 19 bytes of a completion time shown as "<time>" when they read as one.
QByteArray MaskTime(QByteArray frame, int pos) {
    // Pos counts from 1, hence the minus one. If the bytes do not parse as a time, the frame is
    // returned unchanged, so the comparison fails and shows what actually arrived.
    const QByteArray t = frame.mid(pos - 1, 19);
    if (QDateTime::fromString(QString::fromLatin1(t), u"yyyy-MM-dd HH:mm:ss"_s).isValid())
        frame.replace(pos - 1, 19, "<time>");
    return frame;
}

} // namespace

// One server process serves every row and function. Balances therefore carry from row to row, and
// each row's expected balance continues from the one before.
class tst_localsending : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void exchanges_data();
    void exchanges();
    void endToEnd();

private:
    // Holds data.json for as long as the server process reads it.
    QTemporaryDir m_dir;
    QProcess m_server;
    // The message port the server prints once it listens; it stays zero until initTestCase reads
    // it.
    quint16 m_message = 0;
};

void tst_localsending::initTestCase() {
    // Unit price 10; "u1" can pay for 100,000 pages, "poor" for one. The
    // number 01099990000 always fails.
    const auto account = [](const char* id, qint64 balance) {
        // Every account gets password "pw", unit price 10 and the balances Balance, 0 and 5. That
        // is why every expected balance field ends in "010", the first balance, "0000000000" and
        // "0000000005".
        return QJsonObject{{u"id"_s, QString::fromLatin1(id)},
                           {u"password"_s, u"pw"_s},
                           {u"grade"_s, 1},
                           {u"cashFlag"_s, false},
                           {u"unitPrice"_s, 10},
                           {u"balances"_s, QJsonArray{balance, 0, 5}},
                           {u"idleMinutes"_s, 0},
                           {u"homePage"_s, u"localhost/"_s},
                           {u"banners"_s, QJsonArray{}}};
    };
    const QJsonObject data{
        {u"accounts"_s, QJsonArray{account("u1", 1000000), account("poor", 10), account("e2e", 1000)}},
        {u"notices"_s, QJsonArray{}},
        {u"failingNumbers"_s, QJsonArray{u"01099990000"_s}}};
    const QString file = m_dir.filePath(u"data.json"_s);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(data).toJson());
    f.close();

    // Port 0 lets the server pick both ports and print them. The delivery delay of 200 is what the
    // 400 ms pause in exchanges doubles.
    m_server.setProgram(qEnvironmentVariable("TESSARO_BINARY_DIR") + u"/localserver/tessaro-localserver"_s);
    m_server.setArguments({u"--port"_s, u"0"_s, u"--message-port"_s, u"0"_s, u"--data"_s, file,
                           u"--delivery-delay"_s, u"200"_s});
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start();
    QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
    QByteArray out;
    // Polls for up to 10 s until two lines have been printed; the second one reads "message N".
    QTRY_VERIFY_WITH_TIMEOUT((out += m_server.readAllStandardOutput()).count('\n') >= 2, 10000);
    // mid(8) drops the eight bytes of "message " to leave the port number.
    m_message = static_cast<quint16>(out.split('\n').at(1).mid(8).toUInt());
    // Zero means the second line held no port number.
    QVERIFY(m_message > 0);
}

void tst_localsending::cleanupTestCase() {
    // terminate asks the process to stop, and waitForFinished blocks until it has, so no server
    // outlives the test.
    m_server.terminate();
    m_server.waitForFinished();
}

void tst_localsending::exchanges_data() {
    QTest::addColumn<QByteArray>("user"); // logged in first; empty: no login
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QList<QByteArray>>("answers"); // every frame received, in order

    // Unit price 10, balances as they stand after the sending, 0 and 5.
    const auto bal = [](const QByteArray& first) {
        // For example, bal("0000999980") gives "010", then 999980 in ten digits, then 0 and 5 in
        // ten digits each, 33 bytes in all.
        return "010" + first +
               "0000000000"
               "0000000005";
    };
    // The user field as the answers echo it, padded to 8 bytes.
    const QByteArray u1 = "u1      ";

    // u1 starts at 1,000,000, and two recipients at 10 cost 20, leaving 999980. The SCR lists both
    // running numbers with "00". After the delay, the SRR gives the failing number "2" and "05"
    // and the other number "1" and "00", and the SIR counts 2, 1, 0 and 1. The SIR is written with
    // its length 114 rather than through Len, because Len would count the 6 bytes of "<time>"
    // instead of the 19 of the real time.
    QTest::newRow("SCQ accepted, then delivered with a failing number")
        << QByteArray("u1")
        << QList<QByteArray>{Scq("u1", "2024-03-10 10:00:00", "1", "2024-03-10 10:00:00", "002",
                                 ScqRecord("0000001", "010-1234-0001") + ScqRecord("0000002", "01099990000"))}
        << QList<QByteArray>{Len("SCR" + u1 +
                                 "2024-03-10 10:00:00"
                                 "0"
                                 "002"
                                 "0000001"
                                 "00"
                                 "0000002"
                                 "00" +
                                 bal("0000999980")),
                             Len("SRR" + u1 + "2024-03-10 10:00:00" + bal("0000999980") +
                                 "002"
                                 "0000001"
                                 "1"
                                 "00"
                                 "0000002"
                                 "2"
                                 "05"),
                             "0114SIR" + u1 +
                                 "2024-03-10 10:00:00"
                                 "<time>"
                                 "0000002"
                                 "0000001"
                                 "0000000"
                                 "0000001" +
                                 bal("0000999980")};

    // Two more pages at 10 take u1 from 999980 to 999960. The MCR names the first and last running
    // numbers, 0000004 and 0000005. Both numbers are delivered, so the SIR counts 2, 0, 0 and 2.
    QTest::newRow("MCQ accepted and delivered")
        << QByteArray("u1")
        << QList<QByteArray>{Mcq("u1", "2024-03-10 10:00:01", "0000004", "002",
                                 Pad("01012340004", 14) + Pad("01012340005", 14))}
        << QList<QByteArray>{Len("MCR" + u1 +
                                 "2024-03-10 10:00:01"
                                 "002"
                                 "0000004"
                                 "0000005"
                                 "0" +
                                 bal("0000999960")),
                             Len("SRR" + u1 + "2024-03-10 10:00:01" + bal("0000999960") +
                                 "002"
                                 "0000004"
                                 "1"
                                 "00"
                                 "0000005"
                                 "1"
                                 "00"),
                             "0114SIR" + u1 +
                                 "2024-03-10 10:00:01"
                                 "<time>"
                                 "0000002"
                                 "0000000"
                                 "0000000"
                                 "0000002" +
                                 bal("0000999960")};

    // "poor" holds 10, which pays for one page at 10 but not the 20 that two pages cost. The SCQ
    // is refused and nothing is charged.
    QTest::newRow("a balance short of the cost")
        << QByteArray("poor")
        << QList<QByteArray>{Scq("poor", "2024-03-10 10:00:00", "1", "2024-03-10 10:00:00", "002",
                                 ScqRecord("0000001", "01012340001") + ScqRecord("0000002", "01012340002"))}
        << QList<QByteArray>{"0010NOSSCR"};

    // The count says 002 but only one record follows.
    QTest::newRow("SCQ counting a record it lacks")
        << QByteArray("u1")
        << QList<QByteArray>{Scq("u1", "2024-03-10 10:00:02", "1", "2024-03-10 10:00:00", "002",
                                 ScqRecord("0000001", "01012340001"))}
        << QList<QByteArray>{"0010NOSSCR"};

    // Overwrites the level byte at offset 34 with "5".
    QTest::newRow("MCQ of an unknown level")
        << QByteArray("u1")
        << QList<QByteArray>{Mcq("u1", "2024-03-10 10:00:03", "0000001", "001", Pad("01012340001", 14))
                                 .replace(34, 1, "5")}
        << QList<QByteArray>{"0010NOSMCR"};

    // No LIQ is sent first, so the connection has no user when the SCQ arrives.
    QTest::newRow("SCQ before a login")
        << QByteArray()
        << QList<QByteArray>{Scq("u1", "2024-03-10 10:00:04", "1", "2024-03-10 10:00:00", "001",
                                 ScqRecord("0000001", "01012340001"))}
        << QList<QByteArray>{"0010NOSSCR"};

    // A reservation far ahead: cancelled once, then no more; its results are
    // the cancellations.
    QTest::newRow("reserved page cancelled, results asked")
        << QByteArray("u1")
        << QList<QByteArray>{Scq("u1", "2024-03-10 10:00:05", "2", "2099-01-01 09:00:00", "001",
                                 ScqRecord("0000001", "01012340001")),
                             "0034CCQ" + u1 + "2024-03-10 10:00:05", "0034CCQ" + u1 + "2024-03-10 10:00:05",
                             "0034XIQ" + u1 + "2024-03-10 10:00:05"}
        << QList<QByteArray>{Len("SCR" + u1 +
                                 "2024-03-10 10:00:05"
                                 "0"
                                 "001"
                                 "0000001"
                                 "00" +
                                 bal("0000999950")),
                             "0035CCR" + u1 +
                                 "2024-03-10 10:00:05"
                                 "0",
                             "0035CCR" + u1 +
                                 "2024-03-10 10:00:05"
                                 "1",
                             "0034XIR" + u1 + "2024-03-10 10:00:05",
                             "0047XCN" + u1 +
                                 "2024-03-10 10:00:05"
                                 "001"
                                 "0000001"
                                 "3"
                                 "00",
                             "0037XCN" + u1 +
                                 "2024-03-10 10:00:05"
                                 "000"};

    // The answer to the first copy was late: the resent copy adds nobody and
    // costs nothing.
    const QByteArray once = Scq("u1", "2024-03-10 10:00:06", "1", "2024-03-10 10:00:00", "001",
                                ScqRecord("0000001", "01012340001"));
    // Both copies of the SCQ get this same SCR. 999940 is 999950 less one page of 10, so the
    // reserved page cancelled in the row before still counts against the balance.
    const QByteArray accepted = Len("SCR" + u1 +
                                    "2024-03-10 10:00:06"
                                    "0"
                                    "001"
                                    "0000001"
                                    "00" +
                                    bal("0000999940"));
    // Two identical SCQs bring two identical SCRs but only one SRR and one SIR, and the balance
    // falls by a single page.
    QTest::newRow("a resent packet is recorded and charged once")
        << QByteArray("u1") << QList<QByteArray>{once, once}
        << QList<QByteArray>{accepted, accepted,
                             Len("SRR" + u1 + "2024-03-10 10:00:06" + bal("0000999940") +
                                 "001"
                                 "0000001"
                                 "1"
                                 "00"),
                             "0114SIR" + u1 +
                                 "2024-03-10 10:00:06"
                                 "<time>"
                                 "0000001"
                                 "0000000"
                                 "0000000"
                                 "0000001" +
                                 bal("0000999940")};

    // A page that was never sent still gets an XIR and a closing XCN with count 000, and no result
    // records.
    QTest::newRow("an unknown page: XIR and the end of the results only")
        << QByteArray("u1") << QList<QByteArray>{"0034XIQ" + u1 + "2024-03-10 11:11:11"}
        << QList<QByteArray>{"0034XIR" + u1 + "2024-03-10 11:11:11", "0037XCN" + u1 +
                                                                         "2024-03-10 11:11:11"
                                                                         "000"};
}

void tst_localsending::exchanges() {
    QFETCH(QByteArray, user);
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QList<QByteArray>, answers);

    // Each row opens a fresh connection, so any login belongs to that row only.
    QTcpSocket client;
    client.connectToHost(u"127.0.0.1"_s, m_message);
    QVERIFY(client.waitForConnected(5000));
    QByteArray buffer;
    // Cuts the frames received so far by their length digits.
    const auto frames = [&buffer, &client] {
        // The buffer is never consumed. Each call parses from its start and returns every complete
        // frame received so far, so the lambda can be polled repeatedly.
        buffer += client.readAll();
        QList<QByteArray> out;
        qsizetype at = 0;
        // A frame is taken only once its four length digits and all the bytes they count have
        // arrived. A half-received frame waits for a later call.
        while (buffer.size() - at >= 4 && buffer.size() - at >= buffer.mid(at, 4).toInt()) {
            const int length = buffer.mid(at, 4).toInt();
            // A length under 7 cannot even hold the digits and code. Non-digit bytes read as 0 and
            // stop the loop here rather than looping on a zero step.
            if (length < 7) break;
            out.append(buffer.mid(at, length));
            at += length;
        }
        return out;
    };
    if (!user.isEmpty()) {
        // Taking the ID over: the previous row's connection may not be gone yet.
        client.write("0024LIQ" + Pad(user, 8) +
                     "pw      "
                     "1");
        // Exactly one frame, the LIR, must arrive before any request is written.
        QTRY_COMPARE(frames().size(), 1);
        // Bytes 4 to 15 hold "LIR", the padded user and the result digit, which is "0" on success.
        QCOMPARE(frames().at(0).mid(4, 12), "LIR" + Pad(user, 8) + "0");
        // Empties the buffer so the LIR is not counted among the row's answers.
        buffer.clear();
    }
    for (const QByteArray& request : requests) {
        client.write(request);
        QVERIFY(client.waitForBytesWritten(5000));
    }
    // Polls for up to 5 s until at least as many frames as expected have arrived. The pause after
    // it gives any extra frame time to show up in the comparison.
    QTRY_VERIFY_WITH_TIMEOUT(frames().size() >= answers.size(), 5000);
    QTest::qWait(400); // twice the delivery delay: nothing more comes
    QList<QByteArray> got = frames();
    for (QByteArray& frame : got) {
        // The completion time starts at byte 35 counting from 1, after 34 bytes of length, code,
        // user and SendTime.
        if (frame.mid(4, 3) == "SIR") frame = MaskTime(frame, 35);
    }
    QCOMPARE(got, answers);
}

// The client's own pieces against the server: a page of three recipients is
// submitted, accepted, and after the delivery delay delivered and complete.
void tst_localsending::endToEnd() {
    TestHome home;
    QVERIFY(OpenDatabase());
    // Uses "e2e", the account the data file gives 1000.
    gUserID = u"e2e"_s;
    const QString page = u"2024-03-10 10:00:00"_s;
    const auto exec = [](const QString& sql, const QVariantList& values) {
        QSqlQuery q(gDBCon());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec();
    };
    // The page is seeded with ErrCount 3, SendCount 0 and an empty ReturnTime. The checks after
    // the SCR expect these replaced by 0 errors and 3 sent.
    QVERIFY(exec(
        u"INSERT INTO tblSend (User_Id, SendTime, SendMsg, SendLevel, TotCount, ResultFlag, CancelCount, "
        "ErrCount, SendCount, SetTime, ReturnTime) VALUES ('e2e', ?, 'hello', '1', 3, '0', 0, 3, 0, ?, '')"_s,
        {page, page}));
    QList<RecipientRecord> records;
    for (int k = 1; k <= 3; ++k) {
        const QString phone = u"0101234000"_s + QString::number(k);
        // Each recipient starts as "2" with code "02" and has a copy in tblFailMsg. After
        // acceptance the expected rows read "100", and no copy is left.
        QVERIFY(exec(u"INSERT INTO tblSendNo (User_ID, SendTime, Layer, \"Return\", HandPhone, ReturnCode) "
                     "VALUES ('e2e', ?, ?, '2', ?, '02')"_s,
                     {page, k, phone}));
        QVERIFY(exec(
            u"INSERT INTO tblFailMsg (User_ID, Layer, SendTime, HandPhone, CallBackNo, SetTime, SendMsg) "
            "VALUES ('e2e', ?, ?, ?, '0212345678', ?, 'hello')"_s,
            {k, page, phone, page}));
        // k is the Layer used in both tables, so each record matches its seeded rows.
        records.append({k, phone, u"02-123-4567"_s, u"hello"_s});
    }
    // Reads the page as "errors/cancels/sent complete=flag rows=list copies=n". For example,
    // "0/0/3 complete=0 rows=100,100,100 copies=0" comes from ErrCount 0, CancelCount 0, SendCount
    // 3, an empty ReturnTime, Return||ReturnCode per recipient in Layer order, and no fail copies.
    const auto state = [&page] {
        QSqlQuery q(gDBCon());
        q.prepare(u"SELECT ErrCount, CancelCount, SendCount, ReturnTime <> '', "
                  "(SELECT group_concat(r, ',') FROM (SELECT \"Return\" || ReturnCode AS r FROM tblSendNo "
                  " WHERE User_ID = 'e2e' AND SendTime = ? ORDER BY Layer)), "
                  "(SELECT count(*) FROM tblFailMsg WHERE User_ID = 'e2e' AND SendTime = ?) "
                  "FROM tblSend WHERE User_Id = 'e2e' AND SendTime = ?"_s);
        // Three placeholders, bound in order: the SendTime of each subquery, then that of the
        // outer query.
        q.addBindValue(page);
        q.addBindValue(page);
        q.addBindValue(page);
        // Yields "no page" when the tblSend row is missing, so the comparison shows that directly.
        if (!q.exec() || !q.next()) return u"no page"_s;
        return u"%1/%2/%3 complete=%4 rows=%5 copies=%6"_s.arg(q.value(0).toInt())
            .arg(q.value(1).toInt())
            .arg(q.value(2).toInt())
            .arg(q.value(3).toInt())
            .arg(q.value(4).toString())
            .arg(q.value(5).toInt());
    };

    frmSocket::Load();
    InstallSendResultPushes();
    ConnectServer(u"127.0.0.1"_s, m_message);
    // Polls until the socket reports it is connected.
    QTRY_VERIFY(IsConnected());
    const ReplyResult login = RequestReply(BuildLIQ(gUserID, u"pw"_s, true), u"LIR"_s, false, true);
    // A positive position means the LIR was found. It is deleted so that the final Quant() check
    // sees only what the pushes left.
    QVERIFY(login.position > 0);
    gRecvInfo->Delete(login.position);

    const ReplyResult reply =
        RequestReply(BuildSCQ(gUserID, page, u"1"_s, page, 1, 1, records), u"SCR"_s, true, true);
    QVERIFY(!reply.refused);
    QVERIFY(reply.position > 0);
    // An accepted SCR reads as 0 here.
    QCOMPARE(RecvSCR(reply.position), std::optional<int>(0));
    QCOMPARE(state(), u"0/0/3 complete=0 rows=100,100,100 copies=0"_s);
    // 1000 - 3 × 10 = 970.
    QCOMPARE(gCash1, qint64(970)); // three pages at 10 taken from 1000

    // Polls until ReturnTime is filled. The comparison after it checks that completion changed
    // nothing else.
    QVERIFY(WaitFor([&state] { return state().contains(u"complete=1"_s); }, 10));
    QCOMPARE(state(), u"0/0/3 complete=1 rows=100,100,100 copies=0"_s);
    QCOMPARE(gRecvInfo->Quant(), 0); // both pushes took their entries

    frmSocket::Unload();
}

QTEST_GUILESS_MAIN(tst_localsending)
#include "tst_localsending.moc"
