#pragma once
// Why a file or the database could not be written, as far as the program can
// tell, and what the user is told of it: one Korean line naming what
// happened and one saying what to do, in every box of a write that failed.
// The system's own text, which may follow them, is the caller's.

#include <QString>

class QSqlError;

enum class FailureCause {
    Other,    // none of the below: the system's text alone says why
    ReadOnly, // the file or its folder cannot be written
    Full,     // the disk is full, or a file-size limit is reached
    Busy,     // another program is writing it and did not end within the wait
    Missing,  // the file or its folder is not there
};

// The file that could not be written.
enum class FailedFile { Settings, Database };

// The cause of a system error number (errno): EACCES, EPERM, EROFS read-only;
// ENOSPC, EFBIG, EDQUOT full; EWOULDBLOCK, EBUSY busy; ENOENT, ENOTDIR
// missing.
FailureCause CauseOfErrno(int err);

// The cause of a database failure, told by SQLite's result code (the native
// code, extended or not): SQLITE_READONLY and SQLITE_PERM read-only,
// SQLITE_FULL full, SQLITE_BUSY and SQLITE_LOCKED busy, SQLITE_CANTOPEN and
// SQLITE_NOTFOUND missing.
FailureCause CauseOfDatabaseError(const QSqlError& error);
// The same, of SQLite's result code itself.
FailureCause CauseOfDatabaseCode(int code);

// The lines told of a write of File that failed for Cause, joined by "\r":
// what happened, then what to do, ending with Retry ("다시 저장하십시오.").
// Other gives one line for the database and none for the settings file,
// whose callers say already that it was not written.
QString FailureCauseLines(FailureCause cause, FailedFile file, const QString& retry);
