// Twips, &HBBGGRR colours and the face names of the design.

#include "platform/units.h"

#include <QFontInfo>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestUnits : public QObject {
    Q_OBJECT

private slots:
    void colours_data() {
        QTest::addColumn<uint>("bgr");
        QTest::addColumn<QColor>("rgb");
        // The uint is written as &HBBGGRR: the high byte is blue and the low byte is red. 0x975A00
        // therefore gives red 0x00, green 0x5A, blue 0x97.
        QTest::newRow("&H975A00 is blue 97, green 5A, red 00") << 0x975A00u << QColor(0x00, 0x5A, 0x97);
        QTest::newRow("&HE7CA67") << 0xE7CA67u << QColor(0x67, 0xCA, 0xE7);
        QTest::newRow("&HA0FFFF, light yellow") << 0xA0FFFFu << QColor(0xFF, 0xFF, 0xA0);
        QTest::newRow("&HDDDFDF is RGB(223, 223, 221)") << 0xDDDFDFu << QColor(223, 223, 221);
        QTest::newRow("white") << 0xFFFFFFu << QColor(255, 255, 255);
    }
    void colours() {
        QFETCH(uint, bgr);
        QFETCH(QColor, rgb);
        QCOMPARE(ColorFromBgr(bgr), rgb);
        // Converts back and compares with the same value wrapped in BgrColor, so each row checks
        // both directions.
        QCOMPARE(BgrFromColor(rgb), BgrColor(bgr));
    }

    void twips_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        // At 15 twips a pixel, 4800 / 15 = 320 and 2250 / 15 = 150.
        QTest::newRow("4800 wide") << 4800 << 320;
        QTest::newRow("2250 high") << 2250 << 150;
        QTest::newRow("one pixel") << 15 << 1;
        // 8 / 15 is about 0.53, which becomes 1, so the conversion rounds to nearest instead of
        // truncating.
        QTest::newRow("half a pixel rounds up") << 8 << 1;
        QTest::newRow("zero") << 0 << 0;
    }
    void twips() {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        // The offscreen screen has 96 dpi: 15 twips a pixel.
        QCOMPARE(TwipsPerPixelX(), 15.0);
        QCOMPARE(TwipsToPixelsX(twips), pixels);
        QCOMPARE(TwipsToPixelsY(twips), pixels);
        // The reverse is checked only for exact multiples of 15. 8 twips gives 1 pixel, and 1
        // pixel gives back 15 twips, not 8.
        if (twips % 15 == 0) QCOMPARE(PixelsToTwipsX(pixels), twips);
    }

    void designFacesHaveHangul_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("nanum");
        QTest::newRow("돋움") << u"돋움"_s << u"NanumGothic"_s;
        QTest::newRow("굴림") << u"굴림"_s << u"NanumGothic"_s;
        QTest::newRow("굴림체, fixed width") << u"굴림체"_s << u"NanumGothicCoding"_s;
    }
    void designFacesHaveHangul() {
        QFETCH(QString, face);
        QFETCH(QString, nanum);
        InstallFontSubstitutes();
        // Exactly one substitute after two calls shows the second call adds no duplicate.
        InstallFontSubstitutes(); // twice changes nothing
        const QStringList substitutes = QFont::substitutes(face);
        QCOMPARE(substitutes.size(), 1);
        // The listed substitute is compared without case, but the family that QFontInfo resolves
        // must match the Nanum name exactly, which also shows that the font is installed.
        QCOMPARE(substitutes.first().toLower(), nanum.toLower());
        QFont font(face, 12);
        QCOMPARE(QFontInfo(font).family(), nanum);
        QCOMPARE(QFontInfo(font).pointSize(), 12);
    }
};

QTEST_MAIN(TestUnits)
#include "tst_units.moc"
