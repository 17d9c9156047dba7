#pragma once
// The user's daily sending statistics. The figures are the server's: each
// complete day is asked for once (STQ) and its STR record stored in
// tblStatistics, one row per day and user; the statistics window and its
// printout list the stored rows of a range.

#include "platform/failurecause.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The latest SendDate up to today stored for the user, 2000-01-01 when none is; an
// invalid date when it cannot be read, Error then saying why. While a download
// the program did not live to finish is on record (the settings file names
// its first day), the day before that at the latest: what it stored may lack
// earlier days.
QDate LastStoredStatDay(const QString& userId, QString* error);

// Why the stored days cannot be shown as a period's figures.
enum class StatFailure {
    None,
    Unread,            // the stored statistics could not be read
    NotStored,         // a part of the server's could not be stored
    Refused,           // the server refused the request (NOS), at once or after parts
    Unanswered,        // no part came, the request sent twice
    Cut,               // parts came, then none within a wait, before the last
    NotRequested,      // no request could be built
    NotSearched,       // the days after the last stored were not asked for since (the printout)
    SettingsUnwritten, // the settings file could not name the download: nothing asked for
};

struct StatDownload {
    bool requested = false;                  // an STQ went out (once or twice)
    int parts = 0;                           // STR parts stored
    bool refused = false;                    // a refusal (removed from the queue) ended it
    StatFailure failure = StatFailure::None; // ended it before its last day
    QString
        reason; // the database's, with NotStored or Unread; the settings file and why with SettingsUnwritten
    FailureCause cause = FailureCause::Other; // what kind of failure the reason tells
    // Every day up to this one holds the server's figures: yesterday after a
    // download that ended with its last part, otherwise the day before the
    // first day missing (the next download asks from it). Invalid when Unread.
    QDate through;
};

// Brings the logged-in user's statistics up to yesterday (by Clock): when
// yesterday is after the last stored day, one STQ asks for every day from
// the day after it to yesterday (sent once more after a first wait that ran
// out). Before it goes, the settings file names the user and that first
// day until the download has put its days right; when the name cannot be
// written nothing is asked for and the outcome says so (the file and why).
// Each STR part is stored by RecvSTR (one transaction per part, all of it
// or none; only the days asked for, each once, a later copy replacing it)
// and the next part awaited, until a part's EndFlag is "E", a wait runs
// out, a refusal comes or the program is ending (parts that arrived before
// the ending are stored first). A part that could not be stored ends the
// download as failed: the parts after it are read until the last one and
// set aside, none of them stored, so that the next download asks again
// from the first day missing; the outcome says why, and so does the log. A
// last stored day that cannot be read asks for nothing and fails as unread.
// Today is never asked for.
// Whatever ended it before its last part is the outcome's failure. Its
// Through is then the day before the first day missing: the first day
// without a row counted from the first day asked for (a part carries no
// number, so days before the first part that came may be a part lost),
// or, when every part came in date order up to the last and one of them
// could not be stored, from the earliest day stored (the days before it
// are the server's days without a record). The rows from that day on are
// taken back, also when the program is ending, so that the next download
// asks from it. The outcome is unread when the days cannot be read, not
// stored when they cannot be taken back.
StatDownload DownloadStatistics();

// The first day of the range First to Last that is up to yesterday (by
// Clock) and after Through: the first day whose figures the range lacks.
// Invalid when every such day is stored (a range of today alone lacks none:
// today is never downloaded).
QDate StatFirstMissing(const QDate& first, const QDate& last, const QDate& through);

// One stored day and the values derived from it, all in 64 bits.
struct StatDay {
    QString sendDate; // "yyyy-mm-dd"
    qint64 total = 0;
    qint64 error = 0;
    qint64 cancel = 0;
    qint64 sent = 0;

    // Neither failed, cancelled nor delivered.
    qint64 Pending() const { return total - (error + cancel + sent); }
    // Requested minus failed and cancelled: the numerator of the rate.
    qint64 Succeeded() const { return total - (error + cancel); }
};

// The stored days of a range and their sums.
struct StatRange {
    QList<StatDay> days;
    qint64 total = 0;
    qint64 sent = 0;
    qint64 error = 0;
    qint64 cancel = 0;
    QString unread; // the database's reason when the days could not be read: then none
};

enum class StatOrder { NewestFirst, OldestFirst };

// The user's stored days from First to Last (both included), in Order.
// A read that fails gives no day and its reason.
StatRange ReadStatistics(const QString& userId, const QDate& first, const QDate& last, StatOrder order);

// The seven cells of a day's grid row: the day; total, pending, error and
// cancelled as "#,##0"; delivered as a plain number; the rate "#0.0", empty
// when the day's total is 0.
QStringList StatGridCells(const StatDay& day);

// The range's overall rate "#0.0"; "0.0" when its total is 0.
QString StatOverallRate(const StatRange& range);

// What a window tells when Failure keeps it from showing or printing
// figures (Printing: 출력), with the database's Reason or the server's
// part in it. Unread: what failed, that the button is to be pressed again
// later, and the reason. SettingsUnwritten: that the settings file could
// not be written so nothing was asked of the server, from which day
// (Missing, when valid) the range has no figures and that they are not
// shown or printed, that 조회 is to be pressed once the file can be
// written, and Reason (the file and why). NotSearched (출력 before any 조회): that nothing
// has been asked for yet, from which day (Missing) the range has no
// figures, that they are not printed and that 조회 comes first. Any other:
// what ended the download, from which day the range has no figures, that
// they are not shown or printed, that 조회 is to be pressed again (before
// 출력), and the reason.
QString StatFailureText(StatFailure failure, bool printing, const QDate& missing, const QString& reason,
                        FailureCause cause = FailureCause::Other);

// What 조회 (or, Printing, 출력) tells of a range whose First day comes
// after its Last: no period, so no figures.
QString StatReversedRangeText(const QDate& first, const QDate& last, bool printing);
