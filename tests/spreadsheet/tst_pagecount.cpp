/*
 * Checks the byte rules behind SMS page counting. CutStringByLength takes a piece of text up to a
 * byte limit from a 1-based position, which it then advances. CountMessagePages splits text into
 * 80-byte pages, and MessagePageColour maps a page count to a cell colour. Hangul syllables and
 * code-page ideographs weigh two bytes; ASCII, CR, LF, NUL, characters outside the code page and
 * whole surrogate pairs weigh one. A randomized test ties CountMessagePages to the pages
 * MakeSMSPage actually lays out.
 */
#include "shell/bytetext.h"
#include "spreadsheet/pagecount.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
QString Repeat(const QString& s, int n) {
    return s.repeated(n);
}
const QString kHangul = u"가"_s;
const QString kEmoji = u"😀"_s; // a surrogate pair, outside the code page
} // namespace

class TestPageCount : public QObject {
    Q_OBJECT
private slots:
    void cut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("startAfter");
        // start is 1-based and passed by reference: after taking 가나, 4 of the 5 allowed bytes, it
        // points at the third syllable.
        QTest::newRow("two of three syllables") << u"가나다"_s << 1 << 5 << u"가나"_s << 3;
        QTest::newRow("the third") << u"가나다"_s << 3 << 5 << u"다"_s << 4;
        QTest::newRow("past the end") << u"가나다"_s << 4 << 5 << QString() << 4;
        // Past the end, or when the next character would overflow the limit, the piece is empty
        // and start does not move; a two-byte syllable is never split.
        QTest::newRow("limit 1 before a syllable") << u"가a"_s << 1 << 1 << QString() << 1;
        QTest::newRow("cr and lf one byte each") << u"a\r\nb가"_s << 1 << 4 << u"a\r\nb"_s << 5;
        QTest::newRow("outside the code page one byte")
            << u"\u00A0\u00A0가"_s << 1 << 3 << u"\u00A0\u00A0"_s << 3;
        QTest::newRow("nul one byte")
            << QString(QChar(0)) + u"ab"_s << 1 << 2 << QString(QChar(0)) + u"a"_s << 3;
        // A surrogate pair is one byte and is never split: a plus the emoji fits in 2, after ab
        // the emoji would make 3, and taking it from its start moves start by two code units to 4.
        QTest::newRow("surrogate pair whole") << u"a"_s + kEmoji + u"b"_s << 1 << 2 << u"a"_s + kEmoji << 4;
        QTest::newRow("surrogate pair not split") << u"ab"_s + kEmoji << 1 << 2 << u"ab"_s << 3;
        QTest::newRow("surrogate pair from its start") << u"a"_s + kEmoji << 2 << 1 << kEmoji << 4;
    }
    void cut() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, limit);
        QFETCH(QString, piece);
        QFETCH(int, startAfter);
        QCOMPARE(CutStringByLength(text, start, limit), piece);
        QCOMPARE(start, startAfter);
    }

    void pages_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pages");
        // An empty text is still one page.
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("80") << Repeat(u"a"_s, 80) << 1;
        QTest::newRow("81") << Repeat(u"a"_s, 81) << 2;
        // Pages hold 80 bytes: 79 letters and a two-byte syllable make 81 bytes and two pages,
        // while 78 and a syllable make exactly 80 and one page.
        QTest::newRow("79 and a syllable") << Repeat(u"a"_s, 79) + kHangul << 2;
        QTest::newRow("78 and a syllable") << Repeat(u"a"_s, 78) + kHangul << 1;
        QTest::newRow("160") << Repeat(u"a"_s, 160) << 2;
        QTest::newRow("161") << Repeat(u"a"_s, 161) << 3;
        QTest::newRow("240") << Repeat(u"a"_s, 240) << 3;
        QTest::newRow("241") << Repeat(u"a"_s, 241) << 4;
        // A compatibility ideograph the code page has counts its two bytes.
        QTest::newRow("40 compatibility ideographs and a letter") << Repeat(u"\uF92C"_s, 40) + u"a"_s << 2;
        // 120 syllables are 240 bytes, three full pages; one more syllable needs a fourth.
        QTest::newRow("120 syllables") << Repeat(kHangul, 120) << 3;
        QTest::newRow("121 syllables") << Repeat(kHangul, 121) << 4;
        QTest::newRow("39 crlf pairs and a letter: 79 bytes") << Repeat(u"\r\n"_s, 39) + u"a"_s << 1;
        QTest::newRow("40 crlf pairs and a letter: 81 bytes") << Repeat(u"\r\n"_s, 40) + u"a"_s << 2;
        // Emoji count one byte each, so 81 of them need two pages.
        QTest::newRow("81 emoji are 81 bytes") << Repeat(kEmoji, 81) << 2;
        QTest::newRow("decomposed syllables count as composed")
            << Repeat(u"\u1100\u1161\u11A8"_s, 40) << 1; // 40 x 각
    }
    void pages() {
        QFETCH(QString, text);
        QFETCH(int, pages);
        QCOMPARE(CountMessagePages(text), pages);
    }

    void pagesMatchTheSendingLayout() {
        // Texts of every mix that MakeSMSPage lays out whole: its page count
        // is the one CountMessagePages gives.
        const QStringList alphabet{u"a"_s,  u"Z"_s,  u"7"_s,      u"\r"_s, u"\n"_s,    u"가"_s,
                                   u"힣"_s, u"漢"_s, u"\u00A0"_s, kEmoji,  u"\u2013"_s};
        // A fixed seed keeps the 3000 texts the same on every run.
        QRandomGenerator rng(20240517);
        int checked = 0;
        for (int n = 0; n < 3000; ++n) {
            QString t;
            const int chars = 1 + int(rng.bounded(200));
            for (int i = 0; i < chars; ++i)
                t += alphabet[int(rng.bounded(alphabet.size()))];
            const QString page = MakeSMSPage(t);
            if (QString(page).remove(u' ') != t) continue; // the layout dropped characters past 240 bytes
            ++checked;
            // The comparison relies on each laid-out page being 80 bytes long. The alphabet has no
            // space, so removing spaces above recovers the text only when nothing was dropped.
            QCOMPARE(CountMessagePages(t), LenByte(page) / 80);
        }
        // Skipped texts do not count, so the test fails unless more than 500 texts were actually
        // compared.
        QVERIFY2(checked > 500, qPrintable(QString::number(checked)));
    }

    void colours_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<quint32>("colour");
        QTest::newRow("1") << 1 << quint32(0xFFFFFF);
        QTest::newRow("2") << 2 << quint32(0xE5FFE8);
        QTest::newRow("3") << 3 << quint32(0x80FFFF);
        QTest::newRow("4") << 4 << quint32(0xFFC0FF);
        // A count of 0 gets the same colour as one page.
        QTest::newRow("other") << 0 << quint32(0xFFFFFF);
    }
    void colours() {
        QFETCH(int, pages);
        QFETCH(quint32, colour);
        QCOMPARE(MessagePageColour(pages), colour);
    }
};

QTEST_GUILESS_MAIN(TestPageCount)
#include "tst_pagecount.moc"
