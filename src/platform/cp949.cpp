#include "platform/cp949.h"

#include <QtGlobal>

#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <mutex>

namespace cp949 {
namespace {

const char* Utf32Native() {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return "UTF-32LE";
#else
    return "UTF-32BE";
#endif
}

// What the converter makes of one byte when nothing follows it.
enum class Lone : quint8 {
    Ascii, // a character of its own
    Lead,  // the first byte of a pair, cut off: one blank keeps the width
    Bad,   // no character: "?"
};

// The code page as iconv's converter maps it, asked once per byte and per
// pair of bytes. The encoding side is the inverse of the decoding side, so
// every character the code page takes comes back from a round trip as it was.
struct Tables {
    // Decoding.
    std::array<Lone, 256> lone{};
    // Indexed by (first byte - 0x80) * 256 + second byte: the character, or 0
    // when the pair is none; then `pairCovers` says whether the converter took
    // both bytes as one bad sequence (2) or only the first byte (1).
    std::array<char16_t, 128 * 256> pair{};
    std::array<quint8, 128 * 256> pairCovers{};
    // Encoding, per BMP code unit: 0 when the code page lacks it, else the
    // encoded length; `bytes` holds the byte (length 1) or first byte << 8 |
    // second byte (length 2).
    std::array<quint8, 0x10000> takes{};
    std::array<quint16, 0x10000> bytes{};
    // takes with 1 for what goes out as "?".
    std::array<quint8, 0x10000> widths{};
};

const Tables& Table() {
    static std::unique_ptr<Tables> tables;
    static std::once_flag once;
    std::call_once(once, [] {
        auto t = std::make_unique<Tables>();
        iconv_t cd = iconv_open(Utf32Native(), "CP949");
        if (cd == reinterpret_cast<iconv_t>(-1)) qFatal("iconv cannot convert CP949");
        // Converts Length bytes; returns the code point, or 0 with the bytes
        // the converter consumed before it gave up in *Covered and the error
        // in *Error.
        const auto ask = [cd](const unsigned char* in, size_t length, size_t* covered,
                              int* error) -> char32_t {
            char inBuf[2];
            std::memcpy(inBuf, in, length);
            char32_t out[2] = {0, 0};
            char* ip = inBuf;
            size_t il = length;
            char* op = reinterpret_cast<char*>(out);
            size_t ol = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const size_t r = iconv(cd, &ip, &il, &op, &ol);
            const size_t produced = size_t(op - reinterpret_cast<char*>(out)) / 4;
            *covered = size_t(ip - inBuf);
            *error = r == static_cast<size_t>(-1) ? errno : 0;
            if (*error == 0 && produced == 1 && *covered == length) return out[0];
            return 0;
        };
        for (int b = 0; b < 256; ++b) {
            const unsigned char in[1] = {static_cast<unsigned char>(b)};
            size_t covered = 0;
            int error = 0;
            const char32_t c = ask(in, 1, &covered, &error);
            if (b < 0x80 && c == char32_t(b))
                t->lone[b] = Lone::Ascii;
            else if (error == EINVAL)
                t->lone[b] = Lone::Lead;
            else
                t->lone[b] = Lone::Bad;
        }
        for (int b = 0; b < 0x80; ++b) {
            if (t->lone[b] != Lone::Ascii) continue;
            t->takes[b] = 1;
            t->bytes[b] = quint16(b);
        }
        for (int first = 0x80; first < 0x100; ++first) {
            for (int second = 0; second < 0x100; ++second) {
                const unsigned char in[2] = {static_cast<unsigned char>(first),
                                             static_cast<unsigned char>(second)};
                size_t covered = 0;
                int error = 0;
                const char32_t c = ask(in, 2, &covered, &error);
                const int at = (first - 0x80) * 256 + second;
                // A pair must give one BMP character that no other bytes gave
                // already, or it counts as no character (never seen with glibc).
                if (c >= 0x80 && c <= 0xFFFF && !QChar::isSurrogate(c) && t->takes[c] == 0) {
                    t->pair[at] = char16_t(c);
                    t->takes[c] = 2;
                    t->bytes[c] = quint16(first << 8 | second);
                } else {
                    t->pairCovers[at] = covered == 2 ? 2 : 1;
                }
            }
        }
        iconv_close(cd);
        for (int u = 0; u < 0x10000; ++u)
            t->widths[u] = t->takes[u] ? t->takes[u] : 1;
        tables = std::move(t);
    });
    return *tables;
}

// Bytes of a text in which every unit the code page lacks stands for one
// "?" and a surrogate pair is one character.
int Measure(const QString& t) {
    const auto& widths = Table().widths;
    const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
    const qsizetype len = t.size();
    int n = 0;
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t u = d[i];
        if (QChar::isHighSurrogate(u) && i + 1 < len && QChar::isLowSurrogate(d[i + 1])) ++i;
        n += widths[u];
    }
    return n;
}

} // namespace

bool Takes(char32_t codePoint) {
    return codePoint <= 0xFFFF && Table().takes[codePoint] != 0;
}

int CharWidth(char32_t codePoint) {
    return codePoint <= 0xFFFF ? Table().widths[codePoint] : 1;
}

const quint8* BmpWidths() {
    return Table().widths.data();
}

namespace {

// One pass of AsEncoded over a text that holds a character the code page
// lacks from position i on (everything before it is taken).
QString NormaliseRuns(const QString& text, qsizetype i) {
    const auto& takes = Table().takes;
    const char16_t* d = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype len = text.size();
    QString out;
    out.reserve(len);
    out.append(QStringView(d, i));
    while (i < len) {
        if (takes[d[i]]) {
            out.append(QChar(d[i]));
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < len && !takes[d[end]])
            ++end;
        const QStringView run(d + i, end - i);
        // The run belongs with the character before it when the two compose
        // (a syllable and a trailing jamo, a letter and its marks): the
        // whole run is tested, since a mark that decomposes (U+0344) may
        // compose with the letter through its first part only.
        const QString normal = run.toString().normalized(QString::NormalizationForm_C);
        if (!out.isEmpty() && !QChar::isSurrogate(out.back().unicode())) {
            const QString before(out.back());
            QString joined = before;
            joined.append(run);
            joined = joined.normalized(QString::NormalizationForm_C);
            if (joined != before.normalized(QString::NormalizationForm_C) + normal) {
                out.chop(1);
                out += joined;
                i = end;
                continue;
            }
        }
        out += normal;
        i = end;
    }
    return out;
}

} // namespace

QString AsEncoded(const QString& text) {
    const auto& takes = Table().takes;
    const char16_t* d = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype len = text.size();
    qsizetype i = 0;
    while (i < len && takes[d[i]])
        ++i;
    if (i == len) return text;
    // A pass can make characters the code page takes out of a run, which
    // splits it anew: pass again until nothing changes, so that the text
    // measured, cut and sent is the same however often it is encoded.
    QString out = NormaliseRuns(text, i);
    for (int pass = 0; pass < 4; ++pass) {
        const char16_t* o = reinterpret_cast<const char16_t*>(out.constData());
        qsizetype at = 0;
        while (at < out.size() && takes[o[at]])
            ++at;
        if (at == out.size()) break;
        QString next = NormaliseRuns(out, at);
        if (next == out) break;
        out = std::move(next);
    }
    return out;
}

int ByteLength(const QString& text) {
    const auto& takes = Table().takes;
    const char16_t* d = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype len = text.size();
    int n = 0;
    for (qsizetype i = 0; i < len; ++i) {
        const int w = takes[d[i]];
        if (w == 0) return Measure(AsEncoded(text));
        n += w;
    }
    return n;
}

QByteArray Encode(const QString& text) {
    const QString t = AsEncoded(text);
    const Tables& tables = Table();
    const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
    const qsizetype len = t.size();
    QByteArray out(len * 2, Qt::Uninitialized);
    char* op = out.data();
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t u = d[i];
        switch (tables.takes[u]) {
        case 1:
            *op++ = static_cast<char>(tables.bytes[u]);
            break;
        case 2:
            *op++ = static_cast<char>(tables.bytes[u] >> 8);
            *op++ = static_cast<char>(tables.bytes[u] & 0xFF);
            break;
        default:
            // Not in the code page: one "?" for the whole code point.
            if (QChar::isHighSurrogate(u) && i + 1 < len && QChar::isLowSurrogate(d[i + 1])) ++i;
            *op++ = '?';
            break;
        }
    }
    out.truncate(op - out.constData());
    return out;
}

QString Decode(const QByteArray& bytes) {
    const Tables& tables = Table();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    // Never more characters than bytes.
    QString out(n, Qt::Uninitialized);
    char16_t* op = reinterpret_cast<char16_t*>(out.data());
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80 && tables.lone[b] == Lone::Ascii) {
            *op++ = b;
            ++i;
        } else if (b < 0x80) {
            *op++ = u'?';
            ++i;
        } else if (i + 1 == n) {
            *op++ = tables.lone[b] == Lone::Lead ? u' ' : u'?';
            ++i;
        } else {
            const int at = (b - 0x80) * 256 + p[i + 1];
            if (const char16_t c = tables.pair[at]) {
                *op++ = c;
                i += 2;
            } else if (tables.pairCovers[at] == 2) {
                *op++ = u'?';
                *op++ = u'?';
                i += 2;
            } else {
                *op++ = u'?';
                ++i;
            }
        }
    }
    out.truncate(op - reinterpret_cast<const char16_t*>(out.constData()));
    return out;
}

} // namespace cp949
