/*
 * Checks three helpers against data tables: Val reads the leading number out of a text, CInt
 * rounds a double to an int, and FormatRate shows part over whole as a percentage with one
 * decimal. Each test compares one call's result with its row, and no state is shared.
 */
#include "spreadsheet/vbtext.h"

#include <QTest>

#include <climits>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

class TestVbText : public QObject {
    Q_OBJECT
private slots:
    // Blanks anywhere are skipped (" 1 2 " gives 12). Reading stops at the first character that
    // cannot continue the number, so a second point ends it (1.2.3 gives 1.2) and a lone "e" is
    // dropped. Only ASCII digits count, and no number at all gives 0.
    void val_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digits") << u"42"_s << 42.0;
        QTest::newRow("blanks ignored") << u"  1 2 "_s << 12.0;
        QTest::newRow("fraction") << u"2.5"_s << 2.5;
        QTest::newRow("leading point") << u".5x"_s << 0.5;
        QTest::newRow("stops at text") << u"3abc"_s << 3.0;
        QTest::newRow("negative") << u"-4"_s << -4.0;
        QTest::newRow("plus") << u"+6"_s << 6.0;
        QTest::newRow("exponent") << u"1e2"_s << 100.0;
        QTest::newRow("bare exponent letter") << u"5e"_s << 5.0;
        QTest::newRow("no number") << u"abc"_s << 0.0;
        QTest::newRow("sign alone") << u"-"_s << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("full-width digit is no number") << u"５"_s << 0.0;
        QTest::newRow("second point ends") << u"1.2.3"_s << 1.2;
    }
    void val() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(Val(text), value);
    }

    // Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2), and values too
    // large for an int, infinity included, give INT_MAX.
    void cint_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::newRow("2.5 to even") << 2.5 << 2;
        QTest::newRow("3.5 to even") << 3.5 << 4;
        QTest::newRow("-2.5 to even") << -2.5 << -2;
        QTest::newRow("2.6") << 2.6 << 3;
        QTest::newRow("2.4") << 2.4 << 2;
        QTest::newRow("huge clamps") << 1e12 << INT_MAX;
        QTest::newRow("infinity clamps") << double(INFINITY) << INT_MAX;
    }
    void cint() {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(CInt(value), rounded);
    }

    // The rate is part*100/whole, rounded to one decimal with halves away from zero: 1/16 is 6.25
    // and gives 6.3, 1204/1234 is 97.57 and gives 97.6. -1/100000 rounds to "0.0" with no minus
    // sign, a zero whole gives a null string, and 6e9/8e9 gives 75.0 without 32-bit overflow.
    void formatRate_data() {
        QTest::addColumn<qint64>("part");
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<QString>("text");
        QTest::newRow("97.57 rounds up") << qint64(1204) << qint64(1234) << u"97.6"_s;
        QTest::newRow("6.25 half away from zero") << qint64(1) << qint64(16) << u"6.3"_s;
        QTest::newRow("6.24 rounds down") << qint64(624) << qint64(10000) << u"6.2"_s;
        QTest::newRow("whole") << qint64(5) << qint64(5) << u"100.0"_s;
        QTest::newRow("zero keeps its integer digit") << qint64(0) << qint64(7) << u"0.0"_s;
        QTest::newRow("below 0.05 is 0.0") << qint64(1) << qint64(2001) << u"0.0"_s;
        QTest::newRow("negative half away") << qint64(-1) << qint64(16) << u"-6.3"_s;
        QTest::newRow("tiny negative has no sign") << qint64(-1) << qint64(100000) << u"0.0"_s;
        QTest::newRow("no whole, no rate") << qint64(3) << qint64(0) << QString();
        QTest::newRow("counts beyond 32 bits") << qint64(6000000000) << qint64(8000000000) << u"75.0"_s;
    }
    void formatRate() {
        QFETCH(qint64, part);
        QFETCH(qint64, whole);
        QFETCH(QString, text);
        QCOMPARE(FormatRate(part, whole), text);
    }
};

// No windows are needed, so no widget application is created.
QTEST_GUILESS_MAIN(TestVbText)
#include "tst_vbtext.moc"
