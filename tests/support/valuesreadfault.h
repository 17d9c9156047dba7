#pragma once
// The one read of the contacts' own-field values behind a merged sending,
// made to fail as a damaged or busy database makes it fail, and mended
// again. The composer, the automatic sending and the mail's notice share
// these cases.

#include <QString>

enum class ValuesFault {
    // tblFieldValue is gone for a while: the read is refused when it is
    // prepared ("no such table: tblFieldValue").
    Unreadable,
    // tblFieldValue is a view over the stored rows whose values cannot be
    // computed for one contact ("integer overflow"): a read in ID order
    // returns the contacts before it, then stops.
    PartWay,
    // tblFieldValue is such a view for every contact: the read is prepared
    // and executed, and fails at its first row, before any contact is
    // returned.
    FirstRow,
};

// Adds the column "fault" (a ValuesFault) and one row per fault to the
// running test's data table.
void AddValuesFaultRows();

// Makes the read fail as Fault says; FailingId names the contact whose
// values cannot be computed (PartWay only; FirstRow fails at every
// contact). False when the database refused.
bool BreakValuesRead(ValuesFault fault, int failingId = -1);

// Brings the table back with every row it held.
bool MendValuesRead(ValuesFault fault);

// The database's message for the failed read.
QString ValuesFaultReason(ValuesFault fault);
