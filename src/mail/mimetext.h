#pragma once
// The texts of one MIME mail, as pure functions: header encoding (RFC 2047
// words, RFC 2231 parameters), the head of the message, the text part, the
// attachment part headers, base64 lines and the SMTP transparency rule.
// Everything returned here is ASCII; non-ASCII text travels as UTF-8 inside
// encoded words or base64.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace mime {

// One recipient or sender: display name and address.
struct Mailbox {
    QString name;
    QString address;
};

inline const QByteArray kCrLf = QByteArrayLiteral("\r\n");
// Longest encoded word RFC 2047 allows.
constexpr int kMaxWordLength = 75;
// Bytes per base64 line: 54 bytes give 72 characters.
constexpr int kBase64LineBytes = 54;
// Longest line (without CR LF) that may still go out as 7bit (RFC 5322).
constexpr int kMaxLineBytes = 998;

bool IsAscii(const QString& text);

// RFC 2047 "B" words of text's UTF-8 bytes, each at most 75 characters and cut
// between characters, folded with CR LF and a blank between words.
QByteArray EncodedWords(const QString& text);

// A header text: ASCII text as it stands, any other as encoded words.
QByteArray HeaderText(const QString& text);

// A display name: an ASCII name as a quoted string ('"' and '\' escaped),
// any other as encoded words.
QByteArray DisplayName(const QString& name);

// name-part " <" address ">".
QByteArray AddressField(const Mailbox& mailbox);

// The date of a "Date: " line: RFC 5322 date-time with the moment's offset
// from UTC, English names whatever the locale ("Sun, 10 Mar 2024 15:00:00 +0900").
QByteArray DateText(const QDateTime& moment);

// Lines 1 to 5 of the head: From, To, Cc (only with entries), Date, Subject.
// One To recipient is named; several give "To: undisclosed-recipients:;", so
// no recipient sees another's address.
QByteArray MailHeader(const Mailbox& from, const QList<Mailbox>& to, const QList<Mailbox>& cc,
                      const QDateTime& date, const QString& subject);

// Lines 6 and 7: MIME version and the multipart type with its boundary.
QByteArray MimeHeader(const QString& boundary);

// "This is a multi-part message in MIME Format."
QByteArray PreambleText();

// Every CR, LF or CR LF of text as CR LF.
QString NormaliseLineEnds(const QString& text);

// True when the body can go out as 7bit: ASCII with no line over 998 bytes.
bool FitsSevenBit(const QString& body);

// A content type with its charset: "text/plain" → "text/plain; charset=UTF-8";
// an empty type stays empty ("Content-Type: " with nothing after it).
QByteArray TextContentType(const QString& bodyType);

// The part header: "Content-Type: " type (and the file's name parameter),
// "Content-Transfer-Encoding: " encoding, and for a file
// "Content-Disposition: attachment" with its filename; each line ends CR LF.
QByteArray SubHeader(const QByteArray& contentType, const QByteArray& encoding, const QString& fileName);

// The text part: its header, a blank line, the body (7bit or base64 as it
// requires), CR LF CR LF.
QByteArray TextPart(const QString& bodyType, const QString& body);

// A parameter value: an ASCII value quoted ('"' and '\' escaped) after
// "key=", any other as RFC 2231 "key*=UTF-8''" with percent escapes.
QByteArray Parameter(const QByteArray& key, const QString& value);

// bytes in base64 lines of 72 characters (54 bytes each), every line ending
// CR LF; nothing for no bytes.
QByteArray Base64Lines(const QByteArray& bytes);

// The SMTP transparency rule: a line beginning with "." gets a second ".".
// atLineStart carries whether the next byte begins a line, across chunks.
QByteArray DotStuff(const QByteArray& data, bool& atLineStart);

// The part of path after its last "\" or "/"; the whole path without either;
// "" when path ends with one.
QString FileNameOf(const QString& path);

} // namespace mime
