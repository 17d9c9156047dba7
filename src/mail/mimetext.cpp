#include "mail/mimetext.h"

#include <QLocale>
#include <QStringView>
#include <QtEndian>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace mime {

namespace {

// "=?UTF-8?B?" and "?=" around at most 60 base64 characters (45 bytes).
constexpr int kWordFrame = 12;
constexpr int kWordBytes = (kMaxWordLength - kWordFrame) / 4 * 3;

QByteArray Quoted(const QString& text) {
    QByteArray out = "\"";
    for (const char c : text.toLatin1()) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

bool IsAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0x7F) return false;
    }
    return true;
}

QByteArray EncodedWords(const QString& text) {
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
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

QByteArray HeaderText(const QString& text) {
    return IsAscii(text) ? text.toLatin1() : EncodedWords(text);
}

QByteArray DisplayName(const QString& name) {
    return IsAscii(name) ? Quoted(name) : EncodedWords(name);
}

QByteArray AddressField(const Mailbox& mailbox) {
    return DisplayName(mailbox.name) + " <" + mailbox.address.toLatin1() + '>';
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
    QByteArray out = "From: " + AddressField(from) + kCrLf;
    if (to.size() == 1)
        out += "To: " + AddressField(to.first()) + kCrLf;
    else if (to.size() > 1)
        out += "To: undisclosed-recipients:;" + kCrLf;
    else
        out += "To: ";
    if (!cc.isEmpty()) {
        out += "Cc: ";
        for (qsizetype i = 0; i < cc.size(); ++i) {
            if (i > 0) out += ">,";
            out += DisplayName(cc.at(i).name) + " <" + cc.at(i).address.toLatin1();
        }
        out += "> " + kCrLf;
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
    if (!IsAscii(body)) return false;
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

QByteArray Parameter(const QByteArray& key, const QString& value) {
    if (IsAscii(value)) return key + '=' + Quoted(value);
    return key + "*=UTF-8''" + value.toUtf8().toPercentEncoding();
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

QByteArray DotStuff(const QByteArray& data, bool& atLineStart) {
    QByteArray out;
    out.reserve(data.size() + 16);
    qsizetype lineStart = 0;
    while (lineStart < data.size()) {
        if (atLineStart && data.at(lineStart) == '.') out += '.';
        const qsizetype newline = data.indexOf('\n', lineStart);
        if (newline < 0) {
            out.append(data.constData() + lineStart, data.size() - lineStart);
            atLineStart = false;
            return out;
        }
        out.append(data.constData() + lineStart, newline + 1 - lineStart);
        atLineStart = true;
        lineStart = newline + 1;
    }
    return out;
}

QString FileNameOf(const QString& path) {
    const qsizetype cut = qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return cut < 0 ? path : path.mid(cut + 1);
}

} // namespace mime
