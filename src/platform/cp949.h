#pragma once
// Conversion between program text (QString) and code page 949 bytes, the
// encoding of every protocol field, page cut and byte counter.
//
// Rules: a character the code page encodes is kept as it stands (its
// compatibility ideographs and signs such as U+212B included); only a run of
// characters it cannot take is normalised to NFC and tried again, so
// decomposed Hangul from another system becomes its syllables. What is still
// not in the code page becomes "?" (one byte); a character outside the BMP
// or a lone surrogate is one "?".
// Decoding steps over the bytes exactly as iconv's converter cuts them: a
// byte or pair that is no character gives one "?" per byte it covers, a lead
// byte left alone at the end gives one blank, so byte widths always hold and
// every byte after a bad one decodes as it is.
//
// The mapping is iconv's "CP949", read once into tables; the conversions
// themselves never call iconv, so they never read outside their buffers.

#include <QByteArray>
#include <QString>

namespace cp949 {

QByteArray Encode(const QString& text);
QString Decode(const QByteArray& bytes);

// Bytes of text once encoded, without building the bytes.
int ByteLength(const QString& text);

// The text as the code page takes it: every character it encodes as it
// stands, and each run of characters it cannot take normalised to NFC
// (together with the character before the run when the run composes with
// it, as a syllable and a trailing jamo do). Encoding, byte
// counts and byte cuts all measure this text, and it is its own result
// (AsEncoded(AsEncoded(x)) == AsEncoded(x)), so a text laid out once is
// measured the same when it is sent. Returns Text itself (shared, no copy)
// when it holds nothing the code page lacks.
QString AsEncoded(const QString& text);

// True when the code page encodes the code point as it stands.
bool Takes(char32_t codePoint);

// Width in bytes of one code point: ASCII 1, unrepresentable 1 (its "?"),
// otherwise its encoded length (2 for Hangul and the other double-byte
// characters).
int CharWidth(char32_t codePoint);

// Byte width of every BMP code point (65,536 entries), as CharWidth gives it:
// for loops that measure many characters.
const quint8* BmpWidths();

} // namespace cp949
