/*
 * Table-driven checks for the wire helpers, which write values as fixed-width code page 949 frame
 * fields and read them back from received frames. Each test slot fetches one named row from its
 * _data slot and compares a single helper call against the expected bytes written out by hand. The
 * writers tested are text, 8-byte ID and password, phone and zero-filled digit fields. The readers
 * take a frame, a 1-based byte position and a width. The last two groups check the four-digit
 * length head: whether it equals the frame's byte count, and what FrameLengthAt reports at a
 * 0-based offset in a buffer that may still be arriving.
 */
#include "server/wire.h"

#include <QTest>

#include <cstring>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// Field writing and reading at byte level; expected bytes are code page 949
// written out by hand (가 B0A1, 홍 C8AB, 길 B1E6, 동 B5BF, 김 B1E8).
class TestWire : public QObject {
    Q_OBJECT
private slots:
    // The rows set out the rule: the value is encoded, then cut or blank-padded to width bytes,
    // and a double-byte character that would only half fit becomes a blank.
    void textField_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii padded") << u"AB"_s << 5 << QByteArray("AB   ");
        QTest::newRow("ascii cut") << u"ABCDEFG"_s << 4 << QByteArray("ABCD");
        QTest::newRow("hangul exact") << u"가가"_s << 4 << QByteArray("\xB0\xA1\xB0\xA1");
        // A plus one syllable fills bytes 1 to 3, and the next syllable would need bytes 4 and 5,
        // so byte 4 is written as a blank.
        QTest::newRow("half syllable becomes blank") << u"A가가"_s << 4 << QByteArray("A\xB0\xA1 ");
        QTest::newRow("cut right after a syllable") << u"가AB"_s << 3
                                                    << QByteArray("\xB0\xA1"
                                                                  "A");
        // The emoji has no code page 949 form and is written as one "?" byte, so "a?b" takes three
        // of the four bytes and a single blank pads the rest.
        QTest::newRow("unrepresentable is one byte") << u"a😀b"_s << 4 << QByteArray("a?b ");
        // The conjoining jamo U+1100 U+1161 must compose to 가 before encoding, giving two bytes
        // and one blank rather than two unrepresentable bytes.
        QTest::newRow("decomposed jamo composed first") << u"\u1100\u1161"_s << 3 << QByteArray("\xB0\xA1 ");
        QTest::newRow("crlf kept") << u"a\r\nb"_s << 5 << QByteArray("a\r\nb ");
        QTest::newRow("empty is all blanks") << QString() << 3 << QByteArray("   ");
    }
    void textField() {
        QFETCH(QString, value);
        QFETCH(int, width);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TextField(value, width), bytes);
    }

    // ID8 and PW8 are checked against the same rows, so the two must produce the same 8-byte field
    // for any of these values.
    void id8AndPw8_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("short") << u"hong"_s << QByteArray("hong    ");
        QTest::newRow("long cut at 8") << u"abcdefghij"_s << QByteArray("abcdefgh");
        QTest::newRow("four syllables fill it")
            << u"홍길동김"_s << QByteArray("\xC8\xAB\xB1\xE6\xB5\xBF\xB1\xE8");
        // "a" plus three syllables makes 7 bytes; the fourth syllable would need bytes 8 and 9, so
        // byte 8 is a blank.
        QTest::newRow("fifth byte pair cut") << u"a홍길동김"_s << QByteArray("a\xC8\xAB\xB1\xE6\xB5\xBF ");
    }
    void id8AndPw8() {
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ID8(value), bytes);
        QCOMPARE(PW8(value), bytes);
    }

    // Dashes are dropped before the digits are placed in a 14-byte field, which is blank-padded or
    // cut; an empty number gives 14 blanks.
    void phoneField_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("dashes removed") << u"010-1234-5678"_s << QByteArray("01012345678   ");
        QTest::newRow("cut at 14") << u"0101234567890123"_s << QByteArray("01012345678901");
        QTest::newRow("empty") << QString() << QByteArray(14, ' ');
    }
    void phoneField() {
        QFETCH(QString, number);
        QFETCH(QByteArray, bytes);
        QCOMPARE(PhoneField(number), bytes);
    }

    // A row with an empty expected field marks a value that cannot be written; the test then also
    // expects FitsDigits to be false.
    void digitsField_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("bytes"); // empty: does not fit
        QTest::newRow("zero filled") << qint64(7) << 4 << QByteArray("0007");
        QTest::newRow("exactly wide") << qint64(999) << 3 << QByteArray("999");
        QTest::newRow("zero") << qint64(0) << 1 << QByteArray("0");
        QTest::newRow("too wide") << qint64(12345) << 3 << QByteArray();
        QTest::newRow("negative") << qint64(-5) << 4 << QByteArray();
        // Ten digits lie beyond the 32-bit range, so this row checks that the qint64 value is not
        // narrowed on the way.
        QTest::newRow("ten digits") << qint64(9876543210) << 10 << QByteArray("9876543210");
    }
    void digitsField() {
        QFETCH(qint64, value);
        QFETCH(int, width);
        QFETCH(QByteArray, bytes);
        QCOMPARE(DigitsField(value, width), bytes);
        // The two helpers must agree: a non-empty field exactly when the value fits, so negative
        // values and values with more digits than the width are refused rather than cut.
        QCOMPARE(FitsDigits(value, width), !bytes.isEmpty());
    }

    // Each frame starts with a four-digit length and three filler bytes, so a field at 1-based
    // position 8 begins right after them. A field may hold only digits, with blanks around them
    // allowed; anything else, or a field not wholly inside the frame, reads as 0.
    void readNumber_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("value");
        // "0017XXX" is 7 bytes and the field is 10, so a read at position 8 with width 10 ends
        // exactly on byte 17, the last byte of the frame.
        QTest::newRow("zero filled") << QByteArray("0017XXX0000000019") << 8 << 10 << qint64(19);
        QTest::newRow("blanks read 0") << QByteArray("0010XXX   ") << 8 << 3 << qint64(0);
        QTest::newRow("not all digits") << QByteArray("0010XXX12a") << 8 << 3 << qint64(0);
        QTest::newRow("surrounding blanks ignored") << QByteArray("0011XXX 12 ") << 8 << 4 << qint64(12);
        QTest::newRow("inner blank") << QByteArray("0010XXX1 2") << 8 << 3 << qint64(0);
        QTest::newRow("sign is not a digit") << QByteArray("0010XXX-12") << 8 << 3 << qint64(0);
        QTest::newRow("past the end") << QByteArray("0007XXX") << 8 << 3 << qint64(0);
        // The frame has 9 bytes, but a width-3 field at position 8 needs bytes 8 to 10; even this
        // partial overrun reads as 0, not as the digits that are present.
        QTest::newRow("partly past the end") << QByteArray("0009XXX12") << 8 << 3 << qint64(0);
        QTest::newRow("64-bit") << QByteArray("0017XXX9876543210") << 8 << 10 << qint64(9876543210);
        QTest::newRow("position 0") << QByteArray("0007XXX") << 0 << 2 << qint64(0);
    }
    void readNumber() {
        QFETCH(QByteArray, frame);
        QFETCH(int, pos);
        QFETCH(int, width);
        QFETCH(qint64, value);
        QCOMPARE(ReadNumber(frame, pos, width), value);
    }

    // Text comes back decoded with its blanks kept. A field running past the frame yields only the
    // bytes present, and a field lying wholly past it yields a null string.
    void readText_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::newRow("blanks kept") << QByteArray("0012XXXab   ") << 8 << 5 << u"ab   "_s;
        QTest::newRow("hangul") << QByteArray("0011XXX\xB0\xA1\xB0\xA1") << 8 << 4 << u"가가"_s;
        QTest::newRow("only the bytes present") << QByteArray("0009XXXab") << 8 << 5 << u"ab"_s;
        // Byte 9 is the first byte of a two-byte syllable whose second byte lies outside the
        // width-2 field, so it decodes as a blank.
        QTest::newRow("half syllable at the end") << QByteArray("0010XXXa\xB0\xA1") << 8 << 2 << u"a "_s;
        QTest::newRow("past the end") << QByteArray("0007XXX") << 8 << 3 << QString();
    }
    void readText() {
        QFETCH(QByteArray, frame);
        QFETCH(int, pos);
        QFETCH(int, width);
        QFETCH(QString, text);
        QCOMPARE(ReadText(frame, pos, width), text);
    }

    // The four leading digits must equal the total byte count of the frame, head included.
    // Non-digit heads and frames shorter than four bytes do not match.
    void lengthMatches_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("matches");
        QTest::newRow("ascii") << QByteArray("0007ABC") << true;
        QTest::newRow("one short") << QByteArray("0008ABC") << false;
        // "0009NFR" plus a two-byte syllable makes 9 bytes; counting the syllable as one character
        // would give 8 instead, which the next row rejects.
        QTest::newRow("hangul counted in bytes") << QByteArray("0009NFR\xB0\xA1") << true;
        QTest::newRow("hangul counted as characters") << QByteArray("0008NFR\xB0\xA1") << false;
        QTest::newRow("not digits") << QByteArray("00x7ABC") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("three bytes") << QByteArray("003") << false;
    }
    void lengthMatches() {
        QFETCH(QByteArray, frame);
        QFETCH(bool, matches);
        QCOMPARE(LengthMatches(frame), matches);
    }

    // Heads read from a buffer of exactly its size, so a read past its end
    // is caught by the address sanitizer.
    void frameLengthAt_data() {
        // The result is the declared length as soon as the four digits are present, even if the
        // code and body have not arrived yet. It is -1 when four bytes do not remain at the
        // offset, when the head is not digits, when the length is below the seven-byte head, or
        // when a code byte is lower-case.
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("length");
        QTest::newRow("a whole frame") << QByteArray("0007ABC") << 0 << 7;
        QTest::newRow("code not yet arrived") << QByteArray("0012AB") << 0 << 12;
        QTest::newRow("only the length") << QByteArray("0012") << 0 << 12;
        QTest::newRow("three bytes") << QByteArray("001") << 0 << -1;
        QTest::newRow("at the end") << QByteArray("0007ABC") << 7 << -1;
        QTest::newRow("past the end") << QByteArray("0007ABC") << 9 << -1;
        QTest::newRow("before the start") << QByteArray("0007ABC") << -1 << -1;
        // The offset 2 skips the two garbage bytes, so the head "0008" is read from there.
        QTest::newRow("after garbage") << QByteArray("xx0008ABCd") << 2 << 8;
        // Six is less than the four digits plus the three-byte code, so no frame can be this
        // short.
        QTest::newRow("shorter than its head") << QByteArray("0006ABC") << 0 << -1;
        QTest::newRow("lower-case code") << QByteArray("0007abc") << 0 << -1;
        QTest::newRow("high bytes") << QByteArray("\xB0\xA1\xB0\xA1") << 0 << -1;
        QTest::newRow("largest") << QByteArray("9999ABC") << 0 << 9999;
    }
    void frameLengthAt() {
        QFETCH(QByteArray, buffer);
        QFETCH(int, at);
        QFETCH(int, length);
        // A QByteArray built from a literal keeps a terminating zero past its size, which would
        // hide a one-byte overread; the exact-size heap copy, wrapped by fromRawData without
        // copying, puts the end of the buffer right at the sanitizer's guard.
        std::unique_ptr<char[]> exact(new char[buffer.size()]);
        memcpy(exact.get(), buffer.constData(), buffer.size());
        QCOMPARE(FrameLengthAt(QByteArray::fromRawData(exact.get(), buffer.size()), at), length);
    }
};

QTEST_GUILESS_MAIN(TestWire)
#include "tst_wire.moc"
