#pragma once
// The start-up work of the main window's load: the purge of the user's old
// sending history, the purge of the old automatic-sending log and the run of
// the automatic-sending rules for today and the two following days. The
// present moment comes from the platform clock.

#include <QDate>
#include <QString>

#include <functional>

// Evaluates one rule for one send date and hands the resulting reserved
// messages to the dispatch; sendTime ("yyyy-MM-dd hh:mm:ss") is the send time
// of the first page and is moved on by the dispatch, one second per page it
// records. Returns 0 after a sending, 1 when the balance check refused it (the
// start-up run does not look at it).
using AutoSendRuleSlot =
    std::function<int(const QString& sendDate, const QString& sendName, QString& sendTime)>;

// The automatic-sending subsystem puts its rule evaluation here; while the
// slot is empty the rule run does nothing.
void SetAutoSendRule(AutoSendRuleSlot rule);

// Closes and tells the user of userId's dates cut part-way whose day passed
// before today; the rule run calls it first.
using AutoSendPassedSlot = std::function<void(const QString& userId, const QDate& today)>;
void SetPassedAutoSendDates(AutoSendPassedSlot passed);

// Whether userId's rule name still runs for sendDate: the automatic-sending
// subsystem's record of its dates answers here (false for a date done, or
// one whose record cannot be read). While the slot is empty every date
// runs, and the rule slot decides.
using AutoSendDateWaitsSlot =
    std::function<bool(const QString& userId, const QString& name, const QString& sendDate)>;
void SetAutoSendDateWaits(AutoSendDateWaitsSlot waits);

// Deletes userId's sending history (tblSendNo, tblSend, tblFailMsg) dated
// AutoDel days before today or earlier, AutoDel being the user's tblUser
// value. Nothing happens without a tblUser row or with AutoDel 0 or less. The
// three deletes go together or not at all: a failure is rolled back, logged,
// and the next start tries again. False only on such a failure.
bool PurgeSendHistory(const QString& userId);

// Deletes, for every user, the automatic-sending log rows (tblAutoSendDetail)
// requested before the day two days ago, with what they had handed over
// (tblAutoSendTarget). A date still pending stays until the rule run has
// told its user of it (its day passed) or finished it. False (and a log
// line) on a failure.
bool PurgeAutoSendLog();

// First closes userId's pending dates whose day has passed (the slot for
// passed dates). Then runs every enabled rule of userId, in stored order, for today and the next
// two days (today read once, when the run starts), each date only while it waits (the slot for the dates
// that still run: not when its sending is done; a date left pending by a sending cut part-way runs again for
// what it owes).
// One request time, the present moment, serves the whole run: the dispatch moves it on page by page and each
// rule adds one second after its three dates, so no two sendings share a send time.
void RunAutoSendRules(const QString& userId);
