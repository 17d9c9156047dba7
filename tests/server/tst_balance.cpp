// The balance block of a reply: stored in the price and balance globals, and
// panel 8 written in the grade's form with separators of its own.
#include "server/balance.h"
#include "server/globals.h"
#include "shell/statuspanel.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class tst_balance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void applied_data();
    void applied();

private:
    // Filled by the writer installed in init, so each test sees every panel written and how often.
    QMap<int, QStringList> m_panels; // panel → texts written, in order
};

void tst_balance::init() {
    m_panels.clear();
    SetStatusPanelWriter([this](int panel, const QString& text) { m_panels[panel] << text; });
    // Every global starts at -1, so a field that reads as 0 is seen to be written, not left alone.
    gUnitPrice = gCash1 = gCash2 = gCash3 = -1;
}

void tst_balance::cleanup() {
    SetStatusPanelWriter({});
    // Grade 0 is restored; rows that rely on grade 0 set it themselves before applying the block.
    gGrade = 0;
}

void tst_balance::applied_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QList<qint64>>("stored"); // price, cash1, cash2, cash3
    QTest::addColumn<QString>("panel8");

    // A balance refresh reply: the block at 16 (price, then three balances).
    const QByteArray chr = "0048CHRuser1   ";
    // The block is 3 price digits and three 10-digit balances, 33 bytes. With the 15-byte head
    // this gives the 48 of the length field, and pos 16 is the block's first byte counted from 1.
    const QByteArray block = "020"
                             "0000012345"
                             "0000000777"
                             "0000000010";
    // Panel 8 shows cash1 + cash3 in tenths, while cash2 is stored but not counted: (12345 + 10) /
    // 10 = 1235.5, cut to 1,235 at grades 1 and 2.
    QTest::newRow("grade 1: whole part, thousands separated")
        << chr + block << 16 << 1 << QList<qint64>{20, 12345, 777, 10} << u"1,235"_s;
    QTest::newRow("grade 2 as grade 1")
        << chr + block << 16 << 2 << QList<qint64>{20, 12345, 777, 10} << u"1,235"_s;
    QTest::newRow("grade 3: one decimal")
        << chr + block << 16 << 3 << QList<qint64>{20, 12345, 777, 10} << u"1,235.5"_s;
    // Grades 0, 3, 4 and 5 all keep one decimal in these rows.
    QTest::newRow("grade 0 (not a digit in the reply) as grade 3")
        << chr + block << 16 << 0 << QList<qint64>{20, 12345, 777, 10} << u"1,235.5"_s;

    const QByteArray zeros = "000"
                             "0000000000"
                             "0000000000"
                             "0000000000";
    QTest::newRow("zeros, grade 1") << chr + zeros << 16 << 1 << QList<qint64>{0, 0, 0, 0} << u"0"_s;
    QTest::newRow("zeros, grade 5") << chr + zeros << 16 << 5 << QList<qint64>{0, 0, 0, 0} << u"0.0"_s;

    const QByteArray full = "999"
                            "9999999999"
                            "0000000000"
                            "9999999999";
    // 9999999999 + 9999999999 = 19999999998 tenths fits in qint64 and shows as 1,999,999,999, or
    // with .8 at grade 4.
    QTest::newRow("largest balances, grade 1")
        << chr + full << 16 << 1 << QList<qint64>{999, 9999999999, 0, 9999999999} << u"1,999,999,999"_s;
    QTest::newRow("largest balances, grade 4")
        << chr + full << 16 << 4 << QList<qint64>{999, 9999999999, 0, 9999999999} << u"1,999,999,999.8"_s;

    // Just below and at a separator: 999.9 and 1,000.0.
    QTest::newRow("no separator below a thousand") << chr + "000"
                                                            "0000009999"
                                                            "0000000000"
                                                            "0000000000"
                                                   << 16 << 3 << QList<qint64>{0, 9999, 0, 0} << u"999.9"_s;
    // 9990 + 10 = 10000 tenths is exactly 1,000.
    QTest::newRow("separator from a thousand") << chr + "000"
                                                        "0000009990"
                                                        "0000000000"
                                                        "0000000010"
                                               << 16 << 1 << QList<qint64>{0, 9990, 0, 10} << u"1,000"_s;

    // A login reply's block at 20, after the result, grade and flags.
    QTest::newRow("block at 20 of a login reply")
        << QByteArray("0052LIRuser1   0210"
                      "015"
                      "0000100000"
                      "0000000001"
                      "0000000005")
        << 20 << 2 << QList<qint64>{15, 100000, 1, 5} << u"10,000"_s;
    // An unreadable field counts as 0 as a whole, not as its leading digits: price and cash1
    // become 0, and 10 / 10 gives 1.0 at grade 3.
    QTest::newRow("a field that is not a number counts 0")
        << chr + "02x"
                 "00000a2345"
                 "0000000777"
                 "0000000010"
        << 16 << 3 << QList<qint64>{0, 0, 777, 10} << u"1.0"_s;
}

void tst_balance::applied() {
    QFETCH(QByteArray, frame);
    QFETCH(int, pos);
    QFETCH(int, grade);
    QFETCH(QList<qint64>, stored);
    QFETCH(QString, panel8);

    gGrade = grade;
    ApplyBalanceBlock(frame, pos);
    QCOMPARE((QList<qint64>{gUnitPrice, gCash1, gCash2, gCash3}), stored);
    // Only panel 8 is written, and only once per block.
    QCOMPARE(m_panels.keys(), QList<int>{8});
    QCOMPARE(m_panels.value(8), QStringList{panel8});
}

QTEST_MAIN(tst_balance)
#include "tst_balance.moc"
