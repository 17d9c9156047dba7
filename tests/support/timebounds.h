#pragma once
// Bounds of time that tests write themselves. The sanitized build runs the
// same work several times slower; ctest's limits are multiplied for it by
// TESSARO_TIME_SCALE (set by the build, 1 in the plain build), and so is
// every bound a test sets inside itself through ScaledMs. A bound whose point
// is how much work something takes is measured by ThreadCpuTimer, which
// other processes on a loaded machine do not move; a bound whose point is
// that a wait of the program was not sat out is measured by the wall clock,
// and the program's limit it stands against scales with it.

#include <QtGlobal>

#include <ctime>

#ifndef TESSARO_TIME_SCALE
#define TESSARO_TIME_SCALE 1
#endif

// Ms as a bound of this build: ms in the plain build, several times that in
// the sanitized one.
constexpr int ScaledMs(int ms) {
    return ms * TESSARO_TIME_SCALE;
}

// The processor time this thread spends from its start, in milliseconds.
class ThreadCpuTimer {
public:
    ThreadCpuTimer() : m_start(Now()) {}
    void restart() { m_start = Now(); }
    qint64 elapsed() const { return (Now() - m_start) / 1000000; }

private:
    static qint64 Now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    qint64 m_start;
};
