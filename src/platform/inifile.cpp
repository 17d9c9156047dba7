#include "platform/inifile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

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

QByteArray ReadWithoutBom(const QString& fileName) {
    QFile f(fileName);
    QByteArray data;
    if (f.open(QIODevice::ReadOnly)) data = f.readAll();
    if (data.startsWith(kBom)) data.remove(0, kBom.size());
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

    // True once this program holds the file; else Why says why not. The wait
    // starts again whenever another write ends (a new lock file is held):
    // only a write that holds the file the whole wait makes this one fail.
    bool take(IniError* why) {
        QDeadlineTimer deadline(kLockWaitMs);
        struct stat lastHeld {};
        for (int pause = 1;; pause = std::min(pause * 2, 4)) {
            const int fd = ::open(m_path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0) {
                const int err = errno;
                *why = {err, u"잠금 파일을 만들지 못했습니다: "_s + SystemReason(err)};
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
            const int err = errno;
            const bool stated = ::fstat(fd, &held) == 0;
            ::close(fd);
            if (err != EWOULDBLOCK && err != EINTR) {
                *why = {err, u"잠금 파일을 잠그지 못했습니다: "_s + SystemReason(err)};
                return false;
            }
            if (stated && !SameFile(held, lastHeld)) {
                lastHeld = held;
                deadline.setRemainingTime(kLockWaitMs);
            } else if (deadline.hasExpired()) {
                *why = {EBUSY,
                        u"다른 프로그램이 이 파일에 쓰는 중이며 %1초를 기다려도 끝나지 않았습니다."_s.arg(
                            kLockWaitMs / 1000)};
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

bool Failed(IniError* error, int code, const QString& reason) {
    if (error) *error = {code, reason};
    return false;
}

bool FailedBy(IniError* error, int code) {
    return Failed(error, code, SystemReason(code));
}

// The file as it is: its bytes and mode; nothing when there is none. False
// when it is there but cannot be read (a read that fails is no empty file).
bool ReadCurrent(const QByteArray& path, std::optional<QByteArray>* bytes, mode_t* mode, IniError* error) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        return FailedBy(error, errno);
    }
    QByteArray data;
    struct stat st {};
    int err = ::fstat(fd, &st) == 0 ? 0 : errno;
    char buffer[16384];
    while (err == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        data.append(buffer, n);
    }
    ::close(fd);
    if (err != 0) return FailedBy(error, err);
    *bytes = data;
    *mode = st.st_mode & 07777;
    return true;
}

// Writes Bytes into a new file Temp beside the settings, with Mode when
// given, and sees them reach the disk: a short write or a full disk is
// known, with its reason, before the file could take the settings' place.
bool WriteBeside(const QByteArray& temp, const QByteArray& bytes, std::optional<mode_t> mode,
                 IniError* error) {
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return FailedBy(error, errno);
    int err = mode && ::fchmod(fd, *mode) != 0 ? errno : 0;
    for (qsizetype done = 0; err == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n > 0) done += n;
    }
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) return true;
    ::unlink(temp.constData());
    return FailedBy(error, err);
}

// Temp takes File's place (FileName is File as the caller named it).
bool TakePlace(const QByteArray& temp, const QByteArray& file, const QString& fileName, IniError* error) {
    if (BeforeReplace()) BeforeReplace()(fileName);
    if (::rename(temp.constData(), file.constData()) == 0) return true;
    const int err = errno;
    ::unlink(temp.constData());
    return FailedBy(error, err);
}

// The file's text with Key of Section set to Value, as SetIniValue says.
QByteArray WithValue(const QByteArray& current, const QString& wantSection, const QString& wantKey,
                     const QString& value) {
    const bool hadBom = current.startsWith(kBom);
    QList<Line> lines = SplitLines(hadBom ? current.mid(kBom.size()) : current);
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
    return out;
}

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

struct IniWrite::State {
    QString fileName;
    QByteArray path;
    WriteLock lock;
    bool written = false;
    // The file as it was, when there was one: its mode, and a second name
    // of it (it then needs no room to come back), or where no second name
    // can be made (a file system without them), its bytes.
    std::optional<mode_t> mode;
    QByteArray kept;
    QByteArray bytes;

    explicit State(const QString& file) : fileName(file), path(QFile::encodeName(file)), lock(file) {}
    ~State() {
        if (!kept.isEmpty()) ::unlink(kept.constData());
    }
};

IniWrite::IniWrite(const QString& fileName) : m(std::make_unique<State>(fileName)) {}

IniWrite::~IniWrite() = default;

bool IniWrite::set(const QString& section, const QString& key, const QString& value, IniError* error) {
    Q_ASSERT_X(!m->written, "IniWrite::set", "one write per IniWrite");
    const QString wantSection = section.trimmed();
    const QString wantKey = key.trimmed();
    if (wantSection.isEmpty() || wantKey.isEmpty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || wantKey.contains(u'=') || wantSection.contains(u']'))
        return Failed(error, EINVAL, u"이름이나 값을 설정 한 줄로 쓸 수 없습니다."_s);

    // Held from the read to the rename (and on to the end, for an undo), so
    // no other write comes between.
    IniError why;
    if (!m->lock.take(&why)) return Failed(error, why.code, why.reason);
    // What a write that was killed left beside the file goes.
    const QByteArray temp = m->path + ".new";
    const QByteArray kept = m->path + ".old";
    ::unlink(temp.constData());
    ::unlink(kept.constData());
    std::optional<QByteArray> current;
    mode_t mode = 0;
    if (!ReadCurrent(m->path, &current, &mode, error)) return false;
    // Whoever runs the program (an administrator too) keeps off a file made
    // read-only: its mode grants no one a write. Its mode counts as it is
    // once this write holds the file, not as it was before a wait.
    if (current && !(mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return Failed(error, EACCES, u"읽기 전용 파일입니다."_s);

    if (!WriteBeside(temp, WithValue(current.value_or(QByteArray()), wantSection, wantKey, value),
                     current ? std::optional<mode_t>(mode) : std::nullopt, error))
        return false;
    if (current) {
        m->mode = mode;
        if (::link(m->path.constData(), kept.constData()) == 0)
            m->kept = kept;
        else
            m->bytes = *current;
    }
    if (!TakePlace(temp, m->path, m->fileName, error)) {
        if (!m->kept.isEmpty()) ::unlink(m->kept.constData());
        m->kept.clear();
        return false;
    }
    m->written = true;
    return true;
}

bool IniWrite::undo(IniError* error) {
    if (!m->written) return true;
    if (!m->mode) {
        // The write made the file: it goes.
        if (::unlink(m->path.constData()) != 0) return FailedBy(error, errno);
    } else if (!m->kept.isEmpty()) {
        if (BeforeReplace()) BeforeReplace()(m->fileName);
        if (::rename(m->kept.constData(), m->path.constData()) != 0) return FailedBy(error, errno);
        m->kept.clear();
    } else {
        const QByteArray temp = m->path + ".new";
        if (!WriteBeside(temp, m->bytes, m->mode, error) || !TakePlace(temp, m->path, m->fileName, error))
            return false;
    }
    m->written = false;
    return true;
}

bool SetIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                 IniError* error) {
    IniWrite write(fileName);
    return write.set(section, key, value, error);
}

bool SetIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                 QString* error, FailureCause* cause) {
    IniError why;
    if (SetIniValue(fileName, section, key, value, &why)) return true;
    if (error) *error = why.reason;
    if (cause) *cause = CauseOfErrno(why.code);
    return false;
}
