#pragma once
// Runs sessions in child processes, several at once, each with a time limit, judges each one
// and writes every failing session out as a script that replays it.
#include <cstdint>
#include <map>
#include <string>

#include "SessionVerdict.h"

namespace monkey {

struct PoolOptions {
    uint64_t firstSeed = 1;
    uint64_t sessions = 20;
    int jobs = 4;
    double timeoutSeconds = 120; // wall time a session may take before it counts as a hang
    std::string outDir = "monkey-out";
    bool keepPassing = false;
    std::string self; // this program, for the child processes
};

class SessionPool {
  public:
    explicit SessionPool(PoolOptions options) : options_(std::move(options)) {}

    // Number of failing sessions.
    int run();
    // One session as a child process, the script given (a replay) or made up; prints the verdict.
    // Returns whether it passed.
    bool runOne(const SessionPlan& plan, const std::string& replayScript);

  private:
    // Starts the child; its pid, or -1.
    int spawn(const SessionPlan& plan, const std::string& dir, const std::string& replayScript);
    // Waits for pid within the time limit (killing it after).
    SessionOutcome await(int pid);
    SessionOutcome outcomeOf(int status) const;
    void writeFailure(const SessionPlan& plan, const std::string& dir, const std::string& reason);
    std::string sessionDir(uint64_t seed) const;

    PoolOptions options_;
    std::map<std::string, int> scenes_; // sessions that reached each scene
};

} // namespace monkey
