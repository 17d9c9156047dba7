/*
 * Ignoring SIGXFSZ turns an oversize write into an EFBIG error.
 */
#include "platform/sizelimit.h"

#include <csignal>

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}
