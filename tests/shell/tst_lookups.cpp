// Address-book lookups and merge fields over a two-user database.

#include "addressfixture.h"
#include "testhome.h"
#include "timebounds.h"

#include "server/globals.h"
#include "shell/database.h"
#include "shell/lookups.h"
#include "shell/mergefields.h"
#include "shell/userfields.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace fixture;

class TestLookups : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { gUserID = u"u1"_s; }

    void lookups_data();
    void lookups();
    void replaceMsgTag_data();
    void replaceMsgTag();
    void fieldBeyondLastColumn();
    void placeholderMergesAsEmpty_data();
    void placeholderMergesAsEmpty();
    void mergeAfterReconnect();
    void blankPaddedDefinition_data();
    void blankPaddedDefinition();
    void unreadDefinitions_data();
    void unreadDefinitions();
    void definitionsFailingWhenRead_data();
    void definitionsFailingWhenRead();

private:
    std::unique_ptr<TestHome> m_home;
};

void TestLookups::initTestCase() {
    m_home = std::make_unique<TestHome>();
    QVERIFY(OpenDatabase());
    SeedAddressBook();
}

void TestLookups::cleanupTestCase() {
    CloseDatabase();
    m_home.reset();
}

void TestLookups::lookups_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const QString u1 = u"u1"_s;
    QTest::newRow("id: folder") << u1 << "id" << 0 << u"친구"_s << u"2"_s;
    QTest::newRow("id: name with a quote") << u1 << "id" << 0 << u"Co'op"_s << u"4"_s;
    QTest::newRow("id: shared name, lowest") << u1 << "id" << 0 << u"모임"_s << u"6"_s;
    QTest::newRow("id: exact, no trimming") << u1 << "id" << 0 << u"친구 "_s << u"-1"_s;
    QTest::newRow("id: unknown") << u1 << "id" << 0 << u"없는그룹"_s << u"-1"_s;
    QTest::newRow("id: another user's folder") << u1 << "id" << 0 << u"u2전용"_s << u"-1"_s;
    QTest::newRow("id: a contact is no folder") << u1 << "id" << 0 << u"홍길동"_s << u"-1"_s;
    QTest::newRow("id: user in other case") << u"U1"_s << "id" << 0 << u"친구"_s << u"2"_s;
    QTest::newRow("id: u2's own 친구") << u"u2"_s << "id" << 0 << u"친구"_s << u"21"_s;

    QTest::newRow("lavel: root") << u1 << "lavel" << kRootU1 << QString() << u"0"_s;
    QTest::newRow("lavel: depth 2") << u1 << "lavel" << kClassmates << QString() << u"2"_s;
    QTest::newRow("lavel: missing ID") << u1 << "lavel" << 999 << QString() << u"-1"_s;
    QTest::newRow("lavel: u2's root") << u1 << "lavel" << kRootU2 << QString() << u"-1"_s;

    QTest::newRow("name: folder") << u1 << "name" << kClassmates << QString() << u"동창"_s;
    QTest::newRow("name: quote") << u1 << "name" << kCoop << QString() << u"Co'op"_s;
    QTest::newRow("name: u2's row") << u1 << "name" << kFriendsU2 << QString() << QString();
    QTest::newRow("name: missing") << u1 << "name" << 999 << QString() << QString();

    QTest::newRow("parent: of a folder") << u1 << "parent" << kClassmates << QString() << u"친구"_s;
    QTest::newRow("parent: of a contact") << u1 << "parent" << kHong << QString() << u"친구"_s;
    QTest::newRow("parent: of the root") << u1 << "parent" << kRootU1 << QString() << QString();
    QTest::newRow("parent: u2's row") << u1 << "parent" << kContactU2 << QString() << QString();
    QTest::newRow("parent: missing") << u1 << "parent" << 999 << QString() << QString();

    QTest::newRow("email: contact") << u1 << "email" << kHong << QString() << u"hong@example.com"_s;
    QTest::newRow("email: none stored") << u1 << "email" << kKimBracket << QString() << QString();
    QTest::newRow("email: u2's contact") << u1 << "email" << kContactU2 << QString() << QString();

    QTest::newRow("type: blanks trimmed") << u1 << "type" << 0 << u" 회원등급 "_s << u"32"_s;
    QTest::newRow("type: first field") << u1 << "type" << 0 << u"가입일"_s << u"20"_s;
    QTest::newRow("type: number field") << u1 << "type" << 0 << u"포인트"_s << u"11"_s;
    QTest::newRow("type: u2's field") << u1 << "type" << 0 << u"u2항목"_s << QString();
    QTest::newRow("type: unknown") << u1 << "type" << 0 << u"취미"_s << QString();
    QTest::newRow("type: u2 sees its own") << u"u2"_s << "type" << 0 << u"회원등급"_s << u"11"_s;
}

void TestLookups::lookups() {
    QFETCH(QString, user);
    QFETCH(QString, call);
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    gUserID = user;
    QString got;
    if (call == u"id"_s)
        got = QString::number(GetFolderID(name));
    else if (call == u"lavel"_s)
        got = QString::number(GetFolderLavel(id));
    else if (call == u"name"_s)
        got = GetFolderName(id);
    else if (call == u"parent"_s)
        got = GetParentName(id);
    else if (call == u"email"_s)
        got = GetEMail(id);
    else if (call == u"type"_s)
        got = GetFieldType(name);
    else
        QFAIL("unknown call");
    QCOMPARE(got, expected);
}

void TestLookups::replaceMsgTag_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("contact");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    const QString u1 = u"u1"_s;
    QTest::newRow("name and position") << u1 << kHong << u"[성명]님 [직위]"_s << u"홍길동님 과장"_s;
    QTest::newRow("family and given name") << u1 << kHong << u"[성] [이름]"_s << u"홍 길동"_s;
    QTest::newRow("same tag twice") << u1 << kHong << u"[성명], [성명]!"_s << u"홍길동, 홍길동!"_s;
    QTest::newRow("adjacent tags") << u1 << kHong << u"[성][이름][성명]"_s << u"홍길동홍길동"_s;
    QTest::newRow("values trimmed") << u1 << kPark << u"<[성명]/[직위]/[성]>"_s << u"<박지성/팀장/박>"_s;
    QTest::newRow("no position") << u1 << kOneChar << u"[직위]"_s << u"**"_s;
    QTest::newRow("blank position") << u1 << kChoi << u"[직위]"_s << u"**"_s;
    QTest::newRow("one-character name") << u1 << kOneChar << u"[성]/[이름]"_s << u"이/**"_s;
    QTest::newRow("typed number") << u1 << -1 << u"[성명] [직위] [회원등급]"_s << u"** ** **"_s;
    QTest::newRow("unknown kept, next filled") << u1 << kHong << u"[모름] [성명]"_s << u"[모름] 홍길동"_s;
    QTest::newRow("empty pair then name") << u1 << kHong << u"[][성명]"_s << u"[]홍길동"_s;
    QTest::newRow("bracket inside unknown") << u1 << kHong << u"[직위 [성명]"_s << u"[직위 홍길동"_s;
    QTest::newRow("unclosed ends") << u1 << kHong << u"[성명] [직위 끝"_s << u"홍길동 [직위 끝"_s;
    QTest::newRow("stray closing") << u1 << kHong << u"a] [성명]"_s << u"a] 홍길동"_s;
    QTest::newRow("no tags") << u1 << kHong << u"안녕하세요"_s << u"안녕하세요"_s;
    QTest::newRow("value not rescanned") << u1 << kKimBracket << u"[성명]님"_s << u"김[성명]님"_s;
    QTest::newRow("value not rescanned, given name")
        << u1 << kKimBracket << u"[이름] [직위]"_s << u"[성명] 대리"_s;
    QTest::newRow("user fields") << u1 << kHong << u"[회원등급] [가입일] [포인트]"_s
                                 << u"골드 2020-01-02 1500"_s;
    QTest::newRow("empty user value") << u1 << kPark << u"[포인트]|[회원등급]"_s << u"**|실버"_s;
    QTest::newRow("no value row") << u1 << kKimBracket << u"[회원등급]"_s << u"**"_s;
    QTest::newRow("field tag with blanks kept") << u1 << kHong << u"[ 회원등급 ]"_s << u"[ 회원등급 ]"_s;
    QTest::newRow("u2's field kept") << u1 << kHong << u"[u2항목]"_s << u"[u2항목]"_s;
    QTest::newRow("u2's contact") << u1 << kContactU2 << u"[성명] [회원등급]"_s << u"** **"_s;
    QTest::newRow("user in other case") << u"U1"_s << kHong << u"[성명] [회원등급]"_s << u"홍길동 골드"_s;
    QTest::newRow("u2's own field") << u"u2"_s << kContactU2 << u"[회원등급] [u2항목]"_s << u"99 u2값"_s;
}

void TestLookups::replaceMsgTag() {
    QFETCH(QString, user);
    QFETCH(int, contact);
    QFETCH(QString, message);
    QFETCH(QString, expected);

    gUserID = user;
    const ThreadCpuTimer cpu;
    QCOMPARE(ReplaceMsgTag(contact, message), expected);
    // A value holding its own tag must not make the expansion run away.
    QVERIFY2(cpu.elapsed() < ScaledMs(2000), "the expansion took too long");

    // A batch read for several contacts at once (this one listed twice, a
    // typed number among them) fills each exactly as the single expansion.
    const MergeFieldBatch batch({kPark, contact, -1, contact, kHong}, message);
    QCOMPARE(batch.Replace(contact), expected);
    QCOMPARE(batch.Replace(kHong), ReplaceMsgTag(kHong, message));
    QCOMPARE(batch.Replace(kPark), ReplaceMsgTag(kPark, message));
}

// Only field0 .. field6 exist: a user's eighth field has no column to read.
void TestLookups::fieldBeyondLastColumn() {
    DbTransaction tx; // rolled back at the end
    QSqlQuery q(gDBCon());
    q.prepare(u"INSERT INTO tblFreeField (FieldCode, USER_ID, FieldName, DataType) VALUES (?, 'u1', ?, 3)"_s);
    for (int i = 0; i < 5; ++i) {
        q.addBindValue(10 + i);
        q.addBindValue(i == 4 ? u"여덟째"_s : u"추가%1"_s.arg(i));
        QVERIFY(q.exec());
    }
    QSqlQuery v(gDBCon());
    QVERIFY(v.exec(u"UPDATE tblFieldValue SET field6 = '일곱' WHERE ID = 10"_s));

    QCOMPARE(GetFieldType(u"여덟째"_s), u"37"_s);
    QCOMPARE(ReplaceMsgTag(kHong, u"[추가3] [여덟째]"_s), u"일곱 **"_s);
    QCOMPARE(MergeFieldBatch({kHong}, u"[추가3] [여덟째]"_s).Replace(kHong), u"일곱 **"_s);
}

// A date field holding only a mask's placeholder, as files of older
// versions hold an untouched box, has no value; in a text field the same
// characters are what the user typed.
void TestLookups::placeholderMergesAsEmpty_data() {
    QTest::addColumn<QString>("stored"); // in 가입일 (date) and 회원등급 (text)
    QTest::addColumn<QString>("merged"); // "[가입일]|[회원등급]"
    QTest::newRow("date placeholder") << u"____-__-__"_s << u"**|____-__-__"_s;
    QTest::newRow("placeholder with blanks") << u" ____-__-__ "_s << u"**|____-__-__"_s;
    QTest::newRow("digit placeholder") << u"______"_s << u"**|______"_s;
    // Only what a mask shows untouched is no value: a face of its
    // characters, or a text a text field left in a date one, stays.
    QTest::newRow("a face of underscores") << u"-_-"_s << u"-_-|-_-"_s;
    QTest::newRow("a lone underscore") << u"_"_s << u"_|_"_s;
    QTest::newRow("half a time mask") << u"__:__"_s << u"__:__|__:__"_s;
    QTest::newRow("a date") << u"2021-03-04"_s << u"2021-03-04|2021-03-04"_s;
    QTest::newRow("half typed") << u"2021-0_-__"_s << u"2021-0_-__|2021-0_-__"_s;
}

void TestLookups::placeholderMergesAsEmpty() {
    QFETCH(QString, stored);
    QFETCH(QString, merged);
    DbTransaction tx; // rolled back at the end
    QSqlQuery q(gDBCon());
    q.prepare(u"UPDATE tblFieldValue SET field0 = ?, field2 = ? WHERE ID = ?"_s);
    q.addBindValue(stored);
    q.addBindValue(stored);
    q.addBindValue(kHong);
    QVERIFY(q.exec());
    const QString message = u"[가입일]|[회원등급]"_s;
    QCOMPARE(ReplaceMsgTag(kHong, message), merged);
    QCOMPARE(MergeFieldBatch({kPark, kHong}, message).Replace(kHong), merged);
}

// The expansion keeps its statement between calls; a connection closed and
// opened again (or replaced) must not leave it reading nothing.
void TestLookups::mergeAfterReconnect() {
    const QString message = u"[성명] [회원등급]"_s;
    QCOMPARE(ReplaceMsgTag(kHong, message), u"홍길동 골드"_s);

    {
        QSqlDatabase db = gDBCon();
        db.close();
        QVERIFY(db.open());
    }
    QCOMPARE(ReplaceMsgTag(kHong, message), u"홍길동 골드"_s);

    CloseDatabase();
    QVERIFY(OpenDatabase());
    QCOMPARE(ReplaceMsgTag(kHong, message), u"홍길동 골드"_s);
}

// A definition stored with blanks around its name, as the field settings
// store a name typed so: the merge finds it by its name without them, as the
// field-type lookup does, and still by the name as stored.
void TestLookups::blankPaddedDefinition_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("merged");
    QTest::newRow("its name") << u"[회원등급]님"_s << u"골드님"_s;
    QTest::newRow("as stored") << u"[ 회원등급 ]님"_s << u"골드님"_s;
    QTest::newRow("with other blanks") << u"[회원등급 ]님"_s << u"[회원등급 ]님"_s;
    QTest::newRow("beside a fixed name") << u"[성명] [회원등급] [포인트]"_s << u"홍길동 골드 1500"_s;
}

void TestLookups::blankPaddedDefinition() {
    QFETCH(QString, message);
    QFETCH(QString, merged);
    DbTransaction tx; // rolled back at the end
    QSqlQuery q(gDBCon());
    QVERIFY(q.exec(u"UPDATE tblFreeField SET FieldName = ' 회원등급 ' WHERE FieldCode = 5"_s));
    QCOMPARE(GetFieldType(u"회원등급"_s), u"32"_s);
    QCOMPARE(GetFieldType(u" 회원등급 "_s), u"32"_s);
    QCOMPARE(ReplaceMsgTag(kHong, message), merged);
    const MergeFieldBatch batch({kPark, kHong}, message);
    QCOMPARE(batch.Replace(kHong), merged);
    QCOMPARE(batch.Unread(), std::nullopt);
}

// The definitions cannot be read (their table gone for a while): no name is
// an own field, the fixed ones are still filled, and the batch says why
// when the message names a field that is not fixed.
void TestLookups::unreadDefinitions_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<bool>("unread"); // the batch tells of the failed read
    QTest::newRow("an own field") << u"[성명] [회원등급]"_s << u"홍길동 [회원등급]"_s << true;
    QTest::newRow("an unknown name") << u"[모름] [직위]"_s << u"[모름] 과장"_s << true;
    QTest::newRow("fixed names only") << u"[성] [이름]"_s << u"홍 길동"_s << false;
}

void TestLookups::unreadDefinitions() {
    QFETCH(QString, message);
    QFETCH(QString, merged);
    QFETCH(bool, unread);
    DbTransaction tx; // rolled back at the end: the table comes back
    QSqlQuery q(gDBCon());
    QVERIFY(q.exec(u"ALTER TABLE tblFreeField RENAME TO tblFreeFieldAway"_s));
    QCOMPARE(GetFieldType(u"회원등급"_s), QString());
    QCOMPARE(ReplaceMsgTag(kHong, message), merged);
    const MergeFieldBatch batch({kHong}, message);
    QCOMPARE(batch.Replace(kHong), merged);
    QCOMPARE(batch.Unread(),
             unread ? std::optional<QString>(u"no such table: tblFreeField"_s) : std::nullopt);
}

// The definitions' statement compiles but fails when it runs, on its first
// row or part way through the rows (here a view in place of the table, one
// of whose values cannot be computed): a read that stops is no read, as
// when the table is missing, and not the fields read before the stop.
void TestLookups::definitionsFailingWhenRead_data() {
    QTest::addColumn<QString>("failingCode"); // FieldCode of the row whose value fails
    // u1's definitions are 3 가입일, 4 포인트, 5 회원등급, read in that order.
    QTest::newRow("on the first row") << u"3"_s;
    QTest::newRow("part way") << u"5"_s;
}

void TestLookups::definitionsFailingWhenRead() {
    QFETCH(QString, failingCode);
    DbTransaction tx; // rolled back at the end: the table comes back
    QSqlQuery q(gDBCon());
    QVERIFY(q.exec(u"ALTER TABLE tblFreeField RENAME TO tblFreeFieldStored"_s));
    QVERIFY(q.exec(u"CREATE VIEW tblFreeField AS SELECT FieldCode, USER_ID, FieldName, "
                   "CASE WHEN FieldCode = "_s +
                   failingCode +
                   u" THEN abs(-9223372036854775807 - 1) ELSE DataType END AS DataType, UsedString "
                   "FROM tblFreeFieldStored"_s));
    QSqlError error;
    QCOMPARE(ReadUserFields(u"u1"_s, error), std::nullopt);
    QCOMPARE(error.databaseText(), u"integer overflow"_s);
    // Every definition stays unknown: no tag is merged with the fields read
    // before the stop, and the batch says why.
    const QString message = u"[성명] [가입일] [회원등급]"_s;
    const QString merged = u"홍길동 [가입일] [회원등급]"_s;
    QCOMPARE(ReplaceMsgTag(kHong, message), merged);
    const MergeFieldBatch batch({kHong}, message);
    QCOMPARE(batch.Replace(kHong), merged);
    QCOMPARE(batch.Unread(), std::optional<QString>(u"integer overflow"_s));
}

QTEST_GUILESS_MAIN(TestLookups)
#include "tst_lookups.moc"
