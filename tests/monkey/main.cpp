// kettlebrook_monkey: random sessions over the whole game.
//   kettlebrook_monkey [--sessions N] [--first SEED] [--jobs J] [--timeout SECONDS] [--out DIR] [--keep]
//   kettlebrook_monkey --replay FILE [--out DIR]       one failing session again, from its script
//   kettlebrook_monkey --session SEED --dir DIR [--script FILE]   one session in this process
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "SessionPlan.h"
#include "SessionPool.h"
#include "SessionRun.h"
#include "engine/platform/Log.h"

namespace {

const char* const kUsage = "usage: kettlebrook_monkey [--sessions N] [--first SEED] [--jobs J] [--timeout "
                           "SECONDS] [--out DIR] [--keep]\n"
                           "       kettlebrook_monkey --replay FILE [--out DIR]\n"
                           "       kettlebrook_monkey --session SEED --dir DIR [--script FILE]\n";

// The whole text must be used up: "20" gives 20, while "20s" stops at the s and is refused, as are
// empty and null text. The output may be changed even when the answer is false.
bool number(const char* text, unsigned long long& out) {
    if (!text || !*text)
        return false;
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return *end == '\0';
}

// The result 2 keeps a wrong command line apart from 1, which stands for failed sessions.
int usage(const std::string& why) {
    std::fprintf(stderr, "kettlebrook_monkey: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// The seed named in a session script's head ("# monkey seed N").
bool seedOf(const std::string& file, unsigned long long& seed) {
    // The first line that starts with the mark decides: "# monkey seed 42" hands "42" to number. A
    // file that cannot be opened has no such line and gives false.
    std::ifstream in(file);
    std::string line;
    const std::string mark = "# monkey seed ";
    while (std::getline(in, line))
        if (line.rfind(mark, 0) == 0)
            return number(line.c_str() + mark.size(), seed);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    monkey::PoolOptions pool;
    std::error_code ec;
    // The children are started from this path, so the running binary's own link is preferred;
    // argv[0] serves when the link cannot be read.
    pool.self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (pool.self.empty())
        pool.self = argv[0];
    // The library may report 0 when it does not know the number of cores, and the pool needs at
    // least one job.
    pool.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string session, dir, script, replay;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        // Steps over the value as it reads it. It runs only after the option's name has matched,
        // so other options do not lose an argument. If the number is bad or out of range, no later
        // name matches either: "--jobs 0" ends as a bad option.
        auto needNumber = [&](unsigned long long& out) {
            ++i;
            return number(value, out);
        };
        if (a == "--sessions" && needNumber(n))
            pool.sessions = n;
        else if (a == "--first" && needNumber(n))
            pool.firstSeed = n;
        else if (a == "--jobs" && needNumber(n) && n > 0)
            pool.jobs = static_cast<int>(n);
        else if (a == "--timeout" && needNumber(n) && n > 0)
            pool.timeoutSeconds = static_cast<double>(n);
        else if (a == "--keep")
            pool.keepPassing = true;
        else if ((a == "--out" || a == "--session" || a == "--dir" || a == "--script" || a == "--replay") &&
                 value) {
            // The nested choice yields the string itself, not a copy, so one assignment serves all
            // five options.
            ++i;
            (a == "--out"       ? pool.outDir
             : a == "--session" ? session
             : a == "--dir"     ? dir
             : a == "--script"  ? script
                                : replay) = value;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            return usage("bad option " + a);
        }
    }

    // This is the form a child process runs. It comes before the pool is made, and the session's
    // own exit code becomes that of the process.
    if (!session.empty()) {
        unsigned long long seed = 0;
        if (!number(session.c_str(), seed) || dir.empty())
            return usage("--session needs a seed and --dir");
        return monkey::SessionRun::run(monkey::SessionPlan::fromSeed(seed), dir, script);
    }
    monkey::SessionPool runner(pool);
    if (!replay.empty()) {
        // The plan is rebuilt from the seed in the script, so a replay gets the same settings and
        // server behaviour while its commands come from the file.
        unsigned long long seed = 0;
        if (!seedOf(replay, seed))
            return usage(replay + " has no \"# monkey seed N\" line");
        return runner.runOne(monkey::SessionPlan::fromSeed(seed), replay) ? 0 : 1;
    }
    // The count is reduced to 0 or 1 because an exit status keeps only its low eight bits, and 256
    // failures would look like success.
    return runner.run() == 0 ? 0 : 1;
}
