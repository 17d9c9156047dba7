/*
 * Checks how the program's home folder is chosen. ResolveAppPath receives the argument list, the
 * environment value and the executable's folder directly, and the rows fix the order: a --home
 * option wins, given either as a following argument or as --home=DIR, then a non-empty environment
 * value, then the executable folder. Relative paths are made absolute against the current
 * directory, and dot segments and trailing slashes are cleaned. InitAppPath is then run for real
 * against TESSARO_HOME, and its result is read from gAppPath.
 */
#include "shell/apppath.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestAppPath : public QObject {
    Q_OBJECT
private slots:
    void resolve_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("envHome");
        QTest::addColumn<QString>("exeDir");
        QTest::addColumn<QString>("expected");
        const QString exe = u"/usr/lib/tessaro"_s;
        // The relative rows expect the current directory in front of the path, so it is read once
        // here while the rows are built.
        const QString cwd = QDir::currentPath();
        QTest::newRow("--home wins over all") << QStringList{u"tessaro"_s, u"--home"_s, u"/srv/home"_s}
                                              << u"/env/home"_s << exe << u"/srv/home"_s;
        QTest::newRow("--home=DIR") << QStringList{u"tessaro"_s, u"--home=/srv/home"_s} << u"/env/home"_s
                                    << exe << u"/srv/home"_s;
        QTest::newRow("environment without --home")
            << QStringList{u"tessaro"_s, u"-x"_s} << u"/env/home"_s << exe << u"/env/home"_s;
        QTest::newRow("executable folder") << QStringList{u"tessaro"_s} << QString() << exe << exe;
        QTest::newRow("relative --home") << QStringList{u"tessaro"_s, u"--home"_s, u"build/app"_s}
                                         << QString() << exe << cwd + u"/build/app"_s;
        QTest::newRow("relative environment")
            << QStringList{u"tessaro"_s} << u"app"_s << exe << cwd + u"/app"_s;
        QTest::newRow("dot segments and trailing slash")
            << QStringList{u"tessaro"_s, u"--home"_s, u"./a/../b/"_s} << QString() << exe << cwd + u"/b"_s;
        // A trailing --home with no folder after it is ignored, and the environment value decides.
        QTest::newRow("--home without a folder")
            << QStringList{u"tessaro"_s, u"--home"_s} << u"/env/home"_s << exe << u"/env/home"_s;
        // The first argument is the program name and is not read as an option, so here --home is
        // taken as the program and tessaro as a plain argument.
        QTest::newRow("program name is no option")
            << QStringList{u"--home"_s, u"tessaro"_s} << QString() << exe << exe;
    }
    void resolve() {
        QFETCH(QStringList, args);
        QFETCH(QString, envHome);
        QFETCH(QString, exeDir);
        QFETCH(QString, expected);
        QCOMPARE(ResolveAppPath(args, envHome, exeDir), expected);
    }

    // The running program reads TESSARO_HOME, else its own folder.
    void initFromEnvironment() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // The variable is saved and later restored so the process environment is left as it was
        // found; an empty saved value is simply left unset.
        const QByteArray saved = qgetenv("TESSARO_HOME");
        qputenv("TESSARO_HOME", QFile::encodeName(home.path()));
        InitAppPath();
        const QString fromEnv = gAppPath;
        qunsetenv("TESSARO_HOME");
        InitAppPath();
        const QString fromExe = gAppPath;
        if (!saved.isEmpty()) qputenv("TESSARO_HOME", saved);
        // The comparisons come after the restore because a failing QCOMPARE returns from the slot
        // and would otherwise leave TESSARO_HOME changed. The temporary path is cleaned because
        // the resolved path is expected in cleaned form.
        QCOMPARE(fromEnv, QDir::cleanPath(home.path()));
        QCOMPARE(fromExe, QCoreApplication::applicationDirPath());
    }
};

QTEST_GUILESS_MAIN(TestAppPath)
#include "tst_apppath.moc"
