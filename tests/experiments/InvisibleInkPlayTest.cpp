// Level 10 played by the shared player from the materials board to the conclusion board.
#include <gtest/gtest.h>

#include <algorithm>

#include "InvisibleInkFixture.h"
#include "LevelMoves.h"

class InvisibleInkPlay : public InvisibleInkFixture, public ::testing::WithParamInterface<engine::Size> {
  protected:
    InvisibleInkPlay() : InvisibleInkFixture(GetParam()) {}
};

TEST_P(InvisibleInkPlay, MaterialsBoardToConclusionBoardAndBackToLevelSelect) {
    startInk();
    EXPECT_EQ(LevelNumber, 10);
    const engine::Vec2 s = ink->stageScale();
    const float fit = ink->getFitScale();
    ASSERT_TRUE(boardUp());

    // Behind the board the paper sheet has grown in the tray; input is back after 1 s, but a
    // press while the board is up takes nothing.
    h.seconds(1.2);
    ASSERT_TRUE(boardUp());
    EXPECT_FLOAT_EQ(ink->tool(1)->getScale(), fit * 0.4f);
    EXPECT_TRUE(ink->isInputOn());
    h.down(test::Harness::worldCenter(ink->tool(1)));
    EXPECT_FALSE(ink->isDraggingTool());
    h.up(test::Harness::worldCenter(ink->tool(1)));

    // The lighter's outline and the writing path stay centred on a wide screen.
    EXPECT_FLOAT_EQ(ink->shadow(5)->getPositionX(), fit * 666 + (s.x - fit) * 492);
    EXPECT_FLOAT_EQ(ink->writingPoint(0).x, fit * 221 + (s.x - fit) * 434);
    EXPECT_FLOAT_EQ(ink->shadow(1)->getPositionX(), 434 * s.x);

    ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
    h.frames(1);

    // Writing and warming have no outline named after their tool: the level's own moves.
    test::ExperimentPlayer inkPlayer(h, test::levelMoves(10, h, [this]() -> engine::Node* { return ink; }));
    std::vector<std::string> placed;
    inkPlayer.playToConclusion(120, [&](const test::ExperimentPlayer::Placement& p) {
        // Presses on the revealed paper (a copy of the sheet's picture) take nothing.
        if (ink->getRevealedPaper()->getScale() > 0)
            return;
        if (auto* t = h.findByImage(p.tool); t && t->getOpacity() == SequenceScene::placedOpacity)
            placed.push_back(p.tool);
    });
    ASSERT_TRUE(inkPlayer.conclusionShown());
    EXPECT_EQ(placed, (std::vector<std::string>{"exp10_paper.png", "exp10_lemon.png", "exp10_cottonBud.png",
                                                "exp10_candle.png", "exp10_lighter.png"}));

    std::vector<std::string> narrations;
    for (const auto& e : h.events("effect")) {
        const std::string file = e.str("file");
        if (file.rfind("exp10_", 0) == 0 || file == "lighter (3).mp3")
            narrations.push_back(file);
    }
    EXPECT_EQ(narrations,
              (std::vector<std::string>{"exp10_1.mp3", "exp10_2.mp3", "exp10_3.mp3", "lighter (3).mp3"}));
    EXPECT_FLOAT_EQ(ink->getFlame()->getScale(), 1);
    EXPECT_FLOAT_EQ(ink->getRevealedPaper()->getScale(), fit);
    EXPECT_EQ(ink->getHiddenWriting()->getOpacity(), InvisibleInk::kShownAbove + 1);
    EXPECT_TRUE(ink->isInputOn()); // the level end leaves input on under the board
    EXPECT_TRUE(h.events("effect", "file", "pour_milk.mp3").empty());

    ASSERT_TRUE(inkPlayer.closeConclusion());
    ASSERT_TRUE(h.until([&] { return h.scene() && h.scene()->sceneName() == "LevelSelect"; }, 2));
    EXPECT_EQ(LevelNumber, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, InvisibleInkPlay,
                         ::testing::Values(engine::Size(1024, 768), engine::Size(1280, 768)), test::viewName);
