// The contact list's query and the multi-delete in core: which contacts a
// list or a search finds, in which order, and how a delete of many keeps a
// failing contact whole.
#include "sqlfixture.h"
#include "testhome.h"
#include "uiactions.h"

#include "addressbook/contactdelete.h"
#include "addressbook/contactlist.h"
#include "server/globals.h"
#include "shell/database.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Registers RegistVariant with the meta-type system, so a QTest data column can carry it and
// QFETCH can read it back.
Q_DECLARE_METATYPE(RegistVariant)

namespace {

// Keeps only the IDs, in the order RunContactList returned them, so one QCOMPARE checks both which
// contacts were found and their order.
QList<int> Ids(const QList<ContactListRow>& rows) {
    QList<int> ids;
    for (const ContactListRow& r : rows)
        ids << r.id;
    return ids;
}

// Every contact u1's list shows with no folder, index entry or search, in the order the list
// returns them; contact 200 is not among them.
const QList<int> kEveryContact = {122, 120, 121, 103, 102, 104, 101, 110, 113, 111, 112, 130, 100};

} // namespace

class TestContactList : public QObject {
    Q_OBJECT
private slots:
    // Each test starts from a fresh home and database with the fixture reloaded, so rows deleted
    // by one test never reach the next; the database is opened before the fixture is loaded into
    // it.
    void init() {
        m_home = new TestHome;
        QVERIFY(OpenDatabase());
        gUserID = u"u1"_s;
        LoadSqlFixture(u"regist_addressbook.sql"_s);
    }
    // Tears down in the reverse order of init: the database is closed before the home it was
    // opened in is deleted.
    void cleanup() {
        CloseDatabase();
        delete m_home;
    }

    void lists_data();
    void lists();
    void cells();
    void deleteMany_data();
    void deleteMany();
    void aFailingContactIsKeptWhole();

private:
    TestHome* m_home = nullptr;
};

// Each row gives the window variant, the folder, the index entry, a search caption with its text,
// and the IDs expected in order; the variant only matters through SearchColumnOf, which maps a
// caption to a column for each window.
void TestContactList::lists_data() {
    QTest::addColumn<RegistVariant>("variant");
    QTest::addColumn<int>("folder"); // -1 every folder
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("caption"); // "" an index list
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");
    const auto plain = RegistVariant::Plain;
    const auto user = RegistVariant::UserField;
    QTest::newRow("전체") << user << -1 << 0 << u""_s << u""_s << kEveryContact;
    QTest::newRow("folder: direct members only")
        << user << 2 << 0 << u""_s << u""_s << QList<int>{103, 101, 100};
    QTest::newRow("ㄱ") << plain << -1 << 1 << u""_s << u""_s << QList<int>{102, 104, 101};
    QTest::newRow("ㄱ in 동창") << plain << 3 << 1 << u""_s << u""_s << QList<int>{102};
    QTest::newRow("기타") << user << -1 << 15 << u""_s << u""_s << QList<int>{122, 120, 121, 103};
    // Folder 6 holds four namesakes, so their order shows the tie-breaks after the name: a Null
    // sex first, then male before female, then the first phone.
    QTest::newRow("namesakes: Null, male, female, then phone1")
        << user << 6 << 0 << u""_s << u""_s << QList<int>{110, 113, 111, 112};
    QTest::newRow("empty folder") << plain << 4 << 0 << u""_s << u""_s << QList<int>{};
    QTest::newRow("성명") << user << -1 << 0 << u"성명"_s << u"민"_s << QList<int>{110, 113, 111, 112};
    QTest::newRow("이  름") << plain << -1 << 0 << u"이  름"_s << u"o"_s << QList<int>{121, 103};
    QTest::newRow("핸드폰") << plain << -1 << 0 << u"핸드폰"_s << u"2000-000"_s << QList<int>{122, 120, 121};
    QTest::newRow("회사명") << user << -1 << 0 << u"회사명"_s << u"한빛"_s << QList<int>{110, 100};
    // SearchColumnOf gives no column for this caption in the user-field variant, so the text is
    // ignored and folder 2 is listed as in the second row.
    QTest::newRow("회  사 in the user window is no caption")
        << user << 2 << 0 << u"회  사"_s << u"없는말"_s << QList<int>{103, 101, 100};
    QTest::newRow("직  위") << plain << -1 << 0 << u"직  위"_s << u""_s << QList<int>{112};
    // An empty text still filters: contacts whose company is Null are dropped, giving the same
    // five as the "%" row.
    QTest::newRow("empty text: Null columns left out")
        << user << -1 << 0 << u"회사명"_s << u""_s << QList<int>{120, 121, 103, 110, 100};
    QTest::newRow("% is a wildcard") << user << -1 << 0 << u"회사명"_s << u"%"_s
                                     << QList<int>{120, 121, 103, 110, 100};
    QTest::newRow("_ is a wildcard") << user << -1 << 0 << u"회사명"_s << u"B_C"_s << QList<int>{121};
    QTest::newRow("a quote") << user << -1 << 0 << u"성명"_s << u"O'N"_s << QList<int>{103};
    QTest::newRow("nothing found") << user << -1 << 0 << u"성명"_s << u"없음"_s << QList<int>{};
    // Folder 21 is u2's, so u1 sees none of its contacts.
    QTest::newRow("u2's folder") << user << 21 << 0 << u""_s << u""_s << QList<int>{};
}

void TestContactList::lists() {
    QFETCH(RegistVariant, variant);
    QFETCH(int, folder);
    QFETCH(int, entry);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    ContactListQuery query;
    query.userId = u"U1"_s; // user IDs compare without regard to case
    // A folder of -1 leaves folderId unset, so every folder of the user is listed.
    if (folder >= 0) query.folderId = folder;
    query.indexEntry = entry;
    query.column = caption.isEmpty() ? SearchColumn::None : SearchColumnOf(caption, variant);
    query.text = text;
    QCOMPARE(Ids(RunContactList(query)), ids);
}

// Reads single cells of the unfiltered list by ID; an ID missing from the list would give a
// default row and fail its comparison.
void TestContactList::cells() {
    ContactListQuery query;
    query.userId = u"u1"_s;
    const QList<ContactListRow> rows = RunContactList(query);
    QHash<int, ContactListRow> byId;
    for (const ContactListRow& r : rows)
        byId.insert(r.id, r);
    QCOMPARE(byId[100].folderName, u"친구"_s);
    QCOMPARE(byId[100].handphone, u"01012345678"_s); // as stored; the window formats
    QCOMPARE(byId[104].folderName, u""_s);           // its folder row is gone
    // A Null sex stays a Null QVariant rather than becoming 0, which contact 112 holds as a real
    // 0.
    QVERIFY(byId[110].sex.isNull());
    QCOMPARE(byId[112].sex.toInt(), 0);
    QCOMPARE(byId[112].offposition, u"과장"_s);
    QCOMPARE(byId[130].address, u"서울"_s);
    QCOMPARE(byId[120].folderName, u"고객"_s);
}

void TestContactList::deleteMany_data() {
    QTest::addColumn<bool>("withFieldValues");
    QTest::newRow("plain: field rows stay") << false;
    QTest::newRow("user fields: field rows go") << true;
}

void TestContactList::deleteMany() {
    QFETCH(bool, withFieldValues);
    const int contacts = QueryInt(u"SELECT COUNT(*) FROM tblMyMdb"_s);
    // 110 and 111 have field rows; 0 and u2's 200 delete nothing.
    const QList<int> failed = DeleteContacts(u"u1"_s, {110, 111, 120, 0, 200}, withFieldValues);
    // Five IDs go in and three contacts are deleted; the two that match no contact of u1 are not
    // reported as failures.
    QCOMPARE(failed, QList<int>{});
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb"_s), contacts - 3);
    // 113 and 112 are the other namesakes of folder 6 and 200 is u2's contact; none was asked for
    // or may go, so all three remain.
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID IN (113, 112, 200)"_s), 3);
    // Field rows are removed only when withFieldValues is true; with false the two rows of 110 and
    // 111 stay behind.
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID IN (110, 111)"_s),
             withFieldValues ? 0 : 2);
    // Contact 100 was not in the list, so its field row stays in both data rows.
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID = 100"_s), 1);
}

void TestContactList::aFailingContactIsKeptWhole() {
    // The field-row delete of 111 fails: 111 keeps both rows, the others go.
    QVERIFY(ExecSql(u"CREATE TRIGGER keep_111 BEFORE DELETE ON tblFieldValue WHEN old.ID = 111 "
                    "BEGIN SELECT RAISE(ABORT, 'kept'); END"_s));
    // The trigger aborts only the tblFieldValue delete of 111, so DeleteContacts reports that ID
    // alone.
    const QList<int> failed = DeleteContacts(u"u1"_s, {110, 111, 112}, true);
    QCOMPARE(failed, QList<int>{111});
    // 110 and 112 are gone while 111 keeps both its contact row and its field row: the failure
    // undid every delete of 111 and none of the others.
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID IN (110, 111, 112)"_s), 1);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblMyMdb WHERE ID = 111"_s), 1);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID = 111"_s), 1);
    QCOMPARE(QueryInt(u"SELECT COUNT(*) FROM tblFieldValue WHERE ID = 110"_s), 0);
}

// Runs the tests under a QCoreApplication; no widgets are needed.
QTEST_GUILESS_MAIN(TestContactList)
#include "tst_contactlist.moc"
