/*
 * Writes fixed-width fields into request bytes and reads them out of received frames. Text fields
 * take a fast path when every UTF-16 unit is ASCII, copying one byte per character; otherwise they
 * are encoded to code page 949 and cut on whole characters in AppendCut. The appending helpers
 * grow the output once by the field width and fill it in place, and the returning forms wrap them
 * around an empty array. The readers check bounds against the frame before touching any byte, and
 * FrameLengthAt tests whether a buffer offset can start a frame.
 */
#include "server/wire.h"

#include "platform/cp949.h"

#include <cstring>

namespace {

// The widest digits field read as a number; wider ones cannot be summed in
// 64 bits and no message has one.
constexpr int kMaxNumberWidth = 18;
// Width in bytes of every phone field, counted after its dashes are removed.
constexpr int kPhoneWidth = 14;

// Appends the code-page-949 bytes of Encoded cut or blank-padded to Width.
void AppendCut(QByteArray& out, const QByteArray& encoded, int width) {
    if (encoded.size() <= width) {
        out.append(encoded);
        out.append(width - encoded.size(), ' ');
        return;
    }
    // In code page 949 a byte of 0x80 or above starts a two-byte character;
    // walk the characters to see whether the cut splits one.
    int i = 0;
    // Example, width 5 with bytes "ab" then two double-byte characters (6 bytes): i steps to 1, 2,
    // 4, 6; 6 passes 5, so 4 bytes and one blank are kept.
    while (i < width)
        i += static_cast<uchar>(encoded.at(i)) < 0x80 ? 1 : 2;
    if (i > width) {
        out.append(encoded.constData(), width - 1);
        out.append(' ');
    } else {
        out.append(encoded.constData(), width);
    }
}

// Appends Count blanks-to-be and returns where they start.
char* Grow(QByteArray& out, int count) {
    const qsizetype start = out.size();
    out.resize(start + count);
    return out.data() + start;
}

} // namespace

void AppendTextField(QByteArray& out, const QString& value, int width) {
    if (width <= 0) return;
    // QString stores UTF-16 units; any unit of 0x80 or more sends the whole value through the
    // code-page encoder instead.
    const char16_t* d = reinterpret_cast<const char16_t*>(value.constData());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i)
        if (d[i] >= 0x80) {
            AppendCut(out, cp949::Encode(value), width);
            return;
        }
    // ASCII: one byte per character, nothing to normalise.
    const int k = static_cast<int>(qMin<qsizetype>(n, width));
    char* p = Grow(out, width);
    for (int i = 0; i < k; ++i)
        p[i] = static_cast<char>(d[i]);
    std::memset(p + k, ' ', width - k);
}

void AppendPhoneField(QByteArray& out, const QString& number) {
    const char16_t* d = reinterpret_cast<const char16_t*>(number.constData());
    const qsizetype n = number.size();
    for (qsizetype i = 0; i < n; ++i)
        if (d[i] >= 0x80) {
            QString digits = number;
            digits.remove(u'-');
            AppendTextField(out, digits, kPhoneWidth);
            return;
        }
    char* p = Grow(out, kPhoneWidth);
    int k = 0;
    // Dashes are dropped while copying, and copying stops once 14 characters are kept, so anything
    // after them is cut.
    for (qsizetype i = 0; i < n && k < kPhoneWidth; ++i)
        if (d[i] != u'-') p[k++] = static_cast<char>(d[i]);
    std::memset(p + k, ' ', kPhoneWidth - k);
}

bool AppendDigitsField(QByteArray& out, qint64 value, int width) {
    if (!FitsDigits(value, width)) return false;
    char* p = Grow(out, width);
    // Filled from the right so that zeros pad the left: 42 in width 4 gives "0042".
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return true;
}

QByteArray TextField(const QString& value, int width) {
    QByteArray out;
    AppendTextField(out, value, width);
    return out;
}

QByteArray ID8(const QString& userId) {
    return TextField(userId, 8);
}

QByteArray PW8(const QString& password) {
    return TextField(password, 8);
}

QByteArray PhoneField(const QString& number) {
    QByteArray out;
    AppendPhoneField(out, number);
    return out;
}

bool FitsDigits(qint64 value, int width) {
    if (value < 0 || width <= 0) return false;
    int digits = 1;
    // Counts decimal digits, 0 counting as one: 12345 has five, so it does not fit a width of 4.
    for (qint64 v = value; v >= 10; v /= 10)
        ++digits;
    return digits <= width;
}

QByteArray DigitsField(qint64 value, int width) {
    QByteArray out;
    AppendDigitsField(out, value, width);
    return out;
}
qint64 ReadNumber(const QByteArray& frame, int pos, int width) {
    if (pos < 1 || width <= 0 || qint64(pos) - 1 + width > frame.size()) return 0;
    const char* p = frame.constData() + (pos - 1);
    int b = 0, e = width;
    while (b < e && p[b] == ' ')
        ++b;
    while (e > b && p[e - 1] == ' ')
        --e;
    // More than 18 digits reads 0 rather than overflowing qint64.
    if (b == e || e - b > kMaxNumberWidth) return 0;
    qint64 value = 0;
    for (int i = b; i < e; ++i) {
        // A blank between digits, as in " 4 2", fails this check, so the field reads 0.
        if (p[i] < '0' || p[i] > '9') return 0;
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

QString ReadText(const QByteArray& frame, int pos, int width) {
    if (pos < 1 || width <= 0 || pos - 1 >= frame.size()) return {};
    return cp949::Decode(frame.mid(pos - 1, width));
}

QString ReadTextToEnd(const QByteArray& frame, int pos) {
    if (pos < 1 || pos - 1 >= frame.size()) return {};
    return cp949::Decode(frame.mid(pos - 1));
}

bool LengthMatches(const QByteArray& frame) {
    return frame.size() >= 4 && ReadNumber(frame, 1, 4) == frame.size();
}

int FrameLengthAt(const QByteArray& buffer, qsizetype at) {
    if (at < 0 || buffer.size() - at < 4) return -1;
    const char* p = buffer.constData() + at;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        value = value * 10 + (p[i] - '0');
    }
    if (value < 7) return -1;
    // Until seven bytes have arrived the code letters are not checked: "0012AB" gives 12.
    if (buffer.size() - at >= 7) {
        for (int i = 4; i < 7; ++i)
            if (p[i] < 'A' || p[i] > 'Z') return -1;
    }
    return value;
}
