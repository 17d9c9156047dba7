#pragma once
// The request behind the payment window's search: the account's cash
// movements of a period, read part by part into the payment rows.

#include <QDate>

// For a period whose last day is not before its first (whole days), sends
// PMQ for First to Last (sent once more after a first wait that ran out) and
// hands each PMR part to RecvPMR until the part whose EndFlag is "E". A
// refusal or a wait that runs out ends the reading with the rows received so
// far; nothing is shown. False when nothing was requested: a reversed
// period, or a date the request cannot carry.
bool RequestPaymentHistory(const QDate& first, const QDate& last);
