#pragma once
// What the tray and the sequence fixtures share: a level on the built asset pack with a
// recording host, entered from a running screen, played tool by tool by the experiment player.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AssetPackPath.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/RecordingHostBridge.h"
#include "shell/GameState.h"
#include "support/AssetRequests.h"
#include "support/ExperimentPlayer.h"
#include "support/Harness.h"

class LevelFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = engine::Director::kFrameSeconds;
    static constexpr double kWithinFrame = kFrame + 1e-6;

    explicit LevelFixture(engine::Size visible) : h(visible, KB_DEFAULT_ASSET_DIR), player(h) {}

    void SetUp() override {
        resetGameState();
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

    // Enters a level the way level select does, from a running screen; the level's layer, or
    // null.
    template <class T> T* enterLevel(void (*open)()) {
        h.run(engine::Scene::create());
        h.frames(1);
        open();
        h.frames(1);
        auto found = h.findAll([](engine::Node* n) { return dynamic_cast<T*>(n) != nullptr; });
        return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
    }
    bool boardUp() const { return h.findByClass("RingAlertExtra") != nullptr; }
    // Lets the materials board close; the scene's check takes the signal in the frame after.
    void waitForBoardClose(const std::function<bool()>& inputOn) {
        ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
        h.frames(1);
        ASSERT_TRUE(inputOn());
    }
    // Waits for the player's next tool and for input; then placeNext places it and checks it
    // was the expected tool and landed.
    void waitToPlace(test::ExperimentPlayer& p, const std::function<bool()>& touchOn,
                     const std::string& expectedTool, double readyWait = 10) {
        EXPECT_TRUE(p.waitForReadyTool(readyWait)) << expectedTool;
        h.until(touchOn, 5);
    }
    test::ExperimentPlayer::Placement
    checkPlaced(const std::optional<test::ExperimentPlayer::Placement>& placed,
                const std::string& expectedTool) {
        EXPECT_TRUE(placed.has_value()) << expectedTool;
        if (!placed)
            return {};
        EXPECT_EQ(placed->tool, expectedTool);
        EXPECT_TRUE(placed->placed) << expectedTool;
        return *placed;
    }
    test::ExperimentPlayer::Placement placeNext(test::ExperimentPlayer& p,
                                                const std::function<bool()>& touchOn,
                                                const std::string& expectedTool, double readyWait = 10) {
        waitToPlace(p, touchOn, expectedTool, readyWait);
        return checkPlaced(p.placeReadyTool(), expectedTool);
    }
    // Steps frame by frame for `seconds` and gives, for each named condition, the first time
    // from t0 at which it held (-1 if never).
    std::map<std::string, double>
    watch(double t0, double seconds,
          const std::vector<std::pair<std::string, std::function<bool()>>>& conds) {
        std::map<std::string, double> first;
        for (const auto& c : conds)
            first[c.first] = -1;
        const double end = h.now() + seconds;
        auto look = [&] {
            for (const auto& c : conds)
                if (first[c.first] < 0 && c.second())
                    first[c.first] = h.now() - t0;
        };
        look();
        while (h.now() < end) {
            h.frames(1);
            look();
        }
        return first;
    }
    void tapOn(const engine::Node* node) { h.tap(test::Harness::worldCenter(node)); }
    std::vector<double> effectTimes(const std::string& file, double t0) const {
        std::vector<double> out;
        for (const auto& e : h.events("effect", "file", file))
            out.push_back(e.t - t0);
        return out;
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
};
