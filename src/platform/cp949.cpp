#include "platform/cp949.h"

#include <QList>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <cstring>
#include <mutex>

namespace cp949 {
namespace {

const char* Utf32Native()
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return "UTF-32LE";
#else
    return "UTF-32BE";
#endif
}

// One descriptor per direction and thread, opened on first use.
struct Converters {
    iconv_t toCp = reinterpret_cast<iconv_t>(-1);
    iconv_t fromCp = reinterpret_cast<iconv_t>(-1);
    Converters()
    {
        toCp = iconv_open("CP949", Utf32Native());
        fromCp = iconv_open(Utf32Native(), "CP949");
        if (toCp == reinterpret_cast<iconv_t>(-1) || fromCp == reinterpret_cast<iconv_t>(-1))
            qFatal("iconv cannot convert CP949");
    }
    ~Converters()
    {
        iconv_close(toCp);
        iconv_close(fromCp);
    }
};

Converters& Conv()
{
    thread_local Converters c;
    return c;
}

// Byte width of every BMP code point, built once with iconv.
const std::array<quint8, 0x10000>& WidthTable()
{
    static std::array<quint8, 0x10000> table;
    static std::once_flag once;
    std::call_once(once, [] {
        iconv_t cd = iconv_open("CP949", Utf32Native());
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            if (cp < 0x80) {
                table[cp] = 1;
                continue;
            }
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                table[cp] = 1;
                continue;
            }
            char in[4];
            memcpy(in, &cp, 4);
            char out[8];
            char* ip = in;
            char* op = out;
            size_t il = 4, ol = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const size_t r = iconv(cd, &ip, &il, &op, &ol);
            table[cp] = (r == static_cast<size_t>(-1)) ? 1 : static_cast<quint8>(op - out);
        }
        iconv_close(cd);
    });
    return table;
}

QString Normalised(const QString& text)
{
    return IsNfc(text) ? text : text.normalized(QString::NormalizationForm_C);
}

} // namespace

bool IsNfc(const QString& text)
{
    // Below U+0300 no character composes or decomposes; Hangul syllables are
    // already composed. Anything else goes through Qt's normaliser.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x300 || (u >= 0xAC00 && u <= 0xD7A3))
            continue;
        return text.normalized(QString::NormalizationForm_C) == text;
    }
    return true;
}

int CharWidth(char32_t codePoint)
{
    if (codePoint < 0x80)
        return 1;
    if (codePoint > 0xFFFF)
        return 1;
    return WidthTable()[codePoint];
}

const quint8* BmpWidths()
{
    return WidthTable().data();
}

int ByteLength(const QString& text)
{
    const QString t = Normalised(text);
    const auto& table = WidthTable();
    int n = 0;
    const qsizetype len = t.size();
    const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t u = d[i];
        if (u < 0x80) {
            ++n;
        } else if (QChar::isHighSurrogate(u) && i + 1 < len && QChar::isLowSurrogate(d[i + 1])) {
            ++n; // one code point outside the BMP: one "?"
            ++i;
        } else {
            n += table[u];
        }
    }
    return n;
}

QByteArray Encode(const QString& text)
{
    const QString t = Normalised(text);
    if (t.isEmpty())
        return {};
    const QList<uint> ucs = t.toUcs4();
    QByteArray out;
    out.resize(ucs.size() * 2 + 8);
    iconv_t cd = Conv().toCp;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(reinterpret_cast<const char*>(ucs.constData()));
    size_t il = static_cast<size_t>(ucs.size()) * 4;
    char* op = out.data();
    size_t ol = static_cast<size_t>(out.size());
    while (il > 0) {
        const size_t r = iconv(cd, &ip, &il, &op, &ol);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // Unrepresentable: one "?" in its place, then go on.
            *op++ = '?';
            --ol;
            ip += 4;
            il = il >= 4 ? il - 4 : 0;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            break; // E2BIG cannot happen: two bytes per code point at most
        }
    }
    out.resize(op - out.data());
    return out;
}

QString Decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QList<uint> ucs(bytes.size() + 1);
    iconv_t cd = Conv().fromCp;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(bytes.constData());
    size_t il = static_cast<size_t>(bytes.size());
    char* base = reinterpret_cast<char*>(ucs.data());
    char* op = base;
    size_t ol = static_cast<size_t>(ucs.size()) * 4;
    auto put = [&](char32_t cp) {
        memcpy(op, &cp, 4);
        op += 4;
        ol -= 4;
    };
    while (il > 0) {
        const size_t r = iconv(cd, &ip, &il, &op, &ol);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == EINVAL) {
            // A lead byte alone at the end: one blank keeps the width.
            put(U' ');
            ip += il;
            il = 0;
        } else if (errno == EILSEQ) {
            put(U'?');
            ++ip;
            --il;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else {
            break;
        }
    }
    const qsizetype n = (op - base) / 4;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs.constData()), n);
}

} // namespace cp949
