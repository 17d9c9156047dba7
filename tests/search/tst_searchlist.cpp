// The search window's listings over the picker's and the condition search's
// address book: scope, index entry, field search, the order by folder, name,
// sex and telephone, typed quotes and wildcards, and a refused statement.

#include "sqlfixture.h"
#include "testhome.h"

#include "search/searchlist.h"
#include "shell/database.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The first cell of each row is read as an int, keeping the row order; a non-numeric cell would
// give 0.
QList<int> Ids(const PickerRecords& rows) {
    QList<int> ids;
    for (const QStringList& row : rows)
        ids << row.value(0).toInt();
    return ids;
}

// Four namesakes in the otherwise empty folder 4: sex unknown, male twice
// (telephones in reverse ID order) and female.
void AddNamesakes() {
    QSqlQuery q(gDBCon());
    for (
        const QString& sql :
        {u"INSERT INTO tblMyMdb (ID, pID, Layer, Name, namekey, sex, phone1, User_ID) VALUES (401, 4, 0, '동명', 3, 0, '02-1', 'userA')"_s,
         u"INSERT INTO tblMyMdb (ID, pID, Layer, Name, namekey, sex, phone1, User_ID) VALUES (402, 4, 0, '동명', 3, 1, '02-2', 'userA')"_s,
         u"INSERT INTO tblMyMdb (ID, pID, Layer, Name, namekey, sex, phone1, User_ID) VALUES (403, 4, 0, '동명', 3, 1, '02-1', 'userA')"_s,
         u"INSERT INTO tblMyMdb (ID, pID, Layer, Name, namekey, sex, phone1, User_ID) VALUES (404, 4, 0, '동명', 3, NULL, '02-3', 'userA')"_s})
        QVERIFY2(q.exec(sql), qPrintable(sql));
}

} // namespace

class TestSearchList : public QObject {
    Q_OBJECT

private slots:
    // The namesakes are added after both fixtures, so every test sees them in folder 4.
    void init() {
        m_home = std::make_unique<TestHome>();
        QVERIFY(OpenDatabase());
        LoadSqlFixture(u"sms_addressbook.sql"_s);
        LoadSqlFixture(u"sms_conditions.sql"_s);
        AddNamesakes();
    }
    void cleanup() { m_home.reset(); }

    void listings_data() {
        QTest::addColumn<bool>("allFolders");
        QTest::addColumn<int>("folder");
        QTest::addColumn<int>("entry"); // -1: a field search
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ids");

        QTest::newRow("index entry in a folder")
            << false << 2 << 15 << u""_s << u""_s << QList<int>{104, 103};
        QTest::newRow("every entry of a folder, Latin before Hangul")
            << false << 3 << 0 << u""_s << u""_s << QList<int>{109, 110, 106};
        QTest::newRow("namesakes: sex unknown, male by telephone, female")
            << false << 4 << 0 << u""_s << u""_s << QList<int>{404, 403, 402, 401};
        QTest::newRow("an entry in every folder") << true << 0 << 14 << u""_s << u""_s << QList<int>{101};
        // No contact under entry 13 still yields a listing, an empty one, rather than no value.
        QTest::newRow("entry of nobody") << true << 0 << 13 << u""_s << u""_s << QList<int>{};
        QTest::newRow("name with a quote") << true << 0 << -1 << u"성명"_s << u"O'"_s << QList<int>{110};
        // An empty text matches every contact whose company name is set; rows holding NULL there
        // are left out.
        QTest::newRow("empty text: every value, no Null")
            << true << 0 << -1 << u"회사명"_s << u""_s << QList<int>{102, 101, 110, 330, 331};
        QTest::newRow("typed _ stays a wildcard")
            << true << 0 << -1 << u"성명"_s << u"c3_1"_s << QList<int>{301, 311, 321, 331, 341, 351};
        QTest::newRow("typed % stays a wildcard")
            << false << 2 << -1 << u"핸드폰"_s << u"010%5678"_s << QList<int>{104, 101};
        QTest::newRow("position in a folder")
            << false << 3 << -1 << u"직위"_s << u"대리"_s << QList<int>{106};
        // The blank in "011 234" does not stop the mobile number of 102 from matching.
        QTest::newRow("mobile with blanks")
            << true << 0 << -1 << u"핸드폰"_s << u"011 234"_s << QList<int>{102};
        // A field name the search does not know drops the text and lists the whole scope, the same
        // ids as entry 0 of folder 3.
        QTest::newRow("unknown field lists the scope")
            << false << 3 << -1 << u"선택"_s << u"zzz"_s << QList<int>{109, 110, 106};
    }
    void listings() {
        QFETCH(bool, allFolders);
        QFETCH(int, folder);
        QFETCH(int, entry);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QList<int>, ids);
        // The fixtures store 'userA', so this lowercase id still finding rows shows the user match
        // ignores case.
        const SearchScope scope{u"usera"_s, allFolders, folder}; // the user compares without case
        const std::optional<PickerRecords> rows =
            entry >= 0 ? ListSearchIndex(scope, entry) : ListSearchField(scope, field, text);
        QVERIFY(rows);
        QCOMPARE(Ids(*rows), ids);
        for (const QStringList& row : *rows)
            QCOMPARE(row.size(), gDBCon().record(u"tblMyMdb"_s).count()); // every column
    }

    void everyContactOfTheUser() {
        const std::optional<PickerRecords> rows = ListSearchIndex({u"userA"_s, true, 0}, 0);
        QVERIFY(rows);
        QSqlQuery q(gDBCon());
        // Only Layer 0 rows are counted, matching what the unscoped listing returns.
        QVERIFY(q.exec(u"SELECT COUNT(*) FROM tblMyMdb WHERE User_ID = 'userA' AND Layer = 0"_s) && q.next());
        QCOMPARE(rows->size(), q.value(0).toInt());
        const QList<int> ids = Ids(*rows);
        QVERIFY(!ids.contains(203));                                         // userB's
        QCOMPARE(ids.mid(0, 6), (QList<int>{111, 104, 103, 102, 105, 101})); // folder 1, then 2
    }

    void refusedListing() {
        QSqlQuery q(gDBCon());
        // After the rename the listing statements fail, and both calls return no value rather than
        // an empty list.
        QVERIFY(q.exec(u"ALTER TABLE tblMyMdb RENAME TO tblGone"_s));
        QVERIFY(!ListSearchIndex({u"userA"_s, true, 0}, 0));
        QVERIFY(!ListSearchField({u"userA"_s, true, 0}, u"성명"_s, u"x"_s));
    }

private:
    std::unique_ptr<TestHome> m_home;
};

QTEST_GUILESS_MAIN(TestSearchList)
#include "tst_searchlist.moc"
