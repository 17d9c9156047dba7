#include "shell/endprogram.h"

#include "platform/msgbox.h"
#include "server/connection.h"
#include "shell/database.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>

namespace {
bool g_ending = false;

struct Closer {
    int id;
    std::function<void()> step;
};

QList<Closer>& Closers() {
    static QList<Closer> closers;
    return closers;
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
    CloseDatabase();
    // A closer may register further closers or call EndProgram again: iterate
    // over a copy.
    const QList<Closer> closers = Closers();
    for (const Closer& closer : closers) {
        if (closer.step) closer.step();
    }
    if (ExitStep()) ExitStep()();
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
    SetMsgBoxesSuppressed(false);
}
