/*
 * Runs sessions as child processes of this same program, so that a crash or a hang ends one
 * session and not the whole run. spawn starts a child in a folder of its own, the parent polls for
 * its end or its deadline, and the outcome goes with the folder to SessionVerdict::judge, whose
 * empty answer means a pass. run does this for a range of seeds with several children at once,
 * runOne for a single plan or a replay. scenes_ is handed to every verdict and supplies the
 * closing summary.
 */
#include "SessionPool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "SessionRun.h"

namespace monkey {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

} // namespace

// Absolute, because the child changes its working folder and is still given this path. One folder
// per seed keeps parallel sessions apart.
std::string SessionPool::sessionDir(uint64_t seed) const {
    return (fs::absolute(options_.outDir) / ("seed-" + std::to_string(seed))).string();
}

// Empties the folder first, so nothing from an earlier run of the seed reaches the verdict.
// Returns the child's pid, or a negative number when fork fails; the child itself never returns
// from here.
int SessionPool::spawn(const SessionPlan& plan, const std::string& dir, const std::string& replayScript) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    std::string seed = std::to_string(plan.seed);
    // execv does not search PATH and runs after the chdir, so options_.self has to be a path that
    // still holds from inside the session folder.
    std::vector<std::string> args = {options_.self, "--session", seed, "--dir", dir};
    if (!replayScript.empty()) {
        args.push_back("--script");
        args.push_back(fs::absolute(replayScript).string());
    }
    std::string err = dir + "/stderr.txt";
    pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // The child: its own folder is the working folder (screenshots land there), and every
    // line it prints goes to its stderr file for the verdict.
    int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit skips the parent's exit handlers and the output buffers copied by fork, which would
    // otherwise be printed twice. Code 125 means the folder or the stderr file could not be set
    // up, 126 that the program could not be started.
    if (fd < 0 || ::chdir(dir.c_str()) != 0)
        ::_exit(125);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    // These pointers reach into the strings of args, which must stay unchanged until execv; the
    // list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(126);
}

// Fills in either the signal or the exit code, never both; the other keeps its default.
SessionOutcome SessionPool::outcomeOf(int status) const {
    SessionOutcome outcome;
    if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    else if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

SessionOutcome SessionPool::await(int pid) {
    auto deadline = Clock::now() + std::chrono::duration<double>(options_.timeoutSeconds);
    int status = 0;
    // WNOHANG returns 0 while the child still runs, which leaves room to check the deadline
    // between naps of 5 ms. After a kill, the blocking waitpid collects the child so that no
    // zombie remains.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // A session killed here is reported as timed out only; the SIGKILL is the pool's own
            // and is not passed on as a crash.
            SessionOutcome outcome;
            outcome.timedOut = true;
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return outcomeOf(status);
}

bool SessionPool::runOne(const SessionPlan& plan, const std::string& replayScript) {
    // Beside the failing session's own folder, which stays as it was.
    std::string dir = sessionDir(plan.seed) + (replayScript.empty() ? "" : "-replay");
    int pid = spawn(plan, dir, replayScript);
    if (pid < 0) {
        std::fprintf(stderr, "monkey: cannot start a session\n");
        return false;
    }
    SessionOutcome outcome = await(pid);
    std::string reason = SessionVerdict::judge(plan, dir, outcome, scenes_);
    if (reason.empty()) {
        std::printf("seed %llu passed (folder %s)\n", static_cast<unsigned long long>(plan.seed),
                    dir.c_str());
        return true;
    }
    std::printf("seed %llu FAILED: %s\n  folder %s\n", static_cast<unsigned long long>(plan.seed),
                reason.c_str(), dir.c_str());
    // A replay writes no failure file: the name depends on the seed alone, so it could overwrite
    // the very script being replayed.
    if (replayScript.empty())
        writeFailure(plan, dir, reason);
    return false;
}

int SessionPool::run() {
    struct Running {
        SessionPlan plan;
        std::string dir;
        Clock::time_point deadline;
    };
    // Keyed by pid, which is what waitpid hands back.
    std::map<int, Running> running;
    uint64_t next = options_.firstSeed;
    // One past the last seed: a first seed of 10 with 5 sessions runs 10 to 14.
    const uint64_t end = options_.firstSeed + options_.sessions;
    int failed = 0;
    uint64_t done = 0;
    auto started = Clock::now();
    // Judges a session that has ended and cleans up or records it. The caller removes it from
    // running afterwards, since r refers to the entry there.
    auto finish = [&](const Running& r, const SessionOutcome& outcome) {
        std::string reason = SessionVerdict::judge(r.plan, r.dir, outcome, scenes_);
        ++done;
        // Long runs say how far they are, ten times.
        if (options_.sessions >= 1000 && done % (options_.sessions / 10) == 0) {
            // With 2500 sessions this prints after every 250. The session being finished is not in
            // failed yet, hence the added 1.
            std::printf(
                "monkey: %llu of %llu sessions, %d failed so far\n", static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(options_.sessions), failed + (reason.empty() ? 0 : 1));
            std::fflush(stdout);
        }
        std::error_code ec;
        if (reason.empty()) {
            if (!options_.keepPassing)
                fs::remove_all(r.dir, ec);
            return;
        }
        ++failed;
        std::printf("seed %llu FAILED: %s\n", static_cast<unsigned long long>(r.plan.seed), reason.c_str());
        std::fflush(stdout);
        writeFailure(r.plan, r.dir, reason);
    };
    // Goes on after the last seed has been started, until the remaining children have ended or
    // been killed.
    while (next < end || !running.empty()) {
        while (next < end && static_cast<int>(running.size()) < options_.jobs) {
            SessionPlan plan = SessionPlan::fromSeed(next++);
            std::string dir = sessionDir(plan.seed);
            int pid = spawn(plan, dir, "");
            if (pid < 0) {
                std::fprintf(stderr, "monkey: cannot start a session\n");
                return failed + 1;
            }
            running[pid] = {plan, dir,
                            Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(options_.timeoutSeconds))};
        }
        int status = 0;
        // Takes any child that has ended. The continue then skips the nap, so the free slot is
        // filled at once and other finished children are collected without delay.
        int pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            auto it = running.find(pid);
            if (it != running.end()) {
                finish(it->second, outcomeOf(status));
                running.erase(it);
            }
            continue;
        }
        auto now = Clock::now();
        // Reached only when no child was waiting to be collected. An overdue child is killed and
        // waited for before finish, so it can no longer write to the folder being judged or
        // removed. erase returns the next entry, which keeps the loop valid.
        for (auto it = running.begin(); it != running.end();) {
            if (now <= it->second.deadline) {
                ++it;
                continue;
            }
            ::kill(it->first, SIGKILL);
            ::waitpid(it->first, &status, 0);
            SessionOutcome outcome;
            outcome.timedOut = true;
            finish(it->second, outcome);
            it = running.erase(it);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::string reached;
    for (const auto& [name, count] : scenes_)
        reached += (reached.empty() ? "" : ", ") + name + " " + std::to_string(count);
    std::printf("monkey: %llu sessions (seeds %llu-%llu), %d failed, %.0f s; sessions that reached each of "
                "%zu scenes: %s\n",
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(options_.firstSeed),
                static_cast<unsigned long long>(end - 1), failed, seconds, scenes_.size(), reached.c_str());
    if (failed)
        std::printf("monkey: failing sessions' scripts are in %s/failures/\n",
                    fs::absolute(options_.outDir).string().c_str());
    return failed;
}

// Puts a copy of the script, named after the seed, in one shared folder. A later failure of the
// same seed replaces it.
void SessionPool::writeFailure(const SessionPlan& plan, const std::string& dir, const std::string& reason) {
    fs::path failures = fs::absolute(options_.outDir) / "failures";
    std::error_code ec;
    fs::create_directories(failures, ec);
    fs::path file = failures / ("seed-" + std::to_string(plan.seed) + ".script");
    std::string script = SessionRun::readFile(fs::path(dir) / SessionRun::kScriptName);
    // The session's own head (its plan) is already at the top of its script.
    std::ofstream out(file, std::ios::binary);
    // The added lines start with "#" like the plan's own, so the file can still be played as a
    // script.
    out << "# FAILED: " << reason << "\n"
        << "# Replay with the same data folder, settings file, web answers and view:\n"
        << "#   " << options_.self << " --replay " << file.string() << "\n"
        << "# or the input alone (no loopback server, no damaged settings file):\n"
        << "#   kettlebrook --headless --size " << plan.width << "x" << plan.height
        << (plan.online ? " --online" : " --offline") << " --data DIR --script " << file.string() << "\n"
        << "# The session's folder (trace.jsonl, stderr.txt, data/): " << dir << "\n"
        << script;
}

} // namespace monkey
