#pragma once
// The signals a run handles itself while it lasts: SIGINT and SIGTERM are noted, so the run
// ends after its frame as when the window is closed (a second one ends the program at once);
// SIGPIPE is ignored, so a trace piped to a reader that went away is a failed write, not the end
// of the program. The previous handlers come back when the object goes.
#include <csignal>

namespace desktop {

class RunSignals {
  public:
    RunSignals();
    ~RunSignals();
    RunSignals(const RunSignals&) = delete;
    RunSignals& operator=(const RunSignals&) = delete;

    // The signal that asked the run to end, 0 while none has.
    static int caught();

  private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    struct sigaction previousPipe_ {};
};

} // namespace desktop
