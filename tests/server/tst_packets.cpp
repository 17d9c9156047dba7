/*
 * Checks each request builder against frames written out by hand. Every frame is four length
 * digits counting the whole frame, the three-letter code, the user id blank-filled or cut to 8
 * bytes, then fixed-width fields. golden compares exact bytes, where Hangul takes two bytes and
 * texts are cut or padded to their field. largest checks each builder's total size at its upper
 * limit, and refused checks that input outside a field's range yields an empty array.
 */
#include "server/packets.h"

#include <QLocale>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Every request against its frame written out by hand from the message
// layouts. Hangul in code page 949: 안 BEC8, 녕 B3E7, 하 C7CF, 세 BCBC,
// 요 BFE4, 공 B0F8, 지 C1F6, 사 BBE7, 항 C7D7, 친 C4A3, 구 B1B8, 가 B0A1.
namespace {

// n blank bytes, used to pad text fields that are shorter than their width.
QByteArray Blanks(int n) {
    return QByteArray(n, ' ');
}

// Four bytes long, so the frames carry hong followed by four blanks.
const QString kUser = u"hong"_s;
// Both times are 19 characters and go into the frames unchanged.
const QString kSendTime = u"2024-03-01 09:00:00"_s;
const QString kSetTime = u"2024-03-01 10:30:00"_s;

} // namespace

class TestPackets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A locale whose short dates are not "yyyy-MM-dd": dates must not
        // pass through it.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void golden_data() {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");

        // 0020 is 7 header bytes, 8 for the id and 5 fixed bytes. The next row shows a
        // 10-character id cut to its first 8.
        QTest::newRow("RSQ") << BuildRSQ(kUser) << QByteArray("0020RSQhong    01001");
        QTest::newRow("RSQ long id") << BuildRSQ(u"abcdefghij"_s) << QByteArray("0020RSQabcdefgh01001");
        // The password takes 8 blank-filled bytes and the forced flag one byte, 0 or 1: 7 + 8 + 8
        // + 1 = 24.
        QTest::newRow("LIQ") << BuildLIQ(kUser, u"pw12"_s, false) << QByteArray("0024LIQhong    pw12    0");
        QTest::newRow("LIQ forced") << BuildLIQ(kUser, u"pw12"_s, true)
                                    << QByteArray("0024LIQhong    pw12    1");
        // Requests that carry only the user id are 7 + 8 = 15 bytes.
        QTest::newRow("LOQ") << BuildLOQ(kUser) << QByteArray("0015LOQhong    ");
        QTest::newRow("CHQ") << BuildCHQ(kUser) << QByteArray("0015CHQhong    ");
        QTest::newRow("CTQ") << BuildCTQ(kUser) << QByteArray("0015CTQhong    ");
        QTest::newRow("GRQ") << BuildGRQ(kUser) << QByteArray("0015GRQhong    ");
        // Both notice numbers take 10 digits each: 7 + 8 + 20 = 35.
        QTest::newRow("NFQ 11 to 12")
            << BuildNFQ(kUser, 11, 12) << QByteArray("0035NFQhong    00000000110000000012");
        QTest::newRow("CPQ") << BuildCPQ(kUser, u"old1"_s, u"newpass9"_s)
                             << QByteArray("0031CPQhong    old1    newpass9");
        // Dates are written as yyyy-MM-dd, 10 bytes each, and a leap day is accepted.
        QTest::newRow("PMQ") << BuildPMQ(kUser, QDate(2024, 1, 5), QDate(2024, 2, 29))
                             << QByteArray("0035PMQhong    2024-01-052024-02-29");
        QTest::newRow("STQ") << BuildSTQ(kUser, QDate(2000, 1, 2), QDate(2023, 12, 31))
                             << QByteArray("0035STQhong    2000-01-022023-12-31");
        QTest::newRow("CCQ") << BuildCCQ(kUser, kSendTime)
                             << QByteArray("0034CCQhong    2024-03-01 09:00:00");
        QTest::newRow("XIQ") << BuildXIQ(kUser, kSendTime)
                             << QByteArray("0034XIQhong    2024-03-01 09:00:00");
        // The group takes two digits, so 3 becomes 03, and 100 is refused below.
        QTest::newRow("SUQ") << BuildSUQ(kUser, 3) << QByteArray("0017SUQhong    03");
        // A three-digit item count, then one letter and a 10-byte id for each item: 7 + 8 + 3 + 2
        // × 11 = 40.
        QTest::newRow("CFQ B and N") << BuildCFQ(kUser,
                                                 {{u"B"_s, u"T000000001"_s}, {u"N"_s, u"T000000002"_s}})
                                     << QByteArray("0040CFQhong    002BT000000001NT000000002");
        // A three-digit count, then each running number in 7 digits: 7 + 8 + 19 + 3 + 3 × 7 = 58.
        QTest::newRow("XCA three numbers")
            << BuildXCA(kUser, kSendTime, {1, 2, 15})
            << QByteArray("0058XCAhong    2024-03-01 09:00:00003000000100000020000015");

        // Two records, Hangul counted twice, CR LF kept as two bytes; the
        // second page text is one byte too long and ends in half a syllable.
        const QList<RecipientRecord> records{
            {1, u"010-1234-5678"_s, u"02-123-4567"_s, u"안녕\r\n하세요"_s},
            {2, u"01098765432"_s, u"0212345678"_s, QString(79, u'a') + u"가"_s},
        };
        // The head is 77 bytes: 7 + 8, the send time, 2 bytes, the set time, two 6-digit packet
        // counts and 10 more bytes. Each record is 115 bytes: a 7-digit running number, two
        // 14-byte phone fields with hyphens removed, and an 80-byte text, so 77 + 2 × 115 = 307.
        // The second text needs 81 bytes, so its trailing half syllable becomes a blank.
        QTest::newRow("SCQ two records")
            << BuildSCQ(kUser, kSendTime, u"1"_s, kSetTime, 1, 1, records)
            << (QByteArray("0307SCQhong    2024-03-01 09:00:00X12024-03-01 10:30:00000001000001"
                           "9999999002") +
                "0000001"
                "01012345678   "
                "021234567     "
                "\xBE\xC8\xB3\xE7\r\n\xC7\xCF\xBC\xBC\xBF\xE4" +
                Blanks(68) +
                "0000002"
                "01098765432   "
                "0212345678    " +
                QByteArray(79, 'a') + " ");

        // The bytes add up to 212. The head reaches 54 through the set time. Then come the 14-byte
        // callback number without its hyphen and an 80-byte title of 8 Hangul bytes plus 72
        // blanks. Last are two 6-digit counts, the 7-digit first number 21, the count 003 and
        // three 14-byte numbers.
        QTest::newRow("MCQ three numbers")
            << BuildMCQ(kUser, kSendTime, u"2"_s, kSetTime, u"1588-1234"_s, u"공지사항"_s, 3, 2, 21,
                        {u"010-1111-2222"_s, u"01033334444"_s, u"0105556666"_s})
            << (QByteArray("0212MCQhong    2024-03-01 09:00:0022024-03-01 10:30:0015881234      "
                           "\xB0\xF8\xC1\xF6\xBB\xE7\xC7\xD7") +
                Blanks(72) +
                "000003000002"
                "0000021"
                "003"
                "01011112222   "
                "01033334444   "
                "0105556666    ");

        // The name needs 21 bytes: the tenth syllable is cut in half and
        // becomes a blank; mobile and e-mail keep their places.
        QTest::newRow("RGQ name cut in a syllable")
            << BuildRGQ(kUser,
                        {{u"친구"_s, u"A"_s + QString(10, u'가'), u"010-1234 5678"_s, u"kim@example.com"_s}})
            << (QByteArray("0112RGQhong    001\xC4\xA3\xB1\xB8") + Blanks(16) + "A" +
                QByteArray("\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1") + " " +
                "01012345678   "
                "kim@example.com" +
                Blanks(25));
    }
    void golden() {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        QCOMPARE(built, expected);
    }

    // Frames at the largest sizes each request allows.
    void largest_data() {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("size");

        QList<RecipientRecord> twenty;
        for (int i = 1; i <= 20; ++i)
            twenty.append({i, u"01012345678"_s, u"0212345678"_s, u"가"_s});
        // After the 77-byte head, each SCQ record is 115 bytes: 77 + 20 × 115 = 2377.
        QTest::newRow("SCQ 20 records")
            << BuildSCQ(kUser, kSendTime, u"1"_s, kSetTime, 2, 2, twenty) << QByteArray("2377SCQ") << 2377;

        QStringList hundred;
        for (int i = 0; i < 100; ++i)
            hundred.append(u"01012345678"_s);
        // After a 170-byte head, each MCQ number takes 14 bytes: 170 + 100 × 14 = 1570.
        QTest::newRow("MCQ 100 numbers")
            << BuildMCQ(kUser, kSendTime, u"1"_s, kSetTime, u"021234"_s, u"x"_s, 1, 1, 9999901, hundred)
            << QByteArray("1570MCQ") << 1570;

        // With an 18-byte head and 11 bytes per item, 907 items give 9995 bytes, which still fits
        // four length digits; 908 items would need 10006.
        QList<TemplateRequest> items(907, {u"B"_s, u"T000000001"_s});
        QTest::newRow("CFQ 907 items") << BuildCFQ(kUser, items) << QByteArray("9995CFQhong    907") << 9995;

        // Each RGQ record is 94 bytes (20 group, 20 name, 14 mobile, 40 e-mail) after an 18-byte
        // head: 18 + 20 × 94 = 1898.
        QList<WebAddressRecord> contacts(20, {u"f"_s, u"n"_s, u"010"_s, u"e"_s});
        QTest::newRow("RGQ 20 records")
            << BuildRGQ(kUser, contacts) << QByteArray("1898RGQhong    020") << 1898;
    }
    void largest() {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, head);
        QFETCH(int, size);
        QCOMPARE(built.size(), size);
        QVERIFY2(built.startsWith(head), built.left(20).constData());
    }

    // Each row breaks one limit shown above. The limits are the SCQ record count (none or more
    // than 20), a number too long for its 7- or 6-digit field, and more than 100 MCQ numbers. The
    // rest are a negative number, an 11-digit NFQ number, group 100, a CFQ frame over 9999 bytes,
    // 21 RGQ records, and a null or nonexistent date.
    void refused_data() {
        QTest::addColumn<QByteArray>("built");

        QList<RecipientRecord> many;
        for (int i = 1; i <= 21; ++i)
            many.append({i, u"01012345678"_s, u"0212345678"_s, u"x"_s});
        QTest::newRow("SCQ 21 records") << BuildSCQ(kUser, kSendTime, u"1"_s, kSetTime, 1, 1, many);
        QTest::newRow("SCQ no record") << BuildSCQ(kUser, kSendTime, u"1"_s, kSetTime, 1, 1, {});
        QTest::newRow("SCQ negative running number")
            << BuildSCQ(kUser, kSendTime, u"1"_s, kSetTime, 1, 1, {{-1, u"010"_s, u"02"_s, u"x"_s}});
        QTest::newRow("SCQ running number of 8 digits")
            << BuildSCQ(kUser, kSendTime, u"1"_s, kSetTime, 1, 1, {{10000000, u"010"_s, u"02"_s, u"x"_s}});
        QTest::newRow("SCQ packet count of 7 digits")
            << BuildSCQ(kUser, kSendTime, u"1"_s, kSetTime, 1000000, 1, {{1, u"010"_s, u"02"_s, u"x"_s}});

        QStringList numbers;
        for (int i = 0; i < 101; ++i)
            numbers.append(u"01012345678"_s);
        QTest::newRow("MCQ 101st number")
            << BuildMCQ(kUser, kSendTime, u"1"_s, kSetTime, u"02"_s, u"x"_s, 1, 1, 1, numbers);
        QTest::newRow("MCQ negative first number")
            << BuildMCQ(kUser, kSendTime, u"1"_s, kSetTime, u"02"_s, u"x"_s, 1, 1, -3, {u"010"_s});

        QTest::newRow("NFQ negative") << BuildNFQ(kUser, -1, 12);
        QTest::newRow("NFQ 11 digits") << BuildNFQ(kUser, 1, 10000000000);
        QTest::newRow("SUQ group 100") << BuildSUQ(kUser, 100);
        QTest::newRow("XCA running number of 8 digits") << BuildXCA(kUser, kSendTime, {1, 12345678});

        QList<TemplateRequest> items(908, {u"N"_s, u"T000000001"_s});
        QTest::newRow("CFQ over 9999 bytes") << BuildCFQ(kUser, items);

        // The records are default-built, so the count of 21 alone must cause the refusal.
        QTest::newRow("RGQ 21 records") << BuildRGQ(kUser, QList<WebAddressRecord>(21));
        QTest::newRow("PMQ invalid date") << BuildPMQ(kUser, QDate(), QDate(2024, 1, 1));
        QTest::newRow("STQ invalid date") << BuildSTQ(kUser, QDate(2024, 1, 1), QDate(2024, 2, 30));
    }
    // An empty array marks a refusal; on failure the first 40 bytes that were built are shown.
    void refused() {
        QFETCH(QByteArray, built);
        QVERIFY2(built.isEmpty(), built.left(40).constData());
    }
};

QTEST_GUILESS_MAIN(TestPackets)
#include "tst_packets.moc"
