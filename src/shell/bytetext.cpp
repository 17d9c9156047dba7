#include "shell/bytetext.h"

#include "platform/cp949.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {
// Iterates the code points of a text as the code page takes it (cp949::AsEncoded)
// with their byte widths.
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
} // namespace

int LenByte(const QString& text)
{
    return cp949::ByteLength(text);
}

namespace {
// Count pages of PageBytes bytes each cut from the text T as the code page
// takes it (cp949::AsEncoded), the first one
// starting at byte Start (1-based). The text is walked by characters, so a cut
// never splits the bytes of one character: a double-byte character with only
// one byte inside a page is a blank there. The text is followed by PageBytes
// blanks before each cut, so a short text comes back padded. TextBytes, when
// given, receives the text's length in bytes when it ends within the pages,
// else a number beyond them.
QStringList CutPages(const QString& t, qint64 start, int pageBytes, int count, qint64* textBytes)
{
    // A page holds at most one character per byte: each is written straight
    // into its buffer, made when the page is first written (a page the text
    // does not reach costs nothing), and cut to length at the end.
    QStringList pages(count);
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
    const qint64 last = start - 1 + qint64(pageBytes) * count; // last byte wanted
    const quint8* widths = cp949::BmpWidths();
    const char16_t* d = reinterpret_cast<const char16_t*>(t.constData());
    const qsizetype len = t.size();
    int cur = 0;                            // the page being filled
    qint64 pageEnd = start + pageBytes - 1; // its last byte
    qint64 pos = 1;                         // byte position of the current character
    qsizetype i = 0;
    for (; i < len && pos <= last; ++i) {
        char16_t u = d[i];
        int width;
        if (QChar::isHighSurrogate(u) && i + 1 < len && QChar::isLowSurrogate(d[i + 1])) {
            // One code point outside the basic plane: one "?".
            width = 1;
            u = u'?';
            ++i;
        } else {
            width = widths[u];
            // Unrepresentable characters come back as "?", as decoded.
            if (u >= 0x80 && width == 1) u = u'?';
        }
        const qint64 end = pos + width - 1;
        if (end >= start) {
            while (pos > pageEnd) {
                ++cur;
                pageEnd += pageBytes;
            }
            if (pos >= start && end <= pageEnd) {
                buffer(cur)[used[cur]++] = u;
            } else {
                // Half of a double-byte character: a blank in each page it
                // touches.
                buffer(cur)[used[cur]++] = u' ';
                if (pos >= start && cur + 1 < count) buffer(cur + 1)[used[cur + 1]++] = u' ';
            }
        }
        pos = end + 1;
    }
    // The walk stops once past the pages; text left over means the text does
    // not end within them, even when a character ended on their last byte.
    if (textBytes) *textBytes = i < len ? std::max(pos - 1, last + 1) : pos - 1;
    for (int k = 0; k < count; ++k) {
        const qint64 first = start + qint64(pageBytes) * k;
        const qint64 padFrom = std::max(pos, first);
        const qint64 padTo = std::min(pos + pageBytes - 1, first + pageBytes - 1);
        if (padTo >= padFrom) {
            char16_t* page = buffer(k);
            for (qint64 b = padFrom; b <= padTo; ++b)
                page[used[k]++] = u' ';
        }
        if (out[k]) pages[k].truncate(used[k]);
    }
    return pages;
}
} // namespace

QString MidByte(const QString& text, int start, int length)
{
    if (start < 1 || length <= 0) return {};
    return CutPages(cp949::AsEncoded(text), start, length, 1, nullptr).constFirst();
}

QStringList MidBytePages(const QString& text, int pageBytes, int count, qint64* textBytes)
{
    if (pageBytes <= 0 || count <= 0) {
        if (textBytes) *textBytes = 0;
        return {};
    }
    return CutPages(cp949::AsEncoded(text), 1, pageBytes, count, textBytes);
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
    const QString t = cp949::AsEncoded(text);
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
