#pragma once
// Message pages of the workbook windows: a text measured in 80-byte pages of
// code page 949 without splitting a double-byte character, the way
// MakeSMSPage (shell/bytetext.h) lays it out, and the cell colour that shows
// the page count.

#include <QString>
#include <QtGlobal>

// The longest run of whole characters of Text from character position Start
// (1-based, in QString units) whose byte count stays within Limit. Start is
// advanced past the characters returned; a character that would pass Limit
// is not taken and Start stays on it. A character counts 2 bytes when it is a
// double-byte character of code page 949 and 1 otherwise (ASCII, CR, LF, NUL,
// and a character the code page lacks, which goes out as "?"). A surrogate
// pair is one such character and is never split.
QString CutStringByLength(const QString& text, int& start, int limit);

// Pages of 80 bytes the text takes once laid out for sending: 1 to 3, or 4
// for a text longer than three pages (cut when sent). The empty text is one
// page. Reads at most the first four pages of the text.
int CountMessagePages(const QString& text);

// Background of a message cell by its page count, a Windows colour value
// 0x00BBGGRR: 2 light green, 3 light yellow, 4 light pink, otherwise white.
quint32 MessagePageColour(int pages);
