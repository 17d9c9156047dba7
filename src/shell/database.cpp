#include "shell/database.h"

#include "platform/failurecause.h"
#include "platform/msgbox.h"
#include "shell/apppath.h"
#include "shell/keptquery.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <iterator>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The program's one connection is Qt's default connection, so a QSqlQuery
// made without a database runs on it too.
const QString& ConnectionName() {
    static const QString name = QString::fromLatin1(QSqlDatabase::defaultConnection);
    return name;
}

bool transactionOpen = false;
// Counts the connections opened, so a transaction object that outlived its
// connection never touches the next one.
int connectionGeneration = 0;

// The kept queries of the open connection, by their statement. Never
// destroyed: a program that ends without closing the database must not
// finalize them after the connection has gone.
QHash<QString, std::shared_ptr<QSqlQuery>>& KeptQueries() {
    static auto* kept = new QHash<QString, std::shared_ptr<QSqlQuery>>;
    return *kept;
}

// Brings a file of version 1, 2, 3 or 4 to the present version, in one
// transaction: all of it or nothing.
// - Version 2 records an automatic sending cut part-way: the dates still
//   owing messages (tblAutoSendPending) and the pages handed over
//   (tblAutoSendTarget), both empty, so every date a version-1 file
//   recorded stays done.
// - Version 3 keeps with each page handed over the contact's whole message
//   as it began (tblAutoSendTarget.Message); rows kept by version 2 have
//   none.
// - Version 4 keeps with each page handed over the number it went to
//   (tblAutoSendTarget.HandPhone), so that the rest of a message goes only
//   where its first pages went; rows kept before take it from the history
//   row of the page where it still stands, else have none.
// - Version 5 marks each page handed over whose result is not known and
//   not yet told (tblAutoSendTarget.Untold), so that a start cut before it
//   could tell them leaves them to the next; rows kept before count as
//   told.
bool Upgrade(QSqlDatabase& db, int from) {
    static const char* const kToVersion2[] = {
        // A file of another program that only bears the number fails here.
        "SELECT 1 FROM tblAutoSendDetail, tblAutoSend, tblMyMdb, tblSend, tblSendNo, tblFailMsg LIMIT 0",
        "CREATE TABLE tblAutoSendPending (User_ID TEXT COLLATE NOCASE NOT NULL, SendName TEXT NOT NULL, "
        "SendDate TEXT NOT NULL, PRIMARY KEY (User_ID, SendName, SendDate))",
        "CREATE TABLE tblAutoSendTarget (User_ID TEXT COLLATE NOCASE NOT NULL, SendName TEXT NOT NULL, "
        "SendDate TEXT NOT NULL, ID INTEGER NOT NULL, Page INTEGER NOT NULL, SendTime TEXT, Layer INTEGER, "
        "PRIMARY KEY (User_ID, SendName, SendDate, ID, Page))",
    };
    static const char* const kToVersion3[] = {
        "SELECT 1 FROM tblAutoSendDetail, tblAutoSend, tblMyMdb, tblSend, tblSendNo, tblFailMsg, "
        "tblAutoSendPending, tblAutoSendTarget LIMIT 0",
        "ALTER TABLE tblAutoSendTarget ADD COLUMN Message TEXT",
        "PRAGMA user_version = 3",
    };
    static const char* const kToVersion4[] = {
        "SELECT 1 FROM tblAutoSendDetail, tblAutoSend, tblMyMdb, tblSend, tblSendNo, tblFailMsg, "
        "tblAutoSendPending, tblAutoSendTarget LIMIT 0",
        "ALTER TABLE tblAutoSendTarget ADD COLUMN HandPhone TEXT",
        "UPDATE tblAutoSendTarget SET HandPhone = (SELECT n.HandPhone FROM tblSendNo n WHERE "
        "n.User_ID = tblAutoSendTarget.User_ID AND n.SendTime = tblAutoSendTarget.SendTime AND "
        "n.Layer = tblAutoSendTarget.Layer)",
        "PRAGMA user_version = 4",
    };
    static const char* const kToVersion5[] = {
        "SELECT 1 FROM tblAutoSendDetail, tblAutoSend, tblMyMdb, tblSend, tblSendNo, tblFailMsg, "
        "tblAutoSendPending, tblAutoSendTarget LIMIT 0",
        "ALTER TABLE tblAutoSendTarget ADD COLUMN Untold INTEGER NOT NULL DEFAULT 0",
        "PRAGMA user_version = 5",
    };
    QList<const char*> steps;
    if (from == 1) steps.append(QList<const char*>(std::begin(kToVersion2), std::end(kToVersion2)));
    if (from <= 2) steps.append(QList<const char*>(std::begin(kToVersion3), std::end(kToVersion3)));
    if (from <= 3) steps.append(QList<const char*>(std::begin(kToVersion4), std::end(kToVersion4)));
    steps.append(QList<const char*>(std::begin(kToVersion5), std::end(kToVersion5)));
    if (!db.transaction()) return false;
    QSqlQuery q(db);
    for (const char* step : steps) {
        if (!q.exec(QString::fromLatin1(step))) {
            q.finish();
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

// The file must exist as a regular file (the driver would otherwise create an
// empty database), must be an SQLite database (the driver opens lazily, so
// only a statement finds out) and must carry the program's schema; a file of
// an earlier version is brought up to it first.
bool Probe(QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(u"SELECT count(*) FROM sqlite_master"_s) || !q.next()) return false;
    if (!q.exec(u"PRAGMA user_version"_s) || !q.next()) return false;
    int version = q.value(0).toInt();
    q.finish();
    if (version >= 1 && version < kDatabaseSchemaVersion && Upgrade(db, version))
        version = kDatabaseSchemaVersion;
    if (version != kDatabaseSchemaVersion) return false;
    // Write-ahead logging, foreign keys off (the tables declare none).
    q.exec(u"PRAGMA journal_mode=WAL"_s);
    // In WAL mode a commit need not wait for the disk: a crash may lose the
    // last commits but never corrupts the file.
    q.exec(u"PRAGMA synchronous=NORMAL"_s);
    q.exec(u"PRAGMA foreign_keys=OFF"_s);
    return true;
}

} // namespace

bool OpenDatabase() {
    CloseDatabase();
    const QString path = gAppPath + u"/Database/MyMdb.db"_s;
    bool ok = false;
    if (QFileInfo(path).isFile()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, ConnectionName());
        db.setDatabaseName(path);
        ok = db.open() && Probe(db);
        if (!ok) db.close();
    }
    if (!ok) {
        CloseDatabase();
        MsgBox(u"데이타베이스를 열지 못했습니다."_s, MsgButtons::OKOnly, MsgIcon::Information,
               u"데이타베이스 연결"_s);
    }
    return ok;
}

void CloseDatabase() {
    KeptQueries().clear();
    if (!QSqlDatabase::contains(ConnectionName())) return;
    {
        QSqlDatabase db = QSqlDatabase::database(ConnectionName(), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(ConnectionName());
    transactionOpen = false;
    ++connectionGeneration;
}

QSqlQuery* KeptQuery(const QString& sql, QSqlError* error) {
    if (const auto it = KeptQueries().constFind(sql); it != KeptQueries().cend()) return it->get();
    const QSqlDatabase db = gDBCon();
    if (!db.isOpen()) {
        if (error) *error = QSqlError(u"no database open"_s, QString(), QSqlError::ConnectionError);
        return nullptr;
    }
    auto query = std::make_shared<QSqlQuery>(db);
    if (!query->prepare(sql)) {
        if (error) *error = query->lastError();
        return nullptr;
    }
    return KeptQueries().insert(sql, std::move(query))->get();
}

QSqlDatabase gDBCon() {
    return QSqlDatabase::database(ConnectionName(), false);
}

bool IsUniqueViolation(const QSqlError& err) {
    if (err.type() == QSqlError::NoError) return false;
    const QString code = err.nativeErrorCode();
    // SQLite's extended codes: SQLITE_CONSTRAINT_UNIQUE, _PRIMARYKEY.
    if (code == u"2067"_s || code == u"1555"_s) return true;
    // The plain constraint code covers NOT NULL and CHECK as well: only the
    // text tells a uniqueness failure apart.
    if (code == u"19"_s) return err.databaseText().startsWith(u"UNIQUE constraint failed"_s);
    return false;
}

DbTransaction::DbTransaction() {
    Q_ASSERT_X(!transactionOpen, "DbTransaction", "transactions do not nest");
    if (transactionOpen) return;
    QSqlDatabase db = gDBCon();
    if (db.isOpen() && db.transaction()) {
        m_active = true;
        m_generation = connectionGeneration;
        transactionOpen = true;
    }
}

DbTransaction::~DbTransaction() {
    rollback();
}

namespace {

// The SQLite connection under a connection of Qt's driver; null otherwise.
sqlite3* SqliteHandle(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// What the last commit that failed met, which its error as the driver
// gives it leaves out: the database's result code and the system's error
// number, read before its rollback.
struct CommitFailure {
    QString text;
    int code = 0;
    int systemError = 0;
};

CommitFailure& LastCommitFailure() {
    static CommitFailure failure;
    return failure;
}

} // namespace

bool DbTransaction::commit() {
    if (!m_active) return false;
    if (m_generation != connectionGeneration) {
        m_active = false;
        return false;
    }
    QSqlDatabase db = gDBCon();
    if (db.commit()) {
        m_active = false;
        transactionOpen = false;
        return true;
    }
    // Callers report the connection's last error, which must stay the
    // commit's: the rollback goes through a statement of its own, whose
    // error (SQLite may have rolled the transaction back itself, as on a full
    // disk: "no transaction is active") does not replace it.
    if (sqlite3* const handle = SqliteHandle(db))
        LastCommitFailure() = {db.lastError().databaseText(), sqlite3_extended_errcode(handle),
                               sqlite3_system_errno(handle)};
    m_active = false;
    QSqlQuery(db).exec(u"ROLLBACK"_s);
    transactionOpen = false;
    return false;
}

void DbTransaction::rollback() {
    if (!m_active) return;
    m_active = false;
    // Closing its connection already ended it.
    if (m_generation != connectionGeneration) return;
    gDBCon().rollback();
    transactionOpen = false;
}

QString DatabaseErrorText(const QSqlError& error) {
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

FailureCause DatabaseFailureCause(const QSqlError& error) {
    FailureCause cause = CauseOfDatabaseError(error);
    sqlite3* const db = SqliteHandle(gDBCon());
    if (cause != FailureCause::Other || !db) return cause;
    bool isCode = false;
    int code = error.nativeErrorCode().toInt(&isCode);
    int systemError = sqlite3_system_errno(db);
    // The driver passes on no code for a commit that failed: the commit
    // kept it (DbTransaction::commit).
    const CommitFailure& commit = LastCommitFailure();
    if (!isCode) {
        if (commit.text.isEmpty() || commit.text != error.databaseText()) return cause;
        code = commit.code;
        systemError = commit.systemError;
        cause = CauseOfDatabaseCode(code);
    }
    // A write the system refused: its error number says why (a file-size
    // limit, EFBIG, is an I/O error to the database).
    if (cause == FailureCause::Other && (code & 0xff) == SQLITE_IOERR) cause = CauseOfErrno(systemError);
    return cause;
}

QString DatabaseFailureText(const QSqlError& error, const QString& retry) {
    return FailureCauseLines(DatabaseFailureCause(error), FailedFile::Database, retry) + u'\r' +
           DatabaseErrorText(error);
}

QString DatabaseFailureText(const QSqlError& error) {
    return DatabaseFailureText(error, u"다시 저장하십시오."_s);
}
