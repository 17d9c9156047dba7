#include "shell/writelog.h"

#include "platform/clock.h"
#include "platform/inifile.h"
#include "shell/apppath.h"

#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

QString gLogFile;

namespace {

constexpr qint64 kRestartAbove = 3'000'000;

// What identifies one state of the settings file: a rewrite changes the inode
// (the settings are saved whole through a new file), the size or the time.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp StampOf(const QString& path) {
    FileStamp s;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        s.exists = true;
        s.device = st.st_dev;
        s.inode = st.st_ino;
        s.size = st.st_size;
        s.modified = st.st_mtim;
        s.changed = st.st_ctim;
    }
    return s;
}

// The Log switch, read again only when the settings file changed. A file
// modified within the last two seconds may change again without its stamp
// changing (file times are kept in clock ticks), so it is read every time
// until it has been left alone that long.
bool LogSwitchedOff() {
    static QString cachedPath;
    static FileStamp cachedStamp;
    static bool cachedOff = false;
    static bool trusted = false;

    const QString iniPath = gAppPath + u"/tessaro.ini"_s;
    const FileStamp stamp = StampOf(iniPath);
    if (!trusted || iniPath != cachedPath || !(stamp == cachedStamp)) {
        const QString v = GetIniValue(iniPath, u"INFORMATION"_s, u"Log"_s);
        cachedOff = v.compare(u"OFF"_s, Qt::CaseInsensitive) == 0;
        cachedPath = iniPath;
        cachedStamp = stamp;
        trusted = stamp.modified.tv_sec + 2 <= ::time(nullptr);
    }
    return cachedOff;
}

} // namespace

QString DailyLogPath(const QDate& day) {
    return gAppPath + u"/log/log"_s + day.toString(u"yyyy-MM-dd"_s) + u".txt"_s;
}

void WriteLog(const QString& text) {
    if (LogSwitchedOff() || gLogFile.isEmpty()) return;
    // Plain system calls: a mailing logs every command and reply, and QFile's
    // open, size and close cost several file-system lookups per line.
    // Append creates a missing file; the log folder itself is never created.
    const int fd =
        ::open(QFile::encodeName(gLogFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > kRestartAbove && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return;
    }
    const QByteArray line = (Clock::Now().toString(u"yyyy-MM-dd hh:mm:ss"_s) + text + u"\r\n"_s).toUtf8();
    const char* data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data += n;
        left -= n;
    }
    ::close(fd);
}
