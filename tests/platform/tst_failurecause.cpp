// What a box tells of a write that failed, for each cause the program can
// tell apart, each cause brought about for real: the settings file read-only
// (the file, its folder), its disk full or a file-size limit reached, its
// lock held by another program past the wait, its folder gone; the database
// opened read-only, full, written by another connection, not there, or
// refusing the change itself. Each row checks the cause found and the lines
// the user reads.

#include "filesizelimit.h"
#include "lockholder.h"

#include "platform/failurecause.h"
#include "platform/inifile.h"
#include "shell/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

// Registers FailureCause with Qt's meta-type system, so the data columns below can hold it through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(FailureCause)

namespace {

// Passed as the last argument to FailureCauseLines in both tests; every expected text with a named
// cause ends with these same words.
const QString kRetry = u"다시 저장하십시오."_s;

// A failed QVERIFY or QCOMPARE returns from this helper only, so the calling test goes on with the
// failure already recorded.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A small disk of its own at Folder (a tmpfs of 64 KiB), where the system
// lets this test mount one; unmounted when it goes.
class SmallDisk {
public:
    // Mounting needs privilege; where it is refused, m_mounted stays false and the object is still
    // built, so callers must check mounted().
    explicit SmallDisk(const QString& folder) : m_path(QFile::encodeName(folder)) {
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallDisk() {
        // MNT_DETACH lets the unmount go through even while something still uses the mount.
        if (m_mounted) ::umount2(m_path.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    // Remounts the same tmpfs read-only in place; it can only succeed once mounted() is true.
    bool makeReadOnly() {
        return ::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills the disk to its last byte.
    void fill() {
        // Unbuffered, so each write goes straight to the file and the write that finds the disk
        // full fails at once.
        QFile f(QString::fromLocal8Bit(m_path) + u"/filler"_s);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
        const QByteArray block(4096, 'x');
        // Whole 4096-byte blocks come first, then single bytes, so space smaller than a block is
        // used up as well.
        while (f.write(block) > 0) {
        }
        for (;;)
            if (f.write("x", 1) <= 0) break;
    }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

// A database of one table at Path, written through a connection of its own.
QSqlDatabase Database(const QString& name, const QString& path, const QString& options = QString()) {
    // Only sets the connection up; the options take effect on open(). Each call site uses its own
    // name, because a second addDatabase with the same name replaces the first.
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
    db.setDatabaseName(path);
    db.setConnectOptions(options);
    return db;
}

} // namespace

class tst_failurecause : public QObject {
    Q_OBJECT

private slots:
    void settingsFile_data();
    void settingsFile();
    void database_data();
    void database();
};

// The "how" string picks the setup that settingsFile builds; "cause" and "told" are what must come
// back from it.
void tst_failurecause::settingsFile_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<FailureCause>("cause");
    QTest::addColumn<QString>("told");

    const QString readOnly = u"설정 파일이나 그 폴더가 읽기 전용입니다.\r"
                             "설정 파일에 쓸 수 있게 한 후 다시 저장하십시오."_s;
    const QString full = u"디스크가 가득 찼거나 파일 크기 제한에 걸려 설정 파일에 쓸 수 없습니다.\r"
                         "디스크에 빈 공간을 만든 후 다시 저장하십시오."_s;
    QTest::newRow("the file read-only") << u"file read-only"_s << FailureCause::ReadOnly << readOnly;
    QTest::newRow("its folder read-only") << u"folder read-only"_s << FailureCause::ReadOnly << readOnly;
    QTest::newRow("its disk full") << u"disk full"_s << FailureCause::Full << full;
    QTest::newRow("a file-size limit") << u"size limit"_s << FailureCause::Full << full;
    QTest::newRow("another program holds it past the wait")
        << u"held"_s << FailureCause::Busy
        << u"다른 프로그램이 설정 파일에 쓰는 중입니다.\r그 프로그램이 쓰기를 마친 후 다시 저장하십시오."_s;
    QTest::newRow("its folder gone")
        << u"folder gone"_s << FailureCause::Missing
        << u"설정 파일의 폴더를 찾을 수 없습니다.\r프로그램 폴더가 있는지 확인한 후 다시 저장하십시오."_s;
    QTest::newRow("a value of two lines") << u"two lines"_s << FailureCause::Other << QString();
}

void tst_failurecause::settingsFile() {
    QFETCH(QString, how);
    QFETCH(FailureCause, cause);
    QFETCH(QString, told);

    QTemporaryDir dir;
    const QString folder = dir.filePath(u"home"_s);
    QVERIFY(QDir().mkpath(folder));
    // A full disk needs the tmpfs. A read-only folder needs it only under root (euid 0), because
    // root writes through permission bits; otherwise the folder's permissions are used.
    std::optional<SmallDisk> disk;
    if (how == u"folder read-only"_s || how == u"disk full"_s) {
        disk.emplace(folder);
        if (!disk->mounted() && (how == u"disk full"_s || ::geteuid() == 0))
            QSKIP("no small disk can be mounted here");
    }
    const QString file = folder + u"/tessaro.ini"_s;
    WriteAll(file, "[A]\nk=1\n");
    // Gives the owner rights over the folder again at scope exit, so the temporary directory can
    // still remove what is in it after a row that made it read-only.
    const auto writable = qScopeGuard(
        [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    QString value = u"2"_s;
    std::optional<FileSizeLimit> limit;
    std::optional<IniLockHolder> holder;
    if (how == u"file read-only"_s) {
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (how == u"folder read-only"_s) {
        if (disk->mounted())
            QVERIFY(disk->makeReadOnly());
        else
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else if (how == u"disk full"_s) {
        disk->fill();
    } else if (how == u"size limit"_s) {
        // With the size limit in force, the longer value makes the write reach the limit; the
        // expected cause is Full.
        value = QString(200, u'v');
        limit.emplace(64);
    } else if (how == u"held"_s) {
        // Takes the lock file next to the settings file before the write; holding() confirms the
        // lock was really taken.
        holder.emplace(file + u".lock"_s);
        QVERIFY(holder->holding());
    } else if (how == u"folder gone"_s) {
        QVERIFY(QDir(folder).removeRecursively());
    } else if (how == u"two lines"_s) {
        // A value with a line break; the expected cause is Other, with no lines for the user.
        value = u"a\nb"_s;
    }

    QString why;
    // Starts as Other, so a cause that is never reported reads as Other.
    FailureCause found = FailureCause::Other;
    QVERIFY(!SetIniValue(file, u"A"_s, u"k"_s, value, &why, &found));
    // The limit is lifted right after the failing write, before the remaining checks run.
    limit.reset();
    QVERIFY(!why.isEmpty());
    QCOMPARE(found, cause);
    QCOMPARE(FailureCauseLines(found, FailedFile::Settings, kRetry), told);
}

void tst_failurecause::database_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<FailureCause>("cause");
    QTest::addColumn<QString>("told");

    QTest::newRow("opened read-only") << u"read-only"_s << FailureCause::ReadOnly
                                      << u"데이타베이스 파일이나 그 폴더가 읽기 전용입니다.\r"
                                         "데이타베이스 파일에 쓸 수 있게 한 후 다시 저장하십시오."_s;
    QTest::newRow("full")
        << u"full"_s << FailureCause::Full
        << u"디스크가 가득 찼거나 파일 크기 제한에 걸려 데이타베이스 파일에 쓸 수 없습니다.\r"
           "디스크에 빈 공간을 만든 후 다시 저장하십시오."_s;
    QTest::newRow("another connection writing")
        << u"busy"_s << FailureCause::Busy
        << u"다른 프로그램이 데이타베이스를 사용하는 중입니다.\r그 프로그램의 작업이 끝난 후 다시 저장하십시오."_s;
    QTest::newRow("not there")
        << u"missing"_s << FailureCause::Missing
        << u"데이타베이스 파일이나 그 폴더를 찾을 수 없습니다.\r"
           "프로그램 폴더의 Database 폴더에 MyMdb.db가 있는지 확인한 후 다시 저장하십시오."_s;
    QTest::newRow("refused by the database itself")
        << u"trigger"_s << FailureCause::Other << u"데이타베이스가 요청을 처리하지 못했습니다."_s;
}

void tst_failurecause::database() {
    QFETCH(QString, how);
    QFETCH(FailureCause, cause);
    QFETCH(QString, told);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"MyMdb.db"_s);
    // Declared after dir, so every connection is removed before the temporary folder and its
    // database file go.
    const auto removeAll = qScopeGuard([] {
        for (const QString& name : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(name);
    });
    {
        QSqlDatabase made = Database(u"made"_s, path);
        QVERIFY(made.open());
        QSqlQuery q(made);
        QVERIFY(q.exec(u"PRAGMA journal_mode = WAL"_s));
        QVERIFY(q.exec(u"CREATE TABLE t (x)"_s));
        QVERIFY(q.exec(u"INSERT INTO t VALUES (1)"_s));
        // RAISE(ABORT) in the trigger makes every insert into t fail with the database's own
        // error.
        if (how == u"trigger"_s)
            QVERIFY(
                q.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON t BEGIN SELECT RAISE(ABORT, 'no'); END"_s));
    }

    QSqlError error;
    if (how == u"missing"_s) {
        // The folder "gone" is never made, so the open fails.
        QSqlDatabase db = Database(u"missing"_s, dir.filePath(u"gone/MyMdb.db"_s));
        QVERIFY(!db.open());
        error = db.lastError();
    } else {
        QSqlDatabase other = Database(u"other"_s, path);
        QVERIFY(other.open());
        QSqlQuery holds(other);
        // BEGIN IMMEDIATE takes the write lock on `other`; because db opens with a busy timeout of
        // 0, its insert fails at once instead of waiting.
        if (how == u"busy"_s) QVERIFY(holds.exec(u"BEGIN IMMEDIATE"_s));
        QSqlDatabase db = Database(
            u"db"_s, path, how == u"read-only"_s ? u"QSQLITE_OPEN_READONLY"_s : u"QSQLITE_BUSY_TIMEOUT=0"_s);
        QVERIFY(db.open());
        QSqlQuery q(db);
        if (how == u"full"_s) {
            QVERIFY(q.exec(u"PRAGMA page_count"_s) && q.next());
            // Caps the page count at the current one, so the 100000-byte blob has no room to go
            // into.
            QVERIFY(q.exec(u"PRAGMA max_page_count = %1"_s.arg(q.value(0).toInt())));
        }
        // Every row that reaches here must see the insert fail.
        QVERIFY(!q.exec(u"INSERT INTO t VALUES (zeroblob(100000))"_s));
        error = q.lastError();
        // Rolling back ends `other`'s write lock before the connections are removed.
        if (how == u"busy"_s) QVERIFY(holds.exec(u"ROLLBACK"_s));
    }
    QCOMPARE(CauseOfDatabaseError(error), cause);
    QCOMPARE(FailureCauseLines(cause, FailedFile::Database, kRetry), told);
    // The database's own text follows on a line of its own.
    QVERIFY(!DatabaseErrorText(error).isEmpty());
    // The text for a database failure is the cause's lines, then '\r', then the database's own
    // error text.
    QCOMPARE(DatabaseFailureText(error), told + u'\r' + DatabaseErrorText(error));
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_failurecause)
#include "tst_failurecause.moc"
