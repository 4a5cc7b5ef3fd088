#pragma once
// A program started by a test: its own environment, standard output and error in files,
// waited for with a time limit, killed if it outlives the test.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace desktoptest {

class ChildProcess {
  public:
    // Environment changes: a value sets the variable, nullopt removes it.
    using Environment = std::map<std::string, std::optional<std::string>>;

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (searched on PATH) with the test's environment changed by env. An empty
    // stdoutFile leaves its standard output closed. False when it cannot be started.
    bool start(const std::vector<std::string>& argv, const Environment& env, const std::string& stdoutFile,
               const std::string& stderrFile);
    // The exit code, or nothing when it ran past the limit (it is killed then) or died of a signal.
    std::optional<int> wait(double seconds);
    // Ends it (politely first); nothing when it has ended.
    void kill();
    // Sends it one signal; false when it has ended.
    bool signal(int number);
    bool running() const { return pid_ > 0; }
    // Seconds from start to the end seen by wait().
    double wallSeconds() const { return wallSeconds_; }

    // Whether a program of that name is on PATH.
    static bool onPath(const std::string& name);

  private:
    pid_t pid_ = -1;
    double startedAt_ = 0;
    double wallSeconds_ = 0;
};

// A whole file as text ("" when it cannot be read).
std::string readText(const std::string& path);

} // namespace desktoptest
