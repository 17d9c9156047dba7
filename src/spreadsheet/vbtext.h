#pragma once
// Number reading and rounding as the workbook windows' typed cells expect
// them: a cell is read for the number it begins with, and a fraction is
// rounded the way an integer conversion of that era rounds (halves to even).
// Trimming is TrimBlanks (shell/bytetext.h).

#include <QString>

// The number Text begins with. Blanks, tabs and line feeds are ignored
// wherever they stand; an optional sign, digits, an optional fraction and an
// optional exponent (E or D) are read; reading stops at the first other
// character. 0 when Text begins with no number.
double Val(const QString& text);

// Value rounded to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2), clamped to the int range.
int CInt(double value);

// Part / Whole x 100 as "#0.0": at least one integer digit, one decimal,
// halves rounded away from zero, computed from the exact integers (1 of 16 is
// 6.25 and reads "6.3"). A negative result keeps its sign unless it rounds to
// 0.0. Whole 0 gives "" (there is no rate).
QString FormatRate(qint64 part, qint64 whole);
