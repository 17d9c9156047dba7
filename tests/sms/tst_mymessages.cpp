/*
 * These tests check SaveMyMessage against the tblMyMsg table. init gives each test a new TestHome
 * and opens the database, and cleanup drops the home; the expected IDs assume each test starts
 * with no rows. Rows reads a user's rows back in ID order and flags any row outside type U, group
 * 01, subject 01. InsertRow seeds rows directly, with a chosen type and group, through bound
 * parameters. The tests cover the ten-digit running ID, text kept exactly as given, numbering per
 * user, and a failed insert.
 */
#include "msgboxrecorder.h"
#include "shell/database.h"
#include "sms/MyMessages.h"
#include "testhome.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Rows of the user's own messages: "ID|Title|Content", by ID.
QStringList Rows(const QString& user) {
    QStringList out;
    QSqlQuery q(gDBCon());
    q.prepare(
        u"SELECT ID, Title, Content, Type, GroupNo, SubjectNo FROM tblMyMsg WHERE User_Id = ? ORDER BY ID"_s);
    q.addBindValue(user);
    // A failed query returns a single marker entry, so any comparison fails visibly instead of
    // matching an empty list.
    if (!q.exec()) return {u"query failed"_s};
    while (q.next()) {
        out.append(q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString());
        if (q.value(3).toString() != u"U"_s || q.value(4).toString() != u"01"_s ||
            q.value(5).toString() != u"01"_s)
            out.append(u"not the user's own group"_s);
    }
    return out;
}

bool InsertRow(const QString& user, const QString& id, const QString& type = u"U"_s,
               const QString& group = u"01"_s) {
    QSqlQuery q(gDBCon());
    q.prepare(u"INSERT INTO tblMyMsg (ID, Type, GroupNo, SubjectNo, Title, Content, User_Id) "
              "VALUES (?, ?, ?, '01', 't', 'c', ?)"_s);
    q.addBindValue(id);
    q.addBindValue(type);
    q.addBindValue(group);
    q.addBindValue(user);
    return q.exec();
}

} // namespace

class TestMyMessages : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;

private slots:
    void init() {
        m_home = std::make_unique<TestHome>();
        MsgBoxRecorder rec;
        QVERIFY(OpenDatabase());
    }
    void cleanup() { m_home.reset(); }

    // The next running number after the rows a user already has.
    void runningNumber_data() {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("next");
        // With no rows the first ID is 0, padded with zeros to ten digits.
        QTest::newRow("no rows") << QStringList{} << u"0000000000"_s;
        QStringList tenRows;
        for (int i = 0; i < 10; ++i)
            tenRows.append(u"%1"_s.arg(i, 10, 10, QChar(u'0')));
        QTest::newRow("rows 0-9") << tenRows << u"0000000010"_s;
        // These rows check that the next ID is still found past the signed 16-bit and 32-bit
        // limits and stays ten digits wide.
        QTest::newRow("past the 16-bit range") << QStringList{u"0000032767"_s} << u"0000032768"_s;
        QTest::newRow("past the 32-bit range") << QStringList{u"2147483647"_s} << u"2147483648"_s;
    }
    void runningNumber() {
        QFETCH(QStringList, existing);
        QFETCH(QString, next);
        for (const QString& id : existing)
            QVERIFY(InsertRow(u"alice"_s, id));
        // Rows of another type or group, and another user's, do not count.
        QVERIFY(InsertRow(u"alice"_s, u"0000099999"_s, u"B"_s));
        QVERIFY(InsertRow(u"alice"_s, u"0000088888"_s, u"U"_s, u"02"_s));
        QVERIFY(InsertRow(u"bob"_s, u"0000077777"_s));
        // The excluded rows all carry higher IDs than alice's counted ones, so counting any of
        // them would make the new ID wrong.
        const MyMessageSave s = SaveMyMessage(u"alice"_s, u"제목"_s, u"내용"_s);
        QVERIFY(s.saved);
        QCOMPARE(s.id, next);
        QVERIFY(Rows(u"alice"_s).contains(next + u"|제목|내용"_s));
    }

    void storedAsGiven() {
        // Quotes, semicolons and SQL words in the title and content must be stored character for
        // character. The second save of the same text takes the next ID and does not collide.
        const QString title = u"it's \"quoted\"; DROP TABLE tblMyMsg; --"_s;
        const QString content = u"O'Neil 님\r\n'[성명]'"_s;
        QVERIFY(SaveMyMessage(u"alice"_s, title, content).saved);
        QVERIFY(SaveMyMessage(u"alice"_s, title, content).saved);
        QCOMPARE(Rows(u"alice"_s), (QStringList{u"0000000000|"_s + title + u'|' + content,
                                                u"0000000001|"_s + title + u'|' + content}));
    }

    void eachUserCountsAlone() {
        QVERIFY(SaveMyMessage(u"alice"_s, u"a"_s, u"1"_s).saved);
        QVERIFY(SaveMyMessage(u"alice"_s, u"a"_s, u"2"_s).saved);
        QVERIFY(SaveMyMessage(u"bob"_s, u"b"_s, u"3"_s).saved);
        // Bob's numbering starts at 0 even though alice already has two rows.
        QCOMPARE(Rows(u"bob"_s), QStringList{u"0000000000|b|3"_s});
        // User IDs compare without regard to case.
        QCOMPARE(SaveMyMessage(u"ALICE"_s, u"a"_s, u"4"_s).id, u"0000000002"_s);
    }

    // A failing insert stores nothing, reports the database's text and leaves
    // no transaction open.
    void failingInsert() {
        QSqlQuery q(gDBCon());
        // In SQLite, RAISE(ABORT) in a BEFORE INSERT trigger makes every insert fail with the
        // given message, which SaveMyMessage must pass back in error.
        QVERIFY(q.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON tblMyMsg "
                       "BEGIN SELECT RAISE(ABORT, 'insert refused by test'); END"_s));
        const MyMessageSave s = SaveMyMessage(u"alice"_s, u"t"_s, u"c"_s);
        QVERIFY(!s.saved);
        QVERIFY2(s.error.contains(u"insert refused by test"_s), qPrintable(s.error));
        QVERIFY(Rows(u"alice"_s).isEmpty());
        QVERIFY(q.exec(u"DROP TRIGGER refuse"_s));
        // Once the trigger is dropped, the next save succeeds and takes ID 0. This shows the
        // failed attempt left no row and nothing that blocks later writes.
        const MyMessageSave again = SaveMyMessage(u"alice"_s, u"t"_s, u"c"_s);
        QVERIFY(again.saved);
        QCOMPARE(Rows(u"alice"_s), QStringList{u"0000000000|t|c"_s});
    }
};

QTEST_GUILESS_MAIN(TestMyMessages)
#include "tst_mymessages.moc"
