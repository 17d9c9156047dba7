#pragma once
// The program's one connection to its local database, the SQLite file
// Database/MyMdb.db under the program folder. Every statement binds its values
// as parameters; a query is a local QSqlQuery on gDBCon().

#include "platform/failurecause.h"

#include <QSqlDatabase>
#include <QSqlError>

// The schema version the program expects (PRAGMA user_version of the file).
// A file of an earlier version (1 to 4) is brought up to it when it opens.
inline constexpr int kDatabaseSchemaVersion = 5;

// Opens gAppPath + "/Database/MyMdb.db", bringing a file of an earlier
// schema version up to this one. A missing file, one that is not an SQLite
// database of the expected schema, or any other failure shows
// "데이타베이스를 열지 못했습니다." (information icon, title "데이타베이스 연결")
// and returns false; the file is never created.
bool OpenDatabase();

// Closes the connection (the program's end function calls it). Safe to call
// when nothing is open.
void CloseDatabase();

// The open connection; an invalid QSqlDatabase when none is open.
QSqlDatabase gDBCon();

// True only when err reports a UNIQUE or PRIMARY KEY constraint violation.
bool IsUniqueViolation(const QSqlError& err);

// The text a failure shows: the database's own message, else the driver's.
QString DatabaseErrorText(const QSqlError& error);

// What kind of failure a statement of gDBCon() met (CauseOfDatabaseError).
// An I/O error is told by the system's error number behind it, read at once
// after the failure: a file-size limit (EFBIG), which the database reports
// as an I/O error, is a full disk to the user.
FailureCause DatabaseFailureCause(const QSqlError& error);

// What a box tells of a failure: the cause and what to do in Korean
// (FailureCauseLines, ending with Retry), then DatabaseErrorText on its own
// line.
QString DatabaseFailureText(const QSqlError& error, const QString& retry);
QString DatabaseFailureText(const QSqlError& error); // retry: "다시 저장하십시오."

// One transaction on gDBCon(): begun on construction, committed by commit(),
// rolled back when it goes out of scope uncommitted. Transactions do not nest:
// beginning one while another is open is a programming error (asserted in
// debug builds; elsewhere the inner one stays inactive and changes nothing).
class DbTransaction {
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    // True while begun and neither committed nor rolled back.
    bool isActive() const { return m_active; }
    // Commits; false when the transaction was not active or the commit failed
    // (it is then rolled back, and the connection's lastError() is the
    // commit's).
    bool commit();
    // Rolls back now (the destructor does it otherwise).
    void rollback();

private:
    bool m_active = false;
    int m_generation = 0;
};
