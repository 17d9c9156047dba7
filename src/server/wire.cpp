#include "server/wire.h"

#include "platform/cp949.h"

namespace {

bool IsAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// The widest digits field read as a number; wider ones cannot be summed in
// 64 bits and no message has one.
constexpr int kMaxNumberWidth = 18;

} // namespace

QByteArray TextField(const QString& value, int width) {
    if (width <= 0) return {};
    QByteArray bytes = IsAscii(value) ? value.toLatin1() : cp949::Encode(value);
    if (bytes.size() > width) {
        // In code page 949 a byte of 0x80 or above starts a two-byte
        // character; walk the characters to see whether the cut splits one.
        int i = 0;
        while (i < width)
            i += static_cast<uchar>(bytes.at(i)) < 0x80 ? 1 : 2;
        bytes.truncate(width);
        if (i > width) bytes[width - 1] = ' ';
    } else if (bytes.size() < width) {
        bytes.append(width - bytes.size(), ' ');
    }
    return bytes;
}

QByteArray ID8(const QString& userId) {
    return TextField(userId, 8);
}

QByteArray PW8(const QString& password) {
    return TextField(password, 8);
}

QByteArray PhoneField(const QString& number) {
    QString digits = number;
    digits.remove(u'-');
    return TextField(digits, 14);
}

bool FitsDigits(qint64 value, int width) {
    if (value < 0 || width <= 0) return false;
    int digits = 1;
    for (qint64 v = value; v >= 10; v /= 10)
        ++digits;
    return digits <= width;
}

QByteArray DigitsField(qint64 value, int width) {
    if (!FitsDigits(value, width)) return {};
    const QByteArray digits = QByteArray::number(value);
    return QByteArray(width - digits.size(), '0') + digits;
}

qint64 ReadNumber(const QByteArray& frame, int pos, int width) {
    if (pos < 1 || width <= 0 || qint64(pos) - 1 + width > frame.size()) return 0;
    const char* p = frame.constData() + (pos - 1);
    int b = 0, e = width;
    while (b < e && p[b] == ' ')
        ++b;
    while (e > b && p[e - 1] == ' ')
        --e;
    if (b == e || e - b > kMaxNumberWidth) return 0;
    qint64 value = 0;
    for (int i = b; i < e; ++i) {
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
