#pragma once
// Level 2 on the built asset pack (the real picture sizes decide the drop tests), with a
// recording host. The skeleton is tested once, on this level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "experiments/tray/Blow_Ballon.h"
#include "shell/GameState.h"

class TrayFixture : public LevelFixture {
  protected:
    explicit TrayFixture(engine::Size visible = {1024, 768}) : LevelFixture(visible) {}

    void SetUp() override {
        LevelFixture::SetUp();
        LevelNumber = 2;
    }

    // Builds the scene as the first one; the build itself opens the materials board.
    void start() {
        auto scene = Blow_Ballon::createScene();
        level = dynamic_cast<Blow_Ballon*>(scene->getChildren().front().get());
        ASSERT_NE(level, nullptr);
        h.run(scene);
    }
    // Starts the level and lets the materials board close.
    void startPlaying() {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(waitForBoardClose([&] { return level->isTouchOn(); }));
        h.clearEvents();
    }
    std::vector<double> eventTimes(const std::string& ev, double t0) const {
        std::vector<double> out;
        for (const auto& e : h.events(ev))
            out.push_back(e.t - t0);
        return out;
    }
    // Steps until pred holds; the time it took from t0, or -1.
    double timeUntil(const std::function<bool()>& pred, double t0, double maxSeconds = 10) {
        return h.until(pred, maxSeconds) ? h.now() - t0 : -1;
    }

    Blow_Ballon* level = nullptr;
};
