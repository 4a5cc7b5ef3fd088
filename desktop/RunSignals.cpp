#include "desktop/RunSignals.h"

#include <atomic>

namespace desktop {

namespace {

std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

void noteStopSignal(int signal) {
    caughtSignal.store(signal);
}

} // namespace

RunSignals::RunSignals() {
    caughtSignal.store(0);
    struct sigaction stop {};
    stop.sa_handler = noteStopSignal;
    sigemptyset(&stop.sa_mask);
    // SA_RESETHAND: a run that does not end on the first signal still ends on the second.
    stop.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &stop, &previousInt_);
    sigaction(SIGTERM, &stop, &previousTerm_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe_);
}

RunSignals::~RunSignals() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGPIPE, &previousPipe_, nullptr);
}

int RunSignals::caught() {
    return caughtSignal.load();
}

} // namespace desktop
