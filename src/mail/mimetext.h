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

#include <functional>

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
// Header lines are folded before a piece that would carry them past this.
constexpr int kFoldColumn = 78;

bool IsAscii(const QString& text);
// ASCII without control characters (blanks allowed): may stand in a header
// as it is.
bool IsPrintableAscii(const QString& text);
// Whether text holds a control character (C0, DEL or C1).
bool HasControl(const QString& text);
// An RFC 2045 token: printable ASCII without blanks and "()<>@,;:\"/[]?=".
bool IsToken(const QString& text);

// RFC 2047 "B" words of text's UTF-8 bytes, each at most 75 characters and cut
// between characters, folded with CR LF and a blank between words.
QByteArray EncodedWords(const QString& text);

// A header text: printable ASCII that keeps its line within 998 octets as
// it stands, any other as encoded words.
QByteArray HeaderText(const QString& text);

// A display name: a short printable ASCII name as a quoted string ('"' and
// '\' escaped), any other as encoded words.
QByteArray DisplayName(const QString& name);

// The date of a "Date: " line: RFC 5322 date-time with the moment's offset
// from UTC, English names whatever the locale ("Sun, 10 Mar 2024 15:00:00 +0900").
QByteArray DateText(const QDateTime& moment);

// Lines 1 to 5 of the head: From, To, Cc (only with entries), Date, Subject.
// One To recipient is named; several or none give "To:
// undisclosed-recipients:;", so no recipient sees another's address. Long
// fields are folded, so no line passes 998 octets.
QByteArray MailHeader(const Mailbox& from, const QList<Mailbox>& to, const QList<Mailbox>& cc,
                      const QDateTime& date, const QString& subject);

// Lines 6 and 7: MIME version and the multipart type with its boundary.
QByteArray MimeHeader(const QString& boundary);

// "This is a multi-part message in MIME Format."
QByteArray PreambleText();

// Every CR, LF or CR LF of text as CR LF.
QString NormaliseLineEnds(const QString& text);

// True when the body can go out as 7bit: ASCII without control characters
// other than tab and line ends, no line over 998 bytes.
bool FitsSevenBit(const QString& body);

// A multipart boundary: a fixed prefix and random letters and digits, made
// again while its delimiter line would occur in body.
QString NewBoundary(const QString& body);
// The source of the boundary's letters: a number below bound. Tests put a
// predictable one here; an empty function restores the system's generator.
using RandomBelow = std::function<quint32(quint32 bound)>;
void SetBoundaryRandom(RandomBelow source);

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

// A parameter value: a token quoted after "key=", any other as RFC 2231
// "key*=UTF-8''" with percent escapes, cut into numbered sections
// ("key*0*=", "key*1*=" ...) on folded lines when long.
QByteArray Parameter(const QByteArray& key, const QString& value);

// bytes in base64 lines of 72 characters (54 bytes each), every line ending
// CR LF; nothing for no bytes.
QByteArray Base64Lines(const QByteArray& bytes);

// The message's data as it goes onto the wire after DATA, in chunks: every
// CR, LF or CR LF becomes CR LF (no bare CR or LF reaches the server), and a
// line beginning with "." gets a second "." (the transparency rule). A CR
// at the end of a chunk waits for the next one.
class DataWriter {
public:
    QByteArray Put(const QByteArray& data);
    // The end of the data: the open line ended, then ".".
    QByteArray End();

private:
    bool m_atLineStart = true;
    bool m_pendingCr = false;
};

// The part of path after its last "\" or "/"; the whole path without either;
// "" when path ends with one.
QString FileNameOf(const QString& path);

} // namespace mime
