// The template download against a scripted server that answers with literal
// frames (and once against tessaro-localserver): which requests go out, which
// rows of tblMyMsg, tblGroup and tblSubject result, and how the download ends.
#include "ScriptedPeer.h"
#include "endrecorder.h"
#include "localserverprocess.h"
#include "testhome.h"

#include "platform/cp949.h"
#include "server/clsRecvInfo.h"
#include "server/connection.h"
#include "server/frmSocket.h"
#include "server/templatedownload.h"
#include "shell/database.h"
#include "shell/endprogram.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A frame: its length in bytes, then code and fields as given.
QByteArray F(const QByteArray& body) {
    // The length prefix counts its own four digits: a body of "CTQuser1   " is 11 bytes, so the
    // frame starts "0015", as exactRequests expects for the first request.
    return QByteArray::number(body.size() + 4).rightJustified(4, '0') + body;
}

// A text field of Width bytes in code page 949, blank-padded.
QByteArray T(const QString& text, int width) {
    // Width is counted in encoded bytes, not characters. In code page 949 "생일" takes 4 bytes, so
    // it gets 36 blanks. Text already longer than Width is left as is.
    return cp949::Encode(text).leftJustified(width, ' ');
}

// One template item of a CFR: letter, ID, group, subject, title, content.
QByteArray Item(const QByteArray& letter, const QByteArray& id, const QByteArray& group,
                const QByteArray& subject, const QString& title = u"title"_s,
                const QString& content = u"content"_s) {
    // Each item is 1 + 10 + 2 + 2 + 40 + 80 = 135 bytes when the callers pass a one-letter list
    // mark, an Id() and two-digit group and subject numbers.
    return letter + id + group + subject + T(title, 40) + T(content, 80);
}

// A CFR part: the code, the user field "user1" padded to 8, the end flag, a three-digit item count
// and the items. In these tests "C" marks a part with more to follow and "E" the last part.
QByteArray Cfr(const QByteArray& endFlag, const QList<QByteArray>& items) {
    return F("CFRuser1   " + endFlag + QByteArray::number(items.size()).rightJustified(3, '0') +
             items.join());
}

// A CTR with the two lists of IDs.
QByteArray Ctr(const QList<QByteArray>& first, const QList<QByteArray>& second) {
    // Each list is a three-digit count followed by that many ten-byte IDs. An empty list is just
    // "000".
    return F("CTRuser1   " + QByteArray::number(first.size()).rightJustified(3, '0') + first.join() +
             QByteArray::number(second.size()).rightJustified(3, '0') + second.join());
}

// Text followed by the blanks that pad it to Width bytes.
QString Padded(const QString& text, int width) {
    // Builds the value expected in the database. The blanks make up the difference between Width
    // and the encoded byte length, so "second" (6 bytes) gets 34 blanks.
    return text + QString(width - cp949::Encode(text).size(), u' ');
}

// A GRR listing one group: the count "01", then group "01" with its 40-byte name.
const QByteArray kGrr01 = F("GRRuser1   01"
                            "01" +
                            T(u"축하"_s, 40));
// A SUR for group "01" with two subjects, "01" and "02", each followed by a 40-byte name.
const QByteArray kSur01 = F("SURuser1   01"
                            "02"
                            "01" +
                            T(u"생일"_s, 40) + "02" + T(u"합격"_s, 40));
// A SUR for group "02" with one subject, "01".
const QByteArray kSur02 = F("SURuser1   02"
                            "01"
                            "01" +
                            T(u"인사"_s, 40));

// Row is "Type|GroupNo|SubjectNo|ID|User_Id", and the five parts are bound in that order. Title,
// Content and NewFlag are fixed. A failed insert records a failure but returns only from this
// helper.
void AddRow(const QString& row) {
    const QStringList f = row.split(u'|');
    QSqlQuery q(gDBCon());
    q.prepare(u"INSERT INTO tblMyMsg (Type, GroupNo, SubjectNo, ID, Title, Content, User_Id, NewFlag) "
              "VALUES (?, ?, ?, ?, 't', 'c', ?, 0)"_s);
    for (const QString& v : f)
        q.addBindValue(v);
    QVERIFY(q.exec());
}

// The T and W rows: "Type|GroupNo|SubjectNo|ID|User_Id", sorted.
QStringList LibraryRows() {
    // Rows are sorted by the joined string, so the expected lists are sorted before they are
    // compared with it.
    QSqlQuery q(gDBCon());
    q.exec(u"SELECT Type || '|' || GroupNo || '|' || SubjectNo || '|' || ID || '|' || User_Id FROM tblMyMsg "
           "WHERE Type IN ('T', 'W') ORDER BY 1"_s);
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

// Returns the first column of every result row as text. A query that fails to run gives an empty
// list.
QStringList Column(const QString& sql) {
    QSqlQuery q(gDBCon());
    q.exec(sql);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Skips the four length digits and keeps the three-letter code of each frame.
QList<QByteArray> Codes(const QList<QByteArray>& frames) {
    QList<QByteArray> codes;
    for (const QByteArray& f : frames)
        codes << f.mid(4, 3);
    return codes;
}

// Ten digits, zero-padded: Id(5) is "0000000005", the form the ID column holds.
QByteArray Id(int n) {
    return QByteArray::number(n).rightJustified(10, '0');
}

} // namespace

// QTest calls init before each test function and each data row, and cleanup after, so every case
// starts with a fresh home, database, socket and peer.
class tst_templatedownload : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void download_data();
    void download();
    void exactRequests_data();
    void exactRequests();
    void storedFields();
    void progressOverParts();
    void staleReplyIsNotTaken();
    void endingInsideAGroupRequest_data();
    void endingInsideAGroupRequest();
    void againstLocalServer();

private:
    TestHome* m_home = nullptr;
    frmSocket* m_socket = nullptr;
    ScriptedPeer* m_peer = nullptr;
};

// The user ID must be "user1", because every scripted answer carries "user1" in its padded user
// field.
void tst_templatedownload::init() {
    m_home = new TestHome;
    QVERIFY(OpenDatabase());
    gUserID = u"user1"_s;
    m_socket = frmSocket::Load();
    m_socket->Timer1->setInterval(20);
    m_socket->Timer2->stop();
    m_peer = new ScriptedPeer;
    // Waits first for the peer to accept the connection, then for the client to report it is
    // connected, so the first request does not go out before the link is up.
    ConnectServer(m_peer->host(), m_peer->port());
    QVERIFY(m_peer->waitForConnections(1));
    QTRY_VERIFY(IsConnected());
}

// Tears down in the reverse order of init.
void tst_templatedownload::cleanup() {
    frmSocket::Unload();
    m_socket = nullptr;
    delete m_peer;
    m_peer = nullptr;
    delete m_home;
    m_home = nullptr;
}

// Each row scripts the server's answers, runs one download, and checks the outcome, the request
// codes sent and the T and W rows that remain.
void tst_templatedownload::download_data() {
    QTest::addColumn<QStringList>("before");        // tblMyMsg rows
    QTest::addColumn<QList<QByteArray>>("answers"); // request code, then the frames answering it
    QTest::addColumn<int>("outcome");               // DownloadOutcome
    QTest::addColumn<QList<QByteArray>>("sent");    // codes the server received
    QTest::addColumn<QStringList>("after");         // T and W rows
    const auto ok = int(DownloadOutcome::Completed);

    // Three T rows and one W row. The third T row belongs to user2, so only the first, second and
    // fourth rows count as this user's.
    const QStringList mine{u"T|01|01|0000000001|user1"_s, u"T|01|02|0000000002|user1"_s,
                           u"T|01|01|0000000001|user2"_s, u"W|01|01|0000000001|user1"_s};

    // With both ID lists empty, nothing is missing, so no CFQ is sent. Only user1's T rows are
    // deleted. User2's T row and the W row stay.
    QTest::newRow("000 and 000: the user's emoticon rows go, no CFQ")
        << mine << QList<QByteArray>{"CTQ" + Ctr({}, {})} << ok << QList<QByteArray>{"CTQ"}
        << QStringList{mine.at(2), mine.at(3)};
    // Id 1 is offered and held, so it stays. The T row for Id 2 is not offered and is deleted.
    QTest::newRow("only known IDs: kept, the unoffered one goes, no CFQ")
        << mine << QList<QByteArray>{"CTQ" + Ctr({Id(1)}, {})} << ok << QList<QByteArray>{"CTQ"}
        << QStringList{mine.at(0), mine.at(2), mine.at(3)};
    // Each item gives a W row at its own group and subject, and a T row in group 01. For that T
    // row, letter B gives subject 01 and letter N gives subject 02. Both items are in group 01,
    // whose two subjects kSur01 covers, so one GRQ and one SUQ are enough.
    QTest::newRow("missing IDs: stored twice; two missing groups, one GRQ")
        << QStringList{}
        << QList<QByteArray>{"CTQ" + Ctr({Id(5)}, {Id(6)}),
                             "CFQ" + Cfr("E", {Item("B", Id(5), "01", "01"), Item("N", Id(6), "01", "02")}),
                             "GRQ" + kGrr01, "SUQ" + kSur01}
        << ok << QList<QByteArray>{"CTQ", "CFQ", "GRQ", "SUQ"}
        << QStringList{u"T|01|01|0000000005|user1"_s, u"T|01|02|0000000006|user1"_s,
                       u"W|01|01|0000000005|user1"_s, u"W|01|02|0000000006|user1"_s};
    // Both items have letter B, so both T rows land at 01|01. Their W rows are in groups 01 and
    // 02, which takes one SUQ for each group.
    QTest::newRow("subjects missing in two groups: one SUQ for each")
        << QStringList{}
        << QList<QByteArray>{"CTQ" + Ctr({Id(5), Id(6)}, {}),
                             "CFQ" + Cfr("E", {Item("B", Id(5), "01", "01"), Item("B", Id(6), "02", "01")}),
                             "GRQ" + kGrr01, "SUQ" + kSur01, "SUQ" + kSur02}
        << ok << QList<QByteArray>{"CTQ", "CFQ", "GRQ", "SUQ", "SUQ"}
        << QStringList{u"T|01|01|0000000005|user1"_s, u"T|01|01|0000000006|user1"_s,
                       u"W|01|01|0000000005|user1"_s, u"W|02|01|0000000006|user1"_s};
    // Letter X gives no T row.
    QTest::newRow("a list letter other than B and N: the library row only")
        << QStringList{}
        << QList<QByteArray>{"CTQ" + Ctr({Id(5)}, {}), "CFQ" + Cfr("E", {Item("X", Id(5), "01", "01")}),
                             "GRQ" + kGrr01, "SUQ" + kSur01}
        << ok << QList<QByteArray>{"CTQ", "CFQ", "GRQ", "SUQ"} << QStringList{u"W|01|01|0000000005|user1"_s};
    // Id 7 is asked for but the part brings no items, so no group or subject is requested and the
    // held row stays.
    QTest::newRow("a CFR of 0 items changes nothing")
        << QStringList{mine.at(0)} << QList<QByteArray>{"CTQ" + Ctr({Id(1), Id(7)}, {}), "CFQ" + Cfr("E", {})}
        << ok << QList<QByteArray>{"CTQ", "CFQ"} << QStringList{mine.at(0)};
    QTest::newRow("another user's library row does not stand for this user's")
        << QStringList{u"T|01|01|0000000005|user2"_s, u"W|01|01|0000000005|user2"_s}
        << QList<QByteArray>{"CTQ" + Ctr({Id(5)}, {}), "CFQ" + Cfr("E", {Item("B", Id(5), "01", "01")}),
                             "GRQ" + kGrr01, "SUQ" + kSur01}
        << ok << QList<QByteArray>{"CTQ", "CFQ", "GRQ", "SUQ"}
        << QStringList{u"T|01|01|0000000005|user1"_s, u"T|01|01|0000000005|user2"_s,
                       u"W|01|01|0000000005|user1"_s, u"W|01|01|0000000005|user2"_s};
    // With no answer the CTQ is sent twice. No rows are deleted, so deleting rows waits for a CTR
    // that has been read.
    QTest::newRow("no CTR: asked twice, nothing changes")
        << mine << QList<QByteArray>{} << int(DownloadOutcome::NoReply) << QList<QByteArray>{"CTQ", "CTQ"}
        << mine;
    // A NOS answer to the CTQ is the only case here that gives Refused.
    QTest::newRow("a refused CTQ: nothing changes")
        << mine << QList<QByteArray>{"CTQ" + F("NOSCTR")} << int(DownloadOutcome::Refused)
        << QList<QByteArray>{"CTQ"} << mine;
    // The unoffered rows are deleted before the CFQ goes out, so they are gone even though the CFR
    // never comes.
    QTest::newRow("no CFR: the CFQ is not sent again; the unoffered rows are gone")
        << mine << QList<QByteArray>{"CTQ" + Ctr({Id(9)}, {})} << int(DownloadOutcome::Incomplete)
        << QList<QByteArray>{"CTQ", "CFQ"} << QStringList{mine.at(2), mine.at(3)};
    // A refused CFQ ends as Incomplete, not Refused.
    QTest::newRow("a refused CFQ") << mine << QList<QByteArray>{"CTQ" + Ctr({Id(9)}, {}), "CFQ" + F("NOSCFR")}
                                   << int(DownloadOutcome::Incomplete) << QList<QByteArray>{"CTQ", "CFQ"}
                                   << QStringList{mine.at(2), mine.at(3)};
    // The first part is marked "C", so another part is awaited without a second CFQ. When it never
    // comes, the first part's W row is already stored.
    QTest::newRow("a later part that does not come keeps the earlier parts")
        << QStringList{}
        << QList<QByteArray>{"CTQ" + Ctr({Id(5), Id(6)}, {}),
                             "CFQ" + Cfr("C", {Item("X", Id(5), "01", "01")}), "GRQ" + kGrr01, "SUQ" + kSur01}
        << int(DownloadOutcome::Incomplete) << QList<QByteArray>{"CTQ", "CFQ", "GRQ", "SUQ"}
        << QStringList{u"W|01|01|0000000005|user1"_s};
    // The count says two IDs but only one follows. Unlike the row above that also ends Incomplete,
    // no rows are deleted here.
    QTest::newRow("a CTR whose lists do not fit changes nothing")
        << mine << QList<QByteArray>{"CTQ" + F("CTRuser1   002" + Id(1))} << int(DownloadOutcome::Incomplete)
        << QList<QByteArray>{"CTQ"} << mine;
}

// All answers are queued before the download starts, because DownloadTemplates returns only when
// it has finished. QTRY_COMPARE allows for frames that reach the peer after it returns.
void tst_templatedownload::download() {
    QFETCH(QStringList, before);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, outcome);
    QFETCH(QList<QByteArray>, sent);
    QFETCH(QStringList, after);

    for (const QString& row : before)
        AddRow(row);
    for (const QByteArray& a : answers)
        m_peer->answer(a.left(3), a.mid(3));

    QCOMPARE(int(DownloadTemplates()), outcome);
    QTRY_COMPARE(Codes(m_peer->frames()), sent);
    after.sort();
    QCOMPARE(LibraryRows(), after);
    // Every reply and refusal was taken out of the queue.
    QCOMPARE(gRecvInfo->SearchCMD(u"NOS"_s), 0);
    QCOMPARE(gRecvInfo->Quant(), 0);
}

// The items of a CFQ are 11 bytes each (letter and ID). 907 items make a frame of 4 + 14 + 9977 =
// 9995 bytes. A 908th item would make it 10006, more than four length digits can hold.
void tst_templatedownload::exactRequests_data() {
    QTest::addColumn<int>("firstCount");
    QTest::addColumn<int>("secondCount");
    QTest::addColumn<QList<int>>("cfqCounts");

    QTest::newRow("two missing: one CFQ") << 1 << 1 << QList<int>{2};
    QTest::newRow("907 missing: one CFQ") << 500 << 407 << QList<int>{907};
    QTest::newRow("908 missing: 907, then 1") << 500 << 408 << QList<int>{907, 1};
}

// Missing IDs are requested in order: the first list with letter B, then the second list with
// letter N, split across CFQs as cfqCounts says.
void tst_templatedownload::exactRequests() {
    QFETCH(int, firstCount);
    QFETCH(int, secondCount);
    QFETCH(QList<int>, cfqCounts);

    QList<QByteArray> first, second, expectedItems;
    for (int i = 0; i < firstCount; ++i) {
        first << Id(i);
        expectedItems << "B" + Id(i);
    }
    for (int i = 0; i < secondCount; ++i) {
        second << Id(5000 + i);
        expectedItems << "N" + Id(5000 + i);
    }
    m_peer->answer("CTQ", Ctr(first, second));
    for (qsizetype i = 0; i < cfqCounts.size(); ++i)
        m_peer->answer("CFQ", Cfr("E", {}));

    QCOMPARE(DownloadTemplates(), DownloadOutcome::Completed);
    QTRY_COMPARE(m_peer->frames().size(), 1 + cfqCounts.size());
    QCOMPARE(m_peer->frames().at(0), QByteArray("0015CTQuser1   "));
    qsizetype next = 0;
    for (qsizetype i = 0; i < cfqCounts.size(); ++i) {
        const int n = cfqCounts.at(i);
        const QByteArray expected = F("CFQuser1   " + QByteArray::number(n).rightJustified(3, '0') +
                                      expectedItems.mid(next, n).join());
        next += n;
        QCOMPARE(m_peer->frames().at(1 + i), expected);
    }
}

// After the download, group 09 is dropped from the W groups, but its subject survives. Only group
// 01's subjects are replaced by the SUR, so 0107 goes and 0901 stays.
void tst_templatedownload::storedFields() {
    // A previous group list of the library, and the shipped U and T rows.
    {
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"INSERT INTO tblGroup VALUES ('W', '09', 'old')"_s));
        QVERIFY(q.exec(u"INSERT INTO tblSubject VALUES ('W', '01', '07', 'old subject')"_s));
        QVERIFY(q.exec(u"INSERT INTO tblSubject VALUES ('W', '09', '01', 'other group')"_s));
    }
    // The quotes and the Hangul check that the fields are cut by bytes, not characters, and that
    // quotes are stored as given.
    const QString hangulTitle = u"생일 '축하' 합니다"_s;
    m_peer->answer("CTQ", Ctr({Id(5), Id(6)}, {}));
    m_peer->answer("CFQ", Cfr("E", {Item("B", Id(5), "01", "01", hangulTitle, u"it's 가나다"_s),
                                    Item("B", Id(6), "01", "02", u"second"_s, u"two"_s)}));
    m_peer->answer("GRQ", F("GRRuser1   02"
                            "01" +
                            T(u"축하 '모음'"_s, 40) + "02" + T(u"인사"_s, 40)));
    m_peer->answer("SUQ", kSur01);
    QCOMPARE(DownloadTemplates(), DownloadOutcome::Completed);

    // The Hangul title kept its 40 bytes: the second item was read at its
    // place. Padding blanks are stored with the texts.
    QCOMPARE(Column(u"SELECT Title || '/' || Content FROM tblMyMsg WHERE Type = 'W' ORDER BY ID"_s),
             (QStringList{Padded(hangulTitle, 40) + u"/"_s + Padded(u"it's 가나다"_s, 80),
                          Padded(u"second"_s, 40) + u"/"_s + Padded(u"two"_s, 80)}));
    QCOMPARE(Column(u"SELECT Title FROM tblMyMsg WHERE Type = 'T' ORDER BY ID"_s),
             (QStringList{Padded(hangulTitle, 40), Padded(u"second"_s, 40)}));
    // The T and U groups are untouched. The W groups are exactly the GRR's list, with the quote
    // intact.
    QCOMPARE(Column(u"SELECT Type || GroupNo || ':' || GroupName FROM tblGroup ORDER BY 1"_s),
             (QStringList{u"T01:이모티콘"_s, u"U01:내 문자함"_s, u"W01:축하 '모음'"_s, u"W02:인사"_s}));
    QCOMPARE(Column(u"SELECT GroupNo || SubjectNo || ':' || SubjectName FROM tblSubject WHERE Type = 'W' "
                    "ORDER BY 1"_s),
             (QStringList{u"0101:생일"_s, u"0102:합격"_s, u"0901:other group"_s}));
}

// The three parts come back to back in the answer to one CFQ. Progress is the share of the three
// items received so far, truncated: 1/3 gives 33 and 2/3 gives 66.
void tst_templatedownload::progressOverParts() {
    m_peer->answer("CTQ", Ctr({Id(1), Id(2), Id(3)}, {}));
    m_peer->answer("CFQ", Cfr("C", {Item("X", Id(1), "01", "01")}) +
                              Cfr("C", {Item("X", Id(2), "01", "01")}) +
                              Cfr("E", {Item("X", Id(3), "01", "01")}));
    m_peer->answer("GRQ", kGrr01);
    m_peer->answer("SUQ", kSur01);
    QList<int> shown;
    QCOMPARE(DownloadTemplates([&shown](int percent) { shown << percent; }), DownloadOutcome::Completed);
    QCOMPARE(shown, (QList<int>{33, 66, 100}));
    QCOMPARE(ReceivingText(66), u"66% 수신중"_s);
    QCOMPARE(LibraryRows().size(), 3);
}

// Receive puts the old CTR into the receive queue before the download starts.
void tst_templatedownload::staleReplyIsNotTaken() {
    AddRow(u"T|01|01|0000000009|user1"_s);
    // A CTR that an earlier, timed-out download left behind offers the row;
    // the answer to this download does not.
    m_socket->Receive(Ctr({Id(9)}, {}));
    m_peer->answer("CTQ", Ctr({}, {}));
    QCOMPARE(DownloadTemplates(), DownloadOutcome::Completed);
    // The row follows the fresh, empty answer, and the queue ends empty, so the old reply was
    // neither used nor left behind.
    QCOMPARE(LibraryRows(), QStringList());
    QCOMPARE(gRecvInfo->Quant(), 0);
}

// A part's items wait for their group and subject: the disconnect push
// comes in place of the group or the subject reply (or right behind it) and
// ends the program. A reply that came before the push is stored; the part's
// items are not, and nothing more is asked. Inside another wait the
// database stays open until that wait is back, so a write after the ending
// would land.
void tst_templatedownload::endingInsideAGroupRequest_data() {
    QTest::addColumn<bool>("groupStored");   // tblGroup holds W 01 before
    QTest::addColumn<bool>("subjectStored"); // tblSubject holds W 01 01 before
    QTest::addColumn<QByteArray>("grr");     // the answer to GRQ
    QTest::addColumn<QByteArray>("sur");     // the answer to SUQ
    QTest::addColumn<bool>("insideAWait");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::addColumn<QStringList>("groups"); // tblGroup's W rows after
    // A complete 15-byte DSC frame, which the push handler set in the test turns into EndProgram.
    const QByteArray dsc = "0015DSCxxxxxxxx";
    // With neither group nor subject held, the GRQ is sent, and the notice stops everything after
    // it.
    QTest::newRow("the notice in place of the group reply")
        << false << false << dsc << kSur01 << false << QList<QByteArray>{"CTQ", "CFQ", "GRQ"}
        << QStringList{};
    QTest::newRow("inside a wait: the notice in place of the group reply, the subject held")
        << false << true << dsc << kSur01 << true << QList<QByteArray>{"CTQ", "CFQ", "GRQ"} << QStringList{};
    // With the group already held, no GRQ goes out. The W group listed afterwards is the one
    // inserted before the download.
    QTest::newRow("inside a wait: the notice in place of the subject reply")
        << true << false << kGrr01 << dsc << true << QList<QByteArray>{"CTQ", "CFQ", "SUQ"}
        << QStringList{u"01"_s};
    // The GRR is read and stored before the notice in the same read is handled, so group 01 is
    // kept while the items are not.
    QTest::newRow("the group reply and the notice in one read")
        << false << false << kGrr01 + dsc << kSur01 << false << QList<QByteArray>{"CTQ", "CFQ", "GRQ"}
        << QStringList{u"01"_s};
}

void tst_templatedownload::endingInsideAGroupRequest() {
    QFETCH(bool, groupStored);
    QFETCH(bool, subjectStored);
    QFETCH(QByteArray, grr);
    QFETCH(QByteArray, sur);
    QFETCH(bool, insideAWait);
    QFETCH(QList<QByteArray>, sent);
    QFETCH(QStringList, groups);
    if (groupStored)
        QVERIFY(QSqlQuery(gDBCon()).exec(
            u"INSERT INTO tblGroup(Type, GroupNo, GroupName) VALUES('W', '01', 'g')"_s));
    if (subjectStored)
        QVERIFY(QSqlQuery(gDBCon()).exec(
            u"INSERT INTO tblSubject(Type, GroupNo, SubjectNo, SubjectName) VALUES('W', '01', '01', 's')"_s));
    // Counts EndProgram calls; exactly one is expected.
    EndProgramRecorder ending;
    SetPushHandler(u"DSC"_s, [](int) { EndProgram(); });
    // Clears the DSC handler when the test function leaves, even after a failed check, so later
    // tests get no handler.
    const auto noHandler = qScopeGuard([] { SetPushHandler(u"DSC"_s, {}); });
    m_peer->answer("CTQ", Ctr({Id(5)}, {}));
    m_peer->answer("CFQ", Cfr("E", {Item("B", Id(5), "01", "01")}));
    m_peer->answer("GRQ", grr);
    m_peer->answer("SUQ", sur);
    {
        // When set, an outer EventWaitScope is open while the download runs, standing for a wait
        // further up the call stack. It closes before the database is checked.
        std::optional<EventWaitScope> outerWait;
        if (insideAWait) outerWait.emplace();
        QVERIFY(DownloadTemplates() != DownloadOutcome::Completed);
    }
    QCOMPARE(ending.exits(), 1);
    QVERIFY(!gDBCon().isOpen());
    QCOMPARE(Codes(m_peer->frames()), sent);
    // Reopened only to read what the download left.
    QVERIFY(OpenDatabase());
    QCOMPARE(LibraryRows(), QStringList());
    QCOMPARE(Column(u"SELECT GroupNo FROM tblGroup WHERE Type = 'W'"_s), groups);
}

// Runs the download against the real local server. The expected counts are those of that server's
// template set.
void tst_templatedownload::againstLocalServer() {
    LocalServerProcess server;
    const QString failure = server.Start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const quint16 port = server.messagePort();
    m_socket->Timer1->setInterval(100);
    ConnectServer(u"127.0.0.1"_s, port);
    QTRY_VERIFY(IsConnected());

    QList<int> shown;
    QCOMPARE(DownloadTemplates([&shown](int percent) { shown << percent; }), DownloadOutcome::Completed);
    QVERIFY(shown.size() >= 2); // several parts
    QCOMPARE(shown.last(), 100);
    auto count = [](const QString& sql) { return Column(sql).value(0).toInt(); };
    QCOMPARE(count(u"SELECT COUNT(*) FROM tblMyMsg WHERE Type = 'T' AND User_Id = 'user1'"_s), 12);
    QCOMPARE(count(u"SELECT COUNT(*) FROM tblMyMsg WHERE Type = 'W' AND User_Id = 'user1'"_s), 12);
    QCOMPARE(count(u"SELECT COUNT(*) FROM tblGroup WHERE Type = 'W'"_s), 2);
    QCOMPARE(count(u"SELECT COUNT(*) FROM tblSubject WHERE Type = 'W'"_s), 4);
    // Every library row sits under a subject of the tree.
    QCOMPARE(
        count(u"SELECT COUNT(*) FROM tblMyMsg m WHERE Type = 'W' AND NOT EXISTS (SELECT 1 FROM "
              "tblSubject s WHERE s.Type = 'W' AND s.GroupNo = m.GroupNo AND s.SubjectNo = m.SubjectNo)"_s),
        0);

    // Again: everything is held, nothing more is asked for.
    shown.clear();
    // A second run finds every ID held. No part arrives, so no progress is reported.
    QCOMPARE(DownloadTemplates([&shown](int percent) { shown << percent; }), DownloadOutcome::Completed);
    QVERIFY(shown.isEmpty());
    // 24 is the 12 T rows plus the 12 W rows from the first run, unchanged.
    QCOMPARE(count(u"SELECT COUNT(*) FROM tblMyMsg WHERE Type IN ('T', 'W')"_s), 24);

    // A fresh socket is loaded so that cleanup has one to unload.
    frmSocket::Unload();
    m_socket = frmSocket::Load(); // for cleanup's unload
}

QTEST_MAIN(tst_templatedownload)
#include "tst_templatedownload.moc"
