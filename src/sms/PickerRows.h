#pragma once
// The rows of the recipient picker's result grid and how they reach the
// recipient lists. The SMS composer's grid shows the picker row: ID (hidden),
// name, mobile number as digits, and the mark "○" (chosen) or "×" (not
// chosen). The mail and label windows show other columns through a format of
// their own.

#include "sms/PickerQueries.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class RecipientLists;

inline constexpr char16_t kMarkOn = u'○';
inline constexpr char16_t kMarkOff = u'×';

// The number as the picker row shows it: every "-" and blank removed, then
// trimmed.
QString PickerNumberCell(const QString& stored);
// Whether a row with this number cell may be marked: the cleaned number is a
// valid mobile number.
bool MarkableNumber(const QString& cell);

// What a typed or listed number that is no mobile number is told: no number
// or a wrong one (wrong length, not digits alone), or a prefix of no mobile
// carrier.
inline constexpr char16_t kNoValidNumberText[] = u"수신번호가 없거나 잘못된 수신번호입니다.";
inline constexpr char16_t kBadCarrierPrefixText[] = u"잘못된 이동통신사 국번입니다.";
// Why a row with this number cell can be neither marked nor added: one of
// the two texts above; empty when it can.
QString UnmarkableReason(const QString& cell);

// One column of a picker grid.
struct PickerColumn {
    QString header;
    int twips = 0;
    bool hidden = false;
    bool centred = false;
};

// What a picker grid shows and reads.
struct PickerFormat {
    QList<PickerColumn> columns; // the mark column included
    // The column list every listing selects, in this order (fixed text of
    // the code).
    QString select;
    int idColumn = 0;
    int nameColumn = 1;
    int numberColumn = 2; // the cell a mark depends on
    int markColumn = 3;
    int phoneColumn = -1; // where the row keeps a mobile number beside the cell marks depend on
    // The cells of one row, mark column excluded, from the values selected.
    std::function<QStringList(const QStringList& values)> cells;
    // Whether a click may mark a row whose number cell holds this text.
    std::function<bool(const QString& numberCell)> markable;
    // Why a click cannot mark such a row, shown in a box when it is tried;
    // when empty (or its answer is), nothing is said.
    std::function<QString(const QString& numberCell)> unmarkableReason;
    // Whether mark all marks such a row; when empty, markable decides.
    std::function<bool(const QString& numberCell)> markableAll;
    // The simple search's field list, the first chosen; when empty, the SMS
    // list with "선택" shown and nothing chosen.
    QStringList searchFields;
};

// The SMS composer's picker row: "ID" (900, hidden), "이  름" (1005),
// "핸 드 폰" (1650), "선택" (645), columns 1 to 3 centred; reads
// "ID, Name, HandPhone".
const PickerFormat& SmsPickerFormat();

// One grid row as it is added: copied out of the grid before adding starts.
struct PickerRow {
    QString id;
    QString name;
    QString number;
};

struct PickerAddOutcome {
    int added = 0;
    int duplicates = 0;   // numbers listed already, counted per row
    int invalid = 0;      // numbers that are no valid mobile number, skipped
    bool stopped = false; // the lists went away before the last row
};

// Adds each row with a valid mobile number that is not listed yet, in order;
// a row without number is skipped, one with an invalid number is skipped and
// counted as invalid, never as a duplicate. A number listed already, or met
// in an earlier row, counts as a duplicate. After each row
// afterEach(done, total) runs and may let events run; the lists grow once
// every row was judged. The lists are watched: when they are gone nothing
// more happens and the outcome says stopped.
PickerAddOutcome AddPickerRows(RecipientLists* lists, const QList<PickerRow>& rows,
                               const std::function<void(qint64 done, qint64 total)>& afterEach = {});

// Adds the folder's contacts with a number, in the order given. True when at
// least one was added.
bool AddFolderContacts(RecipientLists& lists, const QList<FolderContact>& contacts);

// The message after adding marked rows: the count followed by
// "건이 중복되었습니다.".
QString DuplicateCountText(int duplicates);
