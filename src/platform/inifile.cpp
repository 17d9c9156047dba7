#include "platform/inifile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// One line of the file: its bytes without the line end, and the end itself
// ("\r\n", "\n" or nothing for a last line without one).
struct Line {
    QByteArray text;
    QByteArray end;
};

QList<Line> SplitLines(const QByteArray& data) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype nl = data.indexOf('\n', start);
        if (nl < 0) {
            lines.append({data.mid(start), QByteArray()});
            break;
        }
        const bool cr = nl > start && data.at(nl - 1) == '\r';
        const qsizetype textEnd = cr ? nl - 1 : nl;
        lines.append({data.mid(start, textEnd - start), cr ? "\r\n"_ba : "\n"_ba});
        start = nl + 1;
    }
    return lines;
}

char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Names compare without regard to ASCII case; every other character as it is.
bool SameName(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldAscii(a.at(i).unicode()) != FoldAscii(b.at(i).unicode())) return false;
    }
    return true;
}

enum class Kind { Other, Section, Entry };

// What one line is: a section header (name), an entry (name and raw value),
// or anything else (blank, comment, a line without "=").
struct Parsed {
    Kind kind = Kind::Other;
    QString name;
    QString value;
};

Parsed ParseLine(const QByteArray& bytes) {
    Parsed p;
    const QString line = QString::fromUtf8(bytes).trimmed();
    if (line.isEmpty() || line.startsWith(u';')) return p;
    if (line.startsWith(u'[')) {
        qsizetype close = line.indexOf(u']');
        if (close < 0) close = line.size();
        p.kind = Kind::Section;
        p.name = line.mid(1, close - 1).trimmed();
        return p;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) return p;
    p.kind = Kind::Entry;
    p.name = line.left(eq).trimmed();
    p.value = line.mid(eq + 1).trimmed();
    return p;
}

QString Unquote(const QString& value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first) return value.mid(1, value.size() - 2);
    }
    return value;
}

QByteArray ReadWithoutBom(const QString& fileName, bool* hadBom = nullptr) {
    QFile f(fileName);
    QByteArray data;
    if (f.open(QIODevice::ReadOnly)) data = f.readAll();
    const bool bom = data.startsWith(kBom);
    if (bom) data.remove(0, kBom.size());
    if (hadBom) *hadBom = bom;
    return data;
}

bool HasLineBreak(const QString& s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

QString SystemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

std::function<void(const QString&)>& BeforeReplace() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// How long a write waits while one and the same other write holds the file.
// A write takes milliseconds; one that holds the file this long is stuck.
constexpr int kLockWaitMs = 5000;

// Programs writing one file take turns, each holding a lock file beside it
// ("tessaro.ini.lock") from its read to its rename, so none writes over a
// line another has just added. The lock is the system's lock on that file:
// it ends with its holder, a killed program too, so no lock outlives its
// program. The holder removes the file before it lets go (nothing stays
// beside the settings); a waiter that then holds a removed file takes the
// new one instead.
class WriteLock {
public:
    explicit WriteLock(const QString& fileName) : m_path(QFile::encodeName(fileName + u".lock"_s)) {}
    ~WriteLock() {
        if (m_fd < 0) return;
        ::unlink(m_path.constData());
        ::close(m_fd);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    // True once this program holds the file; else Why says why not and Err
    // is the system's error number (EWOULDBLOCK: held past the wait). The
    // wait starts again whenever another write ends (a new lock file is
    // held): only a write that holds the file the whole wait makes this one
    // fail.
    bool take(QString* why, int* err) {
        QDeadlineTimer deadline(kLockWaitMs);
        struct stat lastHeld {};
        for (int pause = 1;; pause = std::min(pause * 2, 4)) {
            const int fd = ::open(m_path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0) {
                *err = errno;
                *why = u"잠금 파일을 만들지 못했습니다: "_s + SystemReason(errno);
                return false;
            }
            struct stat held {};
            struct stat named {};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                if (::fstat(fd, &held) == 0 && ::stat(m_path.constData(), &named) == 0 &&
                    held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                    m_fd = fd;
                    return true;
                }
                ::close(fd); // removed by its last holder: take the new one
                continue;
            }
            const int locked = errno;
            const bool stated = ::fstat(fd, &held) == 0;
            ::close(fd);
            if (locked != EWOULDBLOCK && locked != EINTR) {
                *err = locked;
                *why = u"잠금 파일을 잠그지 못했습니다: "_s + SystemReason(locked);
                return false;
            }
            if (stated && !SameFile(held, lastHeld)) {
                lastHeld = held;
                deadline.setRemainingTime(kLockWaitMs);
            } else if (deadline.hasExpired()) {
                *err = EWOULDBLOCK;
                *why = u"다른 프로그램이 이 파일에 쓰는 중이며 %1초를 기다려도 끝나지 않았습니다."_s.arg(
                    kLockWaitMs / 1000);
                return false;
            }
            QThread::msleep(pause);
        }
    }

private:
    // One lock file, not a later one that took its number.
    static bool SameFile(const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
               a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }

    QByteArray m_path;
    int m_fd = -1;
};

} // namespace

void SetIniBeforeReplace(std::function<void(const QString& fileName)> hook) {
    BeforeReplace() = std::move(hook);
}

QString GetIniValue(const QString& fileName, const QString& section, const QString& key) {
    if (section.isEmpty() || key.isEmpty()) return QString();
    const QString wantSection = section.trimmed();
    const QString wantKey = key.trimmed();
    bool inSection = false;
    bool sectionSeen = false;
    for (const Line& line : SplitLines(ReadWithoutBom(fileName))) {
        const Parsed p = ParseLine(line.text);
        if (p.kind == Kind::Section) {
            // Only the first section of that name is read.
            if (sectionSeen) return QString();
            inSection = SameName(p.name, wantSection);
            sectionSeen = inSection;
        } else if (p.kind == Kind::Entry && inSection && SameName(p.name, wantKey)) {
            return Unquote(p.value);
        }
    }
    return QString();
}

bool SetIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                 QString* error, FailureCause* cause) {
    const auto fail = [error, cause](const QString& why, FailureCause told = FailureCause::Other) {
        if (error) *error = why;
        if (cause) *cause = told;
        return false;
    };
    const QString wantSection = section.trimmed();
    const QString wantKey = key.trimmed();
    if (wantSection.isEmpty() || wantKey.isEmpty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || wantKey.contains(u'=') || wantSection.contains(u']'))
        return fail(u"이름이나 값을 설정 한 줄로 쓸 수 없습니다."_s);
    // Whoever runs the program (an administrator too) keeps off a file made
    // read-only: its mode grants no one a write. (WriteUser is not a mode
    // bit: it says whether this user may write, which an administrator may.)
    constexpr QFileDevice::Permissions kAnyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (QFile::exists(fileName) && !(QFile::permissions(fileName) & kAnyWrite))
        return fail(u"읽기 전용 파일입니다."_s, FailureCause::ReadOnly);

    // Held from the read to the rename, so no other write comes between.
    WriteLock lock(fileName);
    QString why;
    int lockErr = 0;
    if (!lock.take(&why, &lockErr)) return fail(why, CauseOfErrno(lockErr));

    bool hadBom = false;
    QList<Line> lines = SplitLines(ReadWithoutBom(fileName, &hadBom));
    // New lines end as the file's first line does; a new file uses LF.
    const QByteArray eol = (!lines.isEmpty() && lines.first().end == "\r\n") ? "\r\n"_ba : "\n"_ba;
    const QByteArray entry = (wantKey + u"="_s + value).toUtf8();

    qsizetype sectionAt = -1;  // header line of the first matching section
    qsizetype lastFilled = -1; // last non-blank line of that section
    qsizetype keyAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed p = ParseLine(lines.at(i).text);
        if (p.kind == Kind::Section) {
            if (sectionAt >= 0) break;
            if (SameName(p.name, wantSection)) sectionAt = lastFilled = i;
            continue;
        }
        if (sectionAt < 0) continue;
        if (!lines.at(i).text.trimmed().isEmpty()) lastFilled = i;
        if (p.kind == Kind::Entry && SameName(p.name, wantKey)) {
            keyAt = i;
            break;
        }
    }

    if (keyAt >= 0) {
        // Only the value changes: the key as written and its blanks stay.
        QByteArray& text = lines[keyAt].text;
        text = text.left(text.indexOf('=') + 1) + value.toUtf8();
    } else if (sectionAt >= 0) {
        // The line it follows may have been the file's last, without an end.
        if (lines.at(lastFilled).end.isEmpty()) lines[lastFilled].end = eol;
        lines.insert(lastFilled + 1, {entry, eol});
    } else {
        if (!lines.isEmpty() && lines.last().end.isEmpty()) lines.last().end = eol;
        lines.append({(u"["_s + wantSection + u"]"_s).toUtf8(), eol});
        lines.append({entry, eol});
    }

    QByteArray out;
    if (hadBom) out += kBom;
    for (const Line& line : lines)
        out += line.text + line.end;

    QSaveFile f(fileName);
    // Unbuffered, each write reaches the file at once: a short one is known,
    // with its reason, before the commit could put a cut file in place.
    // The system's error number is taken at once, before anything else can
    // change it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int err = errno;
        return fail(f.errorString(), CauseOfErrno(err));
    }
    for (qsizetype done = 0; done < out.size();) {
        const qint64 written = f.write(out.constData() + done, out.size() - done);
        if (written <= 0) {
            const int err = errno;
            const QString why = f.errorString();
            f.cancelWriting();
            return fail(why, CauseOfErrno(err));
        }
        done += written;
    }
    if (BeforeReplace()) BeforeReplace()(fileName);
    if (!f.commit()) {
        const int err = errno;
        return fail(f.errorString(), CauseOfErrno(err));
    }
    return true;
}
