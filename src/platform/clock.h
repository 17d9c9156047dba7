#pragma once
// The one source of the present local moment. The program reads the time only
// through here, so tests can fix it (a reservation in the past, a birthday
// today, a purge of old history) without waiting for the wall clock.

#include <QDate>
#include <QDateTime>

namespace Clock {

// The present local moment: the system clock, or the moment a test set.
QDateTime Now();
// The date of Now().
QDate Today();

// Fixes Now() at moment (local time) until Advance, SetNow or Reset.
void SetNow(const QDateTime& moment);
// Moves a fixed moment on by msecs (the system clock is left alone).
void Advance(qint64 msecs);
// Back to the system clock.
void Reset();

} // namespace Clock
