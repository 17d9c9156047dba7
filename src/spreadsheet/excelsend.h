#pragma once
// The rules of the spreadsheet-sending window that need no window: the tidying
// of a freshly read row, the sender choice, the field tokens of a message
// template and their merge, the reservation boxes and moment, the preview's
// counter, and the refusal-list lookups. The window reads its grid, calls
// these and writes back what they give.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The window's own texts.
namespace ExcelSendText {
inline constexpr char16_t kSenderItem[] = u"3. 보 내 는 이";
inline constexpr char16_t kNoData[] = u"등록할 SMS 정보가 없습니다. 확인하신후 다시 등록하세요.";
inline constexpr char16_t kNoSender[] = u"발신자 번호가 지정되지 않았습니다.";
inline constexpr char16_t kNoReceiverField[] = u"핸드폰 번호가 지정되지 않았습니다.";
inline constexpr char16_t kNoMessageField[] = u"메세지 내용이 지정되지 않았습니다.";
inline constexpr char16_t kNotEnough[] = u"자료가 충분하지 않아서 보낼 수 없습니다.";
inline constexpr char16_t kBadNumber[] = u"잘못된 핸드폰번호입니다. 확인후 다시 전송하세요.";
inline constexpr char16_t kBadPrefix[] = u"이동통신 국번이 잘못되었습니다. 확인후 다시 전송하세요.";
inline constexpr char16_t kCheckSender[] = u"발신자 번호를 확인하신후 다시 전송하세요.";
inline constexpr char16_t kSent[] = u"전송이 완료되었습니다.";
inline constexpr char16_t kReadFirst[] = u"엑셀파일을 먼저 읽으십시오.";
inline constexpr char16_t kPastTime[] = u"현재보다 과거입니다. 다시 설정해주세요!";
inline constexpr char16_t kProgressCaption[] = u"읽는중";
} // namespace ExcelSendText

// ---- the row rule of a load ---------------------------------------------------

// The receiver cell of a read row. Trimmed empty: the cell stays as it is and
// the row is unchecked (uncheck true). A number of digits, dashes and blanks
// is grouped by FormatHandPhone, blanks separating groups as dashes do, a
// "0" put before it when it does not begin with one (a spreadsheet drops the
// leading zero of a number cell). Anything else ("+82-10-…", "010.3000.0003")
// is shown as written, trimmed, by the telephone layout rule of every
// window; the send judges it.
QString TidyReceiverCell(const QString& cell, bool* uncheck);
// The sender cell: a "0" put before the trimmed text when it is not empty and
// does not begin with one; otherwise the cell unchanged (not even trimmed).
QString TidySenderCell(const QString& cell);
// The message cell. Only a trimmed text of at least 2 characters that begins
// and ends with a double quote is unquoted: doubled quotes become one, then
// the enclosing quotes go when a comma stands at the third character or later
// (searching from the second), or else when a quote stands before the last
// character. Any other text is only trimmed.
QString TidyMessageCell(const QString& cell);

// ---- the sender -------------------------------------------------------------------

// Whether each message takes its callback number from the row's sender
// column: the second sender item is chosen and the number box still shows it.
// Otherwise the number box's digits serve every message.
bool SenderFromColumn(int comboIndex, const QString& comboText, const QString& backNo);

// The digits of Text, trimmed.
QString DigitsOf(const QString& text);

// ---- template merge -----------------------------------------------------------------

// The next field token of Text at or after Start (1-based): its number, -1
// when the text between the brackets (blanks around it ignored) is not a
// whole number within -32768..32767, 0 when no "[" with a "]" after it
// follows Start.
int ParseFieldToken(const QString& text, int start);

// The template filled for one row, in one pass from left to right: a token is
// replaced only when it reads exactly "[N]" with 1 <= N < Cols and
// FieldColumnMap(N) > 0, by that column's cell trimmed ("**" when empty).
// Replaced values are never scanned again; anything else stays and the scan
// goes on after its "[". Cell(c) gives the row's text of column c.
QString MergeFieldTokens(const QString& tmpl, const QList<int>& fieldColumnMap, int cols,
                         const std::function<QString(int col)>& cell);

// The merge list of the message library: the fields c (1 <= c < Cols, c != 4)
// that a column feeds.
QList<int> MergeFieldsOf(const QList<int>& fieldColumnMap, int cols);

// ---- the preview's counter ---------------------------------------------------------

struct PreviewCount {
    int bytes = 0;
    int pages = 1;
};
// The text without its carriage returns (line feeds stay): its bytes and its
// pages.
PreviewCount CountPreview(const QString& text);
// What lblByte shows: bytes followed by " Byte".
QString PreviewByteText(int bytes);

// ---- reservation ------------------------------------------------------------------

// An hour box that cannot name an hour (empty, not digits, above 23); a
// minute box above 59 likewise.
bool ReservHourInvalid(const QString& hour);
bool ReservMinInvalid(const QString& minute);
// The checks made when a box is left: the box cannot name a time, or the date
// is today and the time it gives lies before the present (the minute only
// while the hour box holds the present hour).
bool ReservHourRefusedOnLeave(const QDate& date, const QString& hour, const QDateTime& now);
bool ReservMinRefusedOnLeave(const QDate& date, const QString& hour, const QString& minute,
                             const QDateTime& now);
// "yyyy-MM-dd HH:mm:00" from the date and the two boxes (valid ones).
QString ReservedMoment(const QDate& date, const QString& hour, const QString& minute);

// ---- the refusal filter -------------------------------------------------------------

// The number a receiver cell is looked up by: every blank removed, then every
// "-"; nothing else changed.
QString SpamLookupNumber(const QString& cell);

// Looks numbers up in tblSpam with one prepared, bound statement.
class SpamLookup {
public:
    SpamLookup();
    // False when the statement could not be prepared (error() tells why).
    bool ok() const { return m_ok; }
    // Whether Number is listed; nothing when the lookup failed.
    std::optional<bool> IsRefused(const QString& number);
    const QSqlError& error() const { return m_error; }

private:
    QSqlQuery m_query;
    QSqlError m_error;
    bool m_ok = false;
};

// The outcome message of a filter run.
QString SpamFilterOutcome(int refused, int examined);
