// A level left in its last seconds, between its last step and its conclusion board, by the home
// button or by the exit board's not-now button; then another level is entered. Every level
// entered opens on its materials board, and no voice-over plays, neither the left level's nor
// its own. Only the tray levels have such seconds (the sequence levels open their conclusion
// board in the call that ends them), so the left level is always a tray level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EveryLevelFixture.h"

namespace {

enum class Leave { Home, ExitBoard };

struct LeftCase {
    int entered;
    Leave way;
};

// The tray levels: those that end some seconds before their conclusion board opens.
bool isTrayLevel(int number) {
    for (int tray : {1, 2, 3, 6, 7, 8, 9, 14, 15})
        if (number == tray)
            return true;
    return false;
}

// Home: the first tray level after the entered one, in level order and round the end; the exit
// board: the one after that. Both ways leave every tray level at least once.
int leftLevel(const LeftCase& c) {
    std::vector<int> after;
    for (bool later : {true, false})
        for (const auto& level : test::allLevels())
            if (isTrayLevel(level.number) && (later ? level.number > c.entered : level.number < c.entered))
                after.push_back(level.number);
    return after.at(c.way == Leave::Home ? 0 : 1);
}

const char* wayName(Leave way) {
    return way == Leave::Home ? "Home" : "ExitBoard";
}

void PrintTo(const LeftCase& c, std::ostream* os) {
    *os << test::levelInfo(c.entered).name << " after " << test::levelInfo(leftLevel(c)).name << " left by "
        << wayName(c.way);
}

class EveryLevelAfterOneLeftAtTheEnd : public EveryLevelFixture,
                                       public ::testing::WithParamInterface<LeftCase> {
  protected:
    EveryLevelAfterOneLeftAtTheEnd() : EveryLevelFixture({1024, 768}) {}

    void tapShown(const std::string& image) {
        engine::Node* n = shown(image);
        ASSERT_NE(n, nullptr) << image;
        tapOn(n);
    }
    // The level is over and its conclusion board ("alert.png") is still to come.
    void expectInTheLastSeconds(const char* when) {
        EXPECT_TRUE(isLevelDone) << when;
        EXPECT_EQ(h.findByImage("alert.png"), nullptr) << when;
    }
    std::vector<std::string> voiceOvers() const {
        std::vector<std::string> out;
        for (const auto& e : h.events("music"))
            if (e.str("file").find("_vocal") != std::string::npos)
                out.push_back(e.str("file"));
        return out;
    }
};

TEST_P(EveryLevelAfterOneLeftAtTheEnd, OpensOnItsMaterialsBoard) {
    const LeftCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(enter(leftLevel(c)));
    moves->playUntil([] { return isLevelDone; }, 200);
    ASSERT_NO_FATAL_FAILURE(expectInTheLastSeconds("at the end of the last step"));
    h.clearEvents();
    switch (c.way) {
    case Leave::Home:
        ASSERT_NO_FATAL_FAILURE(tapShown("BT_Menu.png"));
        h.seconds(0.25);
        ASSERT_NO_FATAL_FAILURE(expectInTheLastSeconds("on the home button"));
        ASSERT_NO_FATAL_FAILURE(tapShown("BT_Home.png"));
        break;
    case Leave::ExitBoard:
        h.back();
        ASSERT_NO_FATAL_FAILURE(expectInTheLastSeconds("on the not-now button"));
        ASSERT_NO_FATAL_FAILURE(tapShown("BT_not_now.png"));
        break;
    }
    ASSERT_TRUE(h.until([&] { return h.scene() && h.scene()->sceneName() == "LevelSelect"; }, 2));

    ASSERT_NO_FATAL_FAILURE(enter(c.entered));
    EXPECT_FALSE(isLevelDone);
    const std::string materials = "exp" + std::to_string(c.entered) + "_materials.png";
    EXPECT_NE(h.findByImage(materials), nullptr);
    // The materials board leaves by itself 6.2 s after it was built, and the level's first
    // narration follows.
    h.seconds(6.5);
    EXPECT_FALSE(boardUp());
    EXPECT_TRUE(inputOn());
    const std::vector<std::string> heard = narrations();
    EXPECT_EQ(heard.empty() ? "" : heard.front(), "exp" + std::to_string(c.entered) + "_1.mp3");
    EXPECT_EQ(h.findByImage("alert_conclusion.png"), nullptr);
    EXPECT_EQ(voiceOvers(), std::vector<std::string>{});
}

std::vector<LeftCase> cases() {
    std::vector<LeftCase> out;
    for (const auto& level : test::allLevels())
        for (Leave way : {Leave::Home, Leave::ExitBoard})
            out.push_back({.entered = level.number, .way = way});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelAfterOneLeftAtTheEnd, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                             return std::string(test::levelInfo(info.param.entered).name) + "_After" +
                                    test::levelInfo(leftLevel(info.param)).name + "_" +
                                    wayName(info.param.way);
                         });

} // namespace
