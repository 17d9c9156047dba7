#pragma once
// Handlers of the replies that concern the account rather than a sending:
// the password change (CPR), the daily statistics (STR), the payment history
// (PMR), the balance refresh (CHR) and the web-address upload (RGR).
//
// Each takes the queue position of its reply, reads the frame and removes the
// entry before it returns. The requester calls it after its wait found the
// reply and made sure it is not a refusal; only RecvRGR is also handed a
// refusal, and removes it all the same.

#include "platform/failurecause.h"
#include "server/replies.h"

#include <QDate>

#include <QString>
#include <QStringList>

#include <functional>

// Result of RecvCPR for a frame whose length digits do not match it.
inline constexpr int kCprLengthMismatch = -1;

// The password change: 0 when the server changed the password, another
// digit when it refused, the last byte being read as that digit; a last byte
// that is not a digit counts as refused (1). kCprLengthMismatch when the
// length digits differ from the frame's length in bytes (or there is no entry).
int RecvCPR(int index);

// What became of one part of the daily statistics.
struct StrPart {
    QString endFlag;    // "E" on the last part
    bool stored = true; // false: none of the part is stored
    QString reason;     // the database's, when the part is not stored
    // The earliest of the part's days that are real days within the period
    // asked for, stored or not; empty when it has none.
    QString firstDay;
    FailureCause cause = FailureCause::Other; // what kind of failure left it not stored
};

// One part of the daily statistics asked for the days First to Last: each
// day of the part goes into tblStatistics under gUserID, replacing the row
// the user already has for that day, the whole part in one transaction. A
// day that is not a real date ("yyyy-mm-dd"), or lies outside First..Last,
// skips its record. A day whose statements fail keeps the row it had, when
// it had one; a day that had none is missing, and then nothing of the part
// is stored, so that no stored day lies beyond a missing one; so too when
// the transaction cannot begin, is rolled back whole or its commit fails.
// The log names the day and the database's reason, which the result carries.
// A part of skipped records only counts as stored.
StrPart RecvSTR(int index, const QDate& first, const QDate& last);

// A part of the daily statistics that is not to be stored: the entry is
// removed and its EndFlag returned.
QString SetAsideSTR(int index);

// One part of the payment history: one row per record goes to the payment
// rows' receiver (the payment window's grid while it is loaded). Returns the
// part's EndFlag.
QString RecvPMR(int index);

// The balance refresh: the unit price and the balances of the block at 16 go
// into the account globals and onto the balance panel. No length check.
void RecvCHR(int index);

// The web-address upload: removes the entry, which may be a refusal (logged
// then), and returns 1 whatever it held.
int RecvRGR(int index);

// The five cells of a payment row: the date and time, the description as
// received (its filling blanks kept), and the three amounts, which the
// records carry in tenths. Grades 1 and 2 show whole numbers, the first and
// third amount cut, the second with one tenth added before the cut; other
// grades show one decimal. Thousands are separated by "," whatever the locale.
QStringList PaymentRowCells(const PaymentRecord& record, int grade);

// Where RecvPMR puts its rows. The payment window installs its grid while it
// is loaded and removes it when it unloads; without a receiver the rows go
// nowhere. Returns the receiver it replaced.
using PaymentRowSink = std::function<void(const QStringList& cells)>;
PaymentRowSink SetPaymentRowSink(PaymentRowSink sink);
