#pragma once
// Byte-counted text: lengths, cuts and pages in code page 949 bytes, the unit
// of every protocol field and of the 80-byte SMS page.

#include <QString>
#include <QStringList>

// Bytes of Text in code page 949 (the real length, never wrapping).
int LenByte(const QString& text);

// Length bytes of Text from byte Start (1-based), blank-padded on the right.
// A double-byte character cut at either end becomes one blank, so the result
// is exactly Length bytes whenever Start <= LenByte(Text) + 1. Start below 1
// or a negative Length gives the empty text.
QString MidByte(const QString& text, int start, int length);
// MidByte(Text, PageBytes * (k - 1) + 1, PageBytes) for k = 1 .. Count, cut
// in one walk over the text instead of one walk per page. When TextBytes is
// given it receives the text's length in bytes if the text ends within the
// pages, or a number beyond PageBytes * Count when it does not.
QStringList MidBytePages(const QString& text, int pageBytes, int count, qint64* textBytes = nullptr);

// Mode 1 drops codes 1..32; mode 0 drops 1..32 but CR and LF; other modes
// keep nothing. Double-byte and unrepresentable characters are kept.
QString RemoveCtrlChar(const QString& text, int mode);

// Text followed by 2 * (Width - characters + 1) blanks, or empty when Text is
// longer than Width characters.
QString PadBlank(const QString& text, int width);

// Decimal Value left-filled with "0" to Width characters, or its first Width
// characters when it is that long or longer (12345, 3 -> "123"; -5, 4 -> "00-5").
QString FillZero(qint64 value, int width);

// The characters between the first "[" at or after character position Start
// (1-based) and the next "]"; empty when either is missing or Start < 1.
QString GetBracketText(const QString& text, int start);

// Column Index (1-based after the first tab) of a tab-separated line with
// every "-" removed; empty beyond the last column or for Index 0.
QString GetTabField(int index, const QString& line);

// The ASCII digits of Text, in order.
QString GetNumberOnly(const QString& text);

// The message laid out in whole 80-byte pages: no double-byte character
// straddles a page end, at most 240 bytes, the last page blank-filled.
QString MakeSMSPage(const QString& text);

// Leading and trailing blanks (U+0020 only) removed: what "trimmed" means
// throughout the program; tabs and line breaks stay.
QString TrimBlanks(const QString& text);

// True for ASCII "0".."9" only.
inline bool IsAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
