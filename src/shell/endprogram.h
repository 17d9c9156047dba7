#pragma once
// The one way the program ends: server close, socket error, disconnect push,
// idle logout, data mismatch and quit all come here.
//
// EndProgram enters the ending state (every reply wait returns at once and
// says that the program is ending, no message box opens, no push handler
// runs, nothing more is received), closes the connection, runs the closers
// that owners registered (the tray icon, the windows...), then leaves every
// running event loop through the final exit. The receive queue and the
// database go last: at once when no wait is running, otherwise when the
// outermost wait has returned, so that the code that waited finds the ending
// before they go. Packets that arrived before the ending count as if it came
// after them: a waiting requester still takes and applies its reply already
// queued, then stops without writing anything more; a mailing likewise
// records the batch its mail server had accepted, then stops.

#include <functional>

void EndProgram();

// True from the first EndProgram on.
bool IsEnding();

// Held by every wait that processes events (the reply waits, the mail
// client's waits) for as long as it runs, and by a reply taken during an
// ending until its requester has applied it. While one is held an ending
// leaves the receive queue and the database in place; the last one to go
// releases them.
class EventWaitScope {
public:
    EventWaitScope();
    ~EventWaitScope();
    EventWaitScope(const EventWaitScope&) = delete;
    EventWaitScope& operator=(const EventWaitScope&) = delete;
};

// Adds a step to the ending (an owner releasing what it holds); steps run in
// the order they were registered, once per EndProgram, and a step that finds
// nothing to release does nothing. The returned id removes the step again.
int RegisterEndCloser(std::function<void()> closer);
void UnregisterEndCloser(int id);

// The last step: leaves every event loop. Tests put a recorder in its place
// (the previous one is returned) and leave the ending state again with
// ResetEnding, so the process itself never ends under a test.
std::function<void()> SetEndProgramExit(std::function<void()> exitStep);
void ResetEnding();
