/*
 * Keeps one fixed moment; while it is invalid, Now reads the system clock and Advance does nothing
 * until SetNow fixes a valid one.
 */
#include "platform/clock.h"

namespace {
// Invalid while the system clock rules.
QDateTime fixedMoment;
} // namespace

namespace Clock {

QDateTime Now() {
    return fixedMoment.isValid() ? fixedMoment : QDateTime::currentDateTime();
}

QDate Today() {
    return Now().date();
}

void SetNow(const QDateTime& moment) {
    fixedMoment = moment.toLocalTime();
}

void Advance(qint64 msecs) {
    if (fixedMoment.isValid()) fixedMoment = fixedMoment.addMSecs(msecs);
}

void Reset() {
    fixedMoment = QDateTime();
}

} // namespace Clock
