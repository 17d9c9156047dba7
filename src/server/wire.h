#pragma once
// Field procedures of the message-server protocol: how one fixed-width field
// is written into a request and read out of a received frame.
//
// A frame is bytes in code page 949: "LLLL" (its length in bytes), a
// three-letter code, then fixed-width fields with no separators. Positions
// below are 1-based on the whole frame and counted in bytes.
//
// Writing: every field is encoded on its own and is exactly its width in
// bytes, so the fields after it keep their places whatever it holds.
// Reading: nothing is ever read past the end of the frame; a field that lies
// (partly) past the end reads as 0 (numbers) or as the bytes present (text).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The longest frame the four length digits can state.
inline constexpr int kMaxFrameLength = 9999;

// A text field of Width bytes: Value encoded in code page 949 as
// cp949::Encode does ("?" for a character the code page lacks), cut at Width
// bytes (the first half of a double-byte character cut there becomes one
// blank) and blank-padded on the right to Width bytes.
QByteArray TextField(const QString& value, int width);

// TextField, PhoneField and DigitsField appended to Out in place (the
// builders' form: no temporary per field). AppendDigitsField returns false
// and appends nothing for a value that does not fit.
void AppendTextField(QByteArray& out, const QString& value, int width);
void AppendPhoneField(QByteArray& out, const QString& number);
bool AppendDigitsField(QByteArray& out, qint64 value, int width);

// The user ID and a password as every request carries them: TextField of 8
// bytes. A double-byte ID or password is cut in bytes.
QByteArray ID8(const QString& userId);
QByteArray PW8(const QString& password);

// A telephone number field: every "-" removed, then TextField of 14 bytes.
QByteArray PhoneField(const QString& number);

// True when Value can be written as a digits field of Width: not negative
// and no more than Width decimal digits.
bool FitsDigits(qint64 value, int width);

// Value as Width ASCII digits, zero-filled on the left. Only for values that
// FitsDigits accepts; a value that does not fit gives an empty array, so a
// builder never sends a silently shortened number.
QByteArray DigitsField(qint64 value, int width);

// The decimal value of the ASCII digits at (Pos, Width), blanks before and
// after the digits ignored. A field that is empty, all blanks, not wholly
// inside the frame or not all digits reads 0.
qint64 ReadNumber(const QByteArray& frame, int pos, int width);

// The bytes at (Pos, Width) that lie inside the frame, decoded on their own
// from code page 949, blanks kept. Empty when Pos lies past the end.
QString ReadText(const QByteArray& frame, int pos, int width);

// The text from Pos to the end of the frame, decoded on its own.
QString ReadTextToEnd(const QByteArray& frame, int pos);

// True when the first four bytes, read as a number, equal the frame's length
// in bytes.
bool LengthMatches(const QByteArray& frame);

// The length stated by a frame that can begin at byte At (0-based) of Buffer:
// four ASCII digits giving at least the 7 bytes of length and code and, once
// they have arrived, three upper-case letters of code. -1 when no frame can
// begin there, or fewer than four bytes are there.
int FrameLengthAt(const QByteArray& buffer, qsizetype at);
