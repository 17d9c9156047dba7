/*
 * Converts between Gregorian and Korean lunar dates using the per-year digit codes. A prefix-sum
 * table built at compile time gives the days before each lunar year. Solar to lunar turns the date
 * into a day index counted from lunar 1881-01-01, finds its year in that table, then walks the
 * year's months. Lunar to solar sums the months before the given one and walks solar years forward
 * from 1881. The range helper converts each end and converts it back, using a mismatch to detect a
 * leap month.
 */
#include "shell/lunar.h"

#include <QtGlobal>

#include <limits>

namespace {

constexpr int kYearCount = kLastLunarYear - kFirstLunarYear + 1;

// Day number (1 = 0001-01-01, proleptic Gregorian) of lunar 1881-01-01,
// solar 1881-01-30.
constexpr int kLunarDayOne = 686686;

constexpr int digitAt(std::string_view code, int i) {
    return code[static_cast<std::size_t>(i)] - '0';
}

constexpr bool isLeapDigit(int digit) {
    return digit == 3 || digit == 4;
}

// 12 months, or 13 when the year has a leap month.
constexpr int monthsOf(std::string_view code) {
    return digitAt(code, 12) == 0 ? 12 : 13;
}

// Digit 1 gives 29 days, 2 gives 30, leap 3 gives 29 and leap 4 gives 30.
constexpr int monthLength(int digit) {
    return isLeapDigit(digit) ? 26 + digit : 28 + digit;
}

// Each month counts as 28 plus its digit, and a leap month as 26 plus its digit. For example,
// twelve 29-day months and one 30-day leap month have digits summing to 16, so 336 + 26 + 16 = 378
// = 12 * 29 + 30.
constexpr int lunarYearLength(std::string_view code) {
    int sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += digitAt(code, i);
    return monthsOf(code) == 12 ? 12 * 28 + sum : 12 * 28 + 26 + sum;
}

// yearStart[i]: days of the lunar years before kFirstLunarYear + i;
// yearStart[kYearCount] is the length of the whole table.
constexpr std::array<int, kYearCount + 1> yearStart = [] {
    std::array<int, kYearCount + 1> starts{};
    for (int i = 0; i < kYearCount; ++i)
        starts[i + 1] = starts[i] + lunarYearLength(LunarYearCodes[i]);
    return starts;
}();

int solarYearLength(int year) {
    // 337 + 28 = 365, or 337 + 29 = 366 in a leap year.
    return 337 + DaysInMonth(year, 2);
}

// Day number of a solar date with Month in 1..12 and Year >= 1; Day may lie
// outside the month and is counted on from its start.
qint64 dayNumber(int year, int month, int day) {
    // Whole years before Year, with Gregorian leap days. For 0001-01-01, y = 0 and the result is
    // 1.
    const qint64 y = year - 1;
    qint64 n = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        n += DaysInMonth(year, m);
    return n + day;
}

enum class ToLunar { Converted, PastMonthEnd, OutOfRange };

ToLunar solarToLunar(int& year, int& month, int& day) {
    // The month is checked first because DaysInMonth returns -1 for a bad month, which would
    // otherwise be reported as PastMonthEnd.
    if (month < 1 || month > 12) return ToLunar::OutOfRange;
    if (day > DaysInMonth(year, month)) return ToLunar::PastMonthEnd;
    if (year < 1) return ToLunar::OutOfRange;

    // Lunar 1881-01-01 has dayNumber kLunarDayOne, so index 1.
    const qint64 index = dayNumber(year, month, day) - (kLunarDayOne - 1);
    if (index < 1 || index > yearStart[kYearCount]) return ToLunar::OutOfRange;

    int y = 0;
    while (yearStart[y + 1] < index)
        ++y;
    // rest is the 1-based day within lunar year y.
    int rest = static_cast<int>(index) - yearStart[y];

    const std::string_view code = LunarYearCodes[y];
    int lunarMonth = 0;
    // A leap month does not advance lunarMonth, so its days keep the number of the regular month
    // before it. For example, with rest 35 and a first month of 30 days, rest becomes 5 in month
    // 2.
    for (int i = 0; i < monthsOf(code); ++i) {
        const int digit = digitAt(code, i);
        if (!isLeapDigit(digit)) ++lunarMonth;
        if (monthLength(digit) >= rest) break;
        rest -= monthLength(digit);
    }

    year = kFirstLunarYear + y;
    month = lunarMonth;
    day = rest;
    return ToLunar::Converted;
}

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

int DaysInMonth(int year, int month) {
    if (month < 1 || month > 12 || year < 1) return -1;
    // (month + month / 8) % 2 gives 31 for months 1 to 7 when odd and for months 8 to 12 when
    // even. February gains one day when the leap counts through Year and through Year - 1 differ:
    // 1900 gives 28, 2000 gives 29.
    if (month != 2) return 30 + (month + month / 8) % 2;
    const int before = year - 1;
    return 28 + (year / 4 - year / 100 + year / 400) - (before / 4 - before / 100 + before / 400);
}

void NormalizeDate(int& year, int& month, int& day) {
    if (month < 1 || month > 12 || year < 1) return;
    int y = year;
    int m = month;
    int d = day;
    if (d >= 1) {
        // The loop works on copies, and year, month and day are written only at the end, so the
        // early returns leave the arguments unchanged.
        while (d > DaysInMonth(y, m)) {
            d -= DaysInMonth(y, m);
            if (++m == 13) {
                if (y == std::numeric_limits<int>::max()) return;
                ++y;
                m = 1;
            }
        }
    } else {
        while (d < 1) {
            if (--m == 0) {
                if (y == 1) return;
                --y;
                m = 12;
            }
            d += DaysInMonth(y, m);
        }
    }
    year = y;
    month = m;
    day = d;
}

bool LunarToSolar(int& year, int& month, int& day) {
    if (year < kFirstLunarYear || year > kLastLunarYear || month < 1 || month > 12) return false;

    // Days of the table before the first day of the lunar month.
    const int y = year - kFirstLunarYear;
    const std::string_view code = LunarYearCodes[y];
    int before = yearStart[y];
    int regular = 0;
    // Every code has twelve regular digits, so the break always comes at the regular month
    // numbered Month; any leap month before it is counted in before.
    for (int i = 0; i < monthsOf(code); ++i) {
        const int digit = digitAt(code, i);
        if (!isLeapDigit(digit) && ++regular == month) break;
        before += monthLength(digit);
    }

    // n counts solar days from 1881-01-01 (n = 1); lunar day 1 is its 30th day.
    const qint64 n64 = qint64(before) + day + 29;
    const qint64 firstDay = 1 - (kLunarDayOne - 29 - 1); // n of 0001-01-01
    if (n64 < firstDay || n64 > std::numeric_limits<int>::max()) return false;

    int n = static_cast<int>(n64);
    int solarYear = kFirstLunarYear;
    // The >= test can leave n at 0. For example, n = 365 in 1881 becomes 1882 with n = 0, which
    // NormalizeDate turns into 1881-12-31. A negative n is carried back the same way.
    while (n >= solarYearLength(solarYear)) {
        n -= solarYearLength(solarYear);
        ++solarYear;
    }
    int solarMonth = 1;
    while (n > DaysInMonth(solarYear, solarMonth)) {
        n -= DaysInMonth(solarYear, solarMonth);
        ++solarMonth;
    }
    NormalizeDate(solarYear, solarMonth, n);

    year = solarYear;
    month = solarMonth;
    day = n;
    return true;
}

bool SolarToLunar(int& year, int& month, int& day) {
    return solarToLunar(year, month, day) == ToLunar::Converted;
}

std::optional<bool> GetLunarRange(int y1, int m1, int d1, int y2, int m2, int d2, QString& lunarFrom,
                                  QString& lunarTo) {
    struct End {
        int month;
        int day;
        bool inLeapMonth;
    };
    // A day past its month's end stays as given and goes on to the check.
    const auto convert = [](int y, int m, int d) -> std::optional<End> {
        int ly = y, lm = m, ld = d;
        if (solarToLunar(ly, lm, ld) == ToLunar::OutOfRange) return std::nullopt;
        int sy = ly, sm = lm, sd = ld;
        if (!LunarToSolar(sy, sm, sd)) return std::nullopt;
        // LunarToSolar always takes the regular month, so a date in a leap month comes back as a
        // different solar date.
        return End{lm, ld, sy != y || sm != m || sd != d};
    };

    const std::optional<End> first = convert(y1, m1, d1);
    const std::optional<End> last = convert(y2, m2, d2);
    if (!first || !last) return std::nullopt;

    const auto monthDay = [](int month, int day) { return twoDigits(month) + u'-' + twoDigits(day); };
    lunarFrom = first->inLeapMonth ? monthDay(first->month % 12 + 1, 1) : monthDay(first->month, first->day);
    lunarTo = last->inLeapMonth ? monthDay(last->month, 30) : monthDay(last->month, last->day);
    return !(first->inLeapMonth && last->inLeapMonth);
}
