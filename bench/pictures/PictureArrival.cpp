// What the title screen's downloaded pictures cost: the game runs headless (paced like a
// window, a frame per 1/60 s) against a loopback site that serves the poster, the new-game icon
// and the sixteen more-games icons: small pictures on two views (the poster's saved copy is
// made at the view's size), small files that decode to 4096 x 4096, progressive JPEGs of the
// largest sizes (the decoder keeps every coefficient of each while it runs), and hostile files
// (among them a PNG whose data inflates on to 2 GB past its rows). Each run
// is a process of its own; it reports the peak resident memory (the figure --stats prints) and
// the resident memory near the end, the most the downloaded pictures held at once, and the
// frame times (the game's logic, without the pacing): while the pictures arrive, the frames that
// rendered and saved the poster's copy, and the worst of the whole run with what it did.
//
//   picture_arrival [--seconds N] [--explain]     every set, one line each
//   picture_arrival --set I [--view WxH] [--window] [--end game|quit]
//                                                 one set (in a window: needs a display); the
//                                                 run ends in the frame after the poster's copy
//                                                 went to the file writer; stderr: the frames
//                                                 while the writer worked

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "alerts/CrossPromoWebClient.h"
#include "desktop/DesktopHost.h"
#include "desktop/FrameStats.h"
#include "engine/core/Director.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Log.h"
#include "engine/platform/MemoryRelease.h"
#include "engine/platform/Recorder.h"
#include "net/LoopbackServer.h"
#include "support/PictureFiles.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kIcons = 16;

// What every picture of a set is.
struct Set {
    const char* name;
    int viewWidth = 1024, viewHeight = 768;
    // Every picture this hostile file, else files of these sizes: PNG, or JPEG of this coding.
    std::optional<test::Hostile> hostile = std::nullopt;
    int posterWidth = 920, posterHeight = 690, iconSide = 100;
    std::optional<test::JpegCoding> jpeg = std::nullopt;
};
const Set kSets[] = {
    {.name = "small"},
    {.name = "small", .viewWidth = 2048, .viewHeight = 1536},
    {.name = "4096x4096", .posterWidth = 4096, .posterHeight = 4096, .iconSide = 4096},
    {.name = "prog. 4096",
     .posterWidth = 3680,
     .posterHeight = 2760,
     .iconSide = 4096,
     .jpeg = test::JpegCoding::Progressive},
    {.name = "zTXt PNG", .hostile = test::Hostile::TextChunks},
    {.name = "prog. JPEG", .hostile = test::Hostile::ProgressiveJpeg},
    {.name = "long IDAT", .hostile = test::Hostile::DataPastRows},
};

// The site: every document names this server's pictures.
void serve(LoopbackServer& server, const Set& set, std::set<std::string>& pictures) {
    const std::string hostile = set.hostile ? test::hostilePicture(*set.hostile).bytes : "";
    const bool jpeg = set.jpeg || hostile.rfind("\xFF\xD8", 0) == 0;
    auto add = [&](const std::string& path, int w, int h, int salt) {
        const test::Rgba corner{static_cast<unsigned char>(40 + salt * 9), 90, 200, 255},
            field{230, 220, 90, 255};
        server.route(path, 200,
                     set.hostile ? hostile
                     : set.jpeg  ? test::codedJpeg(*set.jpeg, w, h, corner, field)
                                 : test::quarteredPicture(test::PictureFormat::Png, w, h, corner, field),
                     jpeg ? "image/jpeg" : "image/png");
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

// A frame's events in a few words: what it saved, took in and asked for.
std::string whatItDid(const std::vector<engine::TraceEvent>& events, bool handedAWrite) {
    constexpr size_t kMost = 4;
    std::vector<std::string> said;
    if (handedAWrite)
        said.push_back("handed a picture to the file writer");
    size_t more = 0;
    for (const auto& e : events) {
        std::string what;
        auto lastPart = [](const std::string& url) {
            const size_t scheme = url.find("//");
            const size_t path = scheme == std::string::npos ? scheme : url.find('/', scheme + 2);
            return path == std::string::npos ? url : url.substr(path);
        };
        if (e.ev == "file")
            what = "saved " + e.str("name");
        else if (e.ev == "http_done")
            what = "took in " + lastPart(e.str("url"));
        else if (e.ev == "http")
            what = "asked for " + lastPart(e.str("url"));
        else if (e.ev == "scene")
            what = "scene " + e.str("name");
        else if (e.ev != "log" && e.ev != "setting")
            what = e.ev;
        if (what.empty() || std::find(said.begin(), said.end(), what) != said.end())
            continue;
        if (said.size() < kMost)
            said.push_back(what);
        else
            ++more;
    }
    std::string out;
    for (const auto& w : said)
        out += (out.empty() ? "" : ", ") + w;
    if (more)
        out += ", and " + std::to_string(more) + " more";
    return out.empty() ? "nothing recorded" : out;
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

// How a run may end while the poster's copy is being written: the host's endGame (as the exit
// board's yes), or a quit.
enum class EndDuringCopy { None, Game, Quit };

// single: this set alone, asked for by --set (the parent's own runs of the sets say no more).
int runSet(const Set& set, double seconds, bool explain, EndDuringCopy end, bool window, bool single) {
    namespace fs = std::filesystem;
    engine::setLogToStderr(false);
    LoopbackServer server;
    std::set<std::string> pictures;
    serve(server, set, pictures);
    // Making the files (a progressive JPEG's encoder holds every coefficient of it) is not what
    // is measured: what it freed goes back and the high-water mark starts again from here.
    engine::releaseFreedMemory();
    std::ofstream("/proc/self/clear_refs") << "5";
    const fs::path data = fs::temp_directory_path() / ("kb_picture_arrival_" + std::to_string(::getpid()));
    fs::remove_all(data);

    // Pictures on their way (requested, not yet delivered), and what the current frame did. A file
    // may be saved off the main thread, so what the events tell is kept under a lock.
    std::mutex mutex;
    int open = 0, requested = 0, arrived = 0, deliveredNow = 0;
    int documentsNow = 0;      // documents taken in, each handed to the file writer to be saved
    bool copySavedNow = false; // a file of the poster's copy was written
    std::vector<engine::TraceEvent> frameEvents;
    int sink = engine::Recorder::instance().addSink([&](const engine::TraceEvent& e) {
        std::lock_guard<std::mutex> lock(mutex);
        if (e.ev != "log")
            frameEvents.push_back(e);
        if (e.ev == "file" && e.str("name").rfind("webPoster", 0) == 0)
            copySavedNow = true;
        if (e.ev == "http_done" && !pictures.count(e.str("url")) && e.num("code") == 200)
            ++documentsNow;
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

    std::vector<double> arriving;  // ms of logic of each frame while pictures were on their way
    std::vector<double> writing;   // ... and while the file writer had a write under way
    double worstDelivery = 0;      // the worst frame that delivered a picture
    double copyFrame = -1;         // the worst frame that rendered or saved the poster's copy (-1: none)
    double worst = 0, worstAt = 0; // the worst frame of the whole run, its host time
    std::string worstDid;
    size_t heldBytes = 0; // the most the downloaded pictures held at once
    long lateResidentKb = 0;
    int frame = 0;
    bool frameRunning = false, openAtStart = false;
    size_t writesAtStart = 0; // the file writer's writes under way when the frame began
    Clock::time_point frameStart, runStart = Clock::now();
    bool copyHanded = false;

    desktop::HostOptions options;
    options.headless = !window;
    options.dataDir = data.string();
    options.online = true;
    options.webBase = server.url("");
    options.until = seconds;
    options.width = set.viewWidth;
    options.height = set.viewHeight;
    // The frame that ends the run is the last: --stats (on stderr) times it too.
    options.stats = end != EndDuringCopy::None;
    // Called before each frame: the frame before has ended.
    options.liveScript = [&](double hostTime) {
        std::unique_lock<std::mutex> lock(mutex);
        if (frameRunning) {
            const double ended = hostTime - engine::Director::kFrameSeconds; // the frame measured
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
            if (openAtStart || open > 0)
                arriving.push_back(ms);
            if (writesAtStart > 0)
                writing.push_back(ms);
            if (deliveredNow > 0)
                worstDelivery = std::max(worstDelivery, ms);
            // The poster's copy is rendered in the frame that hands it to the file writer (or, with
            // no writer of its own, written in it), and its outcome reported in a later one. The
            // documents taken in are handed to it too.
            const bool handedAWrite =
                engine::FileWriter::instance().pending() > writesAtStart + static_cast<size_t>(documentsNow);
            copyHanded = copyHanded || handedAWrite;
            if (copySavedNow || handedAWrite)
                copyFrame = std::max(copyFrame, ms);
            if (ms > worst) {
                worst = ms;
                worstAt = ended;
                worstDid = whatItDid(frameEvents, handedAWrite);
            }
            if (explain && ms > 2) {
                std::fprintf(stderr, "%s %dx%d: frame at %.3f s took %.2f ms:\n", set.name, set.viewWidth,
                             set.viewHeight, ended, ms);
                if (handedAWrite)
                    std::fprintf(stderr, "    (handed a picture to the file writer)\n");
                for (const auto& e : frameEvents)
                    std::fprintf(stderr, "    %s\n", e.toJson().c_str());
            }
        }
        heldBytes = std::max(heldBytes, CrossPromoWebClient::pictureBudget().used());
        if (++frame % 30 == 0)
            lateResidentKb = residentKb();
        // A window's pace: a frame starts no earlier than its time.
        lock.unlock();
        std::this_thread::sleep_until(
            runStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(hostTime)));
        lock.lock();
        openAtStart = open > 0;
        writesAtStart = engine::FileWriter::instance().pending();
        deliveredNow = 0;
        documentsNow = 0;
        copySavedNow = false;
        frameEvents.clear();
        frameRunning = true;
        frameStart = Clock::now();
        std::vector<desktop::ScriptCommand> commands;
        if (copyHanded && end != EndDuringCopy::None) {
            desktop::ScriptCommand command;
            command.time = hostTime;
            command.kind = end == EndDuringCopy::Game ? desktop::ScriptCommand::Kind::Host
                                                      : desktop::ScriptCommand::Kind::Quit;
            command.text = "endGame";
            commands.push_back(command);
            end = EndDuringCopy::None;
        }
        return commands;
    };
    const int code = desktop::DesktopHost(std::move(options)).run();
    engine::Recorder::instance().removeSink(sink);
    if (single)
        std::fprintf(stderr, "frames while the writer worked: %zu, p99 %.2f ms, worst %.2f ms\n",
                     writing.size(), percentile(writing, 0.99), percentile(writing, 1));
    fs::remove_all(data);

    const std::string view = std::to_string(set.viewWidth) + "x" + std::to_string(set.viewHeight);
    char copy[32] = "-";
    if (copyFrame >= 0)
        std::snprintf(copy, sizeof copy, "%.2f", copyFrame);
    std::printf(
        "%-10s %-9s %5d/%-3d %9.1f %9.1f %9.1f %9.2f %9.2f %9.2f %9s %9.2f  at %.2f s: %s\n", set.name,
        view.c_str(), arrived, requested, static_cast<double>(desktop::FrameStats::peakResidentKb()) / 1024,
        static_cast<double>(lateResidentKb) / 1024, static_cast<double>(heldBytes) / (1 << 20), worstDelivery,
        percentile(arriving, 1), percentile(arriving, 0.99), copy, worst, worstAt, worstDid.c_str());
    std::fflush(stdout);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    int only = -1;
    bool explain = false;
    int viewWidth = 0, viewHeight = 0;
    EndDuringCopy end = EndDuringCopy::None;
    bool window = false, single = true;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (option == "--view" && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &viewWidth, &viewHeight);
        else if (option == "--window")
            window = true;
        else if (option == "--end" && i + 1 < argc)
            end = std::string(argv[++i]) == "quit" ? EndDuringCopy::Quit : EndDuringCopy::Game;
        else if (option == "--set" &&
                 i + 1 < argc) // one set, in this process (the parent starts one per set)
            only = std::atoi(argv[++i]);
        else if (option == "--of-all") // started by the parent
            single = false;
        else if (option == "--explain")
            explain = true;
    }
    if (only >= 0 && only < static_cast<int>(std::size(kSets))) {
        Set set = kSets[only];
        if (viewWidth > 0 && viewHeight > 0) {
            set.viewWidth = viewWidth;
            set.viewHeight = viewHeight;
        }
        return runSet(set, seconds, explain, end, window, single);
    }

    std::printf("%-10s %-9s %9s %9s %9s %9s %9s %9s %9s %9s %9s  %s\n", "pictures", "view", "arrived",
                "peak MB", "late MB", "pics MB", "delivery", "arriving", "p99 arr.", "copy", "worst",
                "the worst frame");
    std::fflush(stdout);
    int failed = 0;
    for (int set = 0; set < static_cast<int>(std::size(kSets)); ++set) {
        const std::string index = std::to_string(set), length = std::to_string(seconds);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/proc/self/exe", argv[0], "--of-all", "--seconds", length.c_str(), "--set",
                    index.c_str(), explain ? "--explain" : nullptr, nullptr);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::printf(
        "(peak and late resident memory, the most the pictures held at once; milliseconds of the game's\n"
        " logic: the worst frame that delivered a picture, the worst and 99th-percentile frame while\n"
        " pictures were on their way, the worst frame that rendered or saved the poster's copy (- when\n"
        " none did), and the worst frame of the whole run, when it came and what it did; --explain lists\n"
        " each frame over 2 ms)\n");
    return failed ? 1 : 0;
}
