#pragma once
// A board over a small stand-in screen, on the built asset pack (the real picture sizes decide
// the hit tests). The screen follows the pop-up protocol: input off, selector, board added;
// its per-frame check takes the board-closed signal.
#include <gtest/gtest.h>

#include <memory>

#include "alerts/RingAlertExtra.h"
#include "engine/AssetPackPath.h"
#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/RecordingHostBridge.h"
#include "shell/GameState.h"
#include "support/Harness.h"

class Opener : public engine::Layer {
  public:
    bool init() override {
        input = addTouchListener();
        input->onBegan = [this](const engine::Touches&) { ++taps; };
        scheduleUpdate([this](float) {
            if (RingIndex == 20) {
                RingIndex = 0;
                input->setEnabled(true);
            }
        });
        return true;
    }
    // Opens the board of this variant; with none built the screen keeps its input.
    RingAlertExtra* open(int variant, int z, int tag = engine::Node::kNoTag) {
        input->setEnabled(false);
        AlertIndexEx = variant;
        auto board = RingAlertExtra::create();
        if (!board) {
            input->setEnabled(true);
            return nullptr;
        }
        addChild(board, z, tag);
        return board.get();
    }
    engine::TouchListener* input = nullptr;
    int taps = 0;
};

class BoardFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = engine::Director::kFrameSeconds;
    // Timelines hold to within a frame.
    static constexpr double kWithinFrame = kFrame + 1e-6;
    // A board opened between frames starts its clock in the next frame, as one opened from a
    // handler starts it in the handler's frame.
    double clockStartOfBoardOpenedNow() const { return h.now() + kFrame; }

    explicit BoardFixture(engine::Size visible = {1024, 768}) : h(visible, KB_DEFAULT_ASSET_DIR) {}

    void SetUp() override {
        resetGameState();
        auto bridge = std::make_unique<engine::RecordingHostBridge>();
        host = bridge.get();
        engine::HostBridge::set(std::move(bridge));
        freshScreen();
    }
    // A new stand-in screen in place of the running one.
    void freshScreen() {
        auto scene = engine::Scene::create();
        auto layer = engine::create<Opener>();
        opener = layer.get();
        scene->addChild(layer);
        if (h.scene())
            h.director().replaceScene(scene);
        else
            h.run(scene);
        h.frames(1);
        h.clearEvents();
    }
    void TearDown() override {
        engine::HostBridge::set(nullptr);
        resetGameState();
    }

    bool boardUp() const { return h.findByClass("RingAlertExtra") != nullptr; }
    void tapOn(const engine::Node* node) { h.tap(test::Harness::worldCenter(node)); }
    // Steps until the board has gone; the time it went, or -1.
    double stepUntilClosed(double maxSeconds) {
        return h.until([&] { return !boardUp(); }, maxSeconds) ? h.now() : -1;
    }

    test::Harness h;
    engine::RecordingHostBridge* host = nullptr;
    Opener* opener = nullptr;
};
