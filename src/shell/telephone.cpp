#include "shell/telephone.h"

#include "shell/bytetext.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The number without dashes and without leading or trailing blanks. Dashes go
// first: "- 010..." must not keep the blank the dash hid, or formatting the
// result again would change it.
QString Cleaned(const QString& number) {
    QString t = number;
    t.remove(u'-');
    return TrimBlanks(t);
}
} // namespace

QString FormatHandPhone(const QString& number) {
    const QString t = Cleaned(number);
    const qsizetype L = t.size();
    if (L >= 11) return t.left(3) + u'-' + t.mid(3, 4) + u'-' + t.mid(7);
    if (L >= 7) return t.left(3) + u'-' + t.mid(3, 3) + u'-' + t.mid(6, 4);
    if (L >= 4) return t.left(3) + u'-' + t.mid(3, 3);
    if (L == 3) return t;
    return number;
}

QString FormatTelNo(const QString& number) {
    const QString t = Cleaned(number);
    const qsizetype L = t.size();
    if (L == 0) return number;
    if (t.startsWith(u'0')) {
        const qsizetype a = t.startsWith(u"02"_s) ? 2 : 3;
        const qsizetype r = L - a;
        if (r >= 8) return t.left(a) + u'-' + t.mid(a, 4) + u'-' + t.mid(a + 4);
        if (r >= 4) return t.left(a) + u'-' + t.mid(a, 3) + u'-' + t.mid(a + 3);
        if (r >= 1) return t.left(a) + u'-' + t.mid(a, 3);
        return t;
    }
    if (L >= 8) return t.left(4) + u'-' + t.mid(4);
    if (L >= 4) return t.left(3) + u'-' + t.mid(3);
    return t;
}

bool TakesTelephoneLayout(QStringView text) {
    for (const QChar c : text)
        if (!IsAsciiDigit(c) && c != u'-' && c != u' ') return false;
    return true;
}

QString LayOutTelephone(const QString& text, QString (*layout)(const QString&)) {
    if (!layout || !TakesTelephoneLayout(text)) return text;
    // A blank between digits separates groups as a dash does: both go before
    // the digits are grouped anew ("02 555 1234" is 02-555-1234, not
    // "02- 55-5 1234").
    QString digits = text;
    digits.remove(u' ');
    return layout(digits.isEmpty() ? text : digits);
}

namespace {

// Whether LaidOut, the digits of Text as the layout dashed them, only adds
// dashes to Text: no group of LaidOut is longer than four digits, and
// wherever a run of dashes or blanks stands between two digits of Text,
// LaidOut has a dash between the same two digits. One pass that allocates
// nothing: the lists ask it for every number of every row.
bool OnlyAddsDashes(QStringView text, QStringView laidOut) {
    qsizetype t = 0;
    int digits = 0;
    int group = 0;
    bool dashed = false;
    for (const QChar c : laidOut) {
        if (!IsAsciiDigit(c)) {
            dashed = true;
            group = 0;
            continue;
        }
        if (++group > 4) return false;
        // The same digit in Text, and whether Text parts it from the last.
        bool parted = false;
        while (t < text.size() && !IsAsciiDigit(text.at(t))) {
            parted = true;
            ++t;
        }
        if (parted && digits > 0 && !dashed) return false;
        ++t;
        ++digits;
        dashed = false;
    }
    return true;
}

} // namespace

QString ShownTelephone(const QString& text, QString (*layout)(const QString&)) {
    const QString laidOut = LayOutTelephone(text, layout);
    if (laidOut == text) return text;
    return OnlyAddsDashes(text, laidOut) ? laidOut : text;
}

int TelephoneCaret(QStringView text, int pos, QStringView laidOut) {
    if (laidOut == text) return pos;
    qsizetype digits = 0;
    for (qsizetype i = 0; i < pos && i < text.size(); ++i)
        if (IsAsciiDigit(text.at(i))) ++digits;
    if (digits == 0) return 0;
    for (qsizetype i = 0; i < laidOut.size(); ++i)
        if (IsAsciiDigit(laidOut.at(i)) && --digits == 0) return int(i + 1);
    return int(laidOut.size());
}

bool IsHandPhonePrefix(QStringView head) {
    if (head.size() < 3 || head.at(0) != u'0' || head.at(1) != u'1') return false;
    switch (head.at(2).unicode()) {
    case u'0':
    case u'1':
    case u'3':
    case u'6':
    case u'7':
    case u'8':
    case u'9':
        return true;
    default:
        return false;
    }
}

int CheckHandPhone(const QString& number) {
    // A number made only of ASCII digits is as many bytes long as it has
    // characters, and anything else fails either way, so no encoding is needed:
    // whole lists of numbers are checked one after another.
    for (QChar c : number)
        if (!IsAsciiDigit(c)) return -1;
    if (number.size() != 10 && number.size() != 11) return -1;
    return IsHandPhonePrefix(number) ? 0 : -2;
}

namespace {

bool IsTelephoneColumn(const QString& column) {
    const QString name = column.mid(column.lastIndexOf(u'.') + 1).toLower();
    return name == u"handphone" || name == u"phone1" || name == u"phone2" || name == u"fax";
}

// The digits of a number typed with or without dashes and blanks; "" when
// the text holds anything else or no digit.
QString TypedDigits(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (IsAsciiDigit(c))
            digits += c;
        else if (c != u'-' && c != u' ')
            return {};
    }
    return digits;
}

} // namespace

ContainsTest ContainsText(const QString& column, const QString& text) {
    if (IsTelephoneColumn(column)) {
        if (const QString digits = TypedDigits(text); !digits.isEmpty())
            return {u"replace(replace("_s + column + u", '-', ''), ' ', '') LIKE '%' || ? || '%'"_s, digits};
    }
    return {column + u" LIKE '%' || ? || '%'"_s, text};
}
