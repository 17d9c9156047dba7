#include "mail/mimetext.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QStringView>
#include <QtEndian>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace mime {

namespace {

// "=?UTF-8?B?" and "?=" around at most 60 base64 characters (45 bytes).
constexpr int kWordFrame = 12;
constexpr int kWordBytes = (kMaxWordLength - kWordFrame) / 4 * 3;

// The longest display name that goes out as a quoted string; longer ones
// go as encoded words, which fold.
constexpr int kMaxQuotedName = 200;
// Percent-escaped characters per section of a long RFC 2231 value.
constexpr int kSectionChars = 60;

// Printable ASCII only (see the callers).
QByteArray Quoted(const QString& text) {
    QByteArray out = "\"";
    for (const char c : text.toLatin1()) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool IsControl(char16_t u) {
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// The encoded words of text, each on its own.
QList<QByteArray> WordList(const QString& text) {
    QList<QByteArray> out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        out << "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        // One code point at a time, so no word ends inside a character.
        const qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = QStringView(text).mid(i, n).toUtf8();
        if (chunk.size() + bytes.size() > kWordBytes) flush();
        chunk += bytes;
        i += n;
    }
    flush();
    return out;
}

// A header field built from pieces joined by blanks, folded (CR LF and the
// blank) before a piece that would carry its line past kFoldColumn. A piece
// longer than that stands on a line of its own.
class FoldedField {
public:
    explicit FoldedField(const QByteArray& name) : m_out(name + ':') {}
    void Add(const QByteArray& piece) {
        if (m_pieces > 0 && m_out.size() - m_lineStart + 1 + piece.size() > kFoldColumn) {
            m_out += kCrLf;
            m_lineStart = m_out.size();
        }
        m_out += ' ' + piece;
        ++m_pieces;
    }
    QByteArray Line() const { return m_out + kCrLf; }

private:
    QByteArray m_out;
    qsizetype m_lineStart = 0;
    int m_pieces = 0;
};

// A display name that goes out as a quoted string.
bool Quotable(const QString& name) {
    return IsPrintableAscii(name) && name.size() <= kMaxQuotedName;
}

// name-part then "<" address ">", as pieces of a field.
void AddMailbox(FoldedField& field, const Mailbox& mailbox, const QByteArray& after = {}) {
    const QString& name = mailbox.name;
    if (Quotable(name)) {
        field.Add(Quoted(name));
    } else {
        const QList<QByteArray> words = WordList(name);
        if (words.isEmpty()) field.Add(Quoted(QString()));
        for (const QByteArray& word : words)
            field.Add(word);
    }
    field.Add('<' + mailbox.address.toLatin1() + '>' + after);
}

} // namespace

bool IsAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0x7F) return false;
    }
    return true;
}

bool IsPrintableAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F) return false;
    }
    return true;
}

bool HasControl(const QString& text) {
    for (const QChar c : text) {
        if (IsControl(c.unicode())) return true;
    }
    return false;
}

bool IsToken(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7F || QStringView(u"()<>@,;:\\\"/[]?=").contains(c)) return false;
    }
    return true;
}

QByteArray EncodedWords(const QString& text) {
    return WordList(text).join("\r\n ");
}

QByteArray HeaderText(const QString& text) {
    // "Subject: " and the text stay within one line's 998 octets.
    if (IsPrintableAscii(text) && text.size() <= kMaxLineBytes - 9) return text.toLatin1();
    return EncodedWords(text);
}

QByteArray DisplayName(const QString& name) {
    return Quotable(name) ? Quoted(name) : EncodedWords(name);
}

QByteArray DateText(const QDateTime& moment) {
    // Written out rather than through Qt::RFC2822Date, whose day name comes
    // and goes between Qt versions; the C locale gives English names.
    const int offset = moment.offsetFromUtc() / 60;
    const int magnitude = offset < 0 ? -offset : offset;
    const QString zone = QString::number(magnitude / 60 * 100 + magnitude % 60).rightJustified(4, u'0');
    return (QLocale::c().toString(moment, u"ddd, dd MMM yyyy hh:mm:ss "_s) + (offset < 0 ? u'-' : u'+') +
            zone)
        .toLatin1();
}

QByteArray MailHeader(const Mailbox& from, const QList<Mailbox>& to, const QList<Mailbox>& cc,
                      const QDateTime& date, const QString& subject) {
    FoldedField fromField("From");
    AddMailbox(fromField, from);
    QByteArray out = fromField.Line();
    FoldedField toField("To");
    if (to.size() == 1)
        AddMailbox(toField, to.first());
    else
        toField.Add("undisclosed-recipients:;");
    out += toField.Line();
    if (!cc.isEmpty()) {
        FoldedField ccField("Cc");
        for (qsizetype i = 0; i < cc.size(); ++i)
            AddMailbox(ccField, cc.at(i), i + 1 < cc.size() ? QByteArray(",") : QByteArray());
        out += ccField.Line();
    }
    out += "Date: " + DateText(date) + kCrLf;
    out += "Subject: " + HeaderText(subject) + kCrLf;
    return out;
}

QByteArray MimeHeader(const QString& boundary) {
    return "MIME-Version: 1.0" + kCrLf + "Content-Type: multipart/mixed; boundary=" + boundary.toLatin1() +
           kCrLf;
}

QByteArray PreambleText() {
    return QByteArrayLiteral("This is a multi-part message in MIME Format.");
}

QString NormaliseLineEnds(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            out += u"\r\n"_s;
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        } else if (c == u'\n') {
            out += u"\r\n"_s;
        } else {
            out += c;
        }
    }
    return out;
}

bool FitsSevenBit(const QString& body) {
    for (const QChar c : body) {
        const char16_t u = c.unicode();
        if (u >= 0x7F || (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n')) return false;
    }
    qsizetype lineStart = 0;
    for (;;) {
        const qsizetype end = body.indexOf(u"\r\n"_s, lineStart);
        const qsizetype length = (end < 0 ? body.size() : end) - lineStart;
        if (length > kMaxLineBytes) return false;
        if (end < 0) return true;
        lineStart = end + 2;
    }
}

QByteArray TextContentType(const QString& bodyType) {
    if (bodyType.isEmpty()) return {};
    return bodyType.toLatin1() + "; charset=UTF-8";
}

namespace {

RandomBelow& BoundaryRandom() {
    static RandomBelow source;
    return source;
}

} // namespace

void SetBoundaryRandom(RandomBelow source) {
    BoundaryRandom() = std::move(source);
}

QString NewBoundary(const QString& body) {
    static constexpr char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QString text = NormaliseLineEnds(body);
    const RandomBelow& source = BoundaryRandom();
    for (;;) {
        QString boundary = u"-+PART_BOUNDARY_"_s;
        for (int i = 0; i < 24; ++i)
            boundary +=
                QChar(kLetters[(source ? source(62) : QRandomGenerator::global()->bounded(62u)) % 62]);
        // A delimiter is "--" and the boundary at a line's start.
        const QString delimiter = u"--"_s + boundary;
        if (!text.startsWith(delimiter) && !text.contains(u"\r\n"_s + delimiter)) return boundary;
    }
}

QByteArray Parameter(const QByteArray& key, const QString& value) {
    if (IsToken(value)) return key + '=' + Quoted(value);
    // RFC 2231: the UTF-8 bytes with every byte outside the unreserved set
    // percent-escaped, so no quote, separator or control reaches the header.
    const QByteArray escaped = value.toUtf8().toPercentEncoding();
    if (escaped.size() <= kSectionChars) return key + "*=UTF-8''" + escaped;
    // Sections cut between characters, each on a folded line of its own.
    QList<QByteArray> sections{QByteArray()};
    for (qsizetype i = 0; i < value.size();) {
        const qsizetype n = (value.at(i).isHighSurrogate() && i + 1 < value.size()) ? 2 : 1;
        const QByteArray piece = QStringView(value).mid(i, n).toUtf8().toPercentEncoding();
        if (!sections.last().isEmpty() && sections.last().size() + piece.size() > kSectionChars)
            sections.append(QByteArray());
        sections.last() += piece;
        i += n;
    }
    QByteArray out;
    for (qsizetype n = 0; n < sections.size(); ++n) {
        if (n > 0) out += ";\r\n ";
        out += key + '*' + QByteArray::number(n) + "*=" + (n == 0 ? "UTF-8''" : "") + sections.at(n);
    }
    return out;
}

QByteArray SubHeader(const QByteArray& contentType, const QByteArray& encoding, const QString& fileName) {
    QByteArray out = "Content-Type: " + contentType;
    if (!fileName.isEmpty()) out += "; " + Parameter("name", fileName);
    out += kCrLf;
    out += "Content-Transfer-Encoding: " + encoding + kCrLf;
    if (!fileName.isEmpty())
        out += "Content-Disposition: attachment; " + Parameter("filename", fileName) + kCrLf;
    return out;
}

QByteArray TextPart(const QString& bodyType, const QString& body) {
    const QString text = NormaliseLineEnds(body);
    const QByteArray type = TextContentType(bodyType);
    if (FitsSevenBit(text)) return SubHeader(type, "7Bit", {}) + kCrLf + text.toLatin1() + kCrLf + kCrLf;
    QByteArray lines = Base64Lines(text.toUtf8());
    lines.chop(kCrLf.size());
    return SubHeader(type, "base64", {}) + kCrLf + lines + kCrLf + kCrLf;
}

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit value: three bytes become two lookups.
struct PairTable {
    char pairs[4096][2];
    constexpr PairTable() : pairs() {
        for (int v = 0; v < 4096; ++v) {
            pairs[v][0] = kAlphabet[v >> 6];
            pairs[v][1] = kAlphabet[v & 63];
        }
    }
};
constexpr PairTable kPairs;

} // namespace

QByteArray Base64Lines(const QByteArray& bytes) {
    // One pass straight into the lines: attachments of many megabytes go
    // through here, so no block is encoded into a buffer of its own.
    const qsizetype size = bytes.size();
    const qsizetype lines = (size + kBase64LineBytes - 1) / kBase64LineBytes;
    QByteArray out((size + 2) / 3 * 4 + lines * 2, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
    char* o = out.data();
    for (qsizetype at = 0; at < size; at += kBase64LineBytes) {
        const qsizetype end = qMin(at + kBase64LineBytes, size);
        qsizetype i = at;
        // Six bytes at a time through one 64-bit load (eight bytes must be
        // readable), then three at a time.
        for (; i + 6 <= end && i + 8 <= size; i += 6) {
            quint64 v;
            std::memcpy(&v, in + i, 8);
            v = qFromBigEndian(v);
            std::memcpy(o, kPairs.pairs[v >> 52], 2);
            std::memcpy(o + 2, kPairs.pairs[(v >> 40) & 4095], 2);
            std::memcpy(o + 4, kPairs.pairs[(v >> 28) & 4095], 2);
            std::memcpy(o + 6, kPairs.pairs[(v >> 16) & 4095], 2);
            o += 8;
        }
        for (; i + 3 <= end; i += 3) {
            const quint32 v = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8 | in[i + 2];
            std::memcpy(o, kPairs.pairs[v >> 12], 2);
            std::memcpy(o + 2, kPairs.pairs[v & 4095], 2);
            o += 4;
        }
        if (i < end) {
            const bool two = i + 1 < end;
            const quint32 v = quint32(in[i]) << 16 | (two ? quint32(in[i + 1]) << 8 : 0);
            *o++ = kAlphabet[v >> 18];
            *o++ = kAlphabet[(v >> 12) & 63];
            *o++ = two ? kAlphabet[(v >> 6) & 63] : '=';
            *o++ = '=';
        }
        *o++ = '\r';
        *o++ = '\n';
    }
    return out;
}

QByteArray DataWriter::Put(const QByteArray& data) {
    QByteArray out;
    out.reserve(data.size() + data.size() / 32 + 4);
    const char* p = data.constData();
    const char* const end = p + data.size();
    while (p < end) {
        if (m_pendingCr) {
            // A CR ends its line whatever follows; a following LF is its own.
            m_pendingCr = false;
            out += kCrLf;
            m_atLineStart = true;
            if (*p == '\n') {
                ++p;
                continue;
            }
        }
        if (*p == '\r') {
            m_pendingCr = true;
            ++p;
            continue;
        }
        if (*p == '\n') {
            out += kCrLf;
            m_atLineStart = true;
            ++p;
            continue;
        }
        if (m_atLineStart && *p == '.') out += '.';
        m_atLineStart = false;
        // The rest of the line in one piece.
        const char* stop = p;
        while (stop < end && *stop != '\r' && *stop != '\n')
            ++stop;
        out.append(p, stop - p);
        p = stop;
    }
    return out;
}

QByteArray DataWriter::End() {
    QByteArray out;
    if (m_pendingCr) {
        m_pendingCr = false;
        m_atLineStart = true;
        out += kCrLf;
    }
    if (!m_atLineStart) out += kCrLf;
    m_atLineStart = true;
    return out + ".\r\n";
}

QString FileNameOf(const QString& path) {
    const qsizetype cut = qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return cut < 0 ? path : path.mid(cut + 1);
}

} // namespace mime
