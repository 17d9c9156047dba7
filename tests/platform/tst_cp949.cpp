#include "platform/cp949.h"

#include <QTest>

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
    // encoder really produces, for every BMP character that NFC leaves alone.
    void widthsAgreeWithEncoding()
    {
        const quint8* widths = cp949::BmpWidths();
        for (char16_t u = 1; u != 0; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            const QString s(QChar{u});
            if (s.normalized(QString::NormalizationForm_C) != s)
                continue;
            const int encoded = int(cp949::Encode(s).size());
            if (cp949::CharWidth(u) != encoded || widths[u] != encoded)
                QFAIL(qPrintable(QStringLiteral("U+%1: width %2, encoded %3")
                                     .arg(uint(u), 4, 16, QLatin1Char('0'))
                                     .arg(cp949::CharWidth(u))
                                     .arg(encoded)));
        }
        QCOMPARE(cp949::CharWidth(U'😀'), 1);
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
