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
};

// Installs the hooks; returns the previous ones.
ProgressHooks SetProgressHooks(ProgressHooks hooks);

void ProgressOpen(const QString& caption);
void ProgressSet(qint64 done, qint64 total);
void ProgressClose();
