// tessaro-localserver, run as a process, answering uploads of contacts: a
// well-formed RGQ gets its RGR, a frame whose count and length disagree, or
// whose count is out of range, a refusal.
#include "localserverprocess.h"

#include <QTcpSocket>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray Record(const QByteArray& name) {
    // Each record is four blank-padded fields of 20, 20, 14 and 40 bytes, 94 in all; only the
    // second field, the name, varies between rows.
    return QByteArray("\xC4\xA3\xB1\xB8").leftJustified(20, ' ') + name.leftJustified(20, ' ') +
           QByteArray("01012345678").leftJustified(14, ' ') + QByteArray("a@x.kr").leftJustified(40, ' ');
}

// "LLLL" + "RGQ" + ID8 + the count as given + the records.
QByteArray Rgq(const QByteArray& count, const QByteArray& records) {
    const QByteArray body = "RGQuser1   " + count + records;
    // Unlike the length-plus-7 frames elsewhere, the prefix here adds 4 to a body that already
    // holds the code. One record gives 3 + 8 + 3 + 94 = 108, so "0112".
    return QByteArray::number(body.size() + 4).rightJustified(4, '0') + body;
}

} // namespace

class tst_localserverwebaddress : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
};

void tst_localserverwebaddress::answers_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("reply");
    const QByteArray rgr = "0015RGRuser1   ";
    const QByteArray nos = "0010NOSRGR";
    QTest::newRow("one record") << Rgq("001", Record("a")) << rgr;
    QTest::newRow("twenty records") << Rgq("020", Record("b").repeated(20)) << rgr;
    // 94 bytes arrive where a count of 2 needs 188.
    QTest::newRow("count 2, one record") << Rgq("002", Record("c")) << nos;
    // One byte beyond the 94 that a single record needs.
    QTest::newRow("count 1, a record too long") << Rgq("001", Record("d") + ' ') << nos;
    QTest::newRow("count 0") << Rgq("000", "") << nos;
    // Length and count agree, yet 21 is refused; the accepted rows stop at 20.
    QTest::newRow("count 21") << Rgq("021", Record("e").repeated(21)) << nos;
    QTest::newRow("count not digits") << Rgq("0x1", Record("f")) << nos;
}

void tst_localserverwebaddress::answers() {
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    // A fresh server for each row; Start returns an empty string on success.
    LocalServerProcess server;
    QCOMPARE(server.Start(), QString());
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, server.messagePort());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(frame);
    QVERIFY(socket.waitForBytesWritten(5000));
    QByteArray received;
    QVERIFY(QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            // Stops as soon as at least the expected number of bytes is in, so any extra bytes
            // read in the same pass make the compare fail.
            return received.size() >= reply.size();
        },
        5000));
    QCOMPARE(received, reply);
}

QTEST_MAIN(tst_localserverwebaddress)
#include "tst_localserverwebaddress.moc"
