/*
 * Lays out a session's folder, then runs the desktop host headless on it and returns the host's
 * exit code. The host calls back with its time, and that callback loses the data folder when the
 * plan says so, slows the loop while requests are open, and hands over the monkey's next commands.
 * A recorder sink keeps the count of open requests that the callback reads. Both refer to locals
 * of the run, so the host must have returned and the sink must be gone before those locals are.
 */
#include "SessionRun.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "DamagedSettings.h"
#include "InputMonkey.h"
#include "desktop/DesktopHost.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Recorder.h"

namespace monkey {

namespace {

// Headless frames run far faster than a loopback answer comes back; while requests are open the
// session waits a little each frame, so answers arrive while their screens are still up.
constexpr auto kWaitPerFrame = std::chrono::microseconds(1500);
// At 1.5 ms a wait this allows 1000 waiting frames in a session, so a request that stays open
// cannot slow the whole run.
constexpr auto kWaitBudget = std::chrono::milliseconds(1500);

// The folder is renamed rather than deleted, so the settings saved so far can still be judged. The
// regular file that takes its name makes later writes to paths below it fail.
void loseFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::rename(fs::path(dir) / SessionRun::kDataName, fs::path(dir) / SessionRun::kLostDataName, ec);
    std::ofstream(fs::path(dir) / SessionRun::kDataName) << "not a folder\n";
    engine::logPrint(engine::LogPriority::Info, "monkey", "%s", SessionRun::kFolderLostText);
}

} // namespace

int SessionRun::run(const SessionPlan& plan, const std::string& dir, const std::string& replayScript) {
    namespace fs = std::filesystem;
    const std::string data = (fs::path(dir) / kDataName).string();
    std::error_code ec;
    fs::create_directories(data, ec);
    if (ec || !DamagedSettings::apply(plan.settings, plan.seed, data + "/" + engine::kSettingsFileName)) {
        std::fprintf(stderr, "monkey: cannot lay out %s\n", data.c_str());
        return 1;
    }
    std::unique_ptr<MonkeyServer> server;
    if (plan.useServer)
        server = std::make_unique<MonkeyServer>(plan.web, plan.seed);

    desktop::HostOptions options;
    options.headless = true;
    options.width = plan.width;
    options.height = plan.height;
    options.dataDir = data;
    options.traceFile = (fs::path(dir) / kTraceName).string();
    options.online = plan.online;
    // Without a server the service's address refuses every connection.
    options.webBase = server ? server->baseUrl() : "http://127.0.0.1:9";
    options.until = plan.seconds + 1;

    // Stays null in a replay, where the commands come from the given file and the monkey is not
    // asked for any.
    std::FILE* script = nullptr;
    if (replayScript.empty()) {
        script = std::fopen((fs::path(dir) / kScriptName).c_str(), "w");
        if (!script) {
            std::fprintf(stderr, "monkey: cannot write the script in %s\n", dir.c_str());
            return 1;
        }
        std::fputs(plan.describe().c_str(), script);
        // Puts the head on disk before the host starts, so a session that crashes still leaves it
        // behind.
        std::fflush(script);
    } else {
        options.scriptFile = replayScript;
    }
    InputMonkey monkey(plan, script);

    std::atomic<int> open{0}; // requests without their answer yet (events may come from any thread)
    int sink = engine::Recorder::instance().addSink([&open](const engine::TraceEvent& e) {
        if (e.ev == "http")
            ++open;
        else if (e.ev == "http_done")
            --open;
    });
    auto waited = std::chrono::steady_clock::duration::zero();
    bool folderLost = false;
    const bool replaying = !replayScript.empty();
    options.liveScript = [&](double t) {
        // The small allowance absorbs rounding in the frame time: with a loss planned at 3, a
        // frame at 2.9999999999 already counts. The flag keeps the rename from running again on
        // later frames.
        if (plan.folderLostAt && !folderLost && t + 1e-9 >= *plan.folderLostAt) {
            folderLost = true;
            loseFolder(dir);
        }
        if (open > 0 && waited < kWaitBudget) {
            std::this_thread::sleep_for(kWaitPerFrame);
            // Adds the nominal wait, not the measured one, so the budget is a number of frames and
            // not a span of real time.
            waited += kWaitPerFrame;
        }
        return replaying ? std::vector<desktop::ScriptCommand>{} : monkey.next(t);
    };

    int code = desktop::DesktopHost(std::move(options)).run();
    // The sink holds a reference to the local counter and must not outlive this call.
    engine::Recorder::instance().removeSink(sink);
    if (script)
        std::fclose(script);
    return code;
}

std::string SessionRun::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace monkey
