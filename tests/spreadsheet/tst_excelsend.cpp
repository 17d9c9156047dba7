// The rules of the spreadsheet sending without its window: the field tokens
// of a template and their one-pass merge, the merge list, the preview's
// counter and the reservation boxes.

#include "spreadsheet/excelsend.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The functions under test take plain values, so no window or database is set up.
class TestExcelSend : public QObject {
    Q_OBJECT

private slots:
    void parseFieldToken_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        // token is what ParseFieldToken returns for the first bracket at or after start, counted
        // from 1: the number inside it, -1 when the inside is not a whole number within 16 bits,
        // and 0 when no closed bracket follows.
        QTest::addColumn<int>("token");
        const QString twoTokens = u"안녕 [1] 님 [abc] 끝"_s;
        QTest::newRow("first token from the start") << twoTokens << 1 << 1;
        // "[abc]" sits at index 9, so start is 10, and the -1 comes from "abc" not being a number.
        QTest::newRow("from the second bracket") << twoTokens << int(twoTokens.indexOf(u"[abc]"_s)) + 1 << -1;
        // A start of 16 is the last character, "끝", and no bracket lies at or after it, giving 0.
        QTest::newRow("after the last bracket") << twoTokens << int(twoTokens.size()) << 0;
        QTest::newRow("no bracket") << u"plain text"_s << 1 << 0;
        QTest::newRow("no closing bracket") << u"a [12 b"_s << 1 << 0;
        QTest::newRow("blanks inside") << u"[ 12 ]"_s << 1 << 12;
        QTest::newRow("leading zero") << u"[03]"_s << 1 << 3;
        QTest::newRow("whole fraction") << u"[3.0]"_s << 1 << 3;
        QTest::newRow("fraction") << u"[1.5]"_s << 1 << -1;
        // 40000 does not fit a signed 16-bit value (at most 32767), while -2 on the next row does.
        QTest::newRow("beyond 16 bits") << u"[40000]"_s << 1 << -1;
        QTest::newRow("negative in range") << u"[-2]"_s << 1 << -2;
        QTest::newRow("empty brackets") << u"[]"_s << 1 << -1;
        // "[0]" also yields 0, the same result as finding no token.
        QTest::newRow("zero") << u"x[0]"_s << 1 << 0;
    }
    void parseFieldToken() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, token);
        QCOMPARE(ParseFieldToken(text, start), token);
    }

    // A grid of 7 columns: fields 1, 2, 4 and 6 fed by columns 1, 2, 4 and 6
    // (field 3 and 5 without a column); the row's cells by column.
    void merge_data() {
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<QStringList>("cells"); // columns 0..6
        QTest::addColumn<QString>("merged");
        const QStringList row = {u""_s,   u" 홍길동 "_s, u"01012345678"_s, u"x"_s, u"원래 메시지"_s,
                                 u"e5"_s, u"서울"_s};
        // The name cell " 홍길동 " merges trimmed; [5] has no column, so it stays as written.
        QTest::newRow("mapped, word, unmapped") << u"[1]님 안녕 [5]"_s << row << u"홍길동님 안녕 [5]"_s;
        QTest::newRow("same token twice") << u"[1]/[1]"_s << row << u"홍길동/홍길동"_s;
        QStringList blank = row;
        blank[1] = u"   "_s;
        QTest::newRow("blank cell") << u"[1]님"_s << blank << u"**님"_s;
        // A workbook written from the address book by an older version
        // holds the placeholder of a date box left untouched: no value.
        QStringList untouched = row;
        untouched[6] = u" ____-__-__ "_s;
        untouched[2] = u"2024-05-__"_s;
        QTest::newRow("placeholder cell") << u"[6]/[2]"_s << untouched << u"**/2024-05-__"_s;
        // Only what a mask shows untouched is no value; other texts of its
        // characters (an emoticon among them) merge as they are.
        const QList<std::pair<QString, QString>> maskLike = {
            {u" -_- "_s, u"-_-"_s},  {u"__:__"_s, u"__:__"_s}, {u"_-_"_s, u"_-_"_s},
            {u"___-___"_s, u"**"_s}, {u"______"_s, u"**"_s},   {u"__:__:__"_s, u"**"_s},
        };
        for (const auto& [cell, shown] : maskLike) {
            QStringList cells = row;
            cells[1] = cell;
            QTest::addRow("cell \"%s\"", qPrintable(cell)) << u"[1]님"_s << cells << shown + u"님"_s;
        }
        // ParseFieldToken accepts "[03]", yet the merge leaves it, as it does "[ 1 ]" below: only
        // the exact form "[n]" is replaced.
        QTest::newRow("leading zero stays") << u"[03] [01]"_s << row << u"[03] [01]"_s;
        // Field 4 is fed by the message column and merges like any other, even though
        // MergeFieldsOf never offers it.
        QTest::newRow("message before the merge") << u"[4]!"_s << row << u"원래 메시지!"_s;
        QStringList self = row;
        self[1] = u"a[1]"_s;
        // The merge is one pass: scanning resumes after an inserted value, so the "[1]" inside
        // "a[1]" is never replaced.
        QTest::newRow("value holding its own token ends") << u"[1][1]"_s << self << u"a[1]a[1]"_s;
        QStringList later = row;
        later[1] = u"[6]"_s;
        // The "[6]" brought in by [1] stays, while the template's own [6] becomes 서울.
        QTest::newRow("replaced value not scanned again") << u"[1]-[6]"_s << later << u"[6]-서울"_s;
        QTest::newRow("[0] then [1]") << u"[0][1]"_s << row << u"[0]홍길동"_s;
        QTest::newRow("not exact forms stay") << u"[ 1 ][abc][][+1][1"_s << row << u"[ 1 ][abc][][+1][1"_s;
        QTest::newRow("beyond the columns") << u"[7][6]"_s << row << u"[7]서울"_s;
        // Only the inner "[2]" is a token, so the outer brackets surround the number.
        QTest::newRow("bracket before a token") << u"[[2]]"_s << row << u"[01012345678]"_s;
        QTest::newRow("no token") << u"안녕하세요"_s << row << u"안녕하세요"_s;
    }
    void merge() {
        QFETCH(QString, tmpl);
        QFETCH(QStringList, cells);
        QFETCH(QString, merged);
        // The index is the field number and the value its column, 0 for none. Entry 7 points at
        // column 6, but field 7 is not below the count of 7, so "[7]" stays.
        const QList<int> map = {0, 1, 2, 0, 4, 0, 6, 6}; // [7] lies beyond the 7 columns
        // QStringList::value gives an empty string for a column the row lacks.
        QCOMPARE(MergeFieldTokens(tmpl, map, 7, [&cells](int col) { return cells.value(col); }), merged);
    }

    // Worked for the first call: fields 1, 2 and 5 have columns below 7, field 4 is never offered
    // and the rest map to 0, giving {1, 2, 5}.
    void mergeFields() {
        // Field 4 (the message itself) is never offered; unfed fields neither.
        QCOMPARE(MergeFieldsOf({0, 1, 2, 0, 4, 5, 0, 0}, 7), (QList<int>{1, 2, 5}));
        QCOMPARE(MergeFieldsOf({0, 0, 0, 0, 4, 0}, 5), QList<int>{});
        // A map entry beyond the grid's columns is not a field.
        QCOMPARE(MergeFieldsOf({0, 1, 0, 0, 0, 5}, 5), QList<int>{1});
    }

    void previewCounter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<int>("pages");
        // 20 digits plus CR LF show as 21 bytes, so the CR LF pair counts as one; 40 Hangul at two
        // each plus that one makes the 81 of the last row, which takes a second page.
        QTest::newRow("20 characters and CR LF") << u"12345678901234567890\r\n"_s << u"21 Byte"_s << 1;
        // Empty text still counts as one page.
        QTest::newRow("empty") << u""_s << u"0 Byte"_s << 1;
        QTest::newRow("Hangul and line feeds") << (QString(40, u'가') + u"\r\n"_s) << u"81 Byte"_s << 2;
    }
    void previewCounter() {
        QFETCH(QString, text);
        QFETCH(QString, bytes);
        QFETCH(int, pages);
        // CountPreview gives the byte count and pages; PreviewByteText only formats the count as
        // "N Byte".
        const PreviewCount count = CountPreview(text);
        QCOMPARE(PreviewByteText(count.bytes), bytes);
        QCOMPARE(count.pages, pages);
    }

    // At 14:30: the checks made when a box is left.
    void reservationLeave_data() {
        // daysAhead is added to the fixed date of now, so 0 means the same day as 14:30.
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute"); // null: the hour box is left
        QTest::addColumn<bool>("refused");
        QTest::newRow("hour before now") << 0 << u"13"_s << QString() << true;
        QTest::newRow("present hour") << 0 << u"14"_s << QString() << false;
        QTest::newRow("hour ahead") << 0 << u"15"_s << QString() << false;
        // Hours 24 and 99 and an empty hour are refused even tomorrow, where time of day no longer
        // matters; 13 tomorrow is accepted.
        QTest::newRow("hour 24") << 1 << u"24"_s << QString() << true;
        QTest::newRow("hour 99 tomorrow") << 1 << u"99"_s << QString() << true;
        QTest::newRow("empty hour tomorrow") << 1 << u""_s << QString() << true;
        QTest::newRow("hour 13 tomorrow") << 1 << u"13"_s << QString() << false;
        // Minutes are checked against 14:30 only on the same day and hour: 14:20 is refused, 14:30
        // itself and 15:00 pass; 60 and empty are refused on any day.
        QTest::newRow("minute before now") << 0 << u"14"_s << u"20"_s << true;
        QTest::newRow("present minute") << 0 << u"14"_s << u"30"_s << false;
        QTest::newRow("minute 00 an hour ahead") << 0 << u"15"_s << u"00"_s << false;
        QTest::newRow("minute 60") << 1 << u"15"_s << u"60"_s << true;
        QTest::newRow("empty minute") << 1 << u"15"_s << u""_s << true;
        QTest::newRow("minute 20 tomorrow") << 1 << u"14"_s << u"20"_s << false;
    }
    void reservationLeave() {
        QFETCH(int, daysAhead);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(bool, refused);
        // A fixed now keeps the results independent of the clock at the time of the run.
        const QDateTime now(QDate(2026, 3, 10), QTime(14, 30));
        const QDate date = now.date().addDays(daysAhead);
        // Only QString() is null; the empty u""_s of the "empty minute" row is not, so that row
        // still takes the minute check.
        if (minute.isNull())
            QCOMPARE(ReservHourRefusedOnLeave(date, hour, now), refused);
        else
            QCOMPARE(ReservMinRefusedOnLeave(date, hour, minute, now), refused);
    }

    void reservedMoment() {
        // Hour and minute are zero-padded to two digits and the seconds are always 00, so "9" and
        // "5" become 09:05:00.
        QCOMPARE(ReservedMoment(QDate(2007, 5, 1), u"9"_s, u"5"_s), u"2007-05-01 09:05:00"_s);
        QCOMPARE(ReservedMoment(QDate(2007, 12, 31), u"23"_s, u"59"_s), u"2007-12-31 23:59:00"_s);
    }
};

// QTEST_GUILESS_MAIN needs only a QCoreApplication, enough since no widget is built.
QTEST_GUILESS_MAIN(TestExcelSend)
#include "tst_excelsend.moc"
