#include "sms/PickerRows.h"

#include "shell/telephone.h"
#include "sms/RecipientLists.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

QString PickerNumberCell(const QString& stored) {
    QString out = stored;
    out.remove(u'-');
    out.remove(u' ');
    return out.trimmed();
}

bool MarkableNumber(const QString& cell) {
    return CheckHandPhone(PickerNumberCell(cell)) == 0;
}

const PickerFormat& SmsPickerFormat() {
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
        f.cells = [](const QStringList& v) {
            return QStringList{v.value(0), v.value(1), PickerNumberCell(v.value(2))};
        };
        f.markable = MarkableNumber;
        return f;
    }();
    return format;
}

PickerAddOutcome AddPickerRows(RecipientLists* lists, const QList<PickerRow>& rows,
                               const std::function<void(qint64, qint64)>& afterEach) {
    PickerAddOutcome outcome;
    QPointer<RecipientLists> guard(lists);
    const qint64 total = rows.size();
    qint64 done = 0;
    for (const PickerRow& row : rows) {
        if (!guard) {
            outcome.stopped = true;
            break;
        }
        if (!row.number.isEmpty()) {
            switch (guard->Add(row.id.toInt(), row.name, row.number)) {
            case RecipientLists::AddResult::Added:
                ++outcome.added;
                break;
            case RecipientLists::AddResult::Duplicate:
                ++outcome.duplicates;
                break;
            case RecipientLists::AddResult::Invalid:
            case RecipientLists::AddResult::InvalidPrefix:
                break;
            }
        }
        ++done;
        if (afterEach) afterEach(done, total);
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

QString DuplicateCountText(int duplicates) {
    return QString::number(duplicates) + u"건이 중복되었습니다."_s;
}
