#pragma once
// Any of the fifteen levels, entered from a running screen the way level select enters it
// (ads on, as after launch), played by the shared player with the level's own moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFixture.h"
#include "LevelMoves.h"
#include "shell/GameState.h"

class EveryLevelFixture : public LevelFixture {
  protected:
    explicit EveryLevelFixture(engine::Size visible) : LevelFixture(visible) {}

    void SetUp() override {
        LevelFixture::SetUp();
        isAdActive = true;
    }
    void enter(int number) {
        info = test::levelInfo(number);
        if (!h.scene()) {
            h.run(engine::Scene::create());
            h.frames(1);
        }
        ASSERT_TRUE(h.until([&] { return !h.director().isInTransition(); }, 2));
        LevelNumber = number;
        info.open();
        h.frames(1);
        layer = h.findByClass(info.name);
        ASSERT_NE(layer, nullptr) << info.name;
        moves = std::make_unique<test::ExperimentPlayer>(
            h, test::levelMoves(number, h, [this]() -> engine::Node* { return sceneLayer(); }));
    }
    // The level's layer while its scene runs.
    engine::Node* sceneLayer() const {
        return h.scene() && h.scene()->sceneName() == info.name ? layer : nullptr;
    }
    bool inputOn() const { return test::levelInputOn(layer); }
    // The level's narrations so far, in order ("exp<N>_<k>.mp3"; the board's voice-over aside).
    std::vector<std::string> narrations() const {
        const std::string prefix = "exp" + std::to_string(info.number) + "_";
        std::vector<std::string> out;
        for (const auto& e : h.events("effect")) {
            const std::string file = e.str("file");
            if (file.rfind(prefix, 0) == 0 && file.find("vocal") == std::string::npos)
                out.push_back(file);
        }
        return out;
    }
    engine::Node* shown(const std::string& image) const {
        for (engine::Node* n : h.findAllByImage(image))
            if (n->isShownInTree())
                return n;
        return nullptr;
    }
    // Closes the conclusion board; true when level select follows.
    bool closeToLevelSelect() {
        if (!moves->closeConclusion(60))
            return false;
        return h.until([&] { return h.scene() && h.scene()->sceneName() == "LevelSelect"; }, 2);
    }

    test::LevelInfo info;
    engine::Node* layer = nullptr;
    std::unique_ptr<test::ExperimentPlayer> moves;
};
