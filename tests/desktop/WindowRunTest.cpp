#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "ProbeApp.h"
#include "ScratchDir.h"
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

} // namespace
