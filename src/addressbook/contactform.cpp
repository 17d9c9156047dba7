/*
 * Text-only rules behind the contact edit panel: stored Boolean flags to combo texts and back,
 * stored dates and post codes to what the masks take and back to stored form, a calendar check for
 * date masks, the telephone formatting rule and memo line-break conversion. Two local helpers
 * serve the rest: Flag turns a stored value into an optional Boolean, and HasForm checks a text
 * against a fixed pattern one character at a time.
 */
#include "addressbook/contactform.h"

#include "shell/bytetext.h"
#include "shell/maskvalue.h"

#include <QDate>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// A stored Boolean: true or false, or nothing for Null and what no number is.
std::optional<bool> Flag(const QVariant& stored) {
    // Null and invalid values give nothing, so callers can choose their own default; a text such
    // as "abc" fails toLongLong and gives nothing too, while any non-zero number, -1 included, is
    // true.
    if (stored.isNull() || !stored.isValid()) return std::nullopt;
    bool ok = false;
    const qlonglong value = stored.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value != 0;
}

// Text of the pattern: '9' a digit, any other character itself.
bool HasForm(const QString& text, QStringView pattern) {
    // The lengths must match first, so "2007-4-1" fails against "9999-99-99" at once, and the
    // loop's indexing stays in range.
    if (text.size() != pattern.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (pattern[i] == u'9') {
            if (!IsAsciiDigit(text[i])) return false;
        } else if (text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool SexFlag(const QString& comboText) {
    return comboText == QStringView(ComboText::kMale);
}

bool LunarFlag(const QString& comboText) {
    return comboText == QStringView(ComboText::kSolar);
}

bool WeddingFlag(const QString& comboText) {
    return comboText == QStringView(ComboText::kSingle);
}

QString SexText(const QVariant& stored, RegistVariant variant) {
    const std::optional<bool> flag = Flag(stored);
    if (flag) return QString::fromUtf16(*flag ? ComboText::kMale : ComboText::kFemale);
    // With no readable flag, Plain leaves the combo empty and UserField shows the female entry.
    return variant == RegistVariant::Plain ? QString() : QString::fromUtf16(ComboText::kFemale);
}

QString LunarText(const QVariant& stored) {
    // value_or(false): a Null or unreadable value shows the false entry.
    return QString::fromUtf16(Flag(stored).value_or(false) ? ComboText::kSolar : ComboText::kLunar);
}

QString WeddingText(const QVariant& stored) {
    return QString::fromUtf16(Flag(stored).value_or(false) ? ComboText::kSingle : ComboText::kMarried);
}

std::optional<QString> ShownDate(const QVariant& stored) {
    const QString text = stored.toString();
    if (HasForm(text, u"9999-99-99")) return text;
    return std::nullopt;
}

std::optional<QString> ShownPost(const QVariant& stored) {
    const QString text = stored.toString();
    if (HasForm(text, u"999-999")) return text;
    // The six digits are sliced, not converted to a number, so "012345" becomes "012-345" with its
    // zero kept.
    if (HasForm(text, u"999999")) return text.left(3) + u'-' + text.mid(3);
    return std::nullopt;
}

QString ViewPostText(const QVariant& stored) {
    const QString text = stored.toString();
    if (HasForm(text, u"999999")) return text.left(3) + u'-' + text.mid(3);
    return text;
}

QString ViewDateText(const QVariant& stored) {
    const QString text = stored.toString();
    // The backreference \2 makes both separators the same: "2007.4.1" becomes "2007-04-01", but
    // "2007/4.1" does not match and stays as stored.
    static const QRegularExpression kDate(u"^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"_s);
    const QRegularExpressionMatch m = kDate.match(text);
    if (!m.hasMatch()) return text;
    const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // An impossible day such as 2007-02-30 gives an invalid QDate, so the text is kept as stored
    // rather than shown as some other date.
    if (!date.isValid() || date.year() < 1) return text;
    return date.toString(u"yyyy-MM-dd"_s);
}

QString StoredDate(const QString& displayText) {
    // A mask that holds only its placeholder has no masked value and stores an empty string.
    if (MaskedValueText(displayText).isEmpty()) return QString(u""_s);
    return TrimBlanks(displayText);
}

QString StoredPost(const QString& displayText, RegistVariant variant) {
    if (MaskedValueText(displayText).isEmpty()) return QString(u""_s);
    if (variant == RegistVariant::Plain) return displayText;
    QString digits = displayText;
    return digits.remove(u'-');
}

bool IsValidMaskDate(const QString& displayText) {
    if (!HasForm(displayText, u"9999-99-99")) return false;
    const int year = displayText.left(4).toInt();
    // Years below 1 are refused before QDate is asked about the month and day.
    if (year < 1) return false;
    return QDate(year, displayText.mid(5, 2).toInt(), displayText.mid(8, 2).toInt()).isValid();
}

// The dashes are removed before the text is cut, which is why a second pass gives the same text:
// "0212345678" gives "02-1234-5678", "021234567" gives "02-123-4567", and "0311234567" gives
// "031-123-4567".
QString FormatTelNoRegist(const QString& number) {
    QString d = number;
    d.remove(u'-');
    const qsizetype n = d.size();
    // The original text is returned here, with any dashes it has.
    if (n <= 2) return number;
    if (d.startsWith(u"02"_s)) {
        if (n == 3) return u"02-"_s + d.mid(2, 1);
        if (n <= 6) return u"02-"_s + d.mid(2, 4);
        if (n <= 9) return u"02-"_s + d.mid(2, 3) + u'-' + d.mid(5);
        return u"02-"_s + d.mid(2, 4) + u'-' + d.mid(6);
    }
    // Three characters outside 02 are returned without a dash.
    if (n == 3) return d;
    if (n <= 6) return d.left(3) + u'-' + d.mid(3, 3);
    return d.left(3) + u'-' + d.mid(3, 3) + u'-' + d.mid(6);
}

QString MemoToEditor(const QString& stored) {
    QString text = stored;
    return text.replace(u"\r\n"_s, u"\n"_s);
}

QString MemoFromEditor(const QString& edited) {
    QString text = edited;
    // CR LF is turned into "\n" first, so a pair already present does not become CR CR LF.
    text.replace(u"\r\n"_s, u"\n"_s);
    return text.replace(u'\n', u"\r\n"_s);
}
