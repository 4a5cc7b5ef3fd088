// What the title screen's downloaded pictures cost while they arrive: the game runs headless
// (paced like a window, a frame per 1/60 s) against a loopback site that serves the poster,
// the new-game icon and the sixteen more-games icons, once as small pictures and once as small
// files that decode to 4096 x 4096. Each run is a process of its own; it reports the peak
// resident memory (the figure --stats prints) and the resident memory near the end, the most
// the downloaded pictures held at once, and the frame times (the game's logic, without the
// pacing) while the pictures arrive.
//
//   picture_arrival [--seconds N] [--explain]     both sets, one line each
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "alerts/CrossPromoWebClient.h"
#include "desktop/DesktopHost.h"
#include "desktop/FrameStats.h"
#include "engine/platform/Log.h"
#include "engine/platform/Recorder.h"
#include "net/LoopbackServer.h"
#include "support/PictureFiles.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kIcons = 16;

struct Set {
    const char* name;
    int posterWidth, posterHeight, iconSide;
};
const Set kSets[] = {{"small", 920, 690, 100}, {"4096x4096", 4096, 4096, 4096}};

std::string picture(int width, int height, int salt) {
    const test::Rgba corner{static_cast<unsigned char>(40 + salt * 9), 90, 200, 255};
    return test::quarteredPicture(test::PictureFormat::Png, width, height, corner, {230, 220, 90, 255});
}

// The site: every document names this server's pictures.
void serve(LoopbackServer& server, const Set& set, std::set<std::string>& pictures) {
    auto add = [&](const std::string& path, int w, int h, int salt) {
        server.route(path, 200, picture(w, h, salt), "image/png");
        pictures.insert(server.url(path));
        return server.url(path);
    };
    const std::string poster = add("/img/poster.png", set.posterWidth, set.posterHeight, 0);
    std::string banner = "{";
    for (int turn = 1; turn <= 5; ++turn)
        banner += std::string(turn > 1 ? "," : "") + "\"banner" + std::to_string(turn) +
                  "\":[{\"bannerlandscape\":\"" + poster + "\",\"bannerportrait\":\"" + poster +
                  "\",\"ituneslink\":\"https://example.com/store/poster\"}]";
    server.route("/webservice/api/banner/58", 200, banner + "}", "application/json");
    const std::string icon = add("/img/new-game.png", set.iconSide, set.iconSide, 1);
    server.route("/webservice/api/singlegame/58", 200,
                 "{\"singlegame\":[{\"icon\":\"" + icon +
                     "\",\"ituneslink\":\"https://example.com/store/new\"}]}",
                 "application/json");
    std::string list = "{\"moregame\":[";
    for (int i = 0; i < kIcons; ++i) {
        const std::string url = add("/icon/" + std::to_string(i) + ".png", set.iconSide, set.iconSide, 2 + i);
        list += std::string(i ? "," : "") + "{\"icon\":\"" + url +
                "\",\"ituneslink\":\"https://example.com/store/" + std::to_string(i) +
                "\",\"appname\":\"Game " + std::to_string(i) + "\"}";
    }
    server.route("/webservice/api/moregames/58", 200, list + "]}", "application/json");
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t rank = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

long residentKb() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    long kb = 0;
    char line[256];
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    if (status)
        std::fclose(status);
    return kb;
}

int runSet(const Set& set, double seconds, bool explain) {
    namespace fs = std::filesystem;
    engine::setLogToStderr(false);
    LoopbackServer server;
    std::set<std::string> pictures;
    serve(server, set, pictures);
    const fs::path data = fs::temp_directory_path() / ("kb_picture_arrival_" + std::to_string(::getpid()));
    fs::remove_all(data);

    // Pictures on their way (requested, not yet delivered), and what the current frame did.
    // Events come from the main thread only.
    int open = 0, requested = 0, arrived = 0, deliveredNow = 0;
    std::vector<std::string> frameEvents;
    int sink = engine::Recorder::instance().addSink([&](const engine::TraceEvent& e) {
        if (explain && e.ev != "log")
            frameEvents.push_back(e.toJson());
        if ((e.ev != "http" && e.ev != "http_done") || !pictures.count(e.str("url")))
            return;
        if (e.ev == "http") {
            ++open;
            ++requested;
        } else {
            --open;
            ++arrived;
            ++deliveredNow;
        }
    });

    std::vector<double> arriving; // ms of logic of each frame while pictures were on their way
    double worstDelivery = 0;     // the worst frame that delivered a picture
    size_t heldBytes = 0;         // the most the downloaded pictures held at once
    long lateResidentKb = 0;
    int frame = 0;
    bool frameRunning = false, openAtStart = false;
    Clock::time_point frameStart, runStart = Clock::now();

    desktop::HostOptions options;
    options.headless = true;
    options.dataDir = data.string();
    options.online = true;
    options.webBase = server.url("");
    options.until = seconds;
    // Called before each frame: the frame before has ended.
    options.liveScript = [&](double hostTime) {
        if (frameRunning) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
            if (openAtStart || open > 0)
                arriving.push_back(ms);
            if (deliveredNow > 0)
                worstDelivery = std::max(worstDelivery, ms);
            if (explain && ms > 2) {
                std::fprintf(stderr, "%s: frame at %.3f s took %.2f ms:\n", set.name, hostTime, ms);
                for (const auto& line : frameEvents)
                    std::fprintf(stderr, "    %s\n", line.c_str());
            }
        }
        heldBytes = std::max(heldBytes, CrossPromoWebClient::pictureBudget().used());
        if (++frame % 30 == 0)
            lateResidentKb = residentKb();
        // A window's pace: a frame starts no earlier than its time.
        std::this_thread::sleep_until(
            runStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(hostTime)));
        openAtStart = open > 0;
        deliveredNow = 0;
        frameEvents.clear();
        frameRunning = true;
        frameStart = Clock::now();
        return std::vector<desktop::ScriptCommand>{};
    };
    const int code = desktop::DesktopHost(std::move(options)).run();
    engine::Recorder::instance().removeSink(sink);
    fs::remove_all(data);

    std::printf("%-10s %5d/%-3d %12.1f %12.1f %12.1f %16.2f %15.2f %14.2f\n", set.name, arrived, requested,
                static_cast<double>(desktop::FrameStats::peakResidentKb()) / 1024,
                static_cast<double>(lateResidentKb) / 1024, static_cast<double>(heldBytes) / (1 << 20),
                worstDelivery, percentile(arriving, 1), percentile(arriving, 0.99));
    std::fflush(stdout);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    int only = -1;
    bool explain = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (option == "--set" &&
                 i + 1 < argc) // one set, in this process (the parent starts one per set)
            only = std::atoi(argv[++i]);
        else if (option == "--explain")
            explain = true;
    }
    if (only >= 0 && only < static_cast<int>(std::size(kSets)))
        return runSet(kSets[only], seconds, explain);

    std::printf("%-10s %9s %12s %12s %12s %16s %15s %14s\n", "pictures", "arrived", "peak RSS MB",
                "late RSS MB", "pictures MB", "worst delivery", "worst frame", "p99 frame");
    std::fflush(stdout);
    int failed = 0;
    for (int set = 0; set < static_cast<int>(std::size(kSets)); ++set) {
        const std::string index = std::to_string(set), length = std::to_string(seconds);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/proc/self/exe", argv[0], "--seconds", length.c_str(), "--set", index.c_str(),
                    explain ? "--explain" : nullptr, nullptr);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::printf(
        "(milliseconds of the game's logic: the worst frame that delivered a picture, and the worst and\n"
        " 99th-percentile frame while pictures were on their way; --explain names what a frame over 2 ms "
        "did)\n");
    return failed ? 1 : 0;
}
