// The frame differences between the level classes, seen on the real levels while their
// materials board is up, 1.2 s in: whether input is already back (the sequence levels that
// give it back after one second), whether the menu and more-games buttons answer (the bar
// guards; the tray bar is never switched off by the board), and whether the back key opens
// the exit board over the materials board (only the class that does not test the key flag).
#include <gtest/gtest.h>

#include "EveryLevelFixture.h"
#include "alerts/RingAlertExtra.h"

namespace {

struct FrameCase {
    int level;
    bool inputAtOneSecond;
    bool menuAnswers;
    bool moreGamesAnswers;
    bool backKeyOpensExitBoard;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << test::levelInfo(c.level).name;
}

class EveryLevelFrame : public EveryLevelFixture, public ::testing::WithParamInterface<FrameCase> {
  protected:
    EveryLevelFrame() : EveryLevelFixture({1024, 768}) {}
    int clicks() const { return static_cast<int>(h.events("effect", "file", "playSound.mp3").size()); }
    int exitBoards() const {
        int n = 0;
        for (engine::Node* b : h.findAll([](engine::Node* n) { return n->className() == "RingAlertExtra"; }))
            if (auto* board = dynamic_cast<RingAlertExtra*>(b);
                board && board->variant() == RingAlertExtra::kExitBoard)
                ++n;
        return n;
    }
};

TEST_P(EveryLevelFrame, UnderTheMaterialsBoardAfterOneSecond) {
    const FrameCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enter(c.level));
    h.seconds(1.2);
    ASSERT_TRUE(boardUp());
    EXPECT_EQ(inputOn(), c.inputAtOneSecond);

    h.clearEvents();
    h.tap(test::Harness::worldCenter(shown("BT_Menu.png")));
    EXPECT_EQ(clicks(), c.menuAnswers ? 1 : 0) << "menu";
    EXPECT_EQ(shown("BT_Home.png") != nullptr, c.menuAnswers) << "menu";
    h.seconds(0.3);

    // Online, with the list not yet loaded, the button opens the store search.
    host->setConnected(true);
    h.clearEvents();
    h.tap(test::Harness::worldCenter(shown("BT_Level_MoreApps.png")));
    EXPECT_EQ(clicks(), c.moreGamesAnswers ? 1 : 0) << "more games";
    EXPECT_EQ(hostCalls("showMoreApps").size(), c.moreGamesAnswers ? 1u : 0u) << "more games";
    h.seconds(0.5);

    h.clearEvents();
    h.back();
    EXPECT_EQ(exitBoards(), c.backKeyOpensExitBoard ? 1 : 0) << "back key";
    EXPECT_EQ(clicks(), c.backKeyOpensExitBoard ? 1 : 0) << "back key";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, EveryLevelFrame,
    ::testing::Values(
        // The tray levels: input waits for the board, the bar keeps working, the key
        // waits for the board.
        FrameCase{1, false, true, true, false}, FrameCase{2, false, true, true, false},
        FrameCase{3, false, true, true, false}, FrameCase{6, false, true, true, false},
        FrameCase{7, false, true, true, false}, FrameCase{8, false, true, true, false},
        FrameCase{9, false, true, true, false}, FrameCase{14, false, true, true, false},
        FrameCase{15, false, true, true, false},
        // Levels 4 and 13: no input back at one second, so the bar is off too.
        FrameCase{4, false, false, false, false}, FrameCase{13, false, false, false, false},
        // Input back at one second; the board guard keeps the buttons still, except
        // level 12's more-games button; only level 5's key ignores the board.
        FrameCase{5, true, false, false, true}, FrameCase{10, true, false, false, false},
        FrameCase{11, true, false, false, false}, FrameCase{12, true, false, true, false}),
    [](const auto& info) { return std::string(test::levelInfo(info.param.level).name); });

} // namespace
