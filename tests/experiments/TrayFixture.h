#pragma once
// Level 2 on the built asset pack (the real picture sizes decide the drop tests), with a
// recording host. The skeleton is tested once, on this level.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetPackPath.h"
#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/RecordingHostBridge.h"
#include "experiments/tray/Blow_Ballon.h"
#include "shell/GameState.h"
#include "support/AssetRequests.h"
#include "support/ExperimentPlayer.h"
#include "support/Harness.h"

class TrayFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = engine::Director::kFrameSeconds;
    static constexpr double kWithinFrame = kFrame + 1e-6;

    explicit TrayFixture(engine::Size visible = {1024, 768}) : h(visible, KB_DEFAULT_ASSET_DIR), player(h) {}

    void SetUp() override {
        resetGameState();
        LevelNumber = 2;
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

    // Builds the scene as the first one; the build itself opens the materials board.
    void start() {
        auto scene = Blow_Ballon::createScene();
        level = dynamic_cast<Blow_Ballon*>(scene->getChildren().front().get());
        ASSERT_NE(level, nullptr);
        h.run(scene);
    }
    bool boardUp() const { return h.findByClass("RingAlertExtra") != nullptr; }
    // Starts the level and lets the materials board close; the scene's check runs in the
    // frame after the close.
    void startPlaying() {
        start();
        ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
        h.frames(1);
        ASSERT_TRUE(level->isTouchOn());
        h.clearEvents();
    }
    // Game time of each "effect" of a file, relative to t0.
    std::vector<double> effectTimes(const std::string& file, double t0) const {
        std::vector<double> out;
        for (const auto& e : h.events("effect", "file", file)) out.push_back(e.t - t0);
        return out;
    }
    std::vector<double> eventTimes(const std::string& ev, double t0) const {
        std::vector<double> out;
        for (const auto& e : h.events(ev)) out.push_back(e.t - t0);
        return out;
    }
    // Steps until pred holds; the time it took from t0, or -1.
    double timeUntil(const std::function<bool()>& pred, double t0, double maxSeconds = 10) {
        return h.until(pred, maxSeconds) ? h.now() - t0 : -1;
    }
    // Steps frame by frame for `seconds` and gives, for each named condition, the first time
    // from t0 at which it held (-1 if never).
    std::map<std::string, double> watch(double t0, double seconds,
                                        const std::vector<std::pair<std::string, std::function<bool()>>>& conds) {
        std::map<std::string, double> first;
        for (const auto& c : conds) first[c.first] = -1;
        const double end = h.now() + seconds;
        auto look = [&] {
            for (const auto& c : conds)
                if (first[c.first] < 0 && c.second()) first[c.first] = h.now() - t0;
        };
        look();
        while (h.now() < end) {
            h.frames(1);
            look();
        }
        return first;
    }
    void tapOn(const engine::Node* node) { h.tap(test::Harness::worldCenter(node)); }
    std::vector<std::string> hostCalls(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& e : h.events("host", "method", method)) out.push_back(e.str("args"));
        return out;
    }

    test::Harness h;
    test::ExperimentPlayer player;
    engine::RecordingHostBridge* host = nullptr;
    Blow_Ballon* level = nullptr;
};
