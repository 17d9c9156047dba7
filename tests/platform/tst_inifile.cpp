#include "filesizelimit.h"

#include "platform/inifile.h"
#include "platform/sizelimit.h"
#include "timebounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// A path of 100 Hangul syllables: 300 bytes in UTF-8, longer than the 254
// bytes the old platform call returned.
QString LongHangulPath() {
    QString path = u"/home/사용자/"_s;
    for (int i = 0; i < 100; ++i)
        path += QChar(char16_t(0xAC00 + i * 7));
    return path + u"/로고.png"_s;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// This test run again as a second program: "--hold File Ms" writes a key
// and, once its new text is written, says "holding" and keeps the file Ms
// milliseconds before it takes the file's place.
int HoldFile(const QStringList& args) {
    const int ms = args.at(2).toInt();
    SetIniBeforeReplace([ms](const QString&) {
        std::printf("holding\n");
        std::fflush(stdout);
        QThread::msleep(ms);
    });
    return SetIniValue(args.at(1), u"H"_s, u"held"_s, u"1"_s) ? 0 : 1;
}

// Also as a second program: "--write File Section Prefix
// Count" waits for a line on its input, then writes Count keys PrefixN=N one
// by one, as a program saving its settings does. Exit 1 names the failure.
int WriteKeys(const QStringList& args) {
    std::getchar();
    for (int i = 0; i < args.at(4).toInt(); ++i) {
        QString why;
        if (!SetIniValue(args.at(1), args.at(2), args.at(3) + QString::number(i), QString::number(i), &why)) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
    }
    return 0;
}

// Watches a file being opened, whether or not it is there yet: a writer
// that waits for the lock opens its file again and again.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path)
        : m_fd(inotify_init1(IN_CLOEXEC)),
          m_watch(inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(path).path()).constData(), IN_OPEN)),
          m_name(QFile::encodeName(QFileInfo(path).fileName())) {}
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool watching() const { return m_fd >= 0 && m_watch >= 0; }
    // Returns once somebody opened it since the watch began.
    bool waitForOpen() const {
        alignas(inotify_event) char events[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, events, sizeof events);
            if (n <= 0) return false;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && m_name == event->name) return true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    int m_watch;
    QByteArray m_name;
};

// Also as a second program: "--lock File" holds the file's write lock as a
// writing program does, says "holding", and once another write waits for
// it, makes the file read-only and ends (which lets the lock go).
int LockThenMakeReadOnly(const QStringList& args) {
    const QByteArray lock = QFile::encodeName(args.at(1) + u".lock"_s);
    const int fd = ::open(lock.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 2;
    const OpenWatch watch(args.at(1) + u".lock"_s);
    if (!watch.watching()) return 3;
    std::printf("holding\n");
    std::fflush(stdout);
    if (!watch.waitForOpen()) return 4;
    return ::chmod(QFile::encodeName(args.at(1)).constData(), 0444) == 0 ? 0 : 5;
}

// Also as a second program, started as the client starts: "--limit File
// Bytes" may write no file past Bytes (a user's "ulimit -f") and writes a
// value longer than that; it prints why the write was not made.
int WritePastTheLimit(const QStringList& args) {
    IgnoreFileSizeSignal();
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(args.at(2).toLongLong());
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    QString why;
    if (SetIniValue(args.at(1), u"A"_s, u"k"_s, QString(args.at(2).toInt() * 2, u'x'), &why)) return 3;
    std::printf("%s\n", qPrintable(why));
    return 0;
}

std::unique_ptr<QProcess> StartSelf(const QStringList& args) {
    auto process = std::make_unique<QProcess>();
    process->start(QCoreApplication::applicationFilePath(), args);
    return process;
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString file() const { return m_dir.filePath(u"tessaro.ini"_s); }

private slots:
    void init() { QFile::remove(file()); }

    void read_data() {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");

        const QByteArray info = "[INFORMATION]\nip=10.0.0.1\nport=27100\n";
        QTest::newRow("mixed-case names")
            << QByteArray("[Information]\nIP=1.2.3.4\n") << u"INFORMATION"_s << u"ip"_s << u"1.2.3.4"_s;
        QTest::newRow("hangul key and path")
            << QByteArray("[DM_IMAGE]\nIMG_우리_회사=/홈/로고 그림/로고.png\n") << u"dm_image"_s
            << u"img_우리_회사"_s << u"/홈/로고 그림/로고.png"_s;
        QTest::newRow("hangul key is not a prefix match") << QByteArray("[DM_IMAGE]\nIMG_우리_회사2=/a.png\n")
                                                          << u"DM_IMAGE"_s << u"IMG_우리_회사"_s << QString();
        QTest::newRow("300-byte value whole")
            << (u"[DM_IMAGE]\nIMG_A="_s + LongHangulPath() + u"\n"_s).toUtf8() << u"DM_IMAGE"_s << u"IMG_A"_s
            << LongHangulPath();
        QTest::newRow("double quotes")
            << QByteArray("[A]\nk=\"  a b  \"\n") << u"A"_s << u"k"_s << u"  a b  "_s;
        QTest::newRow("single quotes") << QByteArray("[A]\nk='x'\n") << u"A"_s << u"k"_s << u"x"_s;
        QTest::newRow("unmatched quotes stay")
            << QByteArray("[A]\nk=\"x'\n") << u"A"_s << u"k"_s << u"\"x'"_s;
        QTest::newRow("lone quote stays") << QByteArray("[A]\nk=\"\n") << u"A"_s << u"k"_s << u"\""_s;
        QTest::newRow("blanks around =")
            << QByteArray("[ A ]\n  port \t=   27100  \n") << u"A"_s << u"port"_s << u"27100"_s;
        QTest::newRow("value holding =")
            << QByteArray("[A]\nurl=http://h/p?a=b\n") << u"A"_s << u"url"_s << u"http://h/p?a=b"_s;
        QTest::newRow("commented key skipped")
            << QByteArray("[A]\n;ip=9.9.9.9\nip=1.1.1.1\n") << u"A"_s << u"ip"_s << u"1.1.1.1"_s;
        QTest::newRow("commented key only")
            << QByteArray("[A]\n  ; ip=9.9.9.9\n") << u"A"_s << u"ip"_s << QString();
        QTest::newRow("first key wins") << QByteArray("[A]\nk=1\nK=2\n") << u"A"_s << u"k"_s << u"1"_s;
        QTest::newRow("first section wins")
            << QByteArray("[A]\nk=1\n[a]\nk=2\n") << u"A"_s << u"k"_s << u"1"_s;
        QTest::newRow("key of another section") << info + "[B]\nLog=OFF\n"
                                                << u"INFORMATION"_s << u"Log"_s << QString();
        QTest::newRow("key before any section")
            << QByteArray("Log=OFF\n[A]\n") << u"A"_s << u"Log"_s << QString();
        QTest::newRow("CR LF ends") << QByteArray("[A]\r\nk=v\r\nj=w\r\n") << u"A"_s << u"k"_s << u"v"_s;
        QTest::newRow("no final line end") << QByteArray("[A]\nk=v") << u"A"_s << u"k"_s << u"v"_s;
        QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF[A]\nk=v\n") << u"A"_s << u"k"_s << u"v"_s;
        QTest::newRow("empty value") << QByteArray("[A]\nk=\n") << u"A"_s << u"k"_s << QString();
        QTest::newRow("missing key") << info << u"INFORMATION"_s << u"joinURL"_s << QString();
        QTest::newRow("missing section") << info << u"DM_IMAGE"_s << u"ip"_s << QString();
        QTest::newRow("missing file") << QByteArray() << u"INFORMATION"_s << u"ip"_s << QString();
    }
    void read() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        if (!content.isNull()) WriteAll(file(), content);
        const QString got = GetIniValue(file(), section, key);
        QCOMPARE(got, value);
        QCOMPARE(got.isEmpty(), value.isEmpty());
    }

    void write_data() {
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("new file") << QByteArray() << u"INFORMATION"_s << u"Log"_s << u"OFF"_s
                                  << QByteArray("[INFORMATION]\nLog=OFF\n");
        QTest::newRow("new section at the end, CR LF kept")
            << QByteArray("[A]\r\nk=1\r\n") << u"B"_s << u"x"_s << u"2"_s
            << QByteArray("[A]\r\nk=1\r\n[B]\r\nx=2\r\n");
        QTest::newRow("new section after a last line without end")
            << QByteArray("[A]\nk=1") << u"B"_s << u"x"_s << u"2"_s << QByteArray("[A]\nk=1\n[B]\nx=2\n");
        QTest::newRow("new key at the end of its section")
            << QByteArray("[A]\nk=1\n\n[B]\nn=3\n") << u"a"_s << u"n"_s << u"2"_s
            << QByteArray("[A]\nk=1\nn=2\n\n[B]\nn=3\n");
        QTest::newRow("new key after a last line without end")
            << QByteArray("[A]\nk=1") << u"A"_s << u"n"_s << u"2"_s << QByteArray("[A]\nk=1\nn=2\n");
        QTest::newRow("new key in an empty section")
            << QByteArray("[A]\n[B]\n") << u"A"_s << u"k"_s << u"1"_s << QByteArray("[A]\nk=1\n[B]\n");
        QTest::newRow("value replaced in place, all else kept")
            << QByteArray(
                   "; top\r\n[Information]\r\n  ip = 1.1.1.1 \r\n; note\r\nlog=ON\r\nport=1\r\n\r\n[X]\r\n")
            << u"INFORMATION"_s << u"Log"_s << u"OFF"_s
            << QByteArray(
                   "; top\r\n[Information]\r\n  ip = 1.1.1.1 \r\n; note\r\nlog=OFF\r\nport=1\r\n\r\n[X]\r\n");
        QTest::newRow("key with blanks keeps them")
            << QByteArray("[A]\n  ip = 1.1.1.1\nz=0\n") << u"A"_s << u"IP"_s << u"2.2.2.2"_s
            << QByteArray("[A]\n  ip =2.2.2.2\nz=0\n");
        QTest::newRow("empty value keeps the key")
            << QByteArray("[A]\nk=1\n") << u"A"_s << u"k"_s << QString() << QByteArray("[A]\nk=\n");
        QTest::newRow("hangul in UTF-8")
            << QByteArray() << u"DM_IMAGE"_s << u"IMG_가"_s << u"/홈/로고.png"_s
            << QByteArray("[DM_IMAGE]\nIMG_\xEA\xB0\x80=/\xED\x99\x88/\xEB\xA1\x9C\xEA\xB3\xA0.png\n");
        QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF[A]\nk=1\n") << u"A"_s << u"k"_s
                                              << u"2"_s << QByteArray("\xEF\xBB\xBF[A]\nk=2\n");
        QTest::newRow("line break in the value: nothing written")
            << QByteArray("[A]\nk=1\n") << u"A"_s << u"k"_s << u"2\n[B]"_s << QByteArray("[A]\nk=1\n");
    }
    void write() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        if (!before.isNull()) WriteAll(file(), before);
        const bool written = SetIniValue(file(), section, key, value);
        QCOMPARE(ReadAll(file()), after);
        QCOMPARE(written, after != before);
        // Nothing else left beside it (no temporary file).
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"tessaro.ini"_s});
    }

    void writtenValueReadsBack_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("300-byte hangul path") << LongHangulPath();
        QTest::newRow("quoted keeps inner blanks") << u"\" a \""_s;
    }
    void writtenValueReadsBack() {
        QFETCH(QString, value);
        SetIniValue(file(), u"DM_IMAGE"_s, u"IMG_테스트_세트"_s, u"first"_s);
        SetIniValue(file(), u"dm_image"_s, u"img_테스트_세트"_s, value);
        const QString expected = value.startsWith(u'"') ? value.mid(1, value.size() - 2) : value;
        QCOMPARE(GetIniValue(file(), u"DM_IMAGE"_s, u"IMG_테스트_세트"_s), expected);
        QCOMPARE(ReadAll(file()).count("IMG_"), 1);
    }

    // A write that cannot be made leaves the file as it was, says so and
    // why: a file made read-only (kept off whoever runs the program), a
    // folder where the file would be, no room for the longer text (the
    // bytes leave only when the file is flushed: its failure must count).
    void unwrittenIsReported_data() {
        QTest::addColumn<QString>("place");  // "read-only", "folder" or "full"
        QTest::addColumn<QString>("reason"); // empty: any
        QTest::addColumn<QString>("value");
        const QString fits = u"2345"_s;
        QTest::newRow("read-only file") << u"read-only"_s << u"읽기 전용 파일입니다."_s << fits;
        QTest::newRow("a folder in its place") << u"folder"_s << QString() << fits;
        QTest::newRow("no room for the longer text") << u"full"_s << u"File too large"_s << fits;
        QTest::newRow("a line break in the value")
            << QString() << u"이름이나 값을 설정 한 줄로 쓸 수 없습니다."_s << u"2\n[B]"_s;
    }
    void unwrittenIsReported() {
        QFETCH(QString, place);
        QFETCH(QString, reason);
        QFETCH(QString, value);
        const QByteArray before = "[A]\nk=1\n";
        const QString path = m_dir.filePath(u"locked/tessaro.ini"_s);
        const bool folder = place == u"folder"_s;
        QVERIFY(QDir().mkpath(m_dir.filePath(folder ? u"locked/tessaro.ini"_s : u"locked"_s)));
        const auto removeAll = qScopeGuard([this] {
            QFile::setPermissions(m_dir.filePath(u"locked/tessaro.ini"_s),
                                  QFile::ReadOwner | QFile::WriteOwner);
            QDir(m_dir.filePath(u"locked"_s)).removeRecursively();
        });
        if (!folder) WriteAll(path, before);
        if (place == u"read-only"_s)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QString error;
        {
            std::optional<FileSizeLimit> noRoom;
            if (place == u"full"_s) noRoom.emplace(before.size());
            QVERIFY(!SetIniValue(path, u"A"_s, u"k"_s, value, &error));
        }
        if (reason.isEmpty())
            QVERIFY(!error.isEmpty());
        else
            QCOMPARE(error, reason);
        if (!folder) QCOMPARE(ReadAll(path), before);
        QCOMPARE(QDir(m_dir.filePath(u"locked"_s)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{u"tessaro.ini"_s});
    }

    // Programs writing keys into one file at once lose none of them: each
    // write sees the others' lines. Each writes 200 keys, into one section
    // or a section of its own (new sections race as new keys do).
    void concurrentWritersLoseNothing_data() {
        QTest::addColumn<int>("writers");
        QTest::addColumn<bool>("ownSections");
        QTest::newRow("one writer") << 1 << false;
        QTest::newRow("two writers, one section") << 2 << false;
        QTest::newRow("three writers, a section each") << 3 << true;
    }
    void concurrentWritersLoseNothing() {
        QFETCH(int, writers);
        QFETCH(bool, ownSections);
        constexpr int kKeys = 200;
        WriteAll(file(), "[INFORMATION]\nLog=OFF\n");
        const auto section = [ownSections](int w) { return ownSections ? u"S%1"_s.arg(w) : u"S"_s; };
        const auto prefix = [](int w) { return u"w%1_"_s.arg(w); };
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int w = 0; w < writers; ++w) {
            processes.push_back(
                StartSelf({u"--write"_s, file(), section(w), prefix(w), QString::number(kKeys)}));
            QVERIFY(processes.back()->waitForStarted());
        }
        // All start writing together.
        for (const auto& p : processes) {
            p->write("go\n");
            QVERIFY(p->waitForBytesWritten());
        }
        for (const auto& p : processes) {
            QVERIFY(p->waitForFinished(ScaledMs(120000)));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     p->readAllStandardError().constData());
        }
        for (int w = 0; w < writers; ++w)
            for (int i = 0; i < kKeys; ++i)
                QCOMPARE(GetIniValue(file(), section(w), prefix(w) + QString::number(i)), QString::number(i));
        QCOMPARE(GetIniValue(file(), u"INFORMATION"_s, u"Log"_s), u"OFF"_s);
        QCOMPARE(ReadAll(file()).count('='), writers * kKeys + 1);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"tessaro.ini"_s});
    }

    // A write waits while another program writes the file, and is made once
    // that one ends, or its program is killed (no lock outlives it). One
    // that the other keeps waiting past the wait is not made, says so, and
    // leaves the file byte for byte.
    void anotherWriteInProgress_data() {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("kill");      // the holder, before this write
        QTest::addColumn<QString>("reason"); // empty: written
        QTest::newRow("ends within the wait") << 300 << false << QString();
        QTest::newRow("its program killed") << 600000 << true << QString();
        QTest::newRow("holds past the wait")
            << 600000 << false
            << u"다른 프로그램이 이 파일에 쓰는 중이며 5초를 기다려도 끝나지 않았습니다."_s;
    }
    void anotherWriteInProgress() {
        QFETCH(int, holdMs);
        QFETCH(bool, kill);
        QFETCH(QString, reason);
        const QByteArray before = "[A]\nk=1\n";
        WriteAll(file(), before);
        const std::unique_ptr<QProcess> holder = StartSelf({u"--hold"_s, file(), QString::number(holdMs)});
        const auto end = qScopeGuard([&holder] {
            holder->kill();
            holder->waitForFinished();
        });
        QVERIFY(holder->waitForReadyRead(ScaledMs(30000)));
        QCOMPARE(holder->readLine(), QByteArray("holding\n"));
        if (kill) {
            holder->kill();
            QVERIFY(holder->waitForFinished());
        }
        QElapsedTimer waited;
        waited.start();
        QString error;
        QCOMPARE(SetIniValue(file(), u"A"_s, u"k"_s, u"2"_s, &error), reason.isEmpty());
        QCOMPARE(error, reason);
        if (!reason.isEmpty()) {
            QVERIFY2(waited.elapsed() >= 4900, QByteArray::number(waited.elapsed()).constData());
            QCOMPARE(ReadAll(file()), before);
            return;
        }
        if (kill) {
            QCOMPARE(ReadAll(file()), QByteArray("[A]\nk=2\n"));
            return;
        }
        // Both writes hold, the one waited for first.
        QVERIFY(holder->waitForFinished(ScaledMs(30000)));
        QCOMPARE(holder->exitCode(), 0);
        QCOMPARE(ReadAll(file()), QByteArray("[A]\nk=2\n[H]\nheld=1\n"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"tessaro.ini"_s});
    }

    // The new text is written beside the file and then takes its place; a
    // place it cannot take leaves the write reported as not made, with the
    // system's reason, and nothing of it left behind.
    void replaceRefusedIsReported_data() {
        QTest::addColumn<bool>("moveFolder"); // else the file becomes a folder
        QTest::newRow("the file became a folder") << false;
        QTest::newRow("its folder moved away") << true;
    }
    void replaceRefusedIsReported() {
        QFETCH(bool, moveFolder);
        const QByteArray before = "[A]\nk=1\n";
        const QString folder = m_dir.filePath(u"home"_s);
        const QString moved = m_dir.filePath(u"moved"_s);
        const QString path = folder + u"/tessaro.ini"_s;
        QVERIFY(QDir().mkpath(folder));
        const auto removeAll = qScopeGuard([&] {
            SetIniBeforeReplace({});
            QDir(folder).removeRecursively();
            QDir(moved).removeRecursively();
        });
        WriteAll(path, before);
        SetIniBeforeReplace([&](const QString& fileName) {
            QCOMPARE(fileName, path);
            if (moveFolder) {
                QVERIFY(QDir().rename(folder, moved));
            } else {
                QVERIFY(QFile::remove(fileName));
                QVERIFY(QDir().mkdir(fileName));
            }
        });
        QString error;
        QVERIFY(!SetIniValue(path, u"A"_s, u"k"_s, u"2"_s, &error));
        QVERIFY(!error.isEmpty());
        if (moveFolder) {
            QCOMPARE(ReadAll(moved + u"/tessaro.ini"_s), before);
            QVERIFY(!QFileInfo::exists(folder));
        } else {
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                     QStringList{u"tessaro.ini"_s});
        }
    }

    // A write taken back leaves the file as it was, byte for byte and with
    // its mode (a file it made goes again), also where the old file cannot
    // be kept under a second name and its bytes are written back. Until it
    // ends it holds the file: another program's write waits and is kept.
    void undoPutsTheFileBack_data() {
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QString>("hinder");    // "second name", "another write" or empty
        const QByteArray text = "\xEF\xBB\xBF; top\r\n[A]\r\nk=1\r\n";
        QTest::newRow("a file") << text << QString();
        QTest::newRow("no file") << QByteArray() << QString();
        QTest::newRow("no second name to keep it") << text << u"second name"_s;
        QTest::newRow("another program writes meanwhile") << text << u"another write"_s;
    }
    void undoPutsTheFileBack() {
        QFETCH(QByteArray, before);
        QFETCH(QString, hinder);
        const QByteArray path = QFile::encodeName(file());
        if (!before.isNull()) {
            WriteAll(file(), before);
            QCOMPARE(::chmod(path.constData(), 0640), 0);
        }
        const QString kept = file() + u".old"_s;
        const auto removeAll = qScopeGuard([&] { QDir(kept).removeRecursively(); });
        if (hinder == u"second name"_s) QVERIFY(QDir().mkdir(kept));
        std::unique_ptr<QProcess> other;
        {
            IniWrite write(file());
            QVERIFY(write.set(u"A"_s, u"k"_s, u"2"_s));
            QCOMPARE(GetIniValue(file(), u"A"_s, u"k"_s), u"2"_s);
            if (hinder == u"another write"_s) {
                const OpenWatch watch(file() + u".lock"_s);
                QVERIFY(watch.watching());
                other = StartSelf({u"--write"_s, file(), u"S"_s, u"w"_s, u"1"_s});
                QVERIFY(other->waitForStarted());
                other->write("go\n");
                QVERIFY(other->waitForBytesWritten());
                QVERIFY(watch.waitForOpen());
            }
            QVERIFY(write.undo());
            if (before.isNull()) {
                QVERIFY(!QFile::exists(file()));
            } else {
                QCOMPARE(ReadAll(file()), before);
                struct stat mode {};
                QCOMPARE(::stat(path.constData(), &mode), 0);
                QCOMPARE(mode.st_mode & 07777, 0640u);
            }
        }
        if (other) {
            QVERIFY(other->waitForFinished(ScaledMs(30000)));
            QCOMPARE(other->exitCode(), 0);
            QCOMPARE(ReadAll(file()), before + "[S]\r\nw0=0\r\n");
        }
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files),
                 before.isNull() ? QStringList() : QStringList{u"tessaro.ini"_s});
    }

    // The file's mode is what counts once the write holds the file: one
    // made read-only while the write waited for another is left as it is.
    void readOnlyWhileWaiting() {
        const QByteArray before = "[A]\nk=1\n";
        WriteAll(file(), before);
        const std::unique_ptr<QProcess> holder = StartSelf({u"--lock"_s, file()});
        const auto end = qScopeGuard([&holder, this] {
            holder->kill();
            holder->waitForFinished();
            QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
        });
        QVERIFY(holder->waitForReadyRead(ScaledMs(30000)));
        QCOMPARE(holder->readLine(), QByteArray("holding\n"));
        QString error;
        QVERIFY(!SetIniValue(file(), u"A"_s, u"k"_s, u"2"_s, &error));
        QCOMPARE(error, u"읽기 전용 파일입니다."_s);
        QVERIFY(holder->waitForFinished(ScaledMs(30000)));
        QCOMPARE(holder->exitCode(), 0);
        QCOMPARE(ReadAll(file()), before);
        struct stat mode {};
        QCOMPARE(::stat(QFile::encodeName(file()).constData(), &mode), 0);
        QCOMPARE(mode.st_mode & 07777, 0444u);
    }

    // Under a file-size limit the client started as it starts is not ended
    // by the system's signal: the write fails with its reason, as on a full
    // disk, and the file stays as it was.
    void sizeLimitFailsTheWrite() {
        const QByteArray before = "[A]\nk=1\n";
        WriteAll(file(), before);
        const std::unique_ptr<QProcess> writer = StartSelf({u"--limit"_s, file(), u"64"_s});
        QVERIFY(writer->waitForFinished(ScaledMs(30000)));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
        QCOMPARE(writer->readAllStandardOutput(), QByteArray("File too large\n"));
        QCOMPARE(ReadAll(file()), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"tessaro.ini"_s});
    }

    void writeIntoMissingFolderCreatesNothing() {
        const QString path = m_dir.filePath(u"nofolder/tessaro.ini"_s);
        QString error;
        QVERIFY(!SetIniValue(path, u"A"_s, u"k"_s, u"1"_s, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QDir(m_dir.filePath(u"nofolder"_s)).exists());
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == u"--hold"_s) return HoldFile(args);
    if (args.size() == 5 && args.first() == u"--write"_s) return WriteKeys(args);
    if (args.size() == 2 && args.first() == u"--lock"_s) return LockThenMakeReadOnly(args);
    if (args.size() == 3 && args.first() == u"--limit"_s) return WritePastTheLimit(args);
    TestIniFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_inifile.moc"
