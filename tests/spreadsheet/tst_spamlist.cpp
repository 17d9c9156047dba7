// The refusal list's rules without a window: counts as "#,##0" whatever the
// locale, the number a workbook cell gives, and the workbook registration's
// one transaction.

#include "shell/database.h"
#include "shell/telephone.h"
#include "spreadsheet/spamlist.h"
#include "testhome.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Sorted by value, so the checks do not depend on insert order. The exec result is not checked, so
// a failed query shows up as an empty list.
QStringList Stored() {
    QSqlQuery q(gDBCon());
    q.exec(u"SELECT SpamNumber FROM tblSpam ORDER BY 1"_s);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}
} // namespace

class TestSpamList : public QObject {
    Q_OBJECT

private slots:
    // Digits are grouped in threes with a comma at any size, including counts past 32 bits.
    void formatCount_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << qint64(0) << u"0"_s;
        QTest::newRow("three digits") << qint64(999) << u"999"_s;
        QTest::newRow("four digits") << qint64(1000) << u"1,000"_s;
        QTest::newRow("six digits") << qint64(123456) << u"123,456"_s;
        QTest::newRow("seven digits") << qint64(1234567) << u"1,234,567"_s;
        QTest::newRow("beyond 32 bits") << qint64(12345678901) << u"12,345,678,901"_s;
    }
    void formatCount() {
        QFETCH(qint64, count);
        QFETCH(QString, shown);
        // A locale that groups with "." and one that groups with a blank change nothing.
        for (const QLocale& locale : {QLocale(QLocale::German), QLocale(QLocale::French), QLocale::c()}) {
            QLocale::setDefault(locale);
            QCOMPARE(FormatCount(count), shown);
        }
        // Puts the C locale back for later tests; this line is reached only if every comparison
        // passed.
        QLocale::setDefault(QLocale::c());
    }

    // SpamNumberFromCell drops blanks and dashes and puts a 0 in front of any remaining text that
    // does not already start with one. So "1012345678" gives "01012345678", a title word gets a 0
    // too, and empty text or text of only blanks and dashes gives "". check is CheckHandPhone's
    // code for that result.
    void numberFromCell_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("check");
        QTest::newRow("number cell without its zero") << u"1012345678"_s << u"01012345678"_s << 0;
        QTest::newRow("dashes") << u"011-234-5678"_s << u"0112345678"_s << 0;
        QTest::newRow("blanks between groups and around") << u" 016 123 4567 "_s << u"0161234567"_s << 0;
        QTest::newRow("dashes without the zero") << u"10-1234-5678"_s << u"01012345678"_s << 0;
        QTest::newRow("empty stays empty") << u""_s << u""_s << -1;
        QTest::newRow("only blanks and dashes") << u" - "_s << u""_s << -1;
        QTest::newRow("title word") << u"수신번호"_s << u"0수신번호"_s << -1;
        QTest::newRow("fixed-line number") << u"02-123-4567"_s << u"021234567"_s << -1;
        QTest::newRow("other prefix") << u"0201234567"_s << u"0201234567"_s << -2;
    }
    void numberFromCell() {
        QFETCH(QString, cell);
        QFETCH(QString, number);
        QFETCH(int, check);
        QCOMPARE(SpamNumberFromCell(cell), number);
        // Feeding the normalised number to CheckHandPhone ties the cell rules to the phone rules
        // row by row.
        QCOMPARE(CheckHandPhone(SpamNumberFromCell(cell)), check);
    }

    // Of the four numbers, one is already stored and one repeats within the batch. Both count as
    // skipped, giving 2 inserted and 2 skipped, and each number ends up stored once.
    void registrationSkipsListedNumbers() {
        TestHome home;
        QVERIFY(OpenDatabase());
        QCOMPARE(InsertSpamNumber(u"01711112222"_s).status, SpamInsertStatus::Inserted);
        const SpamImportResult r =
            RegisterSpamNumbers({u"01012345678"_s, u"01711112222"_s, u"01012345678"_s, u"0161234567"_s});
        QVERIFY(r.ok);
        QCOMPARE(r.inserted, 2);
        QCOMPARE(r.skipped, 2);
        QCOMPARE(Stored(), (QStringList{u"01012345678"_s, u"0161234567"_s, u"01711112222"_s}));
        QCOMPARE(InsertSpamNumber(u"0161234567"_s).status, SpamInsertStatus::Duplicate);
    }

    // The trigger refuses any number starting with 016, here the second of three. The whole batch
    // must be rolled back, so even the first number is absent, and the refusal text comes back
    // through DatabaseErrorText.
    void registrationFailureRollsEverythingBack() {
        TestHome home;
        QVERIFY(OpenDatabase());
        QSqlQuery q(gDBCon());
        QVERIFY(q.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON tblSpam WHEN NEW.SpamNumber LIKE '016%' "
                       "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_s));
        const SpamImportResult r = RegisterSpamNumbers({u"01012345678"_s, u"0161234567"_s, u"01712345678"_s});
        QVERIFY(!r.ok);
        QCOMPARE(DatabaseErrorText(r.error), u"refused by the test"_s);
        QCOMPARE(Stored(), QStringList{});
        // The connection is usable again: the transaction did not stay open.
        QCOMPARE(InsertSpamNumber(u"01012345678"_s).status, SpamInsertStatus::Inserted);
        const SpamInsertResult one = InsertSpamNumber(u"0161234567"_s);
        QCOMPARE(one.status, SpamInsertStatus::Failed);
        QCOMPARE(DatabaseErrorText(one.error), u"refused by the test"_s);
    }
};

// No windows are needed, so no widget application is created.
QTEST_GUILESS_MAIN(TestSpamList)
#include "tst_spamlist.moc"
