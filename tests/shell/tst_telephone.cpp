/*
 * Checks the two telephone formatters against tables of typed input and their layout: mobile
 * numbers cut after the first three digits, and other numbers after a "02" area code, another area
 * code starting with 0, or none. The same tables, plus 5,000 seeded random strings, check that
 * formatting a formatted number changes nothing. LayOutTelephone is checked to lay out only text
 * of digits, dashes and blanks, and CheckHandPhone is checked for its three results on lengths,
 * prefixes and non-ASCII digits.
 */
#include "shell/telephone.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
struct Case {
    QString input;
    QString expected;
};

const QList<Case>& HandPhoneCases() {
    // Ten digits split 3-3-4, eleven or more 3-4-rest, fewer 3-3-rest; fewer than three digits
    // come back unchanged, blanks and dashes included.
    static const QList<Case> cases = {
        {u"01012345678"_s, u"010-1234-5678"_s},
        {u"0161234567"_s, u"016-123-4567"_s},
        {u" 010-1234-5678 "_s, u"010-1234-5678"_s},
        {u"0101234567890"_s, u"010-1234-567890"_s},
        {u"01012"_s, u"010-12"_s},
        {u"010"_s, u"010"_s},
        {u"01"_s, u"01"_s},
        {u" -1"_s, u" -1"_s},
        {u"0101234"_s, u"010-123-4"_s},
        {u"010123456"_s, u"010-123-456"_s},
        {u"0101"_s, u"010-1"_s},
        {u"---"_s, u"---"_s},
        {u"- 01012345678"_s, u"010-1234-5678"_s},
        {u"01012345678 -"_s, u"010-1234-5678"_s},
        {QString(), QString()},
    };
    return cases;
}

const QList<Case>& TelNoCases() {
    // The cases show a two-digit "02" area code, a three-digit one for other leading zeros and
    // none otherwise; the rest splits 4-rest from eight digits up and 3-rest below, e.g. "1234567"
    // gives "123-4567" and "12345678" gives "1234-5678".
    static const QList<Case> cases = {
        {u"0212345678"_s, u"02-1234-5678"_s},
        {u"021234567"_s, u"02-123-4567"_s},
        {u"0311234567"_s, u"031-123-4567"_s},
        {u"03112345678"_s, u"031-1234-5678"_s},
        {u"031123"_s, u"031-123"_s},
        {u"031"_s, u"031"_s},
        {u"1234567"_s, u"123-4567"_s},
        {u"12345678"_s, u"1234-5678"_s},
        {u"123"_s, u"123"_s},
        {u"02"_s, u"02"_s},
        {u"0"_s, u"0"_s},
        {u"021"_s, u"02-1"_s},
        {u"02123456789"_s, u"02-1234-56789"_s},
        {u"1234"_s, u"123-4"_s},
        {u" 02-1234-5678 "_s, u"02-1234-5678"_s},
        {u"- 0212345678"_s, u"02-1234-5678"_s},
        {u"   "_s, u"   "_s},
        {u"--"_s, u"--"_s},
        {QString(), QString()},
    };
    return cases;
}

// Row names wrap the input in brackets, so leading and trailing blanks stay visible and the empty
// input still gets a row of its own, "[]".
void AddRows(const QList<Case>& cases) {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    for (const Case& c : cases)
        QTest::newRow(qPrintable(u"[%1]"_s.arg(c.input))) << c.input << c.expected;
}
} // namespace

class TestTelephone : public QObject {
    Q_OBJECT
private slots:
    void formatHandPhone_data() { AddRows(HandPhoneCases()); }
    void formatHandPhone() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(FormatHandPhone(input), expected);
    }

    void formatTelNo_data() { AddRows(TelNoCases()); }
    void formatTelNo() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(FormatTelNo(input), expected);
    }

    // The windows reformat a number box on every change: formatting a
    // formatted number must leave it as it is.
    void formattersKeepTheirResult_data() {
        QTest::addColumn<QString>("input");
        // Every input of both tables runs through both formatters, so each formatter is also
        // checked on the other's numbers.
        for (const QList<Case>* cases : {&HandPhoneCases(), &TelNoCases()})
            for (const Case& c : *cases)
                QTest::newRow(qPrintable(u"[%1]"_s.arg(c.input))) << c.input;
    }
    void formattersKeepTheirResult() {
        QFETCH(QString, input);
        const QString hand = FormatHandPhone(input);
        QCOMPARE(FormatHandPhone(hand), hand);
        const QString tel = FormatTelNo(input);
        QCOMPARE(FormatTelNo(tel), tel);
    }

    // Numbers typed with dashes and blanks anywhere.
    void formattersKeepTheirResultOnRandomInput() {
        // A fixed seed makes every run draw the same 5,000 strings, so a failure reproduces.
        QRandomGenerator rng(107);
        // 0, 1 and 2 appear twice, so they are drawn twice as often as the other digits.
        const QString alphabet = u"0123456789012- "_s;
        for (int i = 0; i < 5000; ++i) {
            QString s;
            // Lengths run from 0 to 15, since bounded(16) excludes 16.
            const int n = rng.bounded(16);
            for (int k = 0; k < n; ++k)
                s += alphabet.at(rng.bounded(alphabet.size()));
            const QString hand = FormatHandPhone(s);
            // The message carries the random input, the only way to rebuild a failing case.
            QVERIFY2(FormatHandPhone(hand) == hand, qPrintable(u"FormatHandPhone [%1]"_s.arg(s)));
            const QString tel = FormatTelNo(s);
            QVERIFY2(FormatTelNo(tel) == tel, qPrintable(u"FormatTelNo [%1]"_s.arg(s)));
        }
    }

    // Only a number of digits, dashes and blanks is laid out; any other
    // text, which the layout would turn into a wrong number, stays as it is.
    void layOutTelephone_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("hand");
        QTest::addColumn<QString>("tel");
        // The mobile formatter knows no area codes, so a Seoul number laid out with it is cut
        // 3-3-4.
        QTest::newRow("digits") << u"0212345678"_s << u"021-234-5678"_s << u"02-1234-5678"_s;
        QTest::newRow("digits, dashes and blanks")
            << u" 010-1234-5678 "_s << u"010-1234-5678"_s << u"010-1234-5678"_s;
        // Blanks between the digits are separators like dashes, not
        // characters to be cut into the groups.
        QTest::newRow("blanks inside") << u"02 555 1234"_s << u"025-551-234"_s << u"02-555-1234"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
        // Plus signs, brackets, dots, underscores, full-width digits and a tab all make the text
        // come back untouched from both formatters.
        for (const QString& odd :
             {u"+82-10-1234-5678"_s, u"02)555-1234"_s, u"010.1234.5678"_s, u"(02) 555-1234"_s, u"-_-"_s,
              u"０２１２３４５６７８"_s, u"02-1234-5678\t"_s})
            QTest::newRow(qPrintable(u"[%1]"_s.arg(odd))) << odd << odd << odd;
    }
    void layOutTelephone() {
        QFETCH(QString, input);
        QFETCH(QString, hand);
        QFETCH(QString, tel);
        QCOMPARE(LayOutTelephone(input, &FormatHandPhone), hand);
        QCOMPARE(LayOutTelephone(input, &FormatTelNo), tel);
    }

    void checkHandPhone_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("result");
        // 0 means accepted: 10 or 11 ASCII digits with an allowed prefix.
        QTest::newRow("11 digits") << u"01012345678"_s << 0;
        QTest::newRow("016, 10 digits") << u"0161234567"_s << 0;
        QTest::newRow("010, 10 digits") << u"0101234567"_s << 0;
        QTest::newRow("013") << u"01312345678"_s << 0;
        for (const QString& p : {u"011"_s, u"017"_s, u"018"_s, u"019"_s})
            QTest::newRow(qPrintable(p)) << p + u"1234567"_s << 0;
        // Any length or character fault gives -1 and is found before the prefix is looked at.
        QTest::newRow("with dashes, 13 bytes") << u"010-1234-5678"_s << -1;
        QTest::newRow("12 digits") << u"010123456789"_s << -1;
        QTest::newRow("9 digits") << u"010123456"_s << -1;
        QTest::newRow("letter at the end") << u"0101234567A"_s << -1;
        QTest::newRow("blank inside, 11 bytes") << u"010 1234567"_s << -1;
        // -2 is kept for the right length with a prefix that is not allowed, such as 020 or 014.
        QTest::newRow("020 prefix") << u"0201234567"_s << -2;
        QTest::newRow("014 prefix") << u"01412345678"_s << -2;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("full-width digits") << u"０１０１２３４５６７８"_s << -1;
        // One full-width digit makes 11 bytes: the digit test must refuse it.
        QTest::newRow("one full-width digit") << u"010123456７"_s << -1;
        // An Arabic-Indic digit is one byte ("?") in the code page.
        QTest::newRow("Arabic-Indic digit") << u"010123456٧"_s << -1;
        // Five syllables are 10 bytes: the byte count must not pass them.
        QTest::newRow("Hangul, 10 bytes") << u"공일공일이"_s << -1;
        QTest::newRow("Hangul, 11 bytes") << u"010123456가"_s << -1;
    }
    void checkHandPhone() {
        QFETCH(QString, number);
        QFETCH(int, result);
        QCOMPARE(CheckHandPhone(number), result);
    }
};

QTEST_GUILESS_MAIN(TestTelephone)
#include "tst_telephone.moc"
