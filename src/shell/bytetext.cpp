#include "shell/bytetext.h"

#include "platform/cp949.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {
// Iterates the code points of an NFC text with their byte widths.
template <typename F> void ForEachCodePoint(const QString& t, F&& f)
{
    const quint8* widths = cp949::BmpWidths();
    const qsizetype len = t.size();
    const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t u = d[i];
        if (QChar::isHighSurrogate(u) && i + 1 < len && QChar::isLowSurrogate(d[i + 1])) {
            if (!f(i, 2, 1))
                return;
            ++i;
        } else {
            if (!f(i, 1, int(widths[u])))
                return;
        }
    }
}

QString Nfc(const QString& text)
{
    return cp949::IsNfc(text) ? text : text.normalized(QString::NormalizationForm_C);
}
} // namespace

int LenByte(const QString& text)
{
    return cp949::ByteLength(text);
}

QString MidByte(const QString& text, int start, int length)
{
    if (start < 1 || length <= 0)
        return {};
    const QString t = Nfc(text);
    // Walk by characters, so a cut never splits the bytes of one character:
    // a double-byte character with only one byte inside the range is
    // represented by a blank.
    const qint64 first = start;                     // first byte wanted (1-based)
    const qint64 last = qint64(start) + length - 1; // last byte wanted
    QString out;
    // At most one character per byte wanted; growing it character by
    // character would reallocate over and over for every page cut.
    out.reserve(qsizetype(std::min<qint64>(length, 4096)));
    qint64 pos = 1; // byte position of the current character
    ForEachCodePoint(t, [&](qsizetype i, int units, int width) {
        if (pos > last)
            return false;
        const qint64 end = pos + width - 1;
        if (pos >= first && end <= last) {
            // Unrepresentable characters come back as "?", as decoded.
            const char16_t u = t.at(i).unicode();
            if (units == 2 || (u >= 0x80 && width == 1))
                out += u'?';
            else
                out += t.at(i);
        } else if (end >= first) {
            out += u' '; // half of a double-byte character
        }
        pos = end + 1;
        return true;
    });
    // The text is followed by Length blanks (bytes pos .. pos + length - 1)
    // before the cut, so a short text comes back padded.
    const qint64 padFrom = std::max(pos, first);
    const qint64 padTo = std::min(pos + length - 1, last);
    if (padTo >= padFrom)
        out += QString(padTo - padFrom + 1, u' ');
    return out;
}

QStringList MidBytePages(const QString& text, int pageBytes, int count, qint64* textBytes)
{
    QStringList pages;
    if (pageBytes <= 0 || count <= 0) {
        if (textBytes)
            *textBytes = 0;
        return pages;
    }
    const QString t = Nfc(text);
    // A page holds at most one character per byte: each is written straight
    // into its buffer and cut to length at the end.
    // Buffers are made when a page is first written: a short text leaves the
    // later pages empty without allocating them.
    pages.resize(count);
    QVarLengthArray<char16_t*, 4> out(count);
    QVarLengthArray<qsizetype, 4> used(count);
    for (int k = 0; k < count; ++k) {
        out[k] = nullptr;
        used[k] = 0;
    }
    const auto buffer = [&](qint64 k) {
        if (!out[k]) {
            pages[k].resize(pageBytes);
            out[k] = reinterpret_cast<char16_t*>(pages[k].data());
        }
        return out[k];
    };
    const qint64 total = qint64(pageBytes) * count;
    const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
    qint64 pos = 1; // byte position of the current character
    ForEachCodePoint(t, [&](qsizetype i, int units, int width) {
        if (pos > total)
            return false;
        const qint64 end = pos + width - 1;
        const qint64 p = (pos - 1) / pageBytes;
        const qint64 q = (end - 1) / pageBytes;
        if (p == q) {
            // Unrepresentable characters come back as "?", as decoded.
            const char16_t u = d[i];
            buffer(p)[used[p]++] = units == 2 || (u >= 0x80 && width == 1) ? u'?' : u;
        } else {
            // A double-byte character across two pages is a blank in each.
            buffer(p)[used[p]++] = u' ';
            if (q < count)
                buffer(q)[used[q]++] = u' ';
        }
        pos = end + 1;
        return true;
    });
    if (textBytes)
        *textBytes = pos - 1;
    // As MidByte: the text is followed by PageBytes blanks before each cut.
    for (int k = 0; k < count; ++k) {
        const qint64 first = qint64(pageBytes) * k + 1;
        const qint64 last = first + pageBytes - 1;
        const qint64 padFrom = std::max(pos, first);
        const qint64 padTo = std::min(pos + pageBytes - 1, last);
        if (padTo >= padFrom) {
            char16_t* page = buffer(k);
            for (qint64 b = padFrom; b <= padTo; ++b)
                page[used[k]++] = u' ';
        }
        if (out[k])
            pages[k].truncate(used[k]);
    }
    return pages;
}

QString RemoveCtrlChar(const QString& text, int mode)
{
    if (mode != 0 && mode != 1)
        return {};
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 1 && u <= 32) {
            if (mode == 0 && (u == 10 || u == 13))
                out += c;
            continue;
        }
        out += c;
    }
    return out;
}

QString PadBlank(const QString& text, int width)
{
    const qsizetype n = text.size();
    if (n > width)
        return {};
    return text + QString(2 * (width - n + 1), u' ');
}

QString FillZero(qint64 value, int width)
{
    const QString s = QString::number(value);
    if (width <= 0)
        return {};
    if (s.size() >= width)
        return s.left(width);
    return QString(width - s.size(), u'0') + s;
}

QString GetBracketText(const QString& text, int start)
{
    if (start < 1)
        return {};
    const qsizetype p = text.indexOf(u'[', start - 1);
    if (p < 0)
        return {};
    const qsizetype q = text.indexOf(u']', p + 1);
    if (q < 0)
        return {};
    return text.mid(p + 1, q - p - 1);
}

QString GetTabField(int index, const QString& line)
{
    if (index < 1)
        return {};
    qsizetype p = line.indexOf(u'\t');
    QString field;
    for (int k = 0; k < index; ++k) {
        if (p < 0)
            return {};
        const qsizetype next = line.indexOf(u'\t', p + 1);
        field = next < 0 ? line.mid(p + 1) : line.mid(p + 1, next - p - 1);
        p = next;
    }
    field.remove(u'-');
    return field;
}

QString GetNumberOnly(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (IsAsciiDigit(c))
            out += c;
    return out;
}

QString MakeSMSPage(const QString& text)
{
    const QString t = Nfc(text);
    // First find where the kept text ends and in front of which characters a
    // page is closed with a blank (at most once per page), then copy.
    std::array<qsizetype, 3> blankBefore{};
    int blanks = 0;
    qsizetype keep = t.size();
    int n = 0;
    ForEachCodePoint(t, [&](qsizetype i, int, int width) {
        if (width == 2 && n % 80 == 79) {
            blankBefore[blanks++] = i;
            ++n;
        }
        if (n >= 240) {
            keep = i;
            return false;
        }
        n += width;
        return true;
    });
    const QStringView v(t);
    QString r;
    r.reserve(keep + blanks + 80);
    qsizetype from = 0;
    for (int b = 0; b < blanks; ++b) {
        r += v.mid(from, blankBefore[b] - from);
        r += u' ';
        from = blankBefore[b];
    }
    r += v.mid(from, keep - from);
    if (n % 80 != 0)
        r.resize(r.size() + 80 - n % 80, u' ');
    return r;
}

QString TrimBlanks(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b) == u' ')
        ++b;
    while (e > b && text.at(e - 1) == u' ')
        --e;
    return text.mid(b, e - b);
}
