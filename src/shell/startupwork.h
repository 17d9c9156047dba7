#pragma once
// The start-up work of the main window's load: the purge of the user's old
// sending history, the purge of the old automatic-sending log and the run of
// the automatic-sending rules for today and the two following days. The
// present moment comes from the platform clock.

#include <QDate>
#include <QString>

#include <functional>

// How a rule's send date stands in the automatic-sending subsystem's record
// of its dates, read once per date at each start and handed to the rule run.
enum class AutoSendDateState {
    Open,    // no row: never handed over (or opened again)
    Pending, // a sending was cut: the messages not handed over are still owed
    Done,    // every message handed over
    Unknown, // the read failed (logged): the next start asks again
};

// Evaluates one rule for one send date, which stands as state, and hands the
// resulting reserved messages to the dispatch; sendTime ("yyyy-MM-dd
// hh:mm:ss") is the send time of the first page and is moved on by the
// dispatch, one second per page it records. Returns 0 after a sending, 1
// when the balance check refused it (the start-up run does not look at it).
using AutoSendRuleSlot = std::function<int(const QString& sendDate, const QString& sendName,
                                           QString& sendTime, AutoSendDateState state)>;

// The automatic-sending subsystem puts its rule evaluation here; while the
// slot is empty the rule run does nothing.
void SetAutoSendRule(AutoSendRuleSlot rule);

// Closes and tells the user of userId's dates cut part-way whose day passed
// before today; the rule run calls it first.
using AutoSendPassedSlot = std::function<void(const QString& userId, const QDate& today)>;
void SetPassedAutoSendDates(AutoSendPassedSlot passed);

// How userId's rule name stands for sendDate: the automatic-sending
// subsystem's record of its dates answers here. While the slot is empty
// every date is open.
using AutoSendDateStateSlot =
    std::function<AutoSendDateState(const QString& userId, const QString& name, const QString& sendDate)>;
void SetAutoSendDateState(AutoSendDateStateSlot state);

// Called once the rule run for userId is over (today: the day the run
// started), also when it stopped because the program is ending: the
// automatic-sending subsystem tells the user, in one box, what its runs of
// this start gathered for the end and what earlier starts left untold.
using AutoSendRunEndsSlot = std::function<void(const QString& userId, const QDate& today)>;
void SetAutoSendRunEnds(AutoSendRunEndsSlot ends);

// Deletes, for every user, the automatic-sending subsystem's record of the
// dates requested before requestedBefore ("yyyy-MM-dd"); false on a failure
// (logged).
using AutoSendLogPurgeSlot = std::function<bool(const QString& requestedBefore)>;
void SetAutoSendLogPurge(AutoSendLogPurgeSlot purge);

// Deletes userId's sending history (tblSendNo, tblSend, tblFailMsg) dated
// AutoDel days before today or earlier, AutoDel being the user's tblUser
// value. Nothing happens without a tblUser row or with AutoDel 0 or less. The
// three deletes go together or not at all: a failure is rolled back, logged,
// and the next start tries again. False only on such a failure.
bool PurgeSendHistory(const QString& userId);

// Has the automatic-sending log purged (the purge slot) of what was
// requested before the day two days ago: a date's row with what it handed
// over, unless the date is still pending (it stays until the rule run has
// told its user of it or finished it). True when there is nothing to purge
// (an empty slot); false (and a log line) on a failure.
bool PurgeAutoSendLog();

// First closes userId's pending dates whose day has passed (the slot for
// passed dates). Then runs every enabled rule of userId, in stored order,
// for today and the next two days (today read once, when the run starts),
// each date only while it waits: its state (the state slot) is read once and
// the rule slot is called with it for a date open, or pending (a sending cut
// part-way runs again for what it owes), never for one done or unread.
// One request time, the present moment, serves the whole run: the dispatch
// moves it on page by page and each rule adds one second after its three
// dates, so no two sendings share a send time. Last, the slot for the run's
// end.
void RunAutoSendRules(const QString& userId);
