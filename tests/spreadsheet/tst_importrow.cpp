// The rules of one imported contact row: the initial-consonant key, the
// reading of the fixed fields, the mobile check and the date rule.
#include "spreadsheet/ImportRow.h"
#include "spreadsheet/initialindex.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestImportRow : public QObject {
    Q_OBJECT
private slots:
    // Keys follow the first letter of the name: syllables and bare consonants starting with ㄱ or ㄲ
    // give 1, ㄴ gives 2, and so on up to ㅎ at 14, with a doubled consonant sharing the key of its
    // plain one. ASCII letters and digits give 15. Anything else in first place gives 14, such as
    // a vowel letter, a full-width letter, a Han character, a bracket or a leading blank. An empty
    // name gives 1.
    void initialIndex_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        const QList<std::pair<const char16_t*, int>> cases = {
            {u"김유신", 1}, {u"까치", 1},   {u"ㄲ", 1},  {u"ㄱ", 1},  {u"나", 2},  {u"낳", 2},  {u"다", 3},
            {u"ㄸ", 3},     {u"라", 4},     {u"마", 5},  {u"바", 6},  {u"ㅃ", 6},  {u"사", 7},  {u"ㅆ", 7},
            {u"아", 8},     {u"이순신", 8}, {u"자", 9},  {u"ㅉ", 9},  {u"차", 10}, {u"카", 11}, {u"타", 12},
            {u"파", 13},    {u"핗", 13},    {u"하", 14}, {u"ㅎ", 14}, {u"힣", 14}, {u"ㅏ", 14}, {u"K", 15},
            {u"k", 15},     {u"7", 15},     {u"Z", 15},  {u"z", 15},  {u"0", 15},  {u"Ａ", 14}, {u"金", 14},
            {u"(주)", 14},  {u" 이", 14},   {u"@", 14},  {u"", 1},
        };
        for (const auto& [name, key] : cases)
            QTest::newRow(QString::fromUtf16(name).toUtf8().constData()) << QString::fromUtf16(name) << key;
    }
    void initialIndex() {
        QFETCH(QString, name);
        QFETCH(int, key);
        QCOMPARE(ComputeInitialIndex(name), key);
    }

    // Cells of one grid row: column c holds field c under the identity map.
    void parseRow_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("stored");
        // Only spaces are trimmed from the name: the trailing blank goes but the tab before it
        // stays.
        QTest::newRow("name trimmed of blanks only") << 1 << u"  이순신\t "_s << u"이순신\t"_s;
        QTest::newRow("mobile dashed") << 2 << u"010-1234-5678"_s << u"010-1234-5678"_s;
        // A mobile number written as plain digits or with blanks is stored in the dashed 3-4-4
        // form.
        QTest::newRow("mobile digits") << 2 << u"01012345678"_s << u"010-1234-5678"_s;
        QTest::newRow("mobile blanks") << 2 << u"010 1234 5678"_s << u"010-1234-5678"_s;
        // An empty result, even one from dashes and blanks alone, is stored as 000-000-0000.
        QTest::newRow("mobile empty") << 2 << u""_s << u"000-000-0000"_s;
        QTest::newRow("mobile dashes only") << 2 << u" - - "_s << u"000-000-0000"_s;
        // The other phone fields are regrouped the same way: the 02 prefix takes a 3-4 tail, and
        // the ten digits 0312345678 become 031-234-5678.
        QTest::newRow("phone1") << 3 << u"02 123-4567"_s << u"02-123-4567"_s;
        QTest::newRow("phone2") << 4 << u"0312345678"_s << u"031-234-5678"_s;
        // Postal codes lose their dash; the office code also loses the blanks around it, so 135 -
        // 080 becomes 135080.
        QTest::newRow("post") << 5 << u"123-456"_s << u"123456"_s;
        QTest::newRow("address") << 6 << u" 서울 "_s << u"서울"_s;
        // Sex, lunar and wedding become flags that are 1 only for an exact listed word (남 or 남자, 양
        // or 양력, 미혼). A blank beside the word, another word or a letter code gives 0.
        QTest::newRow("sex 남") << 7 << u"남"_s << u"1"_s;
        QTest::newRow("sex 남자") << 7 << u"남자"_s << u"1"_s;
        QTest::newRow("sex 남성") << 7 << u"남성"_s << u"0"_s;
        QTest::newRow("sex M") << 7 << u"M"_s << u"0"_s;
        QTest::newRow("sex 남 blank") << 7 << u"남 "_s << u"0"_s;
        // The birthday is stored untrimmed and unchecked, so ParseImportRow does not apply the
        // date rule tested below to it.
        QTest::newRow("birthday as read") << 8 << u" 1990.1.1"_s << u" 1990.1.1"_s;
        QTest::newRow("lunar 양") << 9 << u"양"_s << u"1"_s;
        QTest::newRow("lunar 양력") << 9 << u"양력"_s << u"1"_s;
        QTest::newRow("lunar 음력") << 9 << u"음력"_s << u"0"_s;
        QTest::newRow("wedding 미혼") << 11 << u"미혼"_s << u"1"_s;
        QTest::newRow("wedding 미혼 blank") << 11 << u" 미혼"_s << u"0"_s;
        QTest::newRow("email") << 12 << u" a@b.kr "_s << u"a@b.kr"_s;
        QTest::newRow("offpost") << 15 << u"135 - 080"_s << u"135080"_s;
        QTest::newRow("offposition") << 18 << u" 과장 "_s << u"과장"_s;
        QTest::newRow("fax") << 19 << u"02-1234-5678"_s << u"02-1234-5678"_s;
        // A number in a form of its own is kept as written, trimmed at its ends.
        QTest::newRow("phone1 with a country code") << 3 << u"+82-10-9999-8888"_s << u"+82-10-9999-8888"_s;
        QTest::newRow("phone2 with brackets") << 4 << u" (02) 555-1234 "_s << u"(02) 555-1234"_s;
        QTest::newRow("fax of signs") << 19 << u"-_-"_s << u"-_-"_s;
        // Dots make NormalizeImportMobile refuse the number, so ParseImportRow keeps the cell as
        // written instead of replacing it.
        QTest::newRow("mobile with dots") << 2 << u"010.1234.5678"_s << u"010.1234.5678"_s;
    }
    void parseRow() {
        QFETCH(int, field);
        QFETCH(QString, cell);
        QFETCH(QString, stored);
        // Only cells[field] is filled and every other cell is empty, so each row checks one field
        // on its own; 20 cells cover index 0 and fields 1 to 19.
        QStringList cells(20);
        cells[field] = cell;
        // With map[n] = n for fields 1 to 19, field n is read from cell n; entries 0 and 20 stay
        // 0.
        QList<int> map(21);
        for (int n = 1; n <= 19; ++n)
            map[n] = n;
        ImportRow row;
        row.fax = u"left over"_s; // a row parsed before this one
        // The last argument ends up in FolderLavel, and Lavel is set one higher: 2 gives 3 here,
        // and 0 gives 1 in parseUnmapped.
        ParseImportRow(row, cells, map, 2);
        // The list is indexed by field number, with slot 0 as a placeholder, and the three flags
        // are written as 0 or 1 so that one comparison covers every field.
        const QStringList all = {QString(),       row.Name,
                                 row.handphone,   row.phone1,
                                 row.phone2,      row.post,
                                 row.address,     QString::number(int(row.sex)),
                                 row.birthday,    QString::number(int(row.lunar)),
                                 row.weddingday,  QString::number(int(row.wedding)),
                                 row.email,       row.homepage,
                                 row.offname,     row.offpost,
                                 row.offaddress,  row.offpart,
                                 row.offposition, row.fax};
        QCOMPARE(all[field], stored);
        // fax held text before the call, so an empty fax afterwards shows that ParseImportRow
        // resets the fields; field 19 is the fax itself and is excluded.
        if (field != 19) QCOMPARE(row.fax, QString());
        QCOMPARE(row.FolderLavel, 2);
        QCOMPARE(row.Lavel, 3);
    }

    // A field without a source column keeps its reset value; the name's key
    // is taken after the blanks are trimmed, and an empty name keeps 1.
    void parseUnmapped() {
        // Only eight cells are given. A map entry left at 0 means the field has no source column,
        // so phone1 stays empty and sex stays false even though cells 3 and 7 hold values.
        const QStringList cells = {
            u""_s, u"  이순신"_s, u"010-1234-5678"_s, u"02-123-4567"_s, u"x"_s, u"y"_s, u"z"_s, u"남"_s};
        QList<int> map(21);
        map[1] = 1;
        map[2] = 2;
        map[7] = 0;
        ImportRow row;
        ParseImportRow(row, cells, map, 0);
        QCOMPARE(row.Name, u"이순신"_s);
        // Key 8 is the ㅇ group of 이, read after the two leading spaces are removed; initialIndex
        // shows that a leading blank would give 14.
        QCOMPARE(row.namekey, 8);
        QCOMPARE(row.phone1, QString());
        QCOMPARE(row.sex, false);
        QCOMPARE(row.Lavel, 1);
        // The same row is reused: a name of blanks trims to empty and its key is 1, and the empty
        // mobile cell again becomes 000-000-0000.
        ParseImportRow(row, {u""_s, u"   "_s, u""_s}, map, 0);
        QCOMPARE(row.Name, QString());
        QCOMPARE(row.namekey, 1);
        QCOMPARE(row.handphone, u"000-000-0000"_s);
    }

    void mobile_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("result");
        QTest::newRow("dashed") << u"010-1234-5678"_s << true << u"010-1234-5678"_s;
        // A ten-digit number starting with 1 has lost its leading zero and gets it back, so
        // 1012345678 becomes 010-1234-5678.
        QTest::newRow("lost zero") << u"1012345678"_s << true << u"010-1234-5678"_s;
        // Ten digits with 0 first are split 3-3-4; 0000000000 passes the same way, with no check
        // on the prefix.
        QTest::newRow("013 ten") << u"0131234567"_s << true << u"013-123-4567"_s;
        QTest::newRow("all zero") << u"0000000000"_s << true << u"000-000-0000"_s;
        // Separators alone are valid and give an empty string; ParseImportRow then stores
        // 000-000-0000.
        QTest::newRow("empty") << u" - "_s << true << u""_s;
        // Blanks between the groups separate them as dashes do.
        QTest::newRow("blanks inside") << u"010 1234 5678"_s << true << u"010-1234-5678"_s;
        QTest::newRow("blanks, lost zero") << u" 10 2222 0003 "_s << true << u"010-2222-0003"_s;
        QTest::newRow("blanks and dashes") << u"016 - 123 - 4567"_s << true << u"016-123-4567"_s;
        QTest::newRow("blanks, one digit too many") << u"010 1234 56789"_s << false << u""_s;
        // Only spaces and dashes separate groups. Dots, tabs, a plus sign, a letter or a
        // full-width digit fail, as do a prefix such as 020 and totals of nine or twelve digits.
        QTest::newRow("dots") << u"010.1234.5678"_s << false << u""_s;
        QTest::newRow("country code") << u"+82-10-1234-5678"_s << false << u""_s;
        QTest::newRow("tab inside") << u"010\t1234\t5678"_s << false << u""_s;
        QTest::newRow("letter") << u"0101234567a"_s << false << u""_s;
        QTest::newRow("fullwidth digit") << u"010123456７"_s << false << u""_s;
        QTest::newRow("prefix") << u"0201234567"_s << false << u""_s;
        QTest::newRow("short") << u"010123456"_s << false << u""_s;
        QTest::newRow("long") << u"010123456789"_s << false << u""_s;
    }
    void mobile() {
        QFETCH(QString, cell);
        QFETCH(bool, ok);
        QFETCH(QString, result);
        // valid starts as the opposite of the expected answer, so the check fails unless
        // NormalizeImportMobile writes the flag itself.
        bool valid = !ok;
        const QString out = NormalizeImportMobile(cell, &valid);
        QCOMPARE(valid, ok);
        // The returned text is only checked for valid input.
        if (ok) QCOMPARE(out, result);
    }

    void dateRule_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("stored");
        // The value is passed by reference: an accepted date is rewritten as yyyy-mm-dd, a
        // rejected one is emptied, and an empty value passes.
        QTest::newRow("empty") << u""_s << true << u""_s;
        QTest::newRow("yyyymmdd") << u"20070417"_s << true << u"2007-04-17"_s;
        QTest::newRow("yyyy-mm-dd") << u"2007-04-17"_s << true << u"2007-04-17"_s;
        // Dates are checked against the calendar: 29 February passes in 2024 and fails in 2023,
        // month 13 fails, and year 0 fails.
        QTest::newRow("leap day") << u"20240229"_s << true << u"2024-02-29"_s;
        QTest::newRow("no leap day") << u"2023-02-29"_s << false << u""_s;
        QTest::newRow("slashes") << u"2007/04/17"_s << false << u""_s;
        QTest::newRow("month 13") << u"2007-13-45"_s << false << u""_s;
        // Only 8 digits or the 10-character dashed form qualify. A dotted date, a one-digit month,
        // a blank at the edge or eight letters fail on shape alone.
        QTest::newRow("dotted 8 bytes") << u"1990.1.1"_s << false << u""_s;
        QTest::newRow("9 bytes") << u"2007-4-17"_s << false << u""_s;
        QTest::newRow("5 bytes") << u"19991"_s << false << u""_s;
        QTest::newRow("eight letters") << u"abcdefgh"_s << false << u""_s;
        QTest::newRow("year 0") << u"00000101"_s << false << u""_s;
        QTest::newRow("blank around") << u" 20070417"_s << false << u""_s;
    }
    void dateRule() {
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(QString, stored);
        QCOMPARE(ApplyImportDateRule(value), ok);
        // Checking value as well as the result confirms both the rewrite and the emptying.
        QCOMPARE(value, stored);
    }
};

QTEST_GUILESS_MAIN(TestImportRow)
#include "tst_importrow.moc"
