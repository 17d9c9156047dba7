#pragma once
// Conversion between program text (QString) and code page 949 bytes, the
// encoding of every protocol field, page cut and byte counter.
//
// Rules: text is normalised to NFC first; a character the code page cannot
// represent becomes "?" (one byte); a character outside the BMP is one "?".
// Decoding turns a byte that starts no valid character into "?" and a lead
// byte left alone at the end into one blank, so byte widths always hold.

#include <QByteArray>
#include <QString>

namespace cp949 {

QByteArray Encode(const QString& text);
QString Decode(const QByteArray& bytes);

// Bytes of text once encoded (NFC applied), without building the bytes.
int ByteLength(const QString& text);

// Width in bytes of one code point: ASCII 1, unrepresentable 1, otherwise
// its encoded length (2 for Hangul and the other double-byte characters).
int CharWidth(char32_t codePoint);

// Byte width of every BMP code point (65,536 entries), as CharWidth gives it:
// for loops that measure many characters.
const quint8* BmpWidths();

// True when text needs no normalisation (the fast path of the byte procedures).
bool IsNfc(const QString& text);

} // namespace cp949
