/*
 * Shapes a stored number into the picker's number cell, decides through CheckHandPhone whether a
 * row may be marked and what to say when not, and holds the SMS grid's format. AddPickerRows
 * judges every row against the lists and the rows before it while a callback reports progress.
 * Only then does it append the accepted rows through RecipientLists::Add, which checks each once
 * more. AddFolderContacts hands a folder's contacts straight to Add.
 */
#include "sms/PickerRows.h"

#include "shell/telephone.h"
#include "sms/RecipientLists.h"

#include <QPointer>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

// For example "010-1234 5678" gives "01012345678"; trimmed then drops any other leading or
// trailing white space, such as a tab.
QString PickerNumberCell(const QString& stored) {
    QString out = stored;
    out.remove(u'-');
    out.remove(u' ');
    return out.trimmed();
}

bool MarkableNumber(const QString& cell) {
    return CheckHandPhone(PickerNumberCell(cell)) == 0;
}

QString UnmarkableReason(const QString& cell) {
    // CheckHandPhone answers 0 for a valid number and -2 for a prefix of no carrier; any other
    // answer gets the general text.
    switch (CheckHandPhone(PickerNumberCell(cell))) {
    case 0:
        return {};
    case -2:
        return QString::fromUtf16(kBadCarrierPrefixText);
    default:
        return QString::fromUtf16(kNoValidNumberText);
    }
}

const PickerFormat& SmsPickerFormat() {
    // Built once, on the first call, and kept for the rest of the program.
    static const PickerFormat format = [] {
        PickerFormat f;
        f.columns = {
            {u"ID"_s, 900, true, false},
            {u"이  름"_s, 1005, false, true},
            {u"핸 드 폰"_s, 1650, false, true},
            {u"선택"_s, 645, false, true},
        };
        f.select = u"ID, Name, HandPhone"_s;
        f.idColumn = 0;
        f.nameColumn = 1;
        f.numberColumn = 2;
        f.markColumn = 3;
        // A missing value becomes "" through value(); the mark column is not among these cells.
        f.cells = [](const QStringList& v) {
            return QStringList{v.value(0), v.value(1), PickerNumberCell(v.value(2))};
        };
        f.markable = MarkableNumber;
        f.unmarkableReason = UnmarkableReason;
        return f;
    }();
    return format;
}

PickerAddOutcome AddPickerRows(RecipientLists* lists, const QList<PickerRow>& rows,
                               const std::function<void(qint64, qint64)>& afterEach) {
    PickerAddOutcome outcome;
    QPointer<RecipientLists> guard(lists);
    // First every row is judged against the lists and the rows before it,
    // with events after each row. The lists only grow afterwards, in one go:
    // a list view laid out again after every added row would make the whole
    // add grow with the square of the rows.
    QList<const PickerRow*> accepted;
    accepted.reserve(rows.size());
    // Numbers accepted in this call: "010-1111-2222" in one row and "01011112222" in a later one
    // clean to the same text, so the second counts as a duplicate.
    QSet<QString> taken;
    const qint64 total = rows.size();
    qint64 done = 0;
    for (const PickerRow& row : rows) {
        if (!guard) {
            outcome.stopped = true;
            return outcome;
        }
        // A row without number is counted nowhere but still moves the progress.
        if (!row.number.isEmpty()) {
            const QString number = RecipientLists::CleanNumber(row.number);
            if (CheckHandPhone(number) != 0)
                ++outcome.invalid;
            else if (taken.contains(number) || guard->Contains(number))
                ++outcome.duplicates;
            else {
                taken.insert(number);
                accepted.append(&row);
            }
        }
        ++done;
        if (afterEach) afterEach(done, total);
    }
    if (!guard) {
        outcome.stopped = true;
        return outcome;
    }
    // The lists may have gained a number while events ran: Add has the last
    // word.
    for (const PickerRow* row : std::as_const(accepted)) {
        // Any answer but Added counts as a duplicate; an ID that is not a number becomes 0 through
        // toInt.
        if (guard->Add(row->id.toInt(), row->name, row->number) == RecipientLists::AddResult::Added)
            ++outcome.added;
        else
            ++outcome.duplicates;
    }
    return outcome;
}

bool AddFolderContacts(RecipientLists& lists, const QList<FolderContact>& contacts) {
    bool added = false;
    for (const FolderContact& c : contacts) {
        if (c.handPhone.isEmpty()) continue;
        if (lists.Add(int(c.id), c.name, c.handPhone) == RecipientLists::AddResult::Added) added = true;
    }
    return added;
}

// For example 3 gives "3건이 중복되었습니다.".
QString DuplicateCountText(int duplicates) {
    return QString::number(duplicates) + u"건이 중복되었습니다."_s;
}
