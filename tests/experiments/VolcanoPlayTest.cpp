// Level 4 played by the shared player from the materials board to the conclusion board.
#include <gtest/gtest.h>

#include <algorithm>

#include "SequenceFixture.h"

// Played on a 4:3 screen and on a wider one, where the pictures spread with scaleX and keep
// their fitScale size.
class VolcanoPlay : public SequenceFixture, public ::testing::WithParamInterface<engine::Size> {
  protected:
    VolcanoPlay() : SequenceFixture(GetParam()) {}
};

TEST_P(VolcanoPlay, MaterialsBoardToConclusionBoardAndBackToLevelSelect) {
    start();
    const engine::Vec2 s = level->stageScale();
    EXPECT_FLOAT_EQ(level->tool(1)->getPositionX(), 513 * s.x);
    EXPECT_FLOAT_EQ(level->getFitScale(), std::min(s.x, s.y));
    ASSERT_TRUE(boardUp());
    ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
    h.frames(1);

    // The box's outline has a name of its own ("exp4_box_shadow.png"), so the player is shown it.
    placeTool(1);
    std::vector<std::string> placed;
    auto placements = player.playToConclusion(120, [&](const test::ExperimentPlayer::Placement& p) {
        placed.push_back(p.tool);
        if (p.tool == "exp4_volcano.png")
            tapVolcanoTwice();
    });
    ASSERT_TRUE(player.conclusionShown());

    // Every tool after the box, each once and in step order (presses during the vinegar's
    // pour, with input off, take nothing and are left out).
    std::vector<std::string> order;
    for (const auto& name : placed)
        if (order.empty() || order.back() != name)
            order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{
                         "exp4_bottle.png", "exp4_paper1.png", "exp4_paper2.png", "exp4_paper3.png",
                         "exp4_paper_tap1.png", "exp4_paper_tap2.png", "exp4_paper_tap3.png",
                         "exp4_paper_tap4.png", "exp4_volcano.png", "exp4_soda.png", "exp4_vinegar.png"}));

    std::vector<std::string> narrations;
    for (const auto& e : h.events("effect")) {
        const std::string file = e.str("file");
        if (file.rfind("exp4_", 0) == 0)
            narrations.push_back(file);
    }
    EXPECT_EQ(narrations, (std::vector<std::string>{"exp4_1.mp3", "exp4_2.mp3", "exp4_3.mp3", "exp4_4.mp3",
                                                    "exp4_5.mp3"}));
    EXPECT_TRUE(h.logged("View Done"));
    EXPECT_FALSE(level->isInputOn()); // DelayTask(1) switched it off under the board

    ASSERT_TRUE(player.closeConclusion());
    ASSERT_TRUE(h.until([&] { return h.scene() && h.scene()->sceneName() == "LevelSelect"; }, 2));
    EXPECT_EQ(LevelNumber, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, VolcanoPlay,
                         ::testing::Values(engine::Size(1024, 768), engine::Size(1280, 768)), test::viewName);
