#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <regex>
#include <thread>

#include "ProbeApp.h"
#include "ScratchDir.h"
#include "TraceFile.h"
#include "desktop/DesktopHost.h"
#include "desktop/ScriptParser.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Handle.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"

namespace {

using desktoptest::only;
using desktoptest::TraceLine;

class HeadlessRun : public testing::Test {
  protected:
    // The log switch is global, so TearDown() turns it on again for the tests that follow.
    void SetUp() override { engine::setLogToStderr(false); }
    void TearDown() override { engine::setLogToStderr(true); }

    // The options are taken by value because the script path is filled in here and the host then
    // takes them over. The script stream is a temporary, closed before the host opens the file,
    // and the host is gone when this returns, before a test reads its output.
    int run(const std::string& script, desktop::HostOptions options) {
        std::ofstream(dir.file("run.script")) << script;
        options.scriptFile = dir.file("run.script");
        desktop::DesktopHost host(std::move(options));
        return host.run();
    }
    std::vector<TraceLine> trace() {
        std::string bad;
        auto lines = desktoptest::readTrace(dir.file("trace.jsonl"), bad);
        // EXPECT and not ASSERT, since an ASSERT cannot leave a function that returns a value. The
        // lines are still returned after a failure.
        EXPECT_EQ(bad, "") << "a trace line is not a JSON event";
        return lines;
    }

    desktoptest::ScratchDir dir;
};

// Searches depth first, the node before its children, and returns the first match or null. Each
// node needs a string "image" and an array "children", as rapidjson asserts on anything else. The
// result points into the trace line's document and is valid only while that lives.
const rapidjson::Value* findImage(const rapidjson::Value& node, const std::string& image) {
    if (node["image"].GetString() == image)
        return &node;
    for (const auto& child : node["children"].GetArray())
        if (auto* found = findImage(child, image))
            return found;
    return nullptr;
}

TEST_F(HeadlessRun, TraceShowsInputEffectsAtTheirGameTimes) {
    auto options = desktoptest::probeOptions(dir.path());
    ASSERT_EQ(run("at 0.5 tap 100 200\n"
                  "at 1 host AvailAd\n"
                  "at 1.2 background\n"
                  "at 1.4 foreground\n",
                  options),
              0);
    auto lines = trace();
    auto scenes = only(lines, "scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(std::string(scenes[0]["name"].GetString()), "ProbeLayer");
    EXPECT_NEAR(scenes[0].t(), 0, 1e-9);
    EXPECT_EQ(std::string(scenes[1]["name"].GetString()), "SecondLayer");
    // 0.5 + 1/60 is 0.51667, which the trace gives as 0.517. The tolerance is for that rounded
    // number, not for the exact time.
    EXPECT_NEAR(scenes[1].t(), 0.517, 1e-9); // at the up, one frame after the down

    auto effects = only(lines, "effect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(std::string(effects[0]["file"].GetString()), "click.wav");
    // The sound belongs to the down at 0.5, while the new scene and the probeTapped setting wait
    // for the up.
    EXPECT_NEAR(effects[0].t(), 0.5, 1e-9);

    std::vector<std::pair<std::string, double>> settings;
    for (const auto& s : only(lines, "setting"))
        settings.emplace_back(s["key"].GetString(), s.t());
    ASSERT_EQ(settings.size(), 3u);
    // Comparing doubles exactly works here because both sides are read from the same short
    // decimal.
    EXPECT_EQ(settings[0], (std::pair<std::string, double>{"probeTapped", 0.517}));
    EXPECT_EQ(settings[1], (std::pair<std::string, double>{"probeState", 1.2}));
    EXPECT_EQ(settings[2], (std::pair<std::string, double>{"probeState", 1.4}));
    auto natives = only(lines, "native");
    ASSERT_EQ(natives.size(), 1u);
    EXPECT_EQ(std::string(natives[0]["method"].GetString()), "AvailAd");
    EXPECT_NEAR(natives[0].t(), 1.0, 1e-9);

    // Headless without --until: the last command plus one second.
    EXPECT_LE(lines.back().t(), 2.4 + 1e-9);
}

TEST_F(HeadlessRun, ConnectivityAnswerFollowsTheScript) {
    auto options = desktoptest::probeOptions(dir.path());
    ASSERT_EQ(
        run("at 0.5 key back\nat 0.6 online\nat 0.7 key back\nat 0.8 offline\nat 0.9 key back\n", options),
        0);
    // Each back key makes the probe record whether it is online. The first press comes before any
    // connectivity command, so the starting answer is "off"; the other two follow "online" and
    // "offline".
    std::vector<std::string> answers;
    for (const auto& s : only(trace(), "setting"))
        if (std::string(s["key"].GetString()) == "probeOnline")
            answers.push_back(s["value"].GetBool() ? "on" : "off");
    EXPECT_EQ(answers, (std::vector<std::string>{"off", "on", "off"}));
}

// File names in a script, and the log text that quotes them, may hold any byte; every trace
// line still parses (trace() checks each one), each ill-formed sequence shown as U+FFFD.
TEST_F(HeadlessRun, HostileBytesInTheScriptLeaveEveryTraceLineValid) {
    const std::string bad = "\xEF\xBF\xBD";
    auto options = desktoptest::probeOptions(dir.path());
    // The second screenshot cannot be written.
    ASSERT_EQ(run("at 0.1 screenshot " + dir.file("data/shot\xFF\xFE\xC3.png") + "\n" + "at 0.2 screenshot " +
                      dir.file("missing/\x01\x1b[31m\"\\\x80\xED\xA0\x80.png") + "\n" + "at 0.3 dump\n",
                  options),
              desktop::kExitFailed);
    auto lines = trace();
    std::vector<std::string> files;
    for (const auto& l : only(lines, "file"))
        files.emplace_back(l["name"].GetString());
    EXPECT_EQ(files, std::vector<std::string>{"shot" + bad + bad + bad + ".png"});
    const std::string quoted = "missing/\x01\x1b[31m\"\\" + bad + bad + bad + bad + ".png";
    int quoting = 0;
    for (const auto& l : only(lines, "log"))
        quoting += std::string(l["text"].GetString()).find(quoted) != std::string::npos;
    EXPECT_GE(quoting, 1) << "the failed screenshot's log line";
    EXPECT_EQ(only(lines, "tree").size(), 1u);
}

TEST_F(HeadlessRun, DumpListsPicturesWithWorldBoxes) {
    auto options = desktoptest::probeOptions(dir.path());
    ASSERT_EQ(run("at 0 dump\n", options), 0);
    auto trees = only(trace(), "tree");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_NEAR(trees[0].t(), 0, 1e-9);
    const auto& nodes = trees[0]["nodes"];
    ASSERT_TRUE(nodes.IsArray());
    ASSERT_EQ(nodes.Size(), 1u);
    EXPECT_EQ(std::string(nodes[0]["class"].GetString()), "Scene");
    EXPECT_EQ(std::string(nodes[0]["children"][0]["class"].GetString()), "ProbeLayer");

    // x and y are the lower left corner in world units, and w and h the size after scaling. Red is
    // 40 x 20 at scale 2 around (100, 200), so its box is 80 x 40 from (60, 180). Green is 30 x 30
    // around (300, 120), which starts at (285, 105). A hidden picture is listed too, with visible
    // false.
    struct Expected {
        const char* image;
        float x, y, w, h;
        bool visible;
        int opacity, z, actions;
        bool tagged;
        int tag;
    };
    const Expected cases[] = {
        {"red.png", 60, 180, 80, 40, true, 255, 0, 0, false, 0},
        // Child of red at (5, 5) in red's 40 x 20 space, scaled 2 with it: centre (70, 190).
        {"blue.png", 60, 180, 20, 20, false, 255, 0, 0, false, 0},
        {"green.png", 285, 105, 30, 30, true, 128, 2, 1, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        const rapidjson::Value* n = findImage(nodes[0], c.image);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(std::string((*n)["class"].GetString()), "Sprite");
        EXPECT_NEAR((*n)["x"].GetDouble(), c.x, 0.01);
        EXPECT_NEAR((*n)["y"].GetDouble(), c.y, 0.01);
        EXPECT_NEAR((*n)["w"].GetDouble(), c.w, 0.01);
        EXPECT_NEAR((*n)["h"].GetDouble(), c.h, 0.01);
        EXPECT_EQ((*n)["visible"].GetBool(), c.visible);
        EXPECT_EQ((*n)["opacity"].GetInt(), c.opacity);
        EXPECT_EQ((*n)["z"].GetInt(), c.z);
        EXPECT_EQ((*n)["actions"].GetInt(), c.actions);
        // A node without a tag still has the "tag" key, holding null, so no number has to stand
        // for "none".
        if (c.tagged)
            EXPECT_EQ((*n)["tag"].GetInt(), c.tag);
        else
            EXPECT_TRUE((*n)["tag"].IsNull());
    }
}

TEST_F(HeadlessRun, ScreenshotShowsPicturesWhereTheyAre) {
    auto options = desktoptest::probeOptions(dir.path());
    std::string shot = dir.file("shot.png");
    ASSERT_EQ(run("at 0.1 screenshot " + shot + "\n", options), 0);
    engine::Image image = engine::ImageCodec::decodeFile(shot);
    ASSERT_TRUE(image.ok());
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 240);
    // Takes world coordinates and returns red, green and blue. For (100, 200) in the 320 x 240
    // picture the row is 240 - 1 - 200 = 39, and the pixel starts at byte (39 * 320 + 100) * 4 =
    // 50320.
    auto pixel = [&](int x, int y) {
        // World y is up; image rows go down.
        const unsigned char* p =
            &image.rgba[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(100, 200), (std::vector<int>{200, 30, 30})); // red's centre
    EXPECT_EQ(pixel(62, 182), (std::vector<int>{200, 30, 30}));  // inside its scaled box
    EXPECT_EQ(pixel(70, 190), (std::vector<int>{200, 30, 30}));  // the hidden blue child is not drawn
    EXPECT_EQ(pixel(55, 200), (std::vector<int>{0, 0, 0}));      // left of the box
    // Green at half opacity over black.
    auto g = pixel(300, 120);
    // Opacity 128 of 255 over black leaves about half of each channel: a full 200 becomes 100. The
    // tolerance of 2 allows for rounding.
    EXPECT_NEAR(g[0], 15, 2);
    EXPECT_NEAR(g[1], 100, 2);
    EXPECT_NEAR(g[2], 15, 2);
}

// However a headless run ends, the trace's last line says so, once: a complete trace is told
// from a cut one. What would have come after the end (a later dump) does not happen.
TEST_F(HeadlessRun, EveryEndOfTheRunIsTheTracesLastLine) {
    struct Row {
        const char* why;
        const char* script;
        std::optional<double> until = std::nullopt;
        double t;     // of the end line
        size_t trees; // dumps that ran
    };
    const Row rows[] = {
        {.why = "until", .script = "at 3 dump\n", .until = 0.5, .t = 0.5, .trees = 0},
        {.why = "quit", .script = "at 0.2 quit\nat 0.5 dump\n", .t = 0.2, .trees = 0},
        {.why = "script", .script = "at 0.2 dump\n", .t = 1.2, .trees = 1}, // its last command and a second
        {.why = "game", .script = "at 0.2 host endGame\nat 1 dump\n", .t = 0.2, .trees = 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        auto options = desktoptest::probeOptions(dir.path());
        options.until = row.until;
        ASSERT_EQ(run(row.script, options), 0);
        auto lines = trace();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(only(lines, "end").size(), 1u);
        const TraceLine& last = lines.back();
        ASSERT_EQ(last.ev(), "end");
        EXPECT_EQ(std::string(last["why"].GetString()), row.why);
        EXPECT_FALSE(last.has("signal"));
        EXPECT_NEAR(last.t(), row.t, 1e-6);
        EXPECT_EQ(only(lines, "tree").size(), row.trees);
    }
}

// Equal times run in file order. Input is delivered in the frame at its time; an observing
// command after it sees that frame, one before it (or before a later acting command) the one before.
TEST_F(HeadlessRun, EqualTimesRunInFileOrder) {
    // One script and the events it should leave, in order. "tree green" is a dump in which
    // green.png is present and visible, and plain "tree" one in which it is not.
    struct Row {
        const char* script;
        std::vector<std::string> seen; // native calls, effects and dumps in trace order
    };
    // (300, 120) is the centre of green.png, and tapping it plays the effect and takes the picture
    // off the screen. In the fourth row the first dump therefore still sees green, the tap adds
    // the effect, and the second dump no longer finds it. The first two rows differ only in order:
    // a quit that comes first drops the native call at the same time.
    const Row rows[] = {
        {"at 1 host AvailAd\nat 1 quit\n", {"native AvailAd"}},
        {"at 1 quit\nat 1 host AvailAd\n", {}},
        {"at 1 dump\nat 1 quit\nat 1 dump\n", {"tree green"}},
        {"at 1 dump\nat 1 tap 300 120\nat 1 dump\n", {"tree green", "effect", "tree"}},
        {"at 0 dump\nat 0 tap 300 120\nat 0 dump\n", {"tree green", "effect", "tree"}},
        // The dump comes before the frame that delivers the key, so the tap is not shown yet.
        {"at 1 tap 300 120\nat 1 dump\nat 1 key back\nat 1 dump\n", {"tree green", "effect", "tree"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        ASSERT_EQ(run(row.script, desktoptest::probeOptions(dir.path())), 0);
        std::vector<std::string> seen;
        for (const auto& line : trace()) {
            if (line.ev() == "native")
                seen.push_back(std::string("native ") + line["method"].GetString());
            if (line.ev() == "effect")
                seen.push_back("effect");
            if (line.ev() == "tree") {
                // The root is the scene, so the search covers the whole tree. A null result counts
                // as not visible.
                const rapidjson::Value* green = findImage(line["nodes"][0], "green.png");
                seen.push_back(green && (*green)["visible"].GetBool() ? "tree green" : "tree");
            }
        }
        EXPECT_EQ(seen, row.seen);
    }

    // The same rule checked with pictures: one screenshot before the tap and one after it, all at
    // time 1.
    std::string before = dir.file("before.png"), after = dir.file("after.png");
    ASSERT_EQ(run("at 1 screenshot " + before + "\nat 1 tap 300 120\nat 1 screenshot " + after + "\n",
                  desktoptest::probeOptions(dir.path())),
              0);
    auto greenAt = [](const std::string& file) {
        engine::Image image = engine::ImageCodec::decodeFile(file);
        EXPECT_TRUE(image.ok()) << file;
        // -1 fails both checks below, as it is neither near 100 nor equal to 0, and the empty
        // pixel buffer is never indexed.
        if (!image.ok())
            return -1;
        // Row 240 - 1 - 120 = 119, column 300; the final + 1 picks the green channel.
        return static_cast<int>(
            image.rgba[(static_cast<size_t>(image.height - 1 - 120) * image.width + 300) * 4 + 1]);
    };
    EXPECT_NEAR(greenAt(before), 100, 2); // half-opaque green over black
    EXPECT_EQ(greenAt(after), 0);
}

// Commands made up during the run (the monkey's) play exactly as the same lines from a file, so a
// session's script reproduces it.
TEST_F(HeadlessRun, LiveCommandsPlayAsTheirScriptWould) {
    // In order of time, as the callback below hands them out from the front and stops at the first
    // that is not yet due. Commands at the same time keep their order.
    const std::vector<std::string> lines = {"at 0.5000 tap 300 120",
                                            "at 0.5000 dump",
                                            "at 1.2000 background",
                                            "at 1.5166 foreground",
                                            "at 1.6000 drag 100 200 300 120 0.2",
                                            "at 1.6000 key back",
                                            "at 2.1000 dump",
                                            "at 2.5000 quit"};
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    ASSERT_EQ(run(text, desktoptest::probeOptions(dir.path())), 0);
    std::ifstream fromFile(dir.file("trace.jsonl"));
    // Read now, because the second run writes its trace to the same path.
    std::string expected((std::istreambuf_iterator<char>(fromFile)), std::istreambuf_iterator<char>());

    // A fresh data folder; effect ids count on through the process, so they are left out.
    std::filesystem::remove_all(dir.file("data"));
    // Turns "id":12 into "id":_ in both traces, leaving all other text to be compared as it is.
    auto withoutIds = [](const std::string& trace) {
        return std::regex_replace(trace, std::regex("\"id\":[0-9]+"), "\"id\":_");
    };
    auto options = desktoptest::probeOptions(dir.path());
    size_t given = 0;
    // Returns the commands due by time t. `given` lives outside the lambda, so each line is handed
    // out once, over as many calls as it takes. substr(3) skips "at ", and stod reads the number
    // and stops at the space. The 1e-9 lets a command through when t falls just short of its time
    // by rounding.
    options.liveScript = [&](double t) {
        std::vector<desktop::ScriptCommand> out;
        std::optional<desktop::ScriptCommand> command;
        std::string why;
        while (given < lines.size() && std::stod(lines[given].substr(3)) <= t + 1e-9) {
            // Lines are numbered from 1, as they would be in a file.
            EXPECT_TRUE(
                desktop::ScriptParser::parseLine(lines[given], static_cast<int>(given) + 1, command, why));
            out.push_back(*command);
            ++given;
        }
        return out;
    };
    // With an empty script, all the commands of this run come from the callback.
    ASSERT_EQ(run("", options), 0);
    std::ifstream live(dir.file("trace.jsonl"));
    std::string actual((std::istreambuf_iterator<char>(live)), std::istreambuf_iterator<char>());
    EXPECT_EQ(given, lines.size());
    // Without this, two traces that both lack the dumps could match and prove little.
    EXPECT_NE(expected.find("\"ev\":\"tree\""), std::string::npos);
    EXPECT_EQ(withoutIds(actual), withoutIds(expected));
}

// Script times are host time; game time stands while the app is in the background.
TEST_F(HeadlessRun, CommandsAfterTheBackgroundRunAtHostTimeAndTraceGameTime) {
    auto options = desktoptest::probeOptions(dir.path(), true);
    ASSERT_EQ(run("at 1 background\nat 2 foreground\nat 3 host AvailAd\n", options), 0);
    auto lines = trace();
    auto states = only(lines, "setting");
    // One setting for going to the background and one for coming back. The second carries the same
    // game time as the first command, though a second of host time lies between them.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(std::string(states[1]["value"].GetString()), "foreground");
    EXPECT_NEAR(states[1].t(), 1.0, 1e-9); // game time stood from 1 to 2
    auto natives = only(lines, "native");
    ASSERT_EQ(natives.size(), 1u);
    EXPECT_NEAR(natives[0].t(), 2.0, 1e-9); // host time 3, less the second in the background
}

// The --stats line of a run (the last line on stderr).
rapidjson::Document statsOf(const std::string& err) {
    rapidjson::Document stats;
    const size_t at = err.rfind('{');
    stats.Parse(at == std::string::npos ? "" : err.substr(at).c_str());
    EXPECT_TRUE(stats.IsObject()) << err;
    return stats;
}

TEST_F(HeadlessRun, StatsLineAtExit) {
    auto options = desktoptest::probeOptions(dir.path());
    options.stats = true;
    options.until = 1;
    testing::internal::CaptureStderr();
    ASSERT_EQ(run("", options), 0);
    rapidjson::Document stats = statsOf(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(stats.IsObject());
    EXPECT_EQ(stats["frames"].GetInt(), 60);
    EXPECT_NEAR(stats["game_seconds"].GetDouble(), 1.0, 1e-3);
    EXPECT_EQ(stats["peak_nodes"].GetInt(), 5); // scene, layer, three pictures
    EXPECT_EQ(stats["peak_textures"].GetInt(), 3);
    for (const char* key : {"cpu_seconds", "frame_us_mean", "frame_us_p99", "frame_us_max", "peak_rss_kb"})
        ASSERT_TRUE(stats.HasMember(key) && stats[key].IsNumber()) << key;
    EXPECT_GE(stats["frame_us_max"].GetDouble(), stats["frame_us_p99"].GetDouble());
    EXPECT_GE(stats["frame_us_max"].GetDouble(), stats["frame_us_mean"].GetDouble());
    EXPECT_GT(stats["peak_rss_kb"].GetInt64(), 0);
}

// Answers every request at once with an empty 200.
class InstantTransport : public engine::HttpTransport {
  public:
    void start(Id id, const engine::HttpRequest&, const engine::HttpLimits&) override {
        started_.push_back(id);
    }
    void cancel(Id id) override { std::erase(started_, id); }
    std::vector<Finished> run(int) override {
        std::vector<Finished> done;
        for (Id id : started_) {
            Finished f;
            f.id = id;
            f.response.succeeded = true;
            f.response.code = 200;
            done.push_back(std::move(f));
        }
        started_.clear();
        return done;
    }
    void wake() override {}

  private:
    std::vector<Id> started_;
};

// A picture still being decoded when the game loop ends is waited for before the stats line
// reads the peak memory, so what it held counts.
TEST_F(HeadlessRun, StatsPeakMemoryTakesInADecodeThatOutlivesTheLoop) {
    constexpr size_t kHeld = size_t{256} << 20;
    engine::HttpClient::instance().setTransport(std::make_unique<InstantTransport>());
    engine::HandleOwner owner;
    auto options = desktoptest::probeOptions(dir.path());
    options.stats = true;
    options.until = 0.1;
    bool sent = false;
    std::atomic<bool> decoding{false};
    options.liveScript = [&](double) {
        if (sent) {
            // The run's last frames come once the decode has begun.
            for (int i = 0; i < 5000 && !decoding; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            sent = true;
            engine::HttpRequest request;
            request.url = "http://127.0.0.1:9/picture.png";
            request.owner = owner.handle();
            // Slow enough to outlast the run's few frames, then as large as a big decode.
            request.prepare = [&decoding](const engine::HttpResponse&) -> std::any {
                decoding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                std::vector<unsigned char> pixels(kHeld);
                std::memset(pixels.data(), 1, pixels.size());
                return static_cast<int>(pixels[kHeld / 2] + pixels[kHeld - 1]);
            };
            engine::HttpClient::instance().get(std::move(request), [](const engine::HttpResponse&) {});
        }
        return std::vector<desktop::ScriptCommand>{};
    };
    testing::internal::CaptureStderr();
    const int code = run("", options);
    rapidjson::Document stats = statsOf(testing::internal::GetCapturedStderr());
    engine::HttpClient::instance().shutdown(); // what is left of the request goes before its locals
    engine::HttpClient::instance().setTransport(nullptr);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(stats.IsObject());
    EXPECT_GE(stats["peak_rss_kb"].GetInt64(), static_cast<long long>(kHeld / 1024));
}

// Runs a call when the application object goes: the first step of the host's teardown, once
// the game loop has ended.
class ApplicationWithLastWord : public desktoptest::ProbeApplication {
  public:
    explicit ApplicationWithLastWord(std::function<void()> last) : last_(std::move(last)) {}
    ~ApplicationWithLastWord() override { last_(); }

  private:
    std::function<void()> last_;
};

// The game ended (the host's endGame, as the exit board's yes does) or the run quit while a
// save is under way: the loop stops in that frame and the save is waited for after it. The
// save's bytes are let go only once the loop has ended, so a frame that waited for it would
// wait in vain and give it up; the teardown waits, and its outcome reaches the settings file.
TEST_F(HeadlessRun, AnEndDuringASaveStopsTheLoopInItsFrameAndTheTeardownWaitsForTheSave) {
    struct Row {
        const char* why;
        const char* script;
        double gameSeconds; // when the loop stopped: endGame stops it in the frame it arrives in
    };
    const Row rows[] = {
        {.why = "game", .script = "at 0.5 host endGame\n", .gameSeconds = 29.0 / 60},
        {.why = "quit", .script = "at 0.5 quit\n", .gameSeconds = 30.0 / 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        std::filesystem::remove_all(dir.file("data"));
        auto options = desktoptest::probeOptions(dir.path());
        options.stats = true;
        auto release = std::make_shared<std::promise<void>>();
        std::shared_future<void> released = release->get_future().share();
        size_t underWayAtTheEnd = 0;
        options.applicationFactory = [&] {
            return std::make_unique<ApplicationWithLastWord>([&] {
                underWayAtTheEnd = engine::FileWriter::instance().pending();
                release->set_value();
            });
        };
        bool handed = false;
        options.liveScript = [&](double t) {
            if (!handed && t >= 0.25) {
                handed = true;
                engine::FileWriter::instance().write(
                    engine::FileUtils::instance().writableFile("copy.png"),
                    [released](std::vector<unsigned char>& bytes, std::string&) {
                        released.wait();
                        bytes.assign({'w', 'h', 'o', 'l', 'e'});
                        return true;
                    },
                    [](bool written) { engine::SettingsStore::instance().setBool("copySaved", written); });
            }
            return std::vector<desktop::ScriptCommand>{};
        };
        testing::internal::CaptureStderr();
        ASSERT_EQ(run(row.script, options), 0);
        rapidjson::Document stats = statsOf(testing::internal::GetCapturedStderr());
        ASSERT_TRUE(stats.IsObject());
        EXPECT_EQ(stats["frames"].GetInt(), 30);
        EXPECT_NEAR(stats["game_seconds"].GetDouble(), row.gameSeconds, 1e-3)
            << "no game frame after the end";
        EXPECT_EQ(underWayAtTheEnd, 1u) << "the loop ended with the save still under way";

        auto lines = trace();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(std::string(lines.back()["why"].GetString()), row.why);
        int copies = 0;
        for (const auto& file : only(lines, "file"))
            copies += std::string(file["name"].GetString()) == "copy.png";
        EXPECT_EQ(copies, 1);
        std::ifstream copy(dir.file("data/copy.png"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "whole");
        std::ifstream settingsFile(dir.file("data/settings.json"));
        const std::string saved{std::istreambuf_iterator<char>(settingsFile), {}};
        EXPECT_NE(saved.find("\"copySaved\""), std::string::npos) << saved;
        EXPECT_NE(saved.find("true"), std::string::npos) << saved;
    }
}

} // namespace
