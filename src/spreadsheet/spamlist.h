#pragma once
// The refusal list: the mobile numbers (digits only) to which no message may
// be sent, the table tblSpam shared by every account of the database. What
// the refusal-list window decides lives here: listing by kind, the search
// checks, registering and deleting numbers, and the row rule of a workbook
// import. Every value is bound; typed text is matched literally.

#include "shell/database.h"

#include <QSqlError>
#include <QString>
#include <QStringList>

// The listing kinds, the index of the window's kind list: 0 numbers that
// contain a typed part, 1 to 7 a carrier prefix, 8 every number.
inline constexpr int kSpamKindPart = 0;
inline constexpr int kSpamKindAll = 8;
// The nine captions of the kind list, in index order.
QStringList SpamKindCaptions();

// The count as "#,##0": "," between groups of three, whatever the locale.
QString FormatCount(qint64 count);

// Rows of tblSpam; 0 when the count cannot be read.
qint64 CountSpamNumbers();

// The stored numbers of a listing kind, in text order. Kind 0 lists those
// that contain Part literally ("%" and "_" are no wildcards; an empty Part
// lists every number); kinds 1 to 7 those from the prefix to the prefix
// followed by eight 9s; any other kind every number. ok (when given) is
// false when the query failed, and the list is then empty.
QStringList ListSpamNumbers(int kind, const QString& part, bool* ok = nullptr);

// The refusal of a search text (already trimmed) for a kind, "" when it may
// be searched: kind 0 needs at least 3 characters.
QString SpamSearchRefusal(int kind, const QString& text);

enum class SpamInsertStatus { Inserted, Duplicate, Failed };
struct SpamInsertResult {
    SpamInsertStatus status = SpamInsertStatus::Failed;
    QSqlError error; // the failure (Duplicate and Failed)
};
// Registers one number as given (digits only, checked by the caller).
SpamInsertResult InsertSpamNumber(const QString& digits);

// Deletes the numbers (digits only) in one transaction. A number that is not
// listed, or whose delete fails, is passed over. Returns the rows deleted.
int DeleteSpamNumbers(const QStringList& digits);

struct SpamImportResult {
    bool ok = false;  // committed
    int inserted = 0; // new rows
    int skipped = 0;  // numbers already listed, or repeated in Digits
    QSqlError error;  // why it was rolled back (ok false)
};
// Registers the numbers in one transaction with one prepared statement. A
// number already listed is skipped; any other failure rolls every insert of
// the call back.
SpamImportResult RegisterSpamNumbers(const QStringList& digits);

// The number a workbook row gives from its first cell: every blank and "-"
// removed, then "0" put before a number that does not begin with it (a
// spreadsheet drops the leading zero of a number cell).
QString SpamNumberFromCell(const QString& cell);

// The texts of the window's messages.
namespace SpamText {
inline constexpr char16_t kSearchEmpty[] =
    u"핸드폰번호가 입력되지 않았습니다. 입력후 다시 검색하시기 바랍니다.";
inline constexpr char16_t kSearchShort[] =
    u"핸드폰 검색시 최소한 3자리이상의 숫자가 입력되어야 합니다. 입력후 다시 검색하시기 바랍니다.";
inline constexpr char16_t kBadNumber[] =
    u"수신거부로 등록될 핸드폰번호가 잘못되었습니다. 확인후 다시 입력하시기 바랍니다.";
inline constexpr char16_t kDuplicate[] = u"이미 등록된 핸드폰번호입니다.";
inline constexpr char16_t kRetype[] = u"핸드폰 번호를 다시 입력하세요";
} // namespace SpamText
