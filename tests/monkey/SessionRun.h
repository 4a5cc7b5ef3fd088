#pragma once
// One session in this process (the pool runs each in a child process of its own): lays out
// the session's folder (data folder with its settings file, the web answers), then runs the
// desktop host headless on input the monkey makes up, or on a script when replaying.
//   DIR/data/           the writable folder (DIR/data.lost once the folder is lost)
//   DIR/session.script  every command of the session, written as it is made
//   DIR/trace.jsonl     the host's trace
#include <string>

#include "SessionPlan.h"

namespace monkey {

class SessionRun {
  public:
    static constexpr const char* kScriptName = "session.script";
    static constexpr const char* kTraceName = "trace.jsonl";
    static constexpr const char* kDataName = "data";
    static constexpr const char* kLostDataName = "data.lost";
    // The log line that marks the moment the data folder went.
    static constexpr const char* kFolderLostText = "the data folder is a regular file from here on";

    // The host's exit code, or 1 when the folder could not be laid out.
    static int run(const SessionPlan& plan, const std::string& dir, const std::string& replayScript = "");
    // A file of the session's folder, whole (empty when it cannot be read).
    static std::string readFile(const std::string& path);
};

} // namespace monkey
