#pragma once
// The user's daily sending statistics. The figures are the server's: each
// complete day is asked for once (STQ) and its STR record stored in
// tblStatistics, one row per day and user; the statistics window and its
// printout list the stored rows of a range.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The latest SendDate up to today stored for the user, 2000-01-01 when none is; an
// invalid date when it cannot be read, Error then saying why.
QDate LastStoredStatDay(const QString& userId, QString* error);

// Why the stored days cannot be shown as a period's figures.
enum class StatFailure {
    None,
    Unread,    // the stored statistics could not be read
    NotStored, // a part of the server's could not be stored: days are missing
};

struct StatDownload {
    bool requested = false;                  // an STQ went out (once or twice)
    int parts = 0;                           // STR parts stored
    bool refused = false;                    // a refusal (removed from the queue) ended it
    StatFailure failure = StatFailure::None; // ended it
    QString reason;                          // the database's, with a failure
};

// Brings the logged-in user's statistics up to yesterday (by Clock): when
// yesterday is after the last stored day, one STQ asks for every day from
// the day after it to yesterday (sent once more after a first wait that ran
// out). Each STR part is stored by RecvSTR (one transaction per part, all
// of it or none; only the days asked for, each once, a later copy replacing
// it) and the next part awaited, until a part's EndFlag is "E", a wait runs
// out, a refusal comes or the program is ending (parts that arrived before
// the ending are stored first). The parts stored stay whatever ends the reading.
// A part that could not be stored ends the download as failed: the parts
// after it are read until the last one and set aside, none of them stored,
// so that the next download asks again from the first day missing; the
// outcome says why, and so does the log. A last stored day that cannot be
// read asks for nothing and fails as unread. Today is never asked for.
StatDownload DownloadStatistics();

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

// What a window tells when Failure keeps it from showing figures: what
// failed, that Retry (the button: "조회", "출력") is to be pressed again
// later, and the database's Reason on a line of its own.
QString StatFailureText(StatFailure failure, const QString& retry, const QString& reason);
