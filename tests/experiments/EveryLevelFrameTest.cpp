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
    bool inputAtOneSecond;
    bool menuAnswers;
    bool moreGamesAnswers;
    bool backKeyOpensExitBoard;
};

// The tray levels: input waits for the board, the bar keeps working, the key waits for the board.
constexpr FrameCase kTray{
    .inputAtOneSecond = false, .menuAnswers = true, .moreGamesAnswers = true, .backKeyOpensExitBoard = false};
// Levels 4 and 13: no input back at one second, so the bar is off too.
constexpr FrameCase kLateInput{.inputAtOneSecond = false,
                               .menuAnswers = false,
                               .moreGamesAnswers = false,
                               .backKeyOpensExitBoard = false};
// Input back at one second; the board guard keeps the buttons still, except level 12's
// more-games button; only level 5's key ignores the board.
constexpr FrameCase kEarlyInput{.inputAtOneSecond = true,
                                .menuAnswers = false,
                                .moreGamesAnswers = false,
                                .backKeyOpensExitBoard = false};

struct FrameRow {
    const char* level; // its name in the game's list of levels
    FrameCase frame;
};

// Every level the game offers has its row; the test of a level without one fails.
constexpr FrameRow kRows[] = {
    {.level = "Glass_Candle", .frame = kTray},
    {.level = "Blow_Ballon", .frame = kTray},
    {.level = "Lemon_Bettery", .frame = kTray},
    {.level = "Ice_Magic", .frame = kTray},
    {.level = "Pencil_Bettery", .frame = kTray},
    {.level = "Megnet_Lamp", .frame = kTray},
    {.level = "Mix_OilWater", .frame = kTray},
    {.level = "Object_Density", .frame = kTray},
    {.level = "CD_Hovercraft", .frame = kTray},
    {.level = "volcano", .frame = kLateInput},
    {.level = "TricksWithWater", .frame = kLateInput},
    {.level = "MilkToPalstic",
     .frame = {.inputAtOneSecond = true,
               .menuAnswers = false,
               .moreGamesAnswers = false,
               .backKeyOpensExitBoard = true}},
    {.level = "InvisibleInk", .frame = kEarlyInput},
    {.level = "EascapingWater", .frame = kEarlyInput},
    {.level = "FloatingOrange",
     .frame = {.inputAtOneSecond = true,
               .menuAnswers = false,
               .moreGamesAnswers = true,
               .backKeyOpensExitBoard = false}},
};

const FrameCase* frameOf(const std::string& level) {
    for (const FrameRow& row : kRows)
        if (row.level == level)
            return &row.frame;
    return nullptr;
}

class EveryLevelFrame : public EveryLevelFixture, public ::testing::WithParamInterface<test::LevelInfo> {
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
    const FrameCase* row = frameOf(GetParam().name);
    ASSERT_NE(row, nullptr) << GetParam().name << " has no row of frame differences";
    const FrameCase& c = *row;
    ASSERT_NO_FATAL_FAILURE(enter(GetParam().number));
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

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelFrame, ::testing::ValuesIn(test::allLevels()),
                         test::levelCaseName);

} // namespace
