#pragma once
// Korean lunar calendar of the lunar years 1881 to 2043 (solar 1881-01-30 to
// 2044-01-29): conversions between solar (Gregorian) and lunar dates, and the
// lunar month-day bounds of a window of solar dates, which the anniversary
// conditions compare with birthdays and wedding days kept in the lunar calendar.
//
// A conversion that falls outside the table fails: it returns false (or an
// empty result), changes none of its arguments and never reads past the table.

#include <QString>

#include <array>
#include <optional>
#include <string_view>

inline constexpr int kFirstLunarYear = 1881;
inline constexpr int kLastLunarYear = 2043;

// One code per lunar year, index = year - kFirstLunarYear. Thirteen digits, one
// per month in calendar order with the leap month in its place right after the
// regular month whose number it repeats: 1 a regular month of 29 days, 2 of 30,
// 3 a leap month of 29 days, 4 of 30, and 0 (only as the 13th digit) for a year
// without a leap month. Codes follow the Korean astronomical calendar.
// clang-format off
inline constexpr std::array<std::string_view, kLastLunarYear - kFirstLunarYear + 1> LunarYearCodes = {
    /* 1881 */                  "1212122322121", "1212121221220", "1121121222120", "2112132122122",
    /* 1885 */ "2112112121220", "2121211212120", "2212321121212", "2122121121210", "2122121212120",
    /* 1890 */ "1232122121212", "1212121221220", "1121123221222", "1121121212220", "1212112121220",
    /* 1895 */ "2121231212121", "2221211212120", "1221212121210", "2123221212121", "2121212212120",
    /* 1900 */ "1211212232212", "1211212122210", "2121121212220", "1212132112212", "2212112112210",
    /* 1905 */ "2212211212120", "1221412121212", "1212122121210", "2112212122120", "1231212122212",
    /* 1910 */ "1211212122210", "2121123122122", "2121121122120", "2212112112120", "2212231212112",
    /* 1915 */ "2122121212120", "1212122121210", "2132122122121", "2112121222120", "1211212322122",
    /* 1920 */ "1211211221220", "2121121121220", "2122132112122", "1221212121120", "2121221212110",
    /* 1925 */ "2122321221212", "1121212212210", "2112121221220", "1231211221222", "1211211212220",
    /* 1930 */ "1221123121221", "2221121121210", "2221212112120", "1221241212112", "1212212212120",
    /* 1935 */ "1121212212210", "2114121212221", "2112112122210", "2211211412212", "2211211212120",
    /* 1940 */ "2212121121210", "2212214112121", "2122122121120", "1212122122120", "1121412122122",
    /* 1945 */ "1121121222120", "2112112122120", "2231211212122", "2121211212120", "2212121321212",
    /* 1950 */ "2122121121210", "2122121212120", "1212142121212", "1211221221220", "1121121221220",
    /* 1955 */ "2114112121222", "1212112121220", "2121211232122", "1221211212120", "1221212121210",
    /* 1960 */ "2121223212121", "2121212212120", "1211212212210", "2121321212221", "2121121212220",
    /* 1965 */ "1212112112220", "1223211211221", "2212211212120", "1221212321212", "1212122121210",
    /* 1970 */ "2112212122120", "1211232122212", "1211212122210", "2121121122210", "2212312112212",
    /* 1975 */ "2212112112120", "2212121232112", "2122121212110", "2212122121210", "2112124122121",
    /* 1980 */ "2112121221220", "1211211221220", "2121321122122", "2121121121220", "2122112112322",
    /* 1985 */ "1221212112120", "1221221212110", "2122123221212", "1121212212210", "2112121221220",
    /* 1990 */ "1211231221222", "1211211212220", "1221121121220", "1223212112121", "2221212112120",
    /* 1995 */ "1221221232112", "1212212122120", "1121212212210", "2112132212221", "2112112122210",
    /* 2000 */ "2211211212210", "2221321121212", "2212121121210", "2212212112120", "1232212121212",
    /* 2005 */ "1212122122110", "2121212322122", "1121121222120", "2112112122120", "2211231212122",
    /* 2010 */ "2121211212120", "2122121121210", "2124212112121", "2122121212120", "1212121223212",
    /* 2015 */ "1211212221210", "2121121221220", "1212132121222", "1212112121220", "2121211212120",
    /* 2020 */ "2122321121212", "1221212121210", "2121221212120", "1232121221212", "1211212212210",
    /* 2025 */ "2121123212221", "2121121212220", "1212112112220", "1221231211221", "2212211211220",
    /* 2030 */ "1212212121210", "2123212212121", "2112122122120", "1211212122232", "1211212122210",
    /* 2035 */ "2121121122120", "2212114112212", "2212112112120", "2212121211210", "2212232121211",
    /* 2040 */ "2122122121210", "2112122122120", "1231212122122", "1211211221220",
};
// clang-format on

// Days of a solar month (29 for February of a Gregorian leap year); -1 when
// Month is outside 1..12 or Year is below 1.
int DaysInMonth(int year, int month);

// Brings Day into its month, carrying whole months forward (Day past the
// month's end) or back (Day below 1) across year ends: (2024, 3, 0) becomes
// 2024-02-29. Left unchanged when Month is outside 1..12, Year below 1, or the
// carry would reach before year 1.
void NormalizeDate(int& year, int& month, int& day);

// Lunar date in, solar date out. Month is always the regular month of that
// number, never a leap month; Day is not checked against the month's length
// (a day beyond it counts on into the following month). False, with nothing
// changed, for a year outside 1881..2043, a month outside 1..12, or a day so far
// off that the solar date is not representable.
bool LunarToSolar(int& year, int& month, int& day);

// Solar date in, lunar date out; a day of a leap month is reported with the
// number of the regular month before it. False, with nothing changed, when Day
// is past the end of that solar month (2023-02-29), when Month is outside
// 1..12, or when the date lies outside 1881-01-30..2044-01-29.
bool SolarToLunar(int& year, int& month, int& day);

// The lunar "MM-DD" bounds of the solar window (y1, m1, d1) .. (y2, m2, d2).
// A first day inside a leap month gives day 01 of the month after it (12 is
// followed by 01); a last day inside a leap month gives day 30 of the month it
// repeats. The bounds carry no year, so a window across the lunar new year
// gives a LunarFrom later than its LunarTo. Returns false when both ends lie
// in leap months, true otherwise; empty (LunarFrom and LunarTo untouched) when
// an end lies outside the table. An end past the end of its solar month
// (2023-02-29) is not a failure: it stays unconverted, so it never converts back
// to itself and is taken as lying in a leap month.
std::optional<bool> GetLunarRange(int y1, int m1, int d1, int y2, int m2, int d2, QString& lunarFrom,
                                  QString& lunarTo);
