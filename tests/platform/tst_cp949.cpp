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
