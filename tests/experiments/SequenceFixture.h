#pragma once
// Sequence scenes on the built asset pack (the real picture sizes decide the drop tests),
// with a recording host. The frame is tested on level 4 and, for its differences, on the
// developer launcher.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetPackPath.h"
#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/RecordingHostBridge.h"
#include "experiments/sequence/TempFile.h"
#include "experiments/sequence/volcano.h"
#include "shell/GameState.h"
#include "support/AssetRequests.h"
#include "support/ExperimentPlayer.h"
#include "support/Harness.h"

class SequenceFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = engine::Director::kFrameSeconds;
    static constexpr double kWithinFrame = kFrame + 1e-6;

    explicit SequenceFixture(engine::Size visible = {1024, 768})
        : h(visible, KB_DEFAULT_ASSET_DIR), player(h) {}

    void SetUp() override {
        resetGameState();
        isAdActive = true;
        LevelNumber = 4;
        auto bridge = std::make_unique<engine::RecordingHostBridge>();
        host = bridge.get();
        engine::HostBridge::set(std::move(bridge));
    }
    void TearDown() override {
        // Whatever the level asked for is in the placeholder pack.
        EXPECT_EQ(test::assetsThePackLacks(h.assetEvents()), std::vector<std::string>{});
        engine::HostBridge::set(nullptr);
        resetGameState();
    }

    template <class T> T* startScene() {
        auto scene = T::createScene();
        T* layer = dynamic_cast<T*>(scene->getChildren().front().get());
        h.run(scene);
        return layer;
    }
    void start() {
        level = startScene<volcano>();
        ASSERT_NE(level, nullptr);
    }
    bool boardUp() const { return h.findByClass("RingAlertExtra") != nullptr; }
    // Starts level 4 and lets the materials board close; the scene's check takes the signal
    // in the frame after the close.
    void startPlaying() {
        start();
        ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
        h.frames(1);
        ASSERT_TRUE(level->isInputOn());
        h.clearEvents();
    }
    // Drags tool k onto its silhouette's centre once its prompt has grown it (a press during
    // the 0.2 s growth would be scaled back to the tray size by it).
    void placeTool(int k) {
        engine::Sprite* t = level->tool(k);
        ASSERT_TRUE(h.until(
            [&] { return t->getScale() > 0 && t->getNumberOfRunningActions() == 0 && level->isInputOn(); },
            10));
        engine::Vec2 target = test::Harness::worldCenter(level->shadow(k));
        player.dragTool(level->tool(k), target);
    }
    // Plays steps 1 .. k - 1 and waits until step k can be taken.
    void advanceTo(int k) {
        for (int step = 1; step < k; ++step) {
            if (step == 11)
                tapVolcanoTwice();
            placeTool(step);
            ASSERT_TRUE(h.until([&] { return level->getCurrentStep() != step; }, 10)) << "step " << step;
        }
        if (k == 11)
            tapVolcanoTwice();
        ASSERT_TRUE(h.until([&] { return level->isInputOn(); }, 10));
        h.frames(15); // the prompt's 0.2 s growth
    }
    void tapVolcanoTwice() {
        ASSERT_TRUE(
            h.until([&] { return level->getCurrentStep() == volcano::kTapPhase && level->isInputOn(); }, 10));
        engine::Rect box = level->tapBox();
        engine::Vec2 centre(box.getMidX(), box.getMidY());
        h.tap(centre);
        h.tap(centre);
    }
    std::vector<double> effectTimes(const std::string& file, double t0) const {
        std::vector<double> out;
        for (const auto& e : h.events("effect", "file", file))
            out.push_back(e.t - t0);
        return out;
    }
    std::vector<double> logTimes(const std::string& text, double t0) const {
        std::vector<double> out;
        for (const auto& e : h.events("log", "text", text))
            out.push_back(e.t - t0);
        return out;
    }
    // Steps until pred holds; the time from t0, or -1.
    double timeUntil(const std::function<bool()>& pred, double t0, double maxSeconds = 15) {
        return h.until(pred, maxSeconds) ? h.now() - t0 : -1;
    }
    std::vector<std::string> hostCalls(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& e : h.events("host", "method", method))
            out.push_back(e.str("args"));
        return out;
    }

    test::Harness h;
    test::ExperimentPlayer player;
    engine::RecordingHostBridge* host = nullptr;
    volcano* level = nullptr;
};
