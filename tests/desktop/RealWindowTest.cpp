// The kettlebrook program itself in window mode on a real X server (a virtual one), and without
// any display. Slow by nature: the window run takes its script's time on the wall clock.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "ScratchDir.h"
#include "engine/platform/ImageCodec.h"

namespace {

using desktoptest::ChildProcess;
using desktoptest::readText;

// The title once its intro has settled, then level 1 (the first card) a little after it opens.
// Positions are for the default 1024x768 view.
constexpr double kQuitAt = 22.5;
std::string script(const std::string& dir, const std::string& prefix) {
    std::ostringstream s;
    s << "at 14 screenshot " << dir << "/" << prefix << "-title.png\n"
      << "at 16.5 tap 509 300\n"
      << "at 19 tap 512 384\n"
      << "at 22 screenshot " << dir << "/" << prefix << "-experiment.png\n"
      << "at " << kQuitAt << " quit\n";
    return s.str();
}

// The --stats line among what the program wrote on stderr.
bool readStats(const std::string& stderrText, rapidjson::Document& stats) {
    std::istringstream lines(stderrText);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("{\"frames\"", 0) == 0)
            return !stats.Parse(line.c_str()).HasParseError() && stats.IsObject();
    return false;
}

struct Difference {
    double meanPerChannel = 0; // 0..255
    double farShare = 0;       // pixels with a channel off by more than 48
};

Difference compare(const engine::Image& a, const engine::Image& b) {
    Difference d;
    size_t pixels = static_cast<size_t>(a.width) * a.height;
    size_t far = 0;
    double total = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            int delta = std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]);
            total += delta;
            worst = std::max(worst, delta);
        }
        far += worst > 48;
    }
    d.meanPerChannel = total / (3.0 * static_cast<double>(pixels));
    d.farShare = static_cast<double>(far) / static_cast<double>(pixels);
    return d;
}

ChildProcess::Environment noDisplay() {
    return {{"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", std::nullopt},
            {"SDL_AUDIODRIVER", "dummy"}};
}

TEST(RealWindow, WithoutADisplayTheProgramSaysSoAndEndsAtOnce) {
    desktoptest::ScratchDir dir;
    ChildProcess program;
    ASSERT_TRUE(
        program.start({KB_PROGRAM_PATH, "--data", dir.file("data"), "--trace", dir.file("trace.jsonl")},
                      noDisplay(), dir.file("out"), dir.file("err")));
    std::optional<int> code = program.wait(20);
    ASSERT_TRUE(code) << "still running after 20 s";
    EXPECT_EQ(*code, 1);
    EXPECT_LT(program.wallSeconds(), 5);
    std::string said = readText(dir.file("err"));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no display"), std::string::npos) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
    // Nothing is made for a game that never starts.
    EXPECT_FALSE(std::filesystem::exists(dir.file("data")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("trace.jsonl")));
}

// The game's debug lines (a tap on the title logs some) are in the trace; stderr shows them
// only when asked.
TEST(RealWindow, DebugLinesStayInTheTraceUnlessVerbose) {
    desktoptest::ScratchDir dir;
    std::ofstream(dir.file("run.script")) << "at 16.5 tap 509 300\nat 17 quit\n";
    ChildProcess quiet, verbose;
    for (auto* run : {&quiet, &verbose}) {
        std::string name = run == &quiet ? "quiet" : "verbose";
        std::vector<std::string> args = {
            KB_PROGRAM_PATH, "--headless",   "--script", dir.file("run.script"),
            "--data",        dir.file(name), "--trace",  dir.file(name + ".jsonl")};
        if (run == &verbose)
            args.push_back("--verbose");
        ASSERT_TRUE(run->start(args, noDisplay(), dir.file(name + ".out"), dir.file(name + ".err")));
    }
    ASSERT_EQ(quiet.wait(120), 0);
    ASSERT_EQ(verbose.wait(120), 0);
    for (const char* name : {"quiet", "verbose"}) {
        std::string trace = readText(dir.file(std::string(name) + ".jsonl"));
        EXPECT_NE(trace.find("\"tag\":\"game\""), std::string::npos) << name;
    }
    std::string quietSaid = readText(dir.file("quiet.err"));
    EXPECT_EQ(quietSaid.find("D/game:"), std::string::npos) << quietSaid;
    EXPECT_NE(readText(dir.file("verbose.err")).find("D/game:"), std::string::npos);
}

class VirtualDisplay : public testing::Test {
  protected:
    void SetUp() override {
        if (!ChildProcess::onPath("Xvfb")) {
            // CI installs it through scripts/setup; only a developer's machine may lack it.
            const char* ci = std::getenv("CI");
            if (ci && std::string(ci) == "true")
                FAIL() << "Xvfb is missing on CI: scripts/setup installs it (package xvfb)";
            GTEST_SKIP()
                << "Xvfb is not installed (scripts/setup installs it): the real-window test is skipped";
        }
        // -displayfd: the server takes a free display number and writes it to its output.
        ASSERT_TRUE(
            server.start({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {},
                         dir.file("display"), dir.file("xvfb.log")));
        for (int i = 0; i < 1000 && display.empty(); ++i) {
            std::string text = readText(dir.file("display"));
            if (text.find('\n') != std::string::npos)
                display = ":" + text.substr(0, text.find('\n'));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(display.empty()) << "Xvfb gave no display: " << readText(dir.file("xvfb.log"));
    }

    desktoptest::ScratchDir dir;
    ChildProcess server;
    std::string display;
};

TEST_F(VirtualDisplay, WindowKeepsRealTimeAndShowsWhatHeadlessDraws) {
    std::ofstream(dir.file("window.script")) << script(dir.path(), "window");
    std::ofstream(dir.file("headless.script")) << script(dir.path(), "headless");

    ChildProcess window;
    ChildProcess::Environment env = noDisplay();
    env["DISPLAY"] = display;
    env["SDL_VIDEODRIVER"] = "x11";
    // In the sanitizer builds: the X and GL client libraries keep some memory to the end of the
    // process, and Mesa's drawing threads are not built for the race checker. Our own code is
    // checked by the headless runs.
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    std::ofstream(dir.file("tsan.supp")) << "race:_dri.so\n";
    env["TSAN_OPTIONS"] = "suppressions=" + dir.file("tsan.supp");
    ASSERT_TRUE(window.start({KB_PROGRAM_PATH, "--script", dir.file("window.script"), "--data",
                              dir.file("window-data"), "--trace", dir.file("window.jsonl"), "--stats"},
                             env, dir.file("window.out"), dir.file("window.err")));
    ChildProcess headless;
    ASSERT_TRUE(headless.start({KB_PROGRAM_PATH, "--headless", "--script", dir.file("headless.script"),
                                "--data", dir.file("headless-data")},
                               noDisplay(), dir.file("headless.out"), dir.file("headless.err")));
    std::optional<int> headlessCode = headless.wait(120);
    std::optional<int> windowCode = window.wait(120);
    std::string said = readText(dir.file("window.err"));
    ASSERT_EQ(windowCode, 0) << said;
    ASSERT_EQ(headlessCode, 0) << readText(dir.file("headless.err"));

    // Real time: one frame per 1/60 s of game time, and no faster than the wall clock.
    rapidjson::Document stats;
    ASSERT_TRUE(readStats(said, stats)) << said;
    const double gameSeconds = stats["game_seconds"].GetDouble();
    EXPECT_NEAR(gameSeconds, kQuitAt, 1e-3);
    EXPECT_NEAR(static_cast<double>(stats["frames"].GetInt64()), gameSeconds * 60, 1);
    EXPECT_GE(window.wallSeconds(), gameSeconds);

    std::string trace = readText(dir.file("window.jsonl"));
    EXPECT_NE(trace.find("\"ev\":\"scene\",\"name\":\"volcano\""), std::string::npos)
        << "the window run did not reach the experiment";

    for (const char* moment : {"title", "experiment"}) {
        engine::Image shown =
            engine::ImageCodec::decodeFile(dir.file(std::string("window-") + moment + ".png"));
        engine::Image drawn =
            engine::ImageCodec::decodeFile(dir.file(std::string("headless-") + moment + ".png"));
        ASSERT_TRUE(shown.ok()) << moment;
        ASSERT_TRUE(drawn.ok()) << moment;
        ASSERT_EQ(shown.width, drawn.width) << moment;
        ASSERT_EQ(shown.height, drawn.height) << moment;
        Difference d = compare(shown, drawn);
        EXPECT_LT(d.meanPerChannel, 2.0) << moment;
        EXPECT_LT(d.farShare, 0.01) << moment;
    }
}

} // namespace
