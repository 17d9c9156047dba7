#pragma once
// Progress of a long operation, for code that has no window of its own. The
// windows fill the hooks with the progress window; unfilled, every call does
// nothing.

#include <QString>
#include <QtGlobal>

#include <functional>

struct ProgressHooks {
    std::function<void(const QString& caption)> open;
    std::function<void(qint64 done, qint64 total)> set; // also lets pending events run
    std::function<void()> close;
    // Shows a cancel button that runs onCancel; an empty function takes it away.
    std::function<void(std::function<void()> onCancel)> offerCancel;
    // The operation waits for another party (the message server's answer):
    // the window says so until it is told the wait is over.
    std::function<void(bool waiting)> waiting;
};

// Installs the hooks; returns the previous ones.
ProgressHooks SetProgressHooks(ProgressHooks hooks);

void ProgressOpen(const QString& caption);
void ProgressSet(qint64 done, qint64 total);
void ProgressClose();
// The operation waits for the server (true) or goes on (false).
void ProgressWaiting(bool waiting);
// A cancel button on the open progress window for an operation the user may
// end; the caller takes it away (empty function) before its state goes.
void ProgressOfferCancel(std::function<void()> onCancel);
