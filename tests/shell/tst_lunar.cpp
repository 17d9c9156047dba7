/*
 * Tests the conversion between solar dates and a lunar calendar that is read from a table of year
 * codes, along with the solar helpers DaysInMonth and NormalizeDate. Most tests follow Qt Test's
 * pattern of a `_data` table plus a fetching slot. SolarToLunar and LunarToSolar rewrite the year,
 * month and day they are given in place and return whether they succeeded. GetLunarRange reports
 * its two lunar ends through QString out-parameters. yearLengthFromCode works out year lengths on
 * its own terms, so yearTable and everyDayRoundTrips can check the codes and the converter against
 * each other across the whole span of the table.
 */
#include "shell/lunar.h"

#include "timebounds.h"

#include <QDate>
#include <QTest>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Length of a lunar year read straight from its code: 29 or 30 days per
// regular month (digit 1 or 2), 29 or 30 per leap month (digit 3 or 4).
int yearLengthFromCode(std::string_view code) {
    int days = 0;
    for (char c : code) {
        switch (c) {
        case '1':
        case '3':
            days += 29;
            break;
        case '2':
        case '4':
            days += 30;
            break;
        // Characters outside 1 to 4 add no days.
        default:
            break;
        }
    }
    return days;
}

// Holds a converted triple, so one QCOMPARE checks all three parts; the defaulted == compares y, m
// and d together.
struct Ymd {
    int y, m, d;
    bool operator==(const Ymd&) const = default;
};

// QTest finds this overload by argument-dependent lookup and uses it to print a Ymd when a
// QCOMPARE fails. QTest frees the string with delete[], which is why it is copied with qstrdup.
char* toString(const Ymd& v) {
    const QByteArray text =
        QByteArray::number(v.y) + '-' + QByteArray::number(v.m) + '-' + QByteArray::number(v.d);
    return qstrdup(text.constData());
}

} // namespace

class TestLunar : public QObject {
    Q_OBJECT
private slots:
    // Solar and lunar dates of the same day, both directions. A day of a leap
    // month is named after the regular month before it, so its lunar date
    // converts back to that regular month's day ("back").
    void knownDates_data() {
        QTest::addColumn<QDate>("solar");
        QTest::addColumn<int>("ly");
        QTest::addColumn<int>("lm");
        QTest::addColumn<int>("ld");
        QTest::addColumn<QDate>("back");
        // An invalid default for back means the date converts back to itself; only rows for
        // leap-month days pass one.
        const auto row = [](const char* name, QDate solar, int ly, int lm, int ld, QDate back = {}) {
            QTest::newRow(name) << solar << ly << lm << ld << (back.isValid() ? back : solar);
        };

        row("first day of the table", QDate(1881, 1, 30), 1881, 1, 1);
        row("last day of the table", QDate(2044, 1, 29), 2043, 12, 30);
        row("new year 2000", QDate(2000, 2, 5), 2000, 1, 1);
        row("2020 month 4 before the leap", QDate(2020, 4, 23), 2020, 4, 1);
        // 2020-05-23 opens the leap month after month 4. It is reported as 04-01, the same as
        // 2020-04-23, so 04-01 converts back to 2020-04-23.
        row("2020 first day of leap 4", QDate(2020, 5, 23), 2020, 4, 1, QDate(2020, 4, 23));
        // Day 29 of the leap month is reported as 04-29. Day 29 of the regular month 4 is 28 days
        // after 2020-04-23, which is 2020-05-21.
        row("2020 last day of leap 4", QDate(2020, 6, 20), 2020, 4, 29, QDate(2020, 5, 21));
        row("2020 month 5 after the leap", QDate(2020, 6, 21), 2020, 5, 1);
        // Korean New Year and Chuseok as observed.
        row("seollal 2019", QDate(2019, 2, 5), 2019, 1, 1);
        row("seollal 2020", QDate(2020, 1, 25), 2020, 1, 1);
        row("seollal 2021", QDate(2021, 2, 12), 2021, 1, 1);
        row("seollal 2022", QDate(2022, 2, 1), 2022, 1, 1);
        row("seollal 2023", QDate(2023, 1, 22), 2023, 1, 1);
        row("seollal 2024", QDate(2024, 2, 10), 2024, 1, 1);
        row("seollal 2025", QDate(2025, 1, 29), 2025, 1, 1);
        row("chuseok 2023", QDate(2023, 9, 29), 2023, 8, 15);
        row("chuseok 2024", QDate(2024, 9, 17), 2024, 8, 15);
        row("chuseok 2025", QDate(2025, 10, 6), 2025, 8, 15);
        // Month starts of the Korean calendar in years where a code a day off is easily taken for right.
        row("seollal 1966", QDate(1966, 1, 22), 1966, 1, 1);
        row("seollal 2006", QDate(2006, 1, 29), 2006, 1, 1);
        row("seollal 2016", QDate(2016, 2, 8), 2016, 1, 1);
        row("2004 month 10", QDate(2004, 11, 19), 2004, 10, 8);
        row("2033 month 8", QDate(2033, 9, 17), 2033, 8, 24);
        row("2033 month 11", QDate(2033, 11, 22), 2033, 11, 1);
        row("2033 leap 11", QDate(2033, 12, 22), 2033, 11, 1, QDate(2033, 11, 22));
    }
    void knownDates() {
        QFETCH(QDate, solar);
        QFETCH(int, ly);
        QFETCH(int, lm);
        QFETCH(int, ld);
        QFETCH(QDate, back);

        // Starts from the solar date; the call overwrites all three fields with the lunar date.
        Ymd toLunar{solar.year(), solar.month(), solar.day()};
        QVERIFY(SolarToLunar(toLunar.y, toLunar.m, toLunar.d));
        QCOMPARE(toLunar, (Ymd{ly, lm, ld}));

        Ymd toSolar{ly, lm, ld};
        QVERIFY(LunarToSolar(toSolar.y, toSolar.m, toSolar.d));
        QCOMPARE(toSolar, (Ymd{back.year(), back.month(), back.day()}));
    }

    // The lunar day is not held to its month: it counts on into the next
    // month, also past either end of the table.
    void lunarDayCountsOn_data() {
        QTest::addColumn<int>("ly");
        QTest::addColumn<int>("lm");
        QTest::addColumn<int>("ld");
        QTest::addColumn<QDate>("solar");
        // Month 1 of 2020 starts on 2020-01-25, so day 31 is 30 days later, on 2020-02-24, and day
        // 0 is the day before the start, 2020-01-24.
        QTest::newRow("day 31 of a 30-day month") << 2020 << 1 << 31 << QDate(2020, 2, 24);
        QTest::newRow("day 0") << 2020 << 1 << 0 << QDate(2020, 1, 24);
        // Lunar 2043-12-01 is 2043-12-31, so day 31 lands on 2044-01-30, one day past the last day
        // of the table.
        QTest::newRow("past the table's end") << 2043 << 12 << 31 << QDate(2044, 1, 30);
        // Day 1 is 1881-01-30, so day -29 lies 30 days earlier, on 1880-12-31.
        QTest::newRow("before the table's start") << 1881 << 1 << -29 << QDate(1880, 12, 31);
        QTest::newRow("a year of days on") << 2024 << 1 << 366 << QDate(2025, 2, 9);
        // This is the furthest day back that converts; the "lunar day before year 1" row, one day
        // further, fails.
        QTest::newRow("back to the first day of year 1") << 1881 << 1 << -686684 << QDate(1, 1, 1);
    }
    void lunarDayCountsOn() {
        QFETCH(int, ly);
        QFETCH(int, lm);
        QFETCH(int, ld);
        QFETCH(QDate, solar);
        QVERIFY(LunarToSolar(ly, lm, ld));
        // Builds the date from the three ints as the call rewrote them.
        QCOMPARE(QDate(ly, lm, ld), solar);
    }

    // A day past its solar month's end (2023-02-29) is no failure of the range:
    // that end stays unconverted, never converts back to itself and so is
    // treated like a leap-month day (the month after it, or day 30).
    void lunarRange_data() {
        QTest::addColumn<int>("y1");
        QTest::addColumn<int>("m1");
        QTest::addColumn<int>("d1");
        QTest::addColumn<int>("y2");
        QTest::addColumn<int>("m2");
        QTest::addColumn<int>("d2");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("result");

        // 2024-03-01 is 20 days after the 2024 new year on 2024-02-10, so it is day 21 of month 1.
        QTest::newRow("plain window")
            << 2024 << 3 << 1 << 2024 << 3 << 31 << u"01-21"_s << u"02-22"_s << true;
        // 2020-06-01 falls in leap month 4, which began on 2020-05-23, so the start becomes the
        // month after it, 05-01. 2020-06-30 is day 10 of month 5, which began on 2020-06-21.
        QTest::newRow("starts in a leap month")
            << 2020 << 6 << 1 << 2020 << 6 << 30 << u"05-01"_s << u"05-10"_s << true;
        // The start, 2020-05-01, is day 9 of month 4, which began on 2020-04-23. The end falls in
        // the leap month, so it becomes day 30 of month 4.
        QTest::newRow("ends in a leap month")
            << 2020 << 5 << 1 << 2020 << 5 << 30 << u"04-09"_s << u"04-30"_s << true;
        // Both ends are adjusted by the leap-month rule, which puts the start (05-01) after the
        // end (04-30); the result is false.
        QTest::newRow("both ends in a leap month")
            << 2020 << 5 << 25 << 2020 << 6 << 15 << u"05-01"_s << u"04-30"_s << false;
        // Back from lunar 04-09 gives 2020-05-01: only the day tells it from 2020-05-31.
        QTest::newRow("starts in a leap month, same solar month back")
            << 2020 << 5 << 31 << 2020 << 7 << 10 << u"05-01"_s << u"05-20"_s << true;
        QTest::newRow("across the lunar new year")
            << 2023 << 12 << 20 << 2024 << 2 << 20 << u"11-08"_s << u"01-11"_s << true;
        QTest::newRow("whole table") << 1881 << 1 << 30 << 2044 << 1 << 29 << u"01-01"_s << u"12-30"_s
                                     << true;
        QTest::newRow("first end 02-29 of a common year")
            << 2023 << 2 << 29 << 2023 << 3 << 10 << u"03-01"_s << u"02-19"_s << true;
        // Both ends are December 32. They come out as 01-01 and 12-30, and the result is false.
        QTest::newRow("december past its end wraps to 01")
            << 2023 << 12 << 32 << 2023 << 12 << 32 << u"01-01"_s << u"12-30"_s << false;
    }
    void lunarRange() {
        QFETCH(int, y1);
        QFETCH(int, m1);
        QFETCH(int, d1);
        QFETCH(int, y2);
        QFETCH(int, m2);
        QFETCH(int, d2);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, result);
        // These markers would survive only if GetLunarRange left the strings alone; on success
        // both must be overwritten.
        QString lunarFrom = u"unset"_s;
        QString lunarTo = u"unset"_s;
        // An empty optional means failure. The bool inside is compared separately from the two
        // MM-DD strings.
        const std::optional<bool> r = GetLunarRange(y1, m1, d1, y2, m2, d2, lunarFrom, lunarTo);
        QVERIFY(r.has_value());
        QCOMPARE(*r, result);
        QCOMPARE(lunarFrom, from);
        QCOMPARE(lunarTo, to);
    }

    // Out-of-range dates fail; the arguments stay as they were.
    void conversionFailures_data() {
        QTest::addColumn<bool>("toSolar");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::newRow("lunar year 1880") << true << 1880 << 12 << 1;
        QTest::newRow("lunar year 2044") << true << 2044 << 1 << 1;
        QTest::newRow("lunar month 0") << true << 2020 << 0 << 1;
        QTest::newRow("lunar month 13") << true << 2020 << 13 << 1;
        // One day before the lowest accepted value from lunarDayCountsOn, -686684.
        QTest::newRow("lunar day before year 1") << true << 1881 << 1 << -686685;
        // Counting INT_MAX days on from the last lunar month has to fail rather than wrap around.
        QTest::newRow("lunar day beyond int") << true << 2043 << 12 << std::numeric_limits<int>::max();
        QTest::newRow("solar day before the table") << false << 1881 << 1 << 29;
        QTest::newRow("solar day after the table") << false << 2044 << 1 << 30;
        QTest::newRow("solar month 13") << false << 2020 << 13 << 1;
        QTest::newRow("solar month 0") << false << 2020 << 0 << 1;
        QTest::newRow("solar year 0") << false << 0 << 1 << -5;
        QTest::newRow("solar far future") << false << std::numeric_limits<int>::max() << 12 << 31;
        // A date past its month's end cannot be converted on its own, even though GetLunarRange
        // accepts it as an end.
        QTest::newRow("solar day past the month") << false << 2023 << 2 << 29;
    }
    void conversionFailures() {
        QFETCH(bool, toSolar);
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        Ymd v{y, m, d};
        // A single call per row, in the direction the row picks.
        QVERIFY(!(toSolar ? LunarToSolar(v.y, v.m, v.d) : SolarToLunar(v.y, v.m, v.d)));
        // A failed conversion must leave all three arguments unchanged.
        QCOMPARE(v, (Ymd{y, m, d}));
    }

    void lunarRangeFailures_data() {
        QTest::addColumn<int>("y1");
        QTest::addColumn<int>("m1");
        QTest::addColumn<int>("d1");
        QTest::addColumn<int>("y2");
        QTest::addColumn<int>("m2");
        QTest::addColumn<int>("d2");
        // One day before the table's first day, 1881-01-30.
        QTest::newRow("first end before the table") << 1881 << 1 << 29 << 2020 << 1 << 1;
        // One day after the table's last day, 2044-01-29.
        QTest::newRow("last end after the table") << 2020 << 1 << 1 << 2044 << 1 << 30;
        QTest::newRow("month 13") << 2020 << 13 << 1 << 2020 << 12 << 31;
        QTest::newRow("month 0 at the end") << 2020 << 1 << 1 << 2020 << 0 << 5;
        // Past the month's end, so taken as a lunar date of 2044: outside the table.
        QTest::newRow("day past the month in 2044") << 2020 << 1 << 1 << 2044 << 2 << 30;
    }
    void lunarRangeFailures() {
        QFETCH(int, y1);
        QFETCH(int, m1);
        QFETCH(int, d1);
        QFETCH(int, y2);
        QFETCH(int, m2);
        QFETCH(int, d2);
        QString lunarFrom = u"kept"_s;
        QString lunarTo = u"as well"_s;
        // On failure, nothing is written to either string.
        QVERIFY(!GetLunarRange(y1, m1, d1, y2, m2, d2, lunarFrom, lunarTo).has_value());
        QCOMPARE(lunarFrom, u"kept"_s);
        QCOMPARE(lunarTo, u"as well"_s);
    }

    void yearTable() {
        int total = 0;
        int leapYears = 0;
        int leapMonthDays = 0;
        // Each code must be 13 characters: 12 month digits from 1 to 4, then a digit from 0 to 4
        // that is nonzero exactly when the year has a leap month (a 3 or 4). A year has at most
        // one leap month, and it never comes first.
        for (int i = 0; i < int(LunarYearCodes.size()); ++i) {
            const std::string_view code = LunarYearCodes[i];
            const QByteArray yearText = QByteArray::number(kFirstLunarYear + i);
            const char* year = yearText.constData();
            QVERIFY2(code.size() == 13, year);
            QVERIFY2(code.substr(0, 12).find_first_not_of("1234") == std::string_view::npos, year);
            QVERIFY2(code[12] >= '0' && code[12] <= '4', year);
            const auto leapAt = code.find_first_of("34");
            const bool hasLeap = leapAt != std::string_view::npos;
            QVERIFY2(hasLeap == (code[12] != '0'), year);
            QVERIFY2(!hasLeap || code.find_first_of("34", leapAt + 1) == std::string_view::npos, year);
            QVERIFY2(leapAt != 0, year); // a leap month repeats the month before it

            const int length = yearLengthFromCode(code);
            // Twelve months of 29 or 30 days give 348 to 360 days, and thirteen give 377 to 390;
            // this check narrows both ranges.
            QVERIFY2(length >= 353 && length <= 385, year);
            total += length;
            if (hasLeap) {
                ++leapYears;
                leapMonthDays += code[leapAt] == '3' ? 29 : 30;
            }
        }
        QCOMPARE(LunarYearCodes.size(), std::size_t(kLastLunarYear - kFirstLunarYear + 1));
        // The code lengths must add up to exactly the solar days from 1881-01-30 to 2044-01-29,
        // both ends included.
        QCOMPARE(total, int(QDate(1881, 1, 30).daysTo(QDate(2044, 1, 29))) + 1);
        // The total, leap-year count and leap-day count are fixed here, so a changed code shows up
        // even when the sum still fits.
        QCOMPARE(total, 59534);
        QCOMPARE(leapYears, 60);
        QCOMPARE(leapMonthDays, 1751);
    }

    // Every solar day of the table, in order: the lunar dates follow one
    // another without gap, each lunar year is as long as its code says, and
    // every day outside a leap month converts back to itself; the whole
    // walk, both ways, within a second of this thread's processor time.
    void everyDayRoundTrips() {
        // Measures CPU time of this thread only, so the time limit at the end depends less on
        // other load on the machine.
        const ThreadCpuTimer cpu;
        const QDate firstDay(1881, 1, 30);
        const QDate lastDay(2044, 1, 29);
        // Month 0 and day 0 are never compared: the first day is checked on its own.
        Ymd prev{kFirstLunarYear, 0, 0};
        bool inLeapMonth = false;
        int leapMonthDays = 0;
        int leapMonths = 0;
        int daysInYear = 0;
        for (QDate date = firstDay; date <= lastDay; date = date.addDays(1)) {
            const Ymd solar{date.year(), date.month(), date.day()};
            Ymd lunar = solar;
            QVERIFY2(SolarToLunar(lunar.y, lunar.m, lunar.d), qPrintable(date.toString(Qt::ISODate)));

            if (date == firstDay) {
                QCOMPARE(lunar, (Ymd{1881, 1, 1}));
            } else if (lunar.d != 1) {
                QCOMPARE(lunar, (Ymd{prev.y, prev.m, prev.d + 1}));
            } else {
                // A new month starts, so the month just ended must have had 29 or 30 days.
                QVERIFY2(prev.d == 29 || prev.d == 30, qPrintable(date.toString(Qt::ISODate)));
                // A new year must begin at 01-01 right after month 12. The year just finished must
                // be as long as its code says.
                if (lunar.y != prev.y) {
                    QCOMPARE(lunar, (Ymd{prev.y + 1, 1, 1}));
                    QCOMPARE(prev.m, 12);
                    QCOMPARE(daysInYear, yearLengthFromCode(LunarYearCodes[prev.y - kFirstLunarYear]));
                    daysInYear = 0;
                    inLeapMonth = false;
                } else if (lunar.m == prev.m) {
                    QVERIFY2(!inLeapMonth, qPrintable(date.toString(Qt::ISODate)));
                    inLeapMonth = true;
                    ++leapMonths;
                } else {
                    QCOMPARE(lunar.m, prev.m + 1);
                    inLeapMonth = false;
                }
            }
            ++daysInYear;
            prev = lunar;

            Ymd back = lunar;
            QVERIFY(LunarToSolar(back.y, back.m, back.d));
            // Leap-month days share their lunar date with the regular month, so they convert back
            // to an earlier solar day.
            if (inLeapMonth) {
                QVERIFY2(back != solar, qPrintable(date.toString(Qt::ISODate)));
                ++leapMonthDays;
            } else {
                QVERIFY2(back == solar, qPrintable(date.toString(Qt::ISODate)));
            }
        }
        // No year change follows the last day, so the last year's length and the totals are
        // checked once the loop ends.
        QCOMPARE(prev, (Ymd{2043, 12, 30}));
        QCOMPARE(daysInYear, yearLengthFromCode(LunarYearCodes.back()));
        QCOMPARE(leapMonths, 60);
        QCOMPARE(leapMonthDays, 1751);
        QCOMPARE_LT(cpu.elapsed(), ScaledMs(1000));
    }

    void daysInMonth_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        QTest::newRow("february 2000") << 2000 << 2 << 29;
        QTest::newRow("february 1900") << 1900 << 2 << 28;
        QTest::newRow("august") << 2024 << 8 << 31;
        QTest::newRow("september") << 2024 << 9 << 30;
        // Months outside 1 to 12 and year 0 give -1 instead of a length.
        QTest::newRow("month 13") << 2024 << 13 << -1;
        QTest::newRow("month 0") << 2024 << 0 << -1;
        QTest::newRow("year 0") << 0 << 1 << -1;
    }
    void daysInMonth() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, days);
        QCOMPARE(DaysInMonth(year, month), days);
    }

    // QDate uses the proleptic Gregorian calendar, so every year from 1 to 2500 is checked against
    // it, including the century rules.
    void daysInMonthMatchesTheGregorianCalendar() {
        for (int year = 1; year <= 2500; ++year)
            for (int month = 1; month <= 12; ++month)
                if (DaysInMonth(year, month) != QDate(year, month, 1).daysInMonth())
                    QFAIL(qPrintable(u"%1-%2"_s.arg(year).arg(month)));
    }

    void normalizeDate_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("ny");
        QTest::addColumn<int>("nm");
        QTest::addColumn<int>("nd");
        QTest::newRow("into february") << 2024 << 1 << 32 << 2024 << 2 << 1;
        QTest::newRow("back to a leap day") << 2024 << 3 << 0 << 2024 << 2 << 29;
        QTest::newRow("into the next year") << 2023 << 12 << 32 << 2024 << 1 << 1;
        QTest::newRow("back to the previous year") << 2024 << 1 << 0 << 2023 << 12 << 31;
        QTest::newRow("already in its month") << 2024 << 2 << 29 << 2024 << 2 << 29;
        // 2024 has 366 days, so day 367 is 2025-01-01, and day 400 is 33 days later, 2025-02-03.
        QTest::newRow("more than a year on") << 2024 << 1 << 400 << 2025 << 2 << 3;
        // An invalid month or year, or a result that would fall before year 1, leaves all three
        // values untouched.
        QTest::newRow("month 13 left alone") << 2024 << 13 << 40 << 2024 << 13 << 40;
        QTest::newRow("month 0 left alone") << 2024 << 0 << 0 << 2024 << 0 << 0;
        QTest::newRow("year 0 left alone") << 0 << 1 << 40 << 0 << 1 << 40;
        QTest::newRow("would fall before year 1") << 1 << 1 << 0 << 1 << 1 << 0;
    }
    void normalizeDate() {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(int, ny);
        QFETCH(int, nm);
        QFETCH(int, nd);
        NormalizeDate(y, m, d);
        QCOMPARE((Ymd{y, m, d}), (Ymd{ny, nm, nd}));
    }

    // Against the calendar's own day arithmetic, forward and back.
    void normalizeDateMatchesDayArithmetic() {
        for (int year : {1899, 1900, 2000, 2023, 2024})
            for (int month = 1; month <= 12; ++month)
                for (int day = -800; day <= 800; day += 7) {
                    Ymd v{year, month, day};
                    NormalizeDate(v.y, v.m, v.d);
                    const QDate expected = QDate(year, month, 1).addDays(day - 1);
                    if (v != (Ymd{expected.year(), expected.month(), expected.day()}))
                        QFAIL(qPrintable(u"%1-%2-%3"_s.arg(year).arg(month).arg(day)));
                }
    }
};

// The conversions need no widgets, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestLunar)
#include "tst_lunar.moc"
