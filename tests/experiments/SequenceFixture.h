#pragma once
// Sequence scenes on the built asset pack (the real picture sizes decide the drop tests),
// with a recording host. The frame is tested on level 4 and, for its differences, on the
// developer launcher.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "experiments/sequence/TempFile.h"
#include "experiments/sequence/volcano.h"
#include "shell/GameState.h"

class SequenceFixture : public LevelFixture {
  protected:
    explicit SequenceFixture(engine::Size visible = {1024, 768}) : LevelFixture(visible) {}

    void SetUp() override {
        LevelFixture::SetUp();
        isAdActive = true;
        LevelNumber = 4;
    }

    template <class T> T* startScene() {
        auto scene = T::createScene();
        T* layer = dynamic_cast<T*>(scene->getChildren().front().get());
        h.run(scene);
        return layer;
    }
    // Starts a level as the developer launcher does, which sets its number first.
    template <class T> void startLevel(T*& layer, int levelNumber) {
        LevelNumber = levelNumber;
        layer = startScene<T>();
        ASSERT_NE(layer, nullptr);
    }
    template <class T> void startLevelPlaying(T*& layer, int levelNumber) {
        ASSERT_NO_FATAL_FAILURE(startLevel(layer, levelNumber));
        waitForBoardClose([&] { return layer->isInputOn(); });
    }
    // Drags the walker's ready tool k onto its silhouette; the time of the release.
    double placeReady(test::ExperimentPlayer& walker, SequenceScene* scene, int k) {
        EXPECT_EQ(walker.readyTool(), scene->tool(k));
        player.dragTool(scene->tool(k), test::Harness::worldCenter(scene->shadow(k)));
        return h.now();
    }
    void start() {
        level = startScene<volcano>();
        ASSERT_NE(level, nullptr);
    }
    // Starts level 4 and lets the materials board close.
    void startPlaying() {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(waitForBoardClose([&] { return level->isInputOn(); }));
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
    volcano* level = nullptr;
};
