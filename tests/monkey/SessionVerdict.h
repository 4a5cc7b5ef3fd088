#pragma once
// Whether a session passed: no hang, no crash, no sanitizer report, no error line it did not
// expect, a trace of JSON lines only, and a settings file that holds the last value of every
// setting the session wrote while its folder could be written (and, when it found a file from
// earlier, either kept that file's other values or set the file aside unchanged).
#include <map>
#include <string>

#include "SessionPlan.h"

namespace monkey {

struct SessionOutcome {
    bool timedOut = false;
    int signal = 0; // the signal that ended the process, 0 for none
    int exitCode = 0;
};

class SessionVerdict {
  public:
    // Empty when the session passed, else what went wrong (one line). Counts the session in
    // scenes for each scene it reached.
    static std::string judge(const SessionPlan& plan, const std::string& dir, const SessionOutcome& outcome,
                             std::map<std::string, int>& scenes);

  private:
    static std::string checkStderr(const SessionPlan& plan, const std::string& path);
    static std::string checkTraceAndSettings(const SessionPlan& plan, const std::string& dir,
                                             std::map<std::string, int>& scenes);
};

} // namespace monkey
