/*
 * Tests the text helpers that measure and cut strings by their code page 949 byte length, along
 * with a set of small string utilities. Fixed rows pin single cases. Randomized rounds with fixed
 * seeds compare MidByte against a reference that cuts the real encoded bytes, compare MidBytePages
 * page by page with MidByte, and check that MakeSMSPage yields whole 80-byte pages with no
 * character split across a page edge. The helpers in the anonymous namespace build the random
 * texts and the reference cut, and cp949::Encode and Decode serve throughout as the ground truth
 * for byte counts.
 */
#include "platform/cp949.h"
#include "shell/bytetext.h"

#include "../support/mixedtext.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The emoji lies outside the code page and is a UTF-16 surrogate pair, while the no-break space
// below is also outside the code page but a single unit, so both shapes of an unrepresentable
// character are exercised.
const QString kEmoji = u"😀"_s;
const QString kNbsp = u"\u00A0"_s;
const QString kJamoGa = u"\u1100\u1161"_s; // decomposed 가

QString Rep(const QString& s, int n) {
    return s.repeated(n);
}

QString Blanks(int n) {
    return QString(n, u' ');
}

// For every byte of valid code page 949 bytes: true when it is the second
// byte of a double-byte character.
QList<bool> TrailBytes(const QByteArray& b) {
    // Any byte at 0x81 or above is taken as a lead byte and its follower is marked as a trail, and
    // both are skipped; a lead byte at the very end stays unpaired. For example, bytes 41 B0 A1
    // give false, false, true.
    QList<bool> trail(b.size(), false);
    for (qsizetype i = 0; i < b.size();) {
        if (static_cast<uchar>(b.at(i)) >= 0x81 && i + 1 < b.size()) {
            trail[i + 1] = true;
            i += 2;
        } else {
            ++i;
        }
    }
    return trail;
}

// The byte cut done on real bytes: encode, take the range, blank a half
// character at either end, decode.
QString ReferenceMidByte(const QString& text, int start, int length) {
    // Appending length blanks lets a cut that runs past the text read padding, as MidByte pads
    // short texts; start is 1-based, so from is the 0-based offset.
    const QByteArray all = cp949::Encode(text) + QByteArray(length, ' ');
    const QList<bool> trail = TrailBytes(all);
    const qsizetype from = start - 1;
    QByteArray slice = all.mid(from, length);
    // The slice is empty when length is 0 or when start lies past both the text and its padding,
    // and the expected result is then an empty string.
    if (slice.isEmpty()) return {};
    // A slice that begins on a trail byte would start with half a character, so that byte is
    // blanked.
    if (trail.at(from)) slice[0] = ' ';
    const qsizetype lastIdx = from + slice.size() - 1;
    // If the byte right after the slice is a trail byte, the slice's last byte is a lead byte
    // whose partner lies outside, so it is blanked too. For example, 가나다 from byte 2 for 4 bytes
    // starts on 가's trail byte and ends on the lead byte of 다, giving " 나 ".
    if (lastIdx + 1 < all.size() && trail.at(lastIdx + 1)) slice[slice.size() - 1] = ' ';
    return cp949::Decode(slice);
}

QString RandomHangul(QRandomGenerator& rng) {
    // The syllable is drawn uniformly from the precomposed Hangul range U+AC00 to U+D7A3.
    return QString(QChar(char16_t(0xAC00 + rng.bounded(0xD7A4 - 0xAC00))));
}

// A random bit of message text: ASCII (no blank), Hangul, CR LF, a
// character the code page lacks, or another double-byte symbol.
QString RandomToken(QRandomGenerator& rng) {
    // Of ten draws, one gives CR LF, one an unrepresentable character, one ※, three a Hangul
    // syllable and four printable ASCII.
    switch (rng.bounded(10)) {
    case 0:
        return u"\r\n"_s;
    case 1:
        return rng.bounded(2) ? kEmoji : kNbsp;
    case 2:
        return u"※"_s;
    case 3:
    case 4:
    case 5:
        return RandomHangul(rng);
    default:
        // '!' plus 0 to 93 spans '!' through '~', so a token is never a plain blank, which the
        // walk in makeSMSPageProperties relies on.
        return QString(QChar(char16_t(u'!' + rng.bounded(94))));
    }
}
} // namespace

class TestByteText : public QObject {
    Q_OBJECT
private slots:
    // LenByte must count what Encode produces: 1 byte for ASCII, 2 for a Hangul syllable or
    // another double-byte symbol, 1 for anything the code page lacks (its "?"), and conjoining
    // jamo counted as the syllable they compose to.
    void lenByte_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("syllable and letter") << u"가A"_s << 3;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("40000 bytes of Hangul") << Rep(u"가"_s, 20000) << 40000;
        // 13333 pairs of 3 bytes give 39999, and the final A makes 40000.
        QTest::newRow("40000 bytes mixed") << Rep(u"가A"_s, 13333) + u"A"_s << 40000;
        // 32768 is one past what a signed 16-bit count can hold.
        QTest::newRow("32768 ASCII") << Rep(u"A"_s, 32768) << 32768;
        QTest::newRow("emoji is one byte") << kEmoji << 1;
        QTest::newRow("no-break space is one byte") << kNbsp << 1;
        QTest::newRow("decomposed jamo is one syllable") << kJamoGa << 2;
        QTest::newRow("decomposed with final jamo") << u"\u1100\u1161\u11A8"_s << 2; // 각
        QTest::newRow("CR LF") << u"\r\n"_s << 2;
        QTest::newRow("symbol and full-width digit") << u"※７"_s << 4;
        // The compatibility characters U+212B, U+F92C and U+F9B8 must each count two bytes, so
        // they must stay themselves rather than be replaced by their canonical equivalents before
        // encoding.
        QTest::newRow("compatibility signs kept") << u"\u212B\uF92C\uF9B8"_s << 6;
    }
    void lenByte() {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(LenByte(text), bytes);
        // This second check ties LenByte to the encoder for every row.
        QCOMPARE(LenByte(text), cp949::Encode(text).size());
    }

    // start is a 1-based byte position. Half a character at either end of the cut becomes a blank,
    // and start 0 or a length of 0 or less gives an empty string.
    void midByte_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short text padded") << u"AB"_s << 1 << 5 << u"AB   "_s;
        QTest::newRow("second and third syllables") << u"가나다"_s << 3 << 4 << u"나다"_s;
        QTest::newRow("start beyond the padding") << u"ABC"_s << 10 << 2 << QString();
        // The text is extended by only length blanks before the cut, so starting at byte 4 of "AB"
        // plus three blanks leaves two blanks, not three.
        QTest::newRow("start inside the padding") << u"AB"_s << 4 << 3 << u"  "_s;
        QTest::newRow("start just after the text") << u"가"_s << 3 << 2 << u"  "_s;
        QTest::newRow("longer text cut") << u"ABCDEF"_s << 2 << 3 << u"BCD"_s;
        QTest::newRow("start 0") << u"ABC"_s << 0 << 2 << QString();
        QTest::newRow("negative length") << u"ABC"_s << 1 << -1 << QString();
        QTest::newRow("length 0") << u"ABC"_s << 1 << 0 << QString();
        QTest::newRow("length 0 on a second byte") << u"힣"_s << 2 << 0 << QString();
        // Byte 2 of 힣 is a trail byte, so a one-byte cut there is a single blank.
        QTest::newRow("second byte of 힣 is a blank") << u"힣"_s << 2 << 1 << u" "_s;
        QTest::newRow("second byte of 힣, then A") << u"힣A"_s << 2 << 2 << u" A"_s;
        QTest::newRow("ends on a first byte") << u"A가"_s << 1 << 2 << u"A "_s;
        QTest::newRow("both ends cut") << u"가나다"_s << 2 << 4 << u" 나 "_s;
        QTest::newRow("emoji comes back as ?") << u"a"_s + kEmoji + u"b"_s << 2 << 1 << u"?"_s;
        QTest::newRow("emoji inside") << u"a"_s + kEmoji + u"b"_s << 1 << 4 << u"a?b "_s;
        QTest::newRow("no-break space comes back as ?") << u"a"_s + kNbsp + u"b"_s << 1 << 3 << u"a?b"_s;
        QTest::newRow("decomposed jamo") << kJamoGa + u"B"_s << 1 << 3 << u"가B"_s;
        QTest::newRow("after decomposed jamo") << kJamoGa + u"B"_s << 3 << 1 << u"B"_s;
        QTest::newRow("CR LF are bytes") << u"A\r\nB"_s << 2 << 2 << u"\r\n"_s;
        QTest::newRow("compatibility ideograph kept") << u"\uF92CA"_s << 1 << 3 << u"\uF92CA"_s;
        // 40000 ASCII bytes come first, so byte 40001 is the start of 가 and the third byte comes
        // from the padding.
        QTest::newRow("far into a long text") << Rep(u"A"_s, 40000) + u"가"_s << 40001 << 3 << u"가 "_s;
    }
    void midByte() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        const QString got = MidByte(text, start, length);
        QCOMPARE(got, expected);
        // Only a cut that starts inside the text or right after it is exactly length bytes; past
        // that point the padding runs short, as in the row that starts inside the padding.
        if (start >= 1 && length >= 0 && start <= LenByte(text) + 1) QCOMPARE(LenByte(got), length);
    }

    // Cutting by characters must give what cutting the real bytes gives.
    void midByteAgreesWithByteCut() {
        // The fixed seed makes any failure reproducible. start runs up to four bytes past the text
        // so cuts into and beyond the padding are covered, and length runs 0 to 9.
        QRandomGenerator rng(949);
        for (int round = 0; round < 3000; ++round) {
            QString text;
            const int tokens = rng.bounded(12);
            for (int i = 0; i < tokens; ++i)
                text += RandomToken(rng);
            const int len = LenByte(text);
            const int start = 1 + rng.bounded(len + 4);
            const int length = rng.bounded(10);
            const QString got = MidByte(text, start, length);
            const QString want = ReferenceMidByte(text, start, length);
            // Random rows have no names, so the failure message carries the inputs.
            if (got != want)
                QFAIL(qPrintable(
                    u"MidByte(%1, %2, %3): got [%4], want [%5]"_s.arg(text).arg(start).arg(length).arg(
                        got, want)));
            QCOMPARE(len, cp949::Encode(text).size());
        }
    }

    // The pages cut in one walk must be the pages MidByte cuts one by one,
    // including characters across a page edge and texts shorter than the pages.
    void midBytePagesAgreeWithMidByte() {
        // Page k must equal MidByte from byte pageBytes·(k−1)+1 for pageBytes bytes, including
        // pages that lie wholly past the text, and the list has count entries for these positive
        // sizes.
        QRandomGenerator rng(8080);
        for (int round = 0; round < 2000; ++round) {
            QString text;
            const int tokens = rng.bounded(40);
            for (int i = 0; i < tokens; ++i)
                text += RandomToken(rng);
            const int pageBytes = 1 + rng.bounded(12);
            const int count = 1 + rng.bounded(4);
            const QStringList pages = MidBytePages(text, pageBytes, count);
            QCOMPARE(pages.size(), count);
            for (int k = 1; k <= count; ++k) {
                const QString want = MidByte(text, pageBytes * (k - 1) + 1, pageBytes);
                if (pages.at(k - 1) != want)
                    QFAIL(qPrintable(
                        u"page %1 of [%2] by %3: got [%4], want [%5]"_s.arg(k).arg(text).arg(pageBytes).arg(
                            pages.at(k - 1), want)));
            }
        }
        // A page size of 0 or a count of 0 gives an empty list rather than a list of empty pages.
        QVERIFY(MidBytePages(u"abc"_s, 0, 2).isEmpty());
        QVERIFY(MidBytePages(u"abc"_s, 80, 0).isEmpty());
    }

    // TextBytes: the text's length when it ends within the pages, otherwise
    // a number beyond them, also when a character ends on their last byte.
    void midBytePagesTextBytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pageBytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("bytes"); // -1: beyond the pages
        QTest::newRow("30 ASCII in 2 pages of 14") << Rep(u"A"_s, 30) << 14 << 2 << qint64(-1);
        QTest::newRow("15 syllables in 2 pages of 14") << Rep(u"가"_s, 15) << 14 << 2 << qint64(-1);
        // One plus 14·2 makes 29 bytes; the last syllable sits on bytes 28 and 29, so it crosses
        // the end of byte 28, and the reported count must still exceed 28.
        QTest::newRow("29 bytes, the last syllable across the end")
            << u"A"_s + Rep(u"가"_s, 14) << 14 << 2 << qint64(-1);
        // Exactly 28 bytes fill both pages, so the exact length is reported.
        QTest::newRow("exactly the pages") << Rep(u"가"_s, 14) << 14 << 2 << qint64(28);
        QTest::newRow("shorter") << u"가A"_s << 14 << 2 << qint64(3);
        QTest::newRow("empty") << QString() << 80 << 3 << qint64(0);
        QTest::newRow("241 bytes in 3 pages of 80") << Rep(u"A"_s, 241) << 80 << 3 << qint64(-1);
    }
    void midBytePagesTextBytes() {
        QFETCH(QString, text);
        QFETCH(int, pageBytes);
        QFETCH(int, count);
        QFETCH(qint64, bytes);
        qint64 got = 0;
        MidBytePages(text, pageBytes, count, &got);
        // For an overrunning text only "more than the pages hold" is required, not any particular
        // number.
        if (bytes < 0)
            QVERIFY2(got > qint64(pageBytes) * count, qPrintable(QString::number(got)));
        else
            QCOMPARE(got, bytes);
    }

    // Mode 1 drops blanks, CR, LF, tab and the other codes up to 0x1F; mode 0 does the same but
    // keeps CR LF; modes 2 and -1 give an empty string. NUL and DEL are not treated as control
    // codes here.
    void removeCtrlChar_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        const QString mixed = u"가 A\r\nB"_s;
        QTest::newRow("mode 1") << mixed << 1 << u"가AB"_s;
        QTest::newRow("mode 0 keeps CR LF") << mixed << 0 << u"가A\r\nB"_s;
        QTest::newRow("mode 2") << mixed << 2 << QString();
        QTest::newRow("mode -1") << mixed << -1 << QString();
        QTest::newRow("tab and 0x1F dropped") << u"A\t\u001FB"_s << 0 << u"AB"_s;
        const QString nulDel = QChar(u'\0') + u"A"_s + QChar(u'\x7F');
        QTest::newRow("codes 0 and 127 kept") << nulDel << 1 << nulDel;
        QTest::newRow("unrepresentable kept") << kEmoji + u" "_s + kNbsp << 1 << kEmoji + kNbsp;
        QTest::newRow("only blanks and controls") << u" \r\n\t "_s << 1 << QString();
    }
    void removeCtrlChar() {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QCOMPARE(RemoveCtrlChar(text, mode), expected);
    }

    // Width counts characters, not bytes. As the rows have it, a text no longer than width gets
    // 2·(width − length) + 2 blanks, so "AB" at width 3 gets four, while a longer text gives an
    // empty string.
    void padBlank_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("AB width 3") << u"AB"_s << 3 << u"AB"_s + Blanks(4);
        QTest::newRow("ABCD width 3") << u"ABCD"_s << 3 << QString();
        QTest::newRow("exactly width") << u"ABC"_s << 3 << u"ABC"_s + Blanks(2);
        QTest::newRow("Hangul counts characters") << u"성명"_s << 3 << u"성명"_s + Blanks(4);
        QTest::newRow("empty width 0") << QString() << 0 << Blanks(2);
    }
    void padBlank() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(PadBlank(text, width), expected);
    }

    // The value is zero-filled on the left to width and only the first width characters are kept,
    // so 12345 at width 3 gives 123, and -5 at width 4 gives 00-5 because the sign is padded like
    // any other character.
    void fillZero_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7, 4") << qint64(7) << 4 << u"0007"_s;
        QTest::newRow("12345, 3") << qint64(12345) << 3 << u"123"_s;
        QTest::newRow("-5, 4") << qint64(-5) << 4 << u"00-5"_s;
        QTest::newRow("exact width") << qint64(123) << 3 << u"123"_s;
        QTest::newRow("zero") << qint64(0) << 2 << u"00"_s;
        QTest::newRow("beyond 32 bits") << qint64(12345678901) << 12 << u"012345678901"_s;
        QTest::newRow("width 0") << qint64(5) << 0 << QString();
    }
    void fillZero() {
        QFETCH(qint64, value);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(FillZero(value, width), expected);
    }

    // Returns what lies between the first [ at or after the 1-based start and the next ] after it;
    // it is empty when either bracket is missing, when the pair is empty, or when start is 0 or
    // past the text.
    void getBracketText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("expected");
        QTest::newRow("merge field") << u"안녕 [성명]님"_s << 1 << u"성명"_s;
        QTest::newRow("empty pair") << u"a[]b"_s << 1 << QString();
        QTest::newRow("no closing bracket") << u"a[성명"_s << 1 << QString();
        QTest::newRow("no bracket") << u"abc"_s << 1 << QString();
        QTest::newRow("start on the bracket") << u"[a][b]"_s << 4 << u"b"_s;
        QTest::newRow("start past the first") << u"[a][b]"_s << 2 << u"b"_s;
        QTest::newRow("closing before opening") << u"]x[y]"_s << 1 << u"y"_s;
        QTest::newRow("nested opening") << u"[a[b]"_s << 1 << u"a[b"_s;
        QTest::newRow("start 0") << u"[a]"_s << 0 << QString();
        QTest::newRow("start beyond text") << u"[a]"_s << 9 << QString();
    }
    void getBracketText() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(QString, expected);
        QCOMPARE(GetBracketText(text, start), expected);
    }

    // Index k takes the text after the k-th tab, up to the next tab or the end, with its dashes
    // removed. Index 0, a line without tabs, an index past the last tab, or an empty column all
    // give an empty string.
    void getTabField_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        const QString line = u"a\tb\t010-1234-5678"_s;
        QTest::newRow("last column, dashes removed") << 2 << line << u"01012345678"_s;
        QTest::newRow("middle column") << 1 << line << u"b"_s;
        QTest::newRow("beyond last column") << 3 << line << QString();
        QTest::newRow("index 0") << 0 << line << QString();
        QTest::newRow("no tabs, index 1") << 1 << u"a-b"_s << QString();
        QTest::newRow("no tabs, index 2") << 2 << u"a-b"_s << QString();
        QTest::newRow("no tabs, index 3") << 3 << u"a-b"_s << QString();
        QTest::newRow("empty column") << 1 << u"a\t\tc"_s << QString();
        QTest::newRow("after empty column") << 2 << u"a\t\tc"_s << u"c"_s;
        QTest::newRow("trailing tab") << 2 << u"a\tb\t"_s << QString();
        QTest::newRow("middle column dashes") << 1 << u"a\t-1-2-\tc"_s << u"12"_s;
    }
    void getTabField() {
        QFETCH(int, index);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(GetTabField(index, line), expected);
    }

    // Only ASCII 0 to 9 are kept; full-width and Arabic-Indic digits are dropped even though
    // Unicode classes them as digits.
    void getNumberOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dashes and blanks") << u"010-12 34"_s << u"0101234"_s;
        QTest::newRow("full-width digits") << u"０１０1"_s << u"1"_s;
        QTest::newRow("Arabic-Indic digits") << u"٠١2"_s << u"2"_s;
        QTest::newRow("no digits") << u"abc"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void getNumberOnly() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(GetNumberOnly(text), expected);
    }

    // Only the space character is trimmed, unlike QString::trimmed, which would also strip tabs
    // and line breaks.
    void trimBlanks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks both sides") << u"  a b  "_s << u"a b"_s;
        QTest::newRow("tabs and line breaks stay") << u"\tA\r\n"_s << u"\tA\r\n"_s;
        QTest::newRow("blanks around a tab") << u" \t "_s << u"\t"_s;
        QTest::newRow("only blanks") << u"   "_s << QString();
    }
    void trimBlanks() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(TrimBlanks(text), expected);
    }

    // MakeSMSPage lays text out in at most three 80-byte pages. A double-byte character that would
    // start on byte 80 of a page is pushed to the next page behind a blank, the last page is
    // blank-padded to 80 bytes, and anything past 240 bytes is cut.
    void makeSMSPage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString a79 = Rep(u"A"_s, 79);
        // 79 ASCII characters fill bytes 1 to 79, and 가 would need bytes 80 and 81, so a blank
        // takes byte 80, 가 opens page two, and 78 blanks pad it to 160 bytes.
        QTest::newRow("79 ASCII then a syllable") << a79 + u"가"_s << a79 + u" "_s + u"가"_s + Blanks(78);
        QTest::newRow("80 ASCII unchanged") << Rep(u"A"_s, 80) << Rep(u"A"_s, 80);
        QTest::newRow("300 ASCII") << Rep(u"A"_s, 300) << Rep(u"A"_s, 240);
        // 119 syllables make 238 bytes with every page edge falling between syllables, so only two
        // blanks of padding are added.
        QTest::newRow("119 syllables") << Rep(u"가"_s, 119) << Rep(u"가"_s, 119) + Blanks(2);
        // A plus 39 syllables reach byte 79, a blank fills byte 80, 80 syllables fill bytes 81 to
        // 240, and the remaining 11 syllables are dropped.
        QTest::newRow("A and 130 syllables")
            << u"A"_s + Rep(u"가"_s, 130) << u"A"_s + Rep(u"가"_s, 39) + u" "_s + Rep(u"가"_s, 80);
        // The blank on byte 240 leaves no room for the syllable, so it is dropped.
        QTest::newRow("239 ASCII then a syllable") << Rep(u"A"_s, 239) + u"가"_s << Rep(u"A"_s, 239) + u" "_s;
        QTest::newRow("empty") << QString() << QString();
        // 78 characters plus CR LF end exactly on byte 80, so 가 starts page two with no blank in
        // front of it.
        QTest::newRow("CR LF closes page one exactly")
            << Rep(u"A"_s, 78) + u"\r\n가"_s << Rep(u"A"_s, 78) + u"\r\n가"_s + Blanks(78);
        // 77 characters plus CR LF end on byte 79, so byte 80 takes a blank.
        QTest::newRow("CR LF leaves byte 80 for a blank")
            << Rep(u"A"_s, 77) + u"\r\n가"_s << Rep(u"A"_s, 77) + u"\r\n 가"_s + Blanks(78);
        QTest::newRow("emoji counts one byte")
            << Rep(u"A"_s, 78) + kEmoji + u"가"_s << Rep(u"A"_s, 78) + kEmoji + u" 가"_s + Blanks(78);
        QTest::newRow("decomposed jamo is one syllable") << a79 + kJamoGa << a79 + u" 가"_s + Blanks(78);
        QTest::newRow("ASCII fills byte 80") << a79 + u"B가"_s << a79 + u"B가"_s + Blanks(78);
    }
    void makeSMSPage() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString got = MakeSMSPage(text);
        QCOMPARE(got, expected);
        // Every result is a whole number of 80-byte pages, and there are never more than three.
        QVERIFY(LenByte(got) % 80 == 0 && LenByte(got) <= 240);
    }

    // The page text is what goes out: split into its 80-byte pages as the
    // sending splits it, every character is there, none cut at a page end.
    // Hangul among Latin letters and combining marks U+0300-U+036F, which
    // may compose with the letter before them once encoded.
    void makeSMSPageIsWhatIsSent() {
        QRandomGenerator rng(3440);
        for (int round = 0; round < 3000; ++round) {
            // Round 0 is a fixed text with the combining mark U+0344 after e, ahead of 39 가 and 끝;
            // its last check expects all 39 가 to be sent.
            const QString text =
                round == 0 ? u"e\u0344"_s + Rep(u"가"_s, 39) + u"끝"_s : RandomMixedText(rng, 109, false);
            const QString page = MakeSMSPage(text);
            const QString ctx = u"round %1: [%2]"_s.arg(round).arg(text);
            // The page measured by characters must match the encoded page, or the cuts below would
            // not fall where the bytes split.
            QVERIFY2(LenByte(page) == cp949::Encode(page).size(), qPrintable(ctx));
            QVERIFY2(LenByte(page) % 80 == 0, qPrintable(ctx));
            QString sent;
            // The page is cut as the sender cuts it, 80 bytes at a time through MidByte.
            for (int k = 0; k < LenByte(page) / 80; ++k)
                sent += MidByte(page, 80 * k + 1, 80);
            // As the bytes carry it: what the code page lacks is one "?".
            QString kept = cp949::Decode(cp949::Encode(text));
            // Only what lies beyond the three pages may be missing.
            sent.remove(u' ');
            // Blanks are removed from both sides because the blanks MakeSMSPage adds cannot be
            // told apart from the text's own.
            kept.remove(u' ');
            QVERIFY2(kept.startsWith(sent), qPrintable(ctx));
            // Up to 200 bytes, the text plus at most the two blanks inserted at page edges stays
            // within 240, so nothing may be lost.
            if (cp949::ByteLength(text) <= 200) QVERIFY2(sent == kept, qPrintable(ctx));
            if (round == 0) QCOMPARE(sent.count(u'가'), 39);
        }
    }

    // Random messages: whole pages only, no character split across pages, and
    // the kept characters are the input's own, in order, with blanks added.
    void makeSMSPageProperties() {
        // Up to 179 tokens of one or two bytes often run past 240 bytes, so the cutting is
        // exercised as well as the page layout.
        QRandomGenerator rng(20240);
        for (int round = 0; round < 4000; ++round) {
            QString text;
            const int tokens = rng.bounded(180);
            for (int i = 0; i < tokens; ++i)
                text += RandomToken(rng);
            const QString page = MakeSMSPage(text);
            const QString ctx = u"round %1: [%2]"_s.arg(round).arg(text);

            const QByteArray bytes = cp949::Encode(page);
            const qsizetype n = bytes.size();
            // Only whole pages are allowed.
            QVERIFY2(n == 0 || n == 80 || n == 160 || n == 240, qPrintable(ctx));
            // The page is empty exactly when the input is; any nonempty text fills at least one
            // page.
            QVERIFY2((n == 0) == text.isEmpty(), qPrintable(ctx));
            const QList<bool> trail = TrailBytes(bytes);
            // A trail byte at offset 80 or 160 would mean a character split across two pages.
            for (qsizetype cut = 80; cut < n; cut += 80)
                QVERIFY2(!trail.at(cut), qPrintable(ctx));

            // Walk page against the input: equal characters advance both,
            // anything else must be an added blank.
            qsizetype j = 0;
            // lastKept marks the last page character matched to the input, so later blanks can be
            // recognised as end padding.
            qsizetype lastKept = -1;
            QList<qsizetype> added;
            // Matching greedily is sound because the added blanks are the only extra characters
            // and RandomToken never yields a blank, so a blank in the page cannot stand for an
            // input character.
            for (qsizetype i = 0; i < page.size(); ++i) {
                if (j < text.size() && page.at(i) == text.at(j)) {
                    ++j;
                    lastKept = i;
                } else {
                    QVERIFY2(page.at(i) == u' ', qPrintable(ctx));
                    added << i;
                }
            }
            // A blank among the kept characters closes a page in front of a
            // double-byte character that would straddle it.
            for (qsizetype i : added) {
                // Blanks after the last kept character are end-of-page padding and have no rule to
                // meet.
                if (i > lastKept) continue;
                // Such a blank must sit on byte 80 of a page, with 79 bytes before it modulo 80,
                // and the character after it must be double-byte.
                QVERIFY2(LenByte(page.left(i)) % 80 == 79, qPrintable(ctx));
                QVERIFY2(LenByte(page.mid(i + 1, 1)) == 2, qPrintable(ctx));
            }
            // Input is dropped only once the three pages are full: at most the
            // blank in front of a double-byte character follows the last kept one.
            if (j < text.size()) {
                // fill counts the page characters after the last kept one; when input was dropped,
                // only one blank pushed out by a double-byte character may remain.
                const qsizetype fill = page.size() - 1 - lastKept;
                QVERIFY2(n == 240, qPrintable(ctx));
                QVERIFY2(fill == 0 || (fill == 1 && LenByte(text.mid(j, 1)) == 2), qPrintable(ctx));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestByteText)
#include "tst_bytetext.moc"
