/*
 * Breaks the read of tblFieldValue by renaming the table aside and, for the overflow faults,
 * putting a view of the same name over it, then mends it. MendValuesRead must be called with the
 * fault BreakValuesRead was given, since only the view faults have a view to drop.
 */
#include "valuesreadfault.h"

#include "uiactions.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

void AddValuesFaultRows() {
    QTest::addColumn<ValuesFault>("fault");
    QTest::newRow("values unreadable") << ValuesFault::Unreadable;
    QTest::newRow("values failing part-way") << ValuesFault::PartWay;
    QTest::newRow("values failing at the first row") << ValuesFault::FirstRow;
}

bool BreakValuesRead(ValuesFault fault, int failingId) {
    // Renaming first keeps every stored row for the mend; Unreadable stops here, leaving no table
    // of that name.
    if (!ExecSql(u"ALTER TABLE tblFieldValue RENAME TO tblFieldValueStored"_s)) return false;
    if (fault == ValuesFault::Unreadable) return true;
    // Every value column of the failing contact (of each, at the first row)
    // overflows when it is read, whichever column a merge asks for.
    const QString failing = fault == ValuesFault::FirstRow ? u"1"_s : u"ID = %1"_s.arg(failingId);
    QString columns;
    for (int k = 0; k < 7; ++k)
        columns += u", iif(%1, abs(-9223372036854775807 - 1), field%2) AS field%2"_s.arg(failing).arg(k);
    return ExecSql(u"CREATE VIEW tblFieldValue AS SELECT ID"_s + columns + u" FROM tblFieldValueStored"_s);
}

bool MendValuesRead(ValuesFault fault) {
    // Unreadable made no view, so only the rename is undone.
    if (fault != ValuesFault::Unreadable && !ExecSql(u"DROP VIEW tblFieldValue"_s)) return false;
    return ExecSql(u"ALTER TABLE tblFieldValueStored RENAME TO tblFieldValue"_s);
}

QString ValuesFaultReason(ValuesFault fault) {
    return fault == ValuesFault::Unreadable ? u"no such table: tblFieldValue"_s : u"integer overflow"_s;
}
