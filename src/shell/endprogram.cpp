#include "shell/endprogram.h"

#include "platform/msgbox.h"
#include "server/connection.h"
#include "shell/database.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>

namespace {
bool g_ending = false;
// Waits now on the stack, and whether an ending left the database to the
// last of them.
int g_waitDepth = 0;
bool g_databaseLeftOpen = false;

struct Closer {
    int id;
    std::function<void()> step;
};

QList<Closer>& Closers() {
    static QList<Closer> closers;
    return closers;
}

// The last step of an ending: what the code that waited may still read
// (the receive queue, the database) goes.
void ReleaseWhatWaitersRead() {
    ReleaseReceiveQueue();
    CloseDatabase();
}

void LeaveEveryLoop() {
    // exit() leaves every event loop that runs now; the queued call covers an
    // ending before the main loop has started.
    QCoreApplication::exit(0);
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

std::function<void()>& ExitStep() {
    static std::function<void()> step = LeaveEveryLoop;
    return step;
}
} // namespace

void EndProgram() {
    if (g_ending) return;
    g_ending = true;
    SetMsgBoxesSuppressed(true);
    CloseConnectionForEnd();
    // A closer may register further closers or call EndProgram again: iterate
    // over a copy.
    const QList<Closer> closers = Closers();
    for (const Closer& closer : closers) {
        if (closer.step) closer.step();
    }
    // Code waiting further down the stack still holds statements on the
    // database and may still take a reply that arrived before the ending:
    // both go when the last wait has returned.
    if (g_waitDepth == 0)
        ReleaseWhatWaitersRead();
    else
        g_databaseLeftOpen = true;
    if (ExitStep()) ExitStep()();
}

EventWaitScope::EventWaitScope() {
    ++g_waitDepth;
}

EventWaitScope::~EventWaitScope() {
    if (--g_waitDepth > 0 || !g_databaseLeftOpen) return;
    g_databaseLeftOpen = false;
    if (g_ending) ReleaseWhatWaitersRead();
}

bool IsEnding() {
    return g_ending;
}

int RegisterEndCloser(std::function<void()> closer) {
    static int lastId = 0;
    Closers().append(Closer{++lastId, std::move(closer)});
    return lastId;
}

void UnregisterEndCloser(int id) {
    Closers().removeIf([id](const Closer& c) { return c.id == id; });
}

std::function<void()> SetEndProgramExit(std::function<void()> exitStep) {
    std::function<void()> old = std::move(ExitStep());
    ExitStep() = std::move(exitStep);
    return old;
}

void ResetEnding() {
    g_ending = false;
    g_databaseLeftOpen = false;
    SetMsgBoxesSuppressed(false);
}
