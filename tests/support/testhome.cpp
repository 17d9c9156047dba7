#include "testhome.h"

#include "platform/clock.h"
#include "shell/apppath.h"
#include "shell/database.h"
#include "shell/writelog.h"
#include "tessaro_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// A test's folder is thrown away after it, so nothing in it needs to reach a
// disk. In a memory file system the syncs SQLite makes as a database is
// opened, checkpointed and closed cost nothing; on a disk other work keeps
// busy they were most of a window test's time.
QString FolderTemplate() {
    const QFileInfo memory(u"/dev/shm"_s);
    const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return base + u"/tessaro-test-XXXXXX"_s;
}

} // namespace

QString TestHome::TemplateDatabase() {
    return qEnvironmentVariable("TESSARO_APP_TEMPLATE") + u"/Database/MyMdb.db"_s;
}

bool TestHome::IsProgramFolderDatabase(const QString& path) {
    const QString program = qEnvironmentVariable("TESSARO_PROGRAM_DIR");
    if (program.isEmpty()) return false;
    const QString a = QFileInfo(path).canonicalFilePath();
    const QString b = QFileInfo(program + u"/Database/MyMdb.db"_s).canonicalFilePath();
    return !a.isEmpty() && a == b;
}

TestHome::TestHome(const QString& iniText)
    : m_dir(FolderTemplate()), m_savedAppPath(gAppPath), m_savedLogFile(gLogFile) {
    if (!m_dir.isValid()) qFatal("TestHome: cannot make a temporary folder");
    const QString text = iniText.isNull() ? DefaultIni() : iniText;
    QFile ini(iniFile());
    if (!ini.open(QIODevice::WriteOnly) || ini.write(text.toUtf8()) != text.toUtf8().size())
        qFatal("TestHome: cannot write the settings file");
    ini.close();

    QDir home(m_dir.path());
    if (!home.mkdir(u"Database"_s) || !home.mkdir(u"log"_s))
        qFatal("TestHome: cannot make Database/ and log/");
    // The database the user's program folder holds has what the user did in
    // it (a login's notices, contacts); a test starts from the schema only.
    if (IsProgramFolderDatabase(TemplateDatabase()))
        qFatal("TestHome: the template %s is the program folder's database", qPrintable(TemplateDatabase()));
    if (!QFile::copy(TemplateDatabase(), databaseFile()))
        qFatal("TestHome: cannot copy %s (is TESSARO_APP_TEMPLATE set and the database built?)",
               qPrintable(TemplateDatabase()));
    // A copy of a read-only template must still be writable.
    QFile::setPermissions(databaseFile(), QFile::permissions(databaseFile()) | QFile::WriteOwner);

    gAppPath = m_dir.path();
    gLogFile = DailyLogPath(Clock::Today());
}

TestHome::~TestHome() {
    CloseDatabase();
    gAppPath = m_savedAppPath;
    gLogFile = m_savedLogFile;
}

QString TestHome::DefaultIni(int port) {
    return u"[INFORMATION]\nip=127.0.0.1\nport=%1\nLog=ON\n"_s.arg(port);
}

QString TestHome::DefaultIni() {
    return DefaultIni(TESSARO_LOCAL_PORT);
}

QString TestHome::iniFile() const {
    return m_dir.filePath(u"tessaro.ini"_s);
}

QString TestHome::databaseFile() const {
    return m_dir.filePath(u"Database/MyMdb.db"_s);
}

QString TestHome::logDir() const {
    return m_dir.filePath(u"log"_s);
}
