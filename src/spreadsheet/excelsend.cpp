/*
 * Holds the window-free rules of the spreadsheet-sending window: the tidying of a read row's
 * receiver, sender and message cells, the sender choice, the merge of "[N]" field tokens into a
 * template, the preview count, the reservation boxes, and lookups in tblSpam. The functions keep
 * no shared state. SpamLookup is the exception: its one prepared statement, on the connection
 * gDBCon gives, is reused for every number. Construct it once, check ok(), then call IsRefused for
 * each row.
 */
#include "spreadsheet/excelsend.h"

#include "shell/bytetext.h"
#include "shell/database.h"
#include "shell/maskvalue.h"
#include "shell/telephone.h"
#include "sms/ComposerSend.h"
#include "spreadsheet/pagecount.h"

#include <QVariant>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

// ---- the row rule -------------------------------------------------------------------

namespace {

// A receiver of digits and dashes: its "0" put back when the spreadsheet
// dropped it, then grouped as a mobile number.
QString LayOutReceiver(const QString& number) {
    // A number already beginning with "0" passes unchanged; "10-1234-5678" is passed on as
    // "010-1234-5678".
    return FormatHandPhone(number.startsWith(u'0') ? number : u"0"_s + number);
}

} // namespace

QString TidyReceiverCell(const QString& cell, bool* uncheck) {
    const QString s = TrimBlanks(cell);
    // Uncheck is optional: a null pointer skips the report. It is set before the early return so
    // that a blank cell is reported too.
    if (uncheck) *uncheck = s.isEmpty();
    // The original cell comes back, not the trimmed text, so its blanks stay as they were.
    if (s.isEmpty()) return cell;
    return LayOutTelephone(s, &LayOutReceiver);
}

QString TidySenderCell(const QString& cell) {
    const QString s = TrimBlanks(cell);
    // For example, " 2-123-4567" becomes "02-123-4567". A blank cell, or one already beginning
    // with "0", comes back untrimmed.
    if (!s.isEmpty() && !s.startsWith(u'0')) return u"0"_s + s;
    return cell;
}

QString TidyMessageCell(const QString& cell) {
    const QString trimmed = TrimBlanks(cell);
    // An unquoted text keeps its first and last characters.
    if (trimmed.size() < 2 || !trimmed.startsWith(u'"') || !trimmed.endsWith(u'"')) return trimmed;
    QString unquoted = trimmed;
    // Doubled quotes collapse before the checks below, so `"a""b"` is judged as `"a"b"`.
    unquoted.replace(u"\"\""_s, u"\""_s);
    const QString s = TrimBlanks(unquoted);
    const auto inner = [&s] { return s.mid(1, s.size() - 2); };
    // Searched from the second character: a comma from the third on ...
    const qsizetype comma = s.indexOf(u',', 1);
    // For `"hi, there"` the comma is at index 3, so the text becomes `hi, there`.
    if (comma >= 2) return inner();
    // ... else a quote before the last character.
    const qsizetype quote = s.indexOf(u'"', 1);
    // For `"a"b"` there is no comma and a quote stands at index 2 of 5, so the text becomes `a"b`.
    if (quote >= 1 && quote < s.size() - 1) return inner();
    // For `"abc"` the only quote after the first is the last character, so the quotes stay.
    return unquoted;
}

// ---- the sender -------------------------------------------------------------------

bool SenderFromColumn(int comboIndex, const QString& comboText, const QString& backNo) {
    // Both sides are trimmed so that blanks in the box do not change the choice; index 1 is the
    // second combo item.
    return comboIndex == 1 && TrimBlanks(backNo) == TrimBlanks(comboText);
}

QString DigitsOf(const QString& text) {
    return TrimBlanks(GetNumberOnly(text));
}

// ---- template merge -----------------------------------------------------------------

int ParseFieldToken(const QString& text, int start) {
    if (start < 1) start = 1;
    // Start is 1-based and becomes 0-based here; values below 1 were clamped to the first
    // character.
    const qsizetype p = text.indexOf(u'[', start - 1);
    if (p < 0) return 0;
    const qsizetype q = text.indexOf(u']', p + 1);
    if (q < 0) return 0;
    const QString s = TrimBlanks(text.mid(p + 1, q - p - 1));
    // "[ ]" gives -1, which differs from 0, the result for no bracket pair at all.
    if (s.isEmpty()) return -1;
    // A plain decimal number (sign, fraction and exponent allowed), whole.
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (!(IsAsciiDigit(c) || u == u'.' || u == u'+' || u == u'-' || u == u'e' || u == u'E')) return -1;
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    // For example, "[1e2]" gives 100, while "[2.5]" and "[40000]" give -1.
    if (!ok || !std::isfinite(v) || v != std::floor(v) || v < -32768 || v > 32767) return -1;
    return static_cast<int>(v);
}

namespace {

// The N of an exact token body: decimal digits without a leading zero.
int ExactTokenNumber(QStringView body) {
    // Five digits at most keep n within int; "[0]" and "[07]" give 0, which the merge treats as no
    // token.
    if (body.isEmpty() || body.size() > 5 || body.front() == u'0') return 0;
    int n = 0;
    for (const QChar c : body) {
        if (!IsAsciiDigit(c)) return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

} // namespace

QString MergeFieldTokens(const QString& tmpl, const QList<int>& fieldColumnMap, int cols,
                         const std::function<QString(int col)>& cell) {
    QString out;
    out.reserve(tmpl.size());
    qsizetype i = 0;
    while (i < tmpl.size()) {
        const qsizetype p = tmpl.indexOf(u'[', i);
        if (p < 0) break;
        out += QStringView(tmpl).mid(i, p - i);
        const qsizetype q = tmpl.indexOf(u']', p + 1);
        // A "[" with no "]" after it gets n 0 and is kept literally.
        const int n = q < 0 ? 0 : ExactTokenNumber(QStringView(tmpl).mid(p + 1, q - p - 1));
        // value() gives 0 past the list's end. With cols 10 and map[3] = 5, "[3]" takes cell(5),
        // while "[12]" stays as written.
        const int col = n >= 1 && n < cols ? fieldColumnMap.value(n) : 0;
        if (col > 0) {
            // A date box's placeholder in a workbook an older version wrote
            // is no value.
            const QString value = MaskedValueText(TrimBlanks(cell(col)));
            out += value.isEmpty() ? u"**"_s : value;
            // Going on after "]" means text taken from a cell is never searched for tokens.
            i = q + 1;
        } else {
            // Not a token of a fed field: kept, and read on after its "[".
            out += u'[';
            // Going on right after "[" lets "[[3]" still replace its inner "[3]".
            i = p + 1;
        }
    }
    if (i < tmpl.size()) out += QStringView(tmpl).mid(i);
    return out;
}

QList<int> MergeFieldsOf(const QList<int>& fieldColumnMap, int cols) {
    QList<int> fields;
    for (int c = 1; c < cols; ++c)
        if (c != 4 && fieldColumnMap.value(c) != 0) fields.append(c);
    return fields;
}

// ---- the preview's counter ---------------------------------------------------------

PreviewCount CountPreview(const QString& text) {
    QString t = text;
    // Removing '\r' makes each "\r\n" count as a single line feed.
    t.remove(u'\r');
    return {LenByte(t), CountMessagePages(t)};
}

QString PreviewByteText(int bytes) {
    return QString::number(bytes) + u" Byte"_s;
}

// ---- reservation ------------------------------------------------------------------

namespace {

// The box's number; -1 for an empty box or one that is not all digits.
int BoxValue(const QString& text) {
    if (text.isEmpty() || text.size() > 4) return -1;
    int n = 0;
    for (const QChar c : text) {
        if (!IsAsciiDigit(c)) return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

} // namespace

bool ReservHourInvalid(const QString& hour) {
    return !NamesReservHour(hour);
}

bool ReservMinInvalid(const QString& minute) {
    return !NamesReservMinute(minute);
}

bool ReservHourRefusedOnLeave(const QDate& date, const QString& hour, const QDateTime& now) {
    if (ReservHourInvalid(hour)) return true;
    // Reached only with an hour the check accepted. At 14:05 today, "13" is refused and "14" is
    // kept.
    return date == now.date() && now.time().hour() > BoxValue(hour);
}

bool ReservMinRefusedOnLeave(const QDate& date, const QString& hour, const QString& minute,
                             const QDateTime& now) {
    if (ReservMinInvalid(minute)) return true;
    // At 14:05 today with hour "14", minute "04" is refused and "05" kept; on any other date only
    // validity counts.
    return date == now.date() && BoxValue(hour) == now.time().hour() &&
           now.time().minute() > BoxValue(minute);
}

QString ReservedMoment(const QDate& date, const QString& hour, const QString& minute) {
    // Hour "9" and minute "5" are padded to "09:05:00".
    return date.toString(u"yyyy-MM-dd"_s) + u' ' +
           QStringLiteral("%1:%2:00")
               .arg(BoxValue(hour), 2, 10, QChar(u'0'))
               .arg(BoxValue(minute), 2, 10, QChar(u'0'));
}

// ---- the refusal filter -------------------------------------------------------------

QString SpamLookupNumber(const QString& cell) {
    QString number = cell;
    number.remove(u' ');
    // For example, "010 1234-5678" becomes "01012345678".
    number.remove(u'-');
    return number;
}

SpamLookup::SpamLookup() : m_query(gDBCon()) {
    m_query.setForwardOnly(true);
    m_ok = m_query.prepare(u"SELECT 1 FROM tblSpam WHERE SpamNumber = ?"_s);
    // The error is kept; IsRefused then returns nothing for every number without executing.
    if (!m_ok) m_error = m_query.lastError();
}

std::optional<bool> SpamLookup::IsRefused(const QString& number) {
    if (!m_ok) return std::nullopt;
    m_query.bindValue(0, number);
    if (!m_query.exec()) {
        m_error = m_query.lastError();
        return std::nullopt;
    }
    const bool found = m_query.next();
    // finish() releases the result so that the same prepared statement can run for the next
    // number.
    m_query.finish();
    return found;
}

QString SpamFilterOutcome(int refused, int examined) {
    // Refusals take precedence; with none refused and none examined, nothing was selected.
    if (refused > 0)
        return u"선택 발송될 핸드폰 수신번호중 "_s + QString::number(refused) +
               u"건의 데이타가 수신거부 되었습니다."_s;
    if (examined > 0) return u"선택 발송될 내용중에 수신거부된 핸드폰 번호가 존재하지 않습니다."_s;
    return u"발송될 내용이 한건도 선택되지 않았습니다."_s;
}
