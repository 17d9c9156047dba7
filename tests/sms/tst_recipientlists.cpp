/*
 * These tests check RecipientLists, an item model whose rows keep an ID, a name and a phone number
 * in step. Add strips dashes and spaces from a number and accepts only 10 or 11 ASCII digits with
 * the prefixes shown. Duplicates are judged on this stripped form, and AddTyped enters a number
 * with ID -1 and the number as its name. RemoveAt returns the row to select next.
 * QAbstractItemModelTester watches most tests and turns any breach of the model's signal and index
 * rules into a test failure.
 */
#include "sms/RecipientLists.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Registering AddResult lets it serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(RecipientLists::AddResult)

namespace {

// The lists' columns read through the model, as the composer's list views
// show them.
QStringList Column(const RecipientLists& lists, int column) {
    // Column reads through index() and data(), so the model's display path is what gets checked,
    // not the class's own accessors.
    QStringList out;
    for (int r = 0; r < lists.rowCount(); ++r)
        out.append(lists.index(r, column).data().toString());
    return out;
}

// The five entries get IDs 100-104, names that end in their index and phones 0101234000k once
// dashes are removed. removeAt uses this to check that the lists stay in step.
void AddFive(RecipientLists& lists) {
    for (int i = 0; i < 5; ++i)
        QCOMPARE(lists.Add(100 + i, u"이름%1"_s.arg(i), u"010-1234-000%1"_s.arg(i)),
                 RecipientLists::AddResult::Added);
}

} // namespace

class TestRecipientLists : public QObject {
    Q_OBJECT
private slots:
    void add_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<RecipientLists::AddResult>("result");
        QTest::addColumn<QString>("listed");
        using R = RecipientLists::AddResult;
        QTest::newRow("dashes") << u"010-1234-5678"_s << R::Added << u"01012345678"_s;
        QTest::newRow("blanks, ten digits") << u"011 234 5678"_s << R::Added << u"0112345678"_s;
        // Spaces and dashes are stripped, but a tab, letters or full-width digits make the number
        // invalid.
        QTest::newRow("blank at the end") << u"01612345678 "_s << R::Added << u"01612345678"_s;
        // 070, 012 and 02 are rejected with InvalidPrefix, while 010, 011, 013 and 016 are
        // accepted.
        QTest::newRow("070 prefix") << u"070-1234-5678"_s << R::InvalidPrefix << QString();
        QTest::newRow("letters") << u"01012ab5678"_s << R::Invalid << QString();
        QTest::newRow("empty") << QString() << R::Invalid << QString();
        QTest::newRow("only dashes") << u"---"_s << R::Invalid << QString();
        // Twelve digits and nine digits are both rejected, so only 10 or 11 digits pass.
        QTest::newRow("twelve digits") << u"010123456789"_s << R::Invalid << QString();
        QTest::newRow("full-width digits") << u"０１０１２３４５６７８"_s << R::Invalid << QString();
        QTest::newRow("tab inside") << u"010\t12345678"_s << R::Invalid << QString();
        QTest::newRow("nine digits") << u"010-123-456"_s << R::Invalid << QString();
        QTest::newRow("013 prefix") << u"013-1234-5678"_s << R::Added << u"01312345678"_s;
        QTest::newRow("012 prefix") << u"012-1234-5678"_s << R::InvalidPrefix << QString();
        QTest::newRow("not starting 01") << u"02-1234-5678"_s << R::InvalidPrefix << QString();
        QTest::newRow("leading zeros kept") << u"010-0000-0001"_s << R::Added << u"01000000001"_s;
    }
    void add() {
        QFETCH(QString, number);
        QFETCH(RecipientLists::AddResult, result);
        QFETCH(QString, listed);
        RecipientLists lists;
        QAbstractItemModelTester tester(&lists, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(lists.Add(7, u"홍길동"_s, number), result);
        if (result == RecipientLists::AddResult::Added) {
            QCOMPARE(Column(lists, RecipientLists::IdColumn), QStringList{u"7"_s});
            QCOMPARE(Column(lists, RecipientLists::NameColumn), QStringList{u"홍길동"_s});
            QCOMPARE(Column(lists, RecipientLists::PhoneColumn), QStringList{listed});
        } else {
            QCOMPARE(lists.Count(), 0);
            QCOMPARE(lists.rowCount(), 0);
        }
    }

    // One number in several forms is listed once, whichever way it came.
    void duplicatesInAnyForm() {
        RecipientLists lists;
        QAbstractItemModelTester tester(&lists, QAbstractItemModelTester::FailureReportingMode::QtTest);
        using R = RecipientLists::AddResult;
        QCOMPARE(lists.AddTyped(u"010-1234-5678"_s), R::Added);
        QCOMPARE(lists.Add(5, u"김철수"_s, u"01012345678"_s), R::Duplicate);
        QCOMPARE(lists.Add(6, u"박영희"_s, u"010 1234 5678"_s), R::Duplicate);
        QCOMPARE(lists.AddTyped(u"0101234-5678"_s), R::Duplicate);
        // 011-234-5678 becomes 0112345678, which differs from 01012345678, so it is added, even
        // with the ID and name of an existing entry.
        QCOMPARE(lists.Add(5, u"김철수"_s, u"011-234-5678"_s), R::Added);
        QCOMPARE(lists.Count(), 2);
        QCOMPARE(Column(lists, RecipientLists::IdColumn), (QStringList{u"-1"_s, u"5"_s}));
        QCOMPARE(Column(lists, RecipientLists::NameColumn), (QStringList{u"01012345678"_s, u"김철수"_s}));
        QCOMPARE(lists.Phones(), (QStringList{u"01012345678"_s, u"0112345678"_s}));
        // A removed number may come in again.
        QCOMPARE(lists.RemoveAt(0), 0);
        QVERIFY(!lists.Contains(u"01012345678"_s));
        // A number added again goes to the end, after 0112345678.
        QCOMPARE(lists.AddTyped(u"010-1234-5678"_s), R::Added);
        QCOMPARE(lists.Phones(), (QStringList{u"0112345678"_s, u"01012345678"_s}));
    }

    // RemoveAt returns the removed index, or the row before it when the last row went. It returns
    // -1 when the list becomes empty or the index is out of range or negative. Example: removing
    // row 4 of five gives 3.
    void removeAt_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("namesLeft");
        QTest::newRow("middle of five")
            << 5 << 2 << 2 << QStringList{u"이름0"_s, u"이름1"_s, u"이름3"_s, u"이름4"_s};
        QTest::newRow("first of five")
            << 5 << 0 << 0 << QStringList{u"이름1"_s, u"이름2"_s, u"이름3"_s, u"이름4"_s};
        QTest::newRow("last of five")
            << 5 << 4 << 3 << QStringList{u"이름0"_s, u"이름1"_s, u"이름2"_s, u"이름3"_s};
        QTest::newRow("the only one") << 1 << 0 << -1 << QStringList{};
        QTest::newRow("no such entry")
            << 5 << 5 << -1 << QStringList{u"이름0"_s, u"이름1"_s, u"이름2"_s, u"이름3"_s, u"이름4"_s};
        QTest::newRow("none selected") << 2 << -1 << -1 << QStringList{u"이름0"_s, u"이름1"_s};
    }
    void removeAt() {
        QFETCH(int, entries);
        QFETCH(int, removed);
        QFETCH(int, selected);
        QFETCH(QStringList, namesLeft);
        RecipientLists lists;
        QAbstractItemModelTester tester(&lists, QAbstractItemModelTester::FailureReportingMode::QtTest);
        AddFive(lists);
        // Rows are trimmed from the end down to the wanted count before the removal under test.
        while (lists.Count() > entries)
            lists.RemoveAt(lists.Count() - 1);
        QCOMPARE(lists.RemoveAt(removed), selected);
        QCOMPARE(lists.Count(), namesLeft.size());
        QCOMPARE(Column(lists, RecipientLists::NameColumn), namesLeft);
        // The three lists stay in step.
        for (int i = 0; i < lists.Count(); ++i) {
            // mid(2) skips the two-character name prefix and leaves the index digit, which gives
            // the ID and phone expected for that name.
            const int k = namesLeft.at(i).mid(2).toInt();
            QCOMPARE(lists.Id(i), 100 + k);
            QCOMPARE(lists.Phone(i), u"0101234000%1"_s.arg(k));
        }
    }

    // Thousands of adds and removes in a random order against a plain set:
    // after any removal every listed number is still found, and a removed
    // number can come back.
    void manyAddsAndRemoves() {
        // A fixed seed makes the sequence repeatable, so a failure happens again on every run.
        QRandomGenerator rng(1004);
        RecipientLists lists;
        QSet<QString> listed;
        for (int step = 0; step < 20000; ++step) {
            // Numbers are drawn from only 3000 values and padded to 11 digits, so duplicates and
            // re-adds of removed numbers happen often.
            const QString number = u"010%1"_s.arg(rng.bounded(3000), 8, 10, QChar(u'0'));
            // About one step in three removes a random row, when there is one.
            if (rng.bounded(3) == 0 && lists.Count() > 0) {
                const int index = int(rng.bounded(lists.Count()));
                listed.remove(lists.Phone(index));
                lists.RemoveAt(index);
            } else {
                // The plain set decides whether Add should report Added or Duplicate.
                const auto want = listed.contains(number) ? RecipientLists::AddResult::Duplicate
                                                          : RecipientLists::AddResult::Added;
                QCOMPARE(lists.Add(step, number, number), want);
                listed.insert(number);
            }
            // The count is checked after every step, so a drift shows up at the step that caused
            // it.
            QCOMPARE(lists.Count(), listed.size());
        }
        // Each number still in the set must still be found by Contains after all the removals.
        for (const QString& number : std::as_const(listed))
            QVERIFY(lists.Contains(number));
    }

    void clearEmptiesAllThree() {
        RecipientLists lists;
        QAbstractItemModelTester tester(&lists, QAbstractItemModelTester::FailureReportingMode::QtTest);
        AddFive(lists);
        // Clear should emit exactly one modelReset rather than a remove signal per row.
        QSignalSpy reset(&lists, &QAbstractItemModel::modelReset);
        lists.Clear();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(lists.Count(), 0);
        QCOMPARE(lists.rowCount(), 0);
        QVERIFY(lists.Phones().isEmpty() && lists.Names().isEmpty());
        // Re-adding a number that was cleared succeeds, which shows that the lookup used for
        // duplicates was emptied too.
        QCOMPARE(lists.AddTyped(u"01012340000"_s), RecipientLists::AddResult::Added);
    }
};

QTEST_GUILESS_MAIN(TestRecipientLists)
#include "tst_recipientlists.moc"
