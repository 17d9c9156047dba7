// The notice download of the login: which notices are asked for, and how
// their pieces become tblNotify rows. A scripted message server answers the
// request with literal frames.
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "testhome.h"

#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/globals.h"
#include "server/noticedownload.h"
#include "shell/database.h"
#include "shell/endprogram.h"
#include "shell/writelog.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Code page 949 bytes of the Hangul used below.
const QByteArray kGongji = "\xB0\xF8\xC1\xF6";           // 공지
const QByteArray kSahang = "\xBB\xE7\xC7\xD7";           // 사항
const QByteArray kAnnyeong = "\xBE\xC8\xB3\xE7\xC7\xCF"; // 안녕하

// Builds a frame: four zero-padded length digits that count the whole frame, header included, then
// the three-letter code, then the body. For code NOS and body NFR the length is 7 + 3 = 10, giving
// 0010NOSNFR, the refusal that ranges() uses.
QByteArray Frame(const QByteArray& code, const QByteArray& body) {
    return QByteArray::number(7 + body.size()).rightJustified(4, '0') + code + body;
}

// One notice piece as the server sends it.
QByteArray Nfr(qint64 number, char piece, const QByteArray& text) {
    // The body is the user id blank-filled to 8 bytes, the notice number as 10 digits, the piece
    // letter, then the text. Nfr(1, 'S', "one") has a 22-byte body, so its frame is 29 bytes long
    // and starts with 0029NFR.
    return Frame("NFR", "user1   " + QByteArray::number(number).rightJustified(10, '0') + piece + text);
}

// This is the request the client should send. 0035 is 7 header bytes plus 8 for the user id plus
// two 10-digit notice numbers, the first and last asked for.
QByteArray Nfq(qint64 first, qint64 last) {
    return "0035NFQuser1   " + QByteArray::number(first).rightJustified(10, '0') +
           QByteArray::number(last).rightJustified(10, '0');
}

// A 15-byte CHQ frame (7 + 8) that is sent after the code under test. Frames on one connection
// arrive in order, so once the peer has it, every earlier frame has arrived too.
const QByteArray kSentinel = "0015CHQuser1   ";

} // namespace

class tst_noticedownload : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ranges_data();
    void ranges();
    void pieces_data();
    void pieces();
    void wrongLength();
    void endingDuringTheDownload_data();
    void endingDuringTheDownload();

private:
    void store(const QStringList& rows);
    QStringList rows() const;
    // Every frame the server received up to a sentinel sent afterwards.
    QList<QByteArray> framesUpToSentinel();

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ScriptedPeer> m_peer;
    // Counts calls of the refresh hook installed in init(); pieces() and wrongLength() compare it
    // with the expected count.
    int m_refreshes = 0;
};

// The user id must be user1 because every literal frame in this file carries it. init() waits for
// the connection to the scripted peer before it returns, so each test can send at once.
void tst_noticedownload::init() {
    m_home = std::make_unique<TestHome>();
    QVERIFY(OpenDatabase());
    gUserID = u"user1"_s;
    frmSocket::Load()->Timer1->setInterval(10);
    m_peer = std::make_unique<ScriptedPeer>();
    ConnectServer(m_peer->host(), m_peer->port());
    QTRY_VERIFY(IsConnected());
    m_refreshes = 0;
    SetNoticeListRefresh([this] { ++m_refreshes; });
}

// The refresh hook captures this, so it is cleared before the objects are torn down.
void tst_noticedownload::cleanup() {
    SetNoticeListRefresh({});
    frmSocket::Unload();
    m_peer.reset();
    m_home.reset();
}

// Each row is Layer|Title|Message. Layer is bound as an integer so that ten-digit notice numbers
// fit, and a failed insert fails the current test.
void tst_noticedownload::store(const QStringList& rows) {
    for (const QString& row : rows) {
        const QStringList f = row.split(u'|');
        QSqlQuery q(gDBCon());
        q.prepare(u"INSERT INTO tblNotify(Layer, Title, Message) VALUES (?, ?, ?)"_s);
        q.addBindValue(f.at(0).toLongLong());
        q.addBindValue(f.at(1));
        q.addBindValue(f.at(2));
        QVERIFY(q.exec());
    }
}

// Rows come back ordered by Layer, in the same Layer|Title|Message shape that store() takes, so a
// table left untouched compares equal to the list that was stored.
QStringList tst_noticedownload::rows() const {
    QStringList out;
    QSqlQuery q(gDBCon());
    q.exec(u"SELECT Layer, Title, Message FROM tblNotify ORDER BY Layer"_s);
    while (q.next())
        out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    return out;
}

QList<QByteArray> tst_noticedownload::framesUpToSentinel() {
    SendPacket(kSentinel);
    if (!QTest::qWaitFor([&] { return !m_peer->frames().isEmpty() && m_peer->frames().last() == kSentinel; }))
        return {};
    QList<QByteArray> frames = m_peer->frames();
    // Drops the sentinel itself, leaving only the frames sent by the code under test.
    frames.removeLast();
    return frames;
}

// The expected request runs from the highest stored number plus one (1 on an empty table) up to
// NoticeMax, and no request is sent once the table reaches or passes NoticeMax. Stored 1-10 with
// NoticeMax 12 asks for 11 to 12; an empty table with NoticeMax 0 still asks for 1 to 0.
void tst_noticedownload::ranges_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<qint64>("noticeMax");
    QTest::addColumn<QByteArray>("request"); // empty: none

    const auto layers = [](int first, int last) {
        QStringList out;
        for (int n = first; n <= last; ++n)
            out << QString::number(n) + u"|t|m"_s;
        return out;
    };
    QTest::newRow("empty table: 1 to NoticeMax") << QStringList() << qint64(12) << Nfq(1, 12);
    QTest::newRow("empty table and NoticeMax 0: 1 to 0") << QStringList() << qint64(0) << Nfq(1, 0);
    QTest::newRow("stored 1-10: 11 to 12") << layers(1, 10) << qint64(12) << Nfq(11, 12);
    QTest::newRow("stored 1-12: nothing asked") << layers(1, 12) << qint64(12) << QByteArray();
    QTest::newRow("stored 1-12, NoticeMax 5: nothing asked") << layers(1, 12) << qint64(5) << QByteArray();
    // Values past 32,767, up to ten digits, check that notice numbers are carried beyond the
    // 16-bit signed range.
    QTest::newRow("stored 1-3, NoticeMax above 32,767: 4 to 40000")
        << layers(1, 3) << qint64(40000) << Nfq(4, 40000);
    QTest::newRow("ten-digit NoticeMax")
        << QStringList{u"9999999990|t|m"_s} << qint64(9999999999) << Nfq(9999999991, 9999999999);
}

void tst_noticedownload::ranges() {
    QFETCH(QStringList, stored);
    QFETCH(qint64, noticeMax);
    QFETCH(QByteArray, request);

    store(stored);
    // Every NFQ is answered with a refusal naming NFR, so no notice arrives and the table must
    // stay as it was stored.
    m_peer->answer("NFQ", "0010NOSNFR");
    DownloadMissingNotices(noticeMax);

    QCOMPARE(framesUpToSentinel(), request.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{request});
    QCOMPARE(gRecvInfo->Quant(), 0); // the refusal was taken out of the queue
    QCOMPARE(rows(), stored);
}

// These rows use the piece letters this way: S opens a notice and sets its title, C and E append
// to its message, and F appends and ends the whole download. A completed download refreshes the
// notice list once, while an unknown letter ends it with no refresh. In the first row, notice 1
// takes the S text as its title and the C and E texts joined as its message.
void tst_noticedownload::pieces_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<qint64>("noticeMax");
    QTest::addColumn<QList<QByteArray>>("answer"); // sent back to back
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("refreshes");

    QTest::newRow("two notices, quotes and Hangul")
        << QStringList() << qint64(2)
        << QList<QByteArray>{Nfr(1, 'S', kGongji + " 'A'"), Nfr(1, 'C', kSahang + " "),
                             Nfr(1, 'E', "it's\r\nok"), Nfr(2, 'S', "O'Neil " + kAnnyeong),
                             Nfr(2, 'F', "'" + kGongji + "'")}
        << QStringList{u"1|공지 'A'|사항 it's\r\nok"_s, u"2|O'Neil 안녕하|'공지'"_s} << 1;
    QTest::newRow("a stored notice sent again is rebuilt")
        << QStringList{u"1|old title|old body"_s} << qint64(2)
        << QList<QByteArray>{Nfr(1, 'S', "new title"), Nfr(1, 'C', "new "), Nfr(1, 'F', "body")}
        << QStringList{u"1|new title|new body"_s} << 1;
    // F for notice 7 arrives with no S before it, so nothing is written. Because F ends the
    // download, the pieces of notice 8 that follow are ignored.
    QTest::newRow("a first piece F of an unknown notice stores nothing and ends")
        << QStringList() << qint64(8)
        << QList<QByteArray>{Nfr(7, 'F', "lost"), Nfr(8, 'S', "late"), Nfr(8, 'F', "late")} << QStringList()
        << 1;
    QTest::newRow("an unknown piece letter ends the download, earlier notices stay")
        << QStringList() << qint64(2)
        << QList<QByteArray>{Nfr(1, 'S', "one"), Nfr(1, 'E', "body"), Nfr(2, 'X', "?"), Nfr(2, 'S', "two"),
                             Nfr(2, 'F', "body")}
        << QStringList{u"1|one|body"_s} << 0;
    QTest::newRow("a notice number above 32,767")
        << QStringList() << qint64(40001)
        << QList<QByteArray>{Nfr(40001, 'S', "big"), Nfr(40001, 'F', "number")}
        << QStringList{u"40001|big|number"_s} << 1;
    // NoticeMax is 2, so notice 3 is removed again once F arrives, and only notices 1 and 2
    // remain.
    QTest::newRow("a notice above NoticeMax is not kept")
        << QStringList{u"1|a|b"_s} << qint64(2)
        << QList<QByteArray>{Nfr(2, 'S', "two"), Nfr(2, 'E', "kept"), Nfr(3, 'S', "three"),
                             Nfr(3, 'F', "gone")}
        << QStringList{u"1|a|b"_s, u"2|two|kept"_s} << 1;
}

void tst_noticedownload::pieces() {
    QFETCH(QStringList, stored);
    QFETCH(qint64, noticeMax);
    QFETCH(QList<QByteArray>, answer);
    QFETCH(QStringList, expected);
    QFETCH(int, refreshes);

    store(stored);
    // All answer frames go back in one write, so the receiver must cut them apart.
    m_peer->answer("NFQ", answer.join());
    DownloadMissingNotices(noticeMax);

    QCOMPARE(rows(), expected);
    QCOMPARE(m_refreshes, refreshes);
    QCOMPARE(m_peer->framesOf("NFQ").size(), 1); // sent once
}

void tst_noticedownload::wrongLength() {
    // Length digits that do not match the frame cannot come off the wire
    // (the receiver cuts by them), so the entries are queued here directly.
    QList<QByteArray> entries{Nfr(1, 'S', "one"), Nfr(1, 'E', "body"), Nfr(2, 'S', "two")};
    // A correct 29-byte frame whose length digits are changed to 0040.
    QByteArray bad = Nfr(2, 'F', "end");
    bad.replace(0, 4, "0040");
    entries << bad;
    for (const QByteArray& e : entries)
        gRecvInfo->Regist(std::make_shared<clsRecvMsg>(e, u"NFR"_s));

    QList<int> results;
    // Each call takes one queued entry. The results are 1 for each good piece and 0 for the bad
    // one. The bad entry is still removed, notice 2 keeps the empty message its S left, and no
    // refresh happens.
    for (int i = 0; i < entries.size(); ++i)
        results << RecvNFR(1);
    QCOMPARE(results, (QList<int>{1, 1, 1, 0}));
    QCOMPARE(gRecvInfo->Quant(), 0);
    QCOMPARE(rows(), (QStringList{u"1|one|body"_s, u"2|two|"_s}));
    QCOMPARE(m_refreshes, 0);
}

// The disconnect notice comes during the download. The pieces that arrived
// before it (in the same read) are stored; then the download stops: the
// clean-up of notices beyond NoticeMax is not run, and nothing is written
// after the database has closed (a write would log its failure).
void tst_noticedownload::endingDuringTheDownload_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("expected");
    // A 15-byte DSC frame: 7 header bytes plus the 8-byte user id.
    const QByteArray dsc = "0015DSCuser1   ";
    QTest::newRow("the notice in place of the first piece") << dsc << QStringList{u"1|a|b"_s};
    QTest::newRow("pieces before the notice, one beyond NoticeMax")
        << Nfr(2, 'S', "two") + Nfr(2, 'E', "kept") + Nfr(3, 'S', "three") + dsc
        << QStringList{u"1|a|b"_s, u"2|two|kept"_s, u"3|three|"_s};
}

void tst_noticedownload::endingDuringTheDownload() {
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, expected);
    store({u"1|a|b"_s});
    // Counts EndProgram calls; the DSC handler below makes exactly one call expected.
    EndProgramRecorder ending;
    SetPushHandler(u"DSC"_s, [](int) { EndProgram(); });
    // Clears the DSC handler when the test function returns, even if a QCOMPARE leaves it early.
    const auto noHandler = qScopeGuard([] { SetPushHandler(u"DSC"_s, {}); });
    m_peer->answer("NFQ", answer);
    DownloadMissingNotices(2);
    QCOMPARE(ending.exits(), 1);
    // Ending the program closes the database; it is reopened below only to read what was written
    // before the end.
    QVERIFY(!gDBCon().isOpen());
    QFile log(gLogFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(!QString::fromUtf8(log.readAll()).contains(u"[DB]"_s));
    QVERIFY(OpenDatabase());
    // In the second case, row 3 stays with an empty message because the clean-up beyond NoticeMax
    // never ran.
    QCOMPARE(rows(), expected);
}

QTEST_MAIN(tst_noticedownload)
#include "tst_noticedownload.moc"
