#pragma once
// The one way the program ends: server close, socket error, disconnect push,
// idle logout, data mismatch and quit all come here.
//
// EndProgram enters the ending state (every reply wait returns 0 at once, no
// message box opens, no reply or push handler runs), closes the connection,
// releases the receive queue, closes the database, runs the closers that
// owners registered (the tray icon, the windows...), then leaves every running
// event loop through the final exit.

#include <functional>

void EndProgram();

// True from the first EndProgram on.
bool IsEnding();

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
