#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "ProbeApp.h"
#include "ScratchDir.h"
#include "TraceFile.h"
#include "desktop/DesktopHost.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"

namespace {

// No display in CI: SDL's dummy video driver still gives a window with a software renderer.
class WindowRun : public testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::setLogToStderr(false);
        options = desktoptest::probeOptions(dir.path());
        options.headless = false;
    }
    void TearDown() override { engine::setLogToStderr(true); }

    desktoptest::ScratchDir dir;
    desktop::HostOptions options;
};

TEST_F(WindowRun, RendersAFrameAndWritesAScreenshot) {
    std::string shot = dir.file("window.png");
    std::ofstream(dir.file("run.script")) << "at 0.1 screenshot " << shot << "\nat 0.2 quit\n";
    options.scriptFile = dir.file("run.script");
    desktop::DesktopHost host(std::move(options));
    ASSERT_EQ(host.run(), 0);

    engine::Image image = engine::ImageCodec::decodeFile(shot);
    ASSERT_TRUE(image.ok());
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 240);
    const unsigned char* red = &image.rgba[(static_cast<size_t>(239 - 200) * 320 + 100) * 4];
    EXPECT_EQ((std::vector<int>{red[0], red[1], red[2]}), (std::vector<int>{200, 30, 30}));
}

// The dummy driver claims vsync and returns at once: the host still shows no frame before it
// is due, so a second of game time takes a second.
TEST_F(WindowRun, KeepsToTheFrameStepWhereVsyncIsNotHonoured) {
    options.until = 1.0;
    desktop::DesktopHost host(std::move(options));
    auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(host.run(), 0);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    // 60 frames, the first at once.
    EXPECT_GE(took.count(), 59.0 / 60);
}

// However a run in a window ends, the trace's last line says so, once.
TEST_F(WindowRun, EveryEndOfTheRunIsTheTracesLastLine) {
    struct Row {
        const char* why;
        const char* script;
        std::optional<double> until = std::nullopt;
        bool closeAtOneFifth = false; // the window's close button at 0.2 s
    };
    const Row rows[] = {
        {.why = "quit", .script = "at 0.2 quit\n"},
        {.why = "until", .script = "", .until = 0.2},
        {.why = "window", .script = "", .closeAtOneFifth = true},
        {.why = "game", .script = "at 0.2 host endGame\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        auto runOptions = options;
        std::ofstream(dir.file("run.script")) << row.script;
        runOptions.scriptFile = dir.file("run.script");
        runOptions.until = row.until;
        if (row.closeAtOneFifth)
            runOptions.liveScript = [](double t) {
                if (std::abs(t - 0.2) < 1e-6) {
                    SDL_Event close{};
                    close.type = SDL_QUIT;
                    SDL_PushEvent(&close);
                }
                return std::vector<desktop::ScriptCommand>{};
            };
        desktop::DesktopHost host(std::move(runOptions));
        ASSERT_EQ(host.run(), 0);
        std::string bad;
        auto lines = desktoptest::readTrace(dir.file("trace.jsonl"), bad);
        EXPECT_EQ(bad, "");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(desktoptest::only(lines, "end").size(), 1u);
        ASSERT_EQ(lines.back().ev(), "end");
        EXPECT_EQ(std::string(lines.back()["why"].GetString()), row.why);
        EXPECT_NEAR(lines.back().t(), 0.2, 0.02);
    }
}

} // namespace
