// Level 5 played by the shared player from the materials board to the conclusion board, and
// the timings of its chains.
#include <gtest/gtest.h>

#include <map>

#include "LevelMoves.h"
#include "SequenceFixture.h"
#include "experiments/sequence/MilkToPalstic.h"

using engine::Vec2;

// Gives the tests a running level and the rules a player needs to finish it. The start helpers
// fill `milk`, which the rules and the touch check read afterwards, so a start has to come first.
// The full play-through hands the level to the player and then reads the recorded events, while
// the timing test drives it move by move, trying a ready tool first and the level's own taps
// second.
class MilkToPalsticFixture : public SequenceFixture {
  protected:
    explicit MilkToPalsticFixture(engine::Size visible = {1024, 768}) : SequenceFixture(visible) {}

    void startMilk() { startLevel(milk, 5); }
    void startMilkPlaying() { startLevelPlaying(milk, 5); }
    bool canTouch() const { return milk->isInputOn() && !milk->isBusy(); }
    // The level's own moves: the knob and mould taps and the carries of placed tools.
    bool ownMove() { return rules().otherMove(); }
    test::ExperimentPlayer::Rules rules() {
        // The lambda holds `this` and reads `milk` at each call, so it follows the pointer a start
        // has set; the rules must not outlive the fixture.
        return test::levelMoves(5, h, [this]() -> engine::Node* { return milk; });
    }

    MilkToPalstic* milk = nullptr;
};

class MilkToPalsticPlay : public MilkToPalsticFixture, public ::testing::WithParamInterface<engine::Size> {
  protected:
    MilkToPalsticPlay() : MilkToPalsticFixture(GetParam()) {}
};

TEST_P(MilkToPalsticPlay, MaterialsBoardToConclusionBoardAndBackToLevelSelect) {
    startMilk();
    const Vec2 s = milk->stageScale();
    const float fit = milk->getFitScale();
    EXPECT_FLOAT_EQ(milk->tool(2)->getScale(), 0);
    EXPECT_FLOAT_EQ(milk->tool(1)->getScale(), fit);
    ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
    h.frames(1);
    EXPECT_TRUE(milk->getHand()->isVisible());
    EXPECT_EQ(milk->getHand()->getPosition(), Vec2(308 * s.x, 226 * s.y));

    test::ExperimentPlayer milkPlayer(h, rules());
    std::vector<std::string> placed;
    // A tool reported several times in a row is kept once: pan, pan, milk becomes pan, milk.
    milkPlayer.playToConclusion(150, [&](const test::ExperimentPlayer::Placement& p) {
        if (placed.empty() || placed.back() != p.tool)
            placed.push_back(p.tool);
    });
    ASSERT_TRUE(milkPlayer.conclusionShown());
    EXPECT_EQ(placed,
              (std::vector<std::string>{"exp5_pan_back.png", "exp5_milk.png", "exp5_vinegar.png",
                                        "exp5_spoon.png", "exp5_bowl_back.png", "exp5_strainer_back.png",
                                        "exp5_plate.png", "exp5_mold_back.png"}));
    std::vector<std::string> narrations;
    // `rfind` with position 0 is a prefix test, so pour_milk.mp3 drops out here and is counted
    // apart below.
    for (const auto& e : h.events("effect"))
        if (e.str("file").rfind("exp5_", 0) == 0 && e.str("file") != "exp5_vocal.mp3")
            narrations.push_back(e.str("file"));
    EXPECT_EQ(narrations, (std::vector<std::string>{"exp5_1.mp3", "exp5_2.mp3", "exp5_3.mp3", "exp5_4.mp3",
                                                    "exp5_5.mp3", "exp5_6.mp3"}));
    // Three pours, each stopped by its own id.
    EXPECT_EQ(h.events("effect", "file", "pour_milk.mp3").size(), 3u);
    EXPECT_EQ(h.events("effect_stop").size(), 3u);
    EXPECT_FLOAT_EQ(milk->getMoldPlastic()->getScale(), fit);
    EXPECT_EQ(milk->getCurrentStep(), -1);

    ASSERT_TRUE(milkPlayer.closeConclusion());
    ASSERT_TRUE(h.until([&] { return h.scene() && h.scene()->sceneName() == "LevelSelect"; }, 2));
}

INSTANTIATE_TEST_SUITE_P(Screens, MilkToPalsticPlay,
                         ::testing::Values(engine::Size(1024, 768), engine::Size(1280, 720)), test::viewName);

using MilkToPalsticSteps = MilkToPalsticFixture;

TEST_F(MilkToPalsticSteps, KnobRefusedWhileTheMaterialsBoardIsUp) {
    startMilk();
    // Input is back after the first second, but the board test still refuses the knob.
    h.seconds(1.2);
    // With the board gone, a refused tap would say nothing about the board test, so the test stops
    // here.
    ASSERT_TRUE(boardUp());
    EXPECT_TRUE(milk->isInputOn());
    h.tap(milk->knobPoint());
    EXPECT_EQ(milk->getCurrentStep(), MilkToPalstic::kKnobStep);
    EXPECT_NE(milk->getKnob()->getTag(), MilkToPalstic::kKnobOnTag);
}

// How long each chain keeps input off, from the frame that delivered its drop.
TEST_F(MilkToPalsticSteps, ChainsKeepInputOffForTheirLength) {
    startMilkPlaying();
    test::ExperimentPlayer milkPlayer(h, rules());
    std::map<int, double> offFor;
    double finalTap = -1;
    while (!boardUp() && h.now() < 150) {
        // Read before the move, which can advance the step, so that the time is filed under the
        // step the move was made in.
        const int k = milk->getCurrentStep();
        bool moved = false;
        if (milkPlayer.readyTool())
            moved = milkPlayer.placeReadyTool().has_value();
        else
            moved = ownMove();
        // Nothing could be placed or tapped yet, so the level runs one frame on before the next
        // try.
        if (!moved) {
            h.frames(1);
            continue;
        }
        const double dropped = h.now() - kFrame;
        if (k == MilkToPalstic::kMouldTapStep) {
            finalTap = timeUntil([&] { return boardUp(); }, dropped);
            break;
        }
        // An entry is made only if the move switched input off, which keeps plain taps out of the
        // map.
        if (!milk->isInputOn())
            offFor[k] = timeUntil([&] { return milk->isInputOn(); }, dropped);
    }
    // `operator[]` inserts 0 for a step that was not recorded, so a lost chain fails here as 0
    // against 4.9. The size check further down then catches chains at other steps.
    EXPECT_NEAR(offFor[3], 4.9, kWithinFrame);
    EXPECT_NEAR(offFor[4], 4.9, kWithinFrame);
    EXPECT_NEAR(offFor[5], 8.2, kWithinFrame);
    EXPECT_NEAR(offFor[MilkToPalstic::kPanPourStep], 7.0, kWithinFrame);
    EXPECT_NEAR(offFor[MilkToPalstic::kMouldFillStep], 6.5, kWithinFrame);
    // Knob taps and the other placements leave input on.
    EXPECT_EQ(offFor.size(), 5u);
    EXPECT_NEAR(finalTap, 1.5, kWithinFrame);
}
