/*
 * Checks that WriteLog writes timestamped lines ending in CR LF, in UTF-8, to a daily file inside
 * the TestHome's log folder. The time comes from the settable Clock. init pins the clock to
 * kMoment before each test function, and cleanup resets it afterwards, so every expected line
 * begins "2026-03-03 09:05:07" unless a test advances the clock. The cases cover the size at which
 * an existing file is restarted rather than appended to, and the Log switch in the settings file's
 * INFORMATION section, which is read again before each line. They also cover failures that must
 * lose the line without writing anywhere else.
 */
#include "platform/clock.h"
#include "platform/inifile.h"
#include "shell/apppath.h"
#include "shell/writelog.h"
#include "testhome.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The date part gives both the daily file name log2026-03-03.txt and the timestamp of every
// expected line.
const QDateTime kMoment(QDate(2026, 3, 3), QTime(9, 5, 7));
// "2026-03-03 09:05:07" + "[Send]▶ abc" + CR LF, in UTF-8.
const QByteArray kSendLine("2026-03-03 09:05:07[Send]\xE2\x96\xB6 abc\r\n");

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On failure QVERIFY returns only from this helper; the test records the failure but the caller
// goes on running.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestWriteLog : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so a Clock::Advance in one test does not
    // carry into the next.
    void init() { Clock::SetNow(kMoment); }
    void cleanup() { Clock::Reset(); }

    void dailyPathUnderTheProgramFolder() {
        TestHome home;
        // Any date maps to log/log<yyyy-MM-dd>.txt under the home, and gLogFile already names
        // today's file by the pinned clock's date.
        QCOMPARE(DailyLogPath(QDate(2026, 12, 12)), home.path() + u"/log/log2026-12-12.txt"_s);
        QCOMPARE(gLogFile, home.path() + u"/log/log2026-03-03.txt"_s);
    }

    void exactLine() {
        TestHome home;
        WriteLog(u"[Send]▶ abc"_s);
        QCOMPARE(ReadAll(gLogFile), kSendLine);
        // 1000 moves the second from :07 to :08, so the argument is in milliseconds.
        Clock::Advance(1000);
        WriteLog(u"[Recv]◀ x"_s);
        // The second line follows the first directly, with nothing between them but the first
        // line's CR LF.
        QCOMPARE(ReadAll(gLogFile), kSendLine + "2026-03-03 09:05:08[Recv]\xE2\x97\x80 x\r\n");
    }

    // The boundary is 3,000,000 bytes: a file up to that size is kept and appended to, one byte
    // more restarts it, and a missing or empty file ends up holding just the new line.
    void restartOrAppend_data() {
        QTest::addColumn<qint64>("existingSize"); // -1: no file
        QTest::addColumn<bool>("appended");
        QTest::newRow("missing") << qint64(-1) << false;
        QTest::newRow("empty") << qint64(0) << false;
        QTest::newRow("one byte") << qint64(1) << true;
        QTest::newRow("exactly 3,000,000 bytes") << qint64(3'000'000) << true;
        QTest::newRow("3,000,001 bytes") << qint64(3'000'001) << false;
    }
    void restartOrAppend() {
        QFETCH(qint64, existingSize);
        QFETCH(bool, appended);
        TestHome home;
        QByteArray old;
        if (existingSize >= 0) {
            old = QByteArray(existingSize, 'x');
            WriteAll(gLogFile, old);
        }
        WriteLog(u"[Send]▶ abc"_s);
        const QByteArray now = ReadAll(gLogFile);
        if (appended) {
            // The size check together with the prefix and suffix checks proves the old bytes were
            // kept untouched and nothing was inserted between them and the new line.
            QCOMPARE(now.size(), old.size() + kSendLine.size());
            QVERIFY(now.startsWith(old));
            QVERIFY(now.endsWith(kSendLine));
        } else {
            QCOMPARE(now, kSendLine);
        }
    }

    // Only the value "off", in any case and with blanks around it, turns logging off. Section and
    // key names match in any case, a Log key in another section is ignored, and a missing file
    // leaves logging on.
    void logSwitch_data() {
        QTest::addColumn<QString>("iniText"); // null: no settings file
        QTest::addColumn<bool>("written");
        QTest::newRow("off") << u"[INFORMATION]\nLog=off\n"_s << false;
        QTest::newRow("OFF") << u"[INFORMATION]\nLog=OFF\n"_s << false;
        QTest::newRow("Off, mixed-case names") << u"[information]\nLOG = Off \n"_s << false;
        QTest::newRow("OFFX") << u"[INFORMATION]\nLog=OFFX\n"_s << true;
        QTest::newRow("ON") << u"[INFORMATION]\nLog=ON\n"_s << true;
        QTest::newRow("no Log key") << u"[INFORMATION]\nip=127.0.0.1\n"_s << true;
        QTest::newRow("OFF in another section") << u"[INFORMATION]\n[OTHER]\nLog=OFF\n"_s << true;
        QTest::newRow("no settings file") << QString() << true;
    }
    void logSwitch() {
        QFETCH(QString, iniText);
        QFETCH(bool, written);
        // For the no-file row an empty settings file is written and then deleted, so no settings
        // file exists when WriteLog runs.
        TestHome home(iniText.isNull() ? u""_s : iniText);
        if (iniText.isNull()) QVERIFY(QFile::remove(home.iniFile()));
        WriteLog(u"[Send]▶ abc"_s);
        // With logging off the log file is not even created.
        QCOMPARE(QFile::exists(gLogFile), written);
        if (written) QCOMPARE(ReadAll(gLogFile), kSendLine);
    }

    // The switch takes effect at the next line, also when the settings file is
    // rewritten in place with the same size.
    void switchedBetweenCalls_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("saved through SetIniValue") << false;
        QTest::newRow("same size, rewritten in place") << true;
    }
    void switchedBetweenCalls() {
        QFETCH(bool, inPlace);
        // "ONN" is not "off", so the first line is written.
        TestHome home(u"[INFORMATION]\nLog=ONN\n"_s);
        // A settings file as it normally is, written long ago, so the switch
        // read at the first line may be kept.
        {
            QFile ini(home.iniFile());
            QVERIFY(ini.open(QIODevice::ReadWrite));
            // "Log=ONN" and "Log=off" have the same length. After the mtime is moved back an hour,
            // the in-place rewrite differs from the first state only in content and modification
            // time.
            QVERIFY(ini.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                    QFileDevice::FileModificationTime));
        }
        WriteLog(u"one"_s);
        if (inPlace)
            WriteAll(home.iniFile(), "[INFORMATION]\nLog=off\n");
        else
            SetIniValue(home.iniFile(), u"INFORMATION"_s, u"Log"_s, u"OFF"_s);
        WriteLog(u"two"_s);
        // "two" is missing, so the switch was read again after the first line; the clock never
        // moves here, so all lines share one timestamp.
        QCOMPARE(ReadAll(gLogFile), QByteArray("2026-03-03 09:05:07one\r\n"));
        SetIniValue(home.iniFile(), u"INFORMATION"_s, u"Log"_s, u"ON"_s);
        // Switching back on resumes appending to the same file.
        WriteLog(u"three"_s);
        QCOMPARE(ReadAll(gLogFile), QByteArray("2026-03-03 09:05:07one\r\n2026-03-03 09:05:07three\r\n"));
    }

    // Each row makes the log file unwritable in a different way; WriteLog must return without
    // failing.
    void lostQuietly_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("missing log folder") << 0;
        QTest::newRow("empty gLogFile") << 1;
        QTest::newRow("log file is a folder") << 2;
    }
    void lostQuietly() {
        QFETCH(int, how);
        TestHome home;
        // Snapshots of the home and of the working folder, so any stray file the write creates in
        // either would show up in the comparisons.
        const QStringList before = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList cwdBefore = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (how == 0)
            QVERIFY(QDir(home.logDir()).removeRecursively());
        else if (how == 1)
            gLogFile.clear();
        else
            QVERIFY(QDir(home.logDir()).mkdir(QFileInfo(gLogFile).fileName()));

        WriteLog(u"[Send]▶ abc"_s);

        if (how == 0) {
            // The write does not recreate a missing log folder.
            QVERIFY(!QDir(home.logDir()).exists());
            QVERIFY(!QFile::exists(gLogFile));
        } else if (how == 1) {
            QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
            QVERIFY(QDir(home.logDir()).isEmpty());
            // With an empty log path nothing is written relative to the working folder either.
            QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), cwdBefore);
        } else {
            QVERIFY(QFileInfo(gLogFile).isDir());
        }
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestWriteLog)
#include "tst_writelog.moc"
