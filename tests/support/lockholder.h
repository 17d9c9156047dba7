#pragma once
// Another program holding the settings file's write lock (the file
// "tessaro.ini.lock" beside it) until the IniLockHolder goes: a child process
// that takes the lock, says so, and waits to be ended.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

class IniLockHolder {
public:
    explicit IniLockHolder(const QString& lockFile) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        const QByteArray path = QFile::encodeName(lockFile);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CREAT, 0666);
            const char said = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'h' : 'f';
            (void)!::write(ready[1], &said, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char said = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &said, 1) == 1 && said == 'h';
        ::close(ready[0]);
    }
    ~IniLockHolder() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    IniLockHolder(const IniLockHolder&) = delete;
    IniLockHolder& operator=(const IniLockHolder&) = delete;

    // True once the child holds the lock.
    bool holding() const { return m_holding; }

private:
    pid_t m_pid = -1;
    bool m_holding = false;
};
