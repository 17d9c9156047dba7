#include "platform/cp949.h"

#include "../support/mixedtext.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>
#include <memory>

using namespace Qt::Literals::StringLiterals;

class TestCp949 : public QObject {
    Q_OBJECT
private slots:
    void everyHangulSyllableRoundTrips()
    {
        QString all;
        for (char16_t u = 0xAC00; u <= 0xD7A3; ++u)
            all += QChar(u);
        const QByteArray b = cp949::Encode(all);
        QCOMPARE(b.size(), all.size() * 2);
        QCOMPARE(cp949::ByteLength(all), all.size() * 2);
        QCOMPARE(cp949::Decode(b), all);
    }

    // The width table used by the byte counters must agree with what the
    // encoder really produces, for every BMP character the encoder keeps as
    // it stands.
    void widthsAgreeWithEncoding()
    {
        const quint8* widths = cp949::BmpWidths();
        for (char16_t u = 1; u != 0; ++u) {
            const QString s(QChar{u});
            if (cp949::AsEncoded(s) != s) continue;
            const int encoded = int(cp949::Encode(s).size());
            if (cp949::CharWidth(u) != encoded || widths[u] != encoded ||
                cp949::Takes(u) != (encoded == 2 || u < 0x80))
                QFAIL(qPrintable(QStringLiteral("U+%1: width %2, encoded %3")
                                     .arg(uint(u), 4, 16, QLatin1Char('0'))
                                     .arg(cp949::CharWidth(u))
                                     .arg(encoded)));
        }
        QCOMPARE(cp949::CharWidth(U'😀'), 1);
        QVERIFY(!cp949::Takes(U'😀'));
    }

    // Every pair of bytes, alone and followed by "AB", decoded from a buffer
    // of exactly its size (so a read past it is caught by the address
    // sanitizer): the width in bytes is kept and "AB" comes through intact
    // unless the pair ends in a lead byte, which "A" then completes. Every
    // pair that is a character comes back from encoding as it was.
    void everyTwoByteSequence() {
        const auto decode = [](const QByteArray& bytes) {
            std::unique_ptr<char[]> exact(new char[bytes.size()]);
            memcpy(exact.get(), bytes.constData(), bytes.size());
            return cp949::Decode(QByteArray::fromRawData(exact.get(), bytes.size()));
        };
        int characters = 0;
        for (int first = 0; first < 256; ++first) {
            for (int second = 0; second < 256; ++second) {
                QByteArray pair(2, Qt::Uninitialized);
                pair[0] = char(first);
                pair[1] = char(second);
                const QString where = QStringLiteral("%1 %2")
                                          .arg(first, 2, 16, QLatin1Char('0'))
                                          .arg(second, 2, 16, QLatin1Char('0'));
                const QString alone = decode(pair);
                const QString followed = decode(pair + "AB");
                if (cp949::ByteLength(alone) != 2 || cp949::Encode(alone).size() != 2)
                    QFAIL(qPrintable(where + QStringLiteral(": width %1").arg(cp949::ByteLength(alone))));
                if (cp949::ByteLength(followed) != 4 || cp949::Encode(followed).size() != 4)
                    QFAIL(
                        qPrintable(where + QStringLiteral(" AB: width %1").arg(cp949::ByteLength(followed))));
                const bool endsInLead = alone.endsWith(u' ') && second != ' ';
                if (!endsInLead && followed != alone + u"AB"_s)
                    QFAIL(qPrintable(where + QStringLiteral(" AB: decoded as ") + followed));
                if (first < 0x80 || alone.size() != 1 || alone == u"?"_s) continue;
                ++characters;
                if (cp949::Encode(alone) != pair)
                    QFAIL(qPrintable(where + QStringLiteral(": does not encode back")));
            }
        }
        QCOMPARE(characters, 17048);
        for (int b = 0; b < 0x80; ++b) {
            const QByteArray one(1, char(b));
            QCOMPARE(cp949::Decode(one), QString(QChar(b)));
            QCOMPARE(cp949::Encode(cp949::Decode(one)), one);
        }
    }

    // Texts of every kind the user or another system may hand in: the byte
    // count is always the size of what is sent, and text made only of what
    // the code page takes comes back unchanged.
    void randomTextsKeepTheirWidth() {
        QList<char16_t> doubleByte;
        for (char16_t u = 0x80; u != 0; ++u)
            if (cp949::Takes(u)) doubleByte.append(u);
        QCOMPARE(doubleByte.size(), 17048);
        QRandomGenerator rng(949);
        for (int round = 0; round < 4000; ++round) {
            QString text;
            bool onlyTaken = true;
            const int tokens = rng.bounded(30);
            for (int i = 0; i < tokens; ++i) {
                switch (rng.bounded(8)) {
                case 0: // decomposed Hangul: leading, vowel and sometimes trailing jamo
                    text += QChar(char16_t(0x1100 + rng.bounded(19)));
                    text += QChar(char16_t(0x1161 + rng.bounded(21)));
                    if (rng.bounded(2)) text += QChar(char16_t(0x11A8 + rng.bounded(27)));
                    onlyTaken = false;
                    break;
                case 1: // a trailing jamo after a syllable that has none
                    text += QChar(char16_t(0xAC00 + 28 * rng.bounded(399)));
                    text += QChar(char16_t(0x11A8 + rng.bounded(27)));
                    onlyTaken = false;
                    break;
                case 2:
                    text += u"😀"_s;
                    onlyTaken = false;
                    break;
                case 3:
                    text += QChar(char16_t(0xD800 + rng.bounded(0x800))); // a lone surrogate
                    onlyTaken = false;
                    break;
                case 4:
                    text += QChar(char16_t(rng.bounded(0x80)));
                    break;
                default:
                    text += QChar(doubleByte.at(rng.bounded(int(doubleByte.size()))));
                    break;
                }
            }
            const QByteArray bytes = cp949::Encode(text);
            if (cp949::ByteLength(text) != bytes.size())
                QFAIL(qPrintable(QStringLiteral("round %1: counted %2, sent %3")
                                     .arg(round)
                                     .arg(cp949::ByteLength(text))
                                     .arg(bytes.size())));
            if (onlyTaken) QCOMPARE(cp949::Decode(bytes), text);
        }
    }

    // Hangul, Latin letters and combining marks U+0300-U+036F, which the code
    // page lacks and which may compose with the letter before them: the text
    // as encoded is its own encoding, so what was measured once measures the
    // same when it is measured again and sent.
    void encodingIsIdempotent() {
        const QList<QString> fixed{u"e\u0344"_s,      u"a\u0344\u0301"_s, u"\u0344"_s,
                                   u"\u212B\u0308"_s, u"\u212B\u0301"_s,  u"가\u11A8\u0300"_s,
                                   u"i\u0307\u0301"_s};
        QRandomGenerator rng(344);
        for (int round = 0; round < 6000; ++round) {
            const QString text = round < fixed.size() ? fixed.at(round) : RandomMixedText(rng, 11, true);
            const QString once = cp949::AsEncoded(text);
            const QString twice = cp949::AsEncoded(once);
            const auto codes = [](const QString& t) {
                QStringList out;
                for (const QChar c : t)
                    out << QString::number(c.unicode(), 16);
                return out.join(u' ');
            };
            if (twice != once)
                QFAIL(qPrintable(u"[%1] -> [%2] -> [%3]"_s.arg(codes(text), codes(once), codes(twice))));
            QCOMPARE(cp949::ByteLength(once), cp949::ByteLength(text));
            QCOMPARE(cp949::Encode(once), cp949::Encode(text));
        }
    }

    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << u"AB1"_s << QByteArray("AB1");
        QTest::newRow("hih") << u"힣"_s << QByteArray("\xC6\x52", 2);
        QTest::newRow("emoji") << u"a😀b"_s << QByteArray("a?b");
        QTest::newRow("nbsp") << u"a\u00A0b"_s << QByteArray("a?b");
        QTest::newRow("decomposed jamo") << u"\u1100\u1161"_s << QByteArray("\xB0\xA1", 2); // 가
        QTest::newRow("crlf") << u"\r\n"_s << QByteArray("\r\n");
        QTest::newRow("unrepresentable in a row") << u"😀😀\u00A0A"_s << QByteArray("???A");
        QTest::newRow("unrepresentable at both ends")
            << u"\u00A0가\u00A0"_s << QByteArray("?\xB0\xA1?", 4);
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u"A"_s << QByteArray("?A");
        QTest::newRow("empty") << QString() << QByteArray();
        // Compatibility signs and ideographs the code page has are kept.
        QTest::newRow("angstrom sign") << u"\u212B"_s << QByteArray("\xA1\xCA", 2);
        QTest::newRow("compatibility ideograph F92C") << u"\uF92C"_s << QByteArray("\xD2\xAB", 2);
        QTest::newRow("compatibility ideograph F9B8") << u"\uF9B8"_s << QByteArray("\xE7\xE6", 2);
        QTest::newRow("syllable then a trailing jamo")
            << u"\uAC00\u11A8"_s << QByteArray("\xB0\xA2", 2); // 각
        QTest::newRow("decomposed between kept texts")
            << u"A\u1100\u1161\u11A8\uF92C"_s << QByteArray("A\xB0\xA2\xD2\xAB", 5);
    }
    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cp949::Encode(text), bytes);
        QCOMPARE(cp949::ByteLength(text), bytes.size());
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("lone lead byte at end") << QByteArray("A\xB0", 2) << u"A "_s;
        QTest::newRow("invalid byte goes on") << QByteArray("\xFF" "A", 2) << u"?A"_s;
        QTest::newRow("hangul") << QByteArray("\xB0\xA1", 2) << u"가"_s;
        QTest::newRow("lead byte with a bad second byte") << QByteArray("\xC6\x20" "A", 3) << u"? A"_s;
        QTest::newRow("lead byte before an invalid byte") << QByteArray("\xC6\xFF", 2) << u"??"_s;
        QTest::newRow("syllable then a lone lead byte") << QByteArray("\xC6\x52\xC6", 3) << u"힣 "_s;
        // The converter takes A2 E8 as one bad pair: the bytes after it stay.
        QTest::newRow("bad pair in the middle") << QByteArray("\xA2\xE8"
                                                              "AB",
                                                              4)
                                                << u"??AB"_s;
        QTest::newRow("bad pair at the end") << QByteArray("AB\xA2\xE8", 4) << u"AB??"_s;
        QTest::newRow("bad lone bytes") << QByteArray("\x80\xFF", 2) << u"??"_s;
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cp949::Decode(bytes), text);
    }
};

QTEST_GUILESS_MAIN(TestCp949)
#include "tst_cp949.moc"
