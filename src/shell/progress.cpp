/*
 * Forwards each progress call to its hook and does nothing when that hook is empty; the hooks live
 * in one function-local static, which SetProgressHooks replaces.
 */
#include "shell/progress.h"

namespace {
ProgressHooks& Hooks() {
    static ProgressHooks hooks;
    return hooks;
}
} // namespace

ProgressHooks SetProgressHooks(ProgressHooks hooks) {
    // The old hooks are moved out to be returned, and the slot is overwritten right after.
    ProgressHooks previous = std::move(Hooks());
    Hooks() = std::move(hooks);
    return previous;
}

void ProgressOpen(const QString& caption) {
    if (Hooks().open) Hooks().open(caption);
}

void ProgressSet(qint64 done, qint64 total) {
    if (Hooks().set) Hooks().set(done, total);
}

void ProgressClose() {
    if (Hooks().close) Hooks().close();
}

void ProgressWaiting(bool waiting) {
    if (Hooks().waiting) Hooks().waiting(waiting);
}

void ProgressOfferCancel(std::function<void()> onCancel) {
    if (Hooks().offerCancel) Hooks().offerCancel(std::move(onCancel));
}
