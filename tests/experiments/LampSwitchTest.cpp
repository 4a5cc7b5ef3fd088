// The lamp switches of levels 7 and 8 with the exit board opened and closed in the middle of a
// tap's chain: the board gives input back early and the next tap comes in before the chain has
// ended, yet every chain runs to its end on time, so the hand and input come back when they
// always do and the level ends once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EveryLevelFixture.h"
#include "experiments/tray/Megnet_Lamp.h"
#include "experiments/tray/Pencil_Bettery.h"

namespace {

using engine::Node;
using engine::Sprite;

// After a tap, its chain brings the hand and input back (taps 1 and 2) and lights the lamp
// (taps 1 and 3).
constexpr double kBackAfterTap[] = {0, 1.8, 1.5};
constexpr double kLitAfterTap = 0.3;
constexpr double kBoardAfterLastTap = 5.3;

class LampSwitchFixture : public EveryLevelFixture {
  protected:
    LampSwitchFixture() : EveryLevelFixture({1024, 768}) {}

    struct Lamp {
        TrayExperiment* level = nullptr;
        Sprite* lampSwitch = nullptr;
        Sprite* lamp = nullptr;
        std::string litImage;
        const int* taps = nullptr;
    };

    // Enters the level and plays it until the hand points at the switch and input is on.
    void playToTheSwitch(int number) {
        ASSERT_NO_FATAL_FAILURE(enter(number));
        if (auto* pencil = dynamic_cast<Pencil_Bettery*>(layer))
            lamp = {pencil, pencil->shadows[7].get(), pencil->shadows[8].get(), "exp7_led1.png",
                    &pencil->switchTaps};
        else if (auto* magnet = dynamic_cast<Megnet_Lamp*>(layer))
            lamp = {magnet, magnet->shadows[9].get(), magnet->shadows[11].get(), "exp8_bulb1.png",
                    &magnet->switchTaps};
        ASSERT_NE(lamp.level, nullptr) << info.name;
        moves->playUntil([&] { return inputOn() && handAtSwitch(); }, 200);
        ASSERT_TRUE(inputOn() && handAtSwitch()) << "stuck at " << h.now() << " s";
        ASSERT_EQ(*lamp.taps, 0);
    }
    bool handAtSwitch() const {
        const Sprite* hand = lamp.level->hands[1].get();
        return hand->isVisible() && std::abs(hand->getPosition().x - lamp.lampSwitch->getPosition().x) < 10;
    }
    bool lit() const { return lamp.lamp->imageName() == lamp.litImage; }
    // Taps the switch; the time of the press, when the tap acts.
    double tapSwitch() {
        const engine::Vec2 at = test::Harness::worldCenter(lamp.lampSwitch);
        h.down(at);
        const double pressed = h.now();
        h.up(at);
        return pressed;
    }
    // The back key's exit board, closed with its close button at once; returns when the scene
    // has taken the board's signal.
    void openAndCloseExitBoard() {
        h.back();
        Node* close = shown("BT_Close.png");
        ASSERT_NE(close, nullptr);
        tapOn(close);
        ASSERT_TRUE(h.until([&] { return !boardUp() && inputOn(); }, 2));
    }
    int boards() const {
        return static_cast<int>(h.findAll([](Node* n) { return n->className() == "RingAlertExtra"; }).size());
    }

    Lamp lamp;
};

struct SwitchCase {
    int level;
    int interruptedTap; // the tap whose chain the exit board interrupts; the next tap comes early
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << test::levelInfo(c.level).name << " tap " << c.interruptedTap;
}

class LampSwitch : public LampSwitchFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(LampSwitch, EveryChainEndsOnTimeWhenTheNextTapComesEarly) {
    const SwitchCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(playToTheSwitch(c.level));

    double tapped[4] = {};
    for (int n = 1; n <= 3; ++n) {
        // The one tap that waits: the first chain's end brings input back, wherever the
        // interrupted chain is.
        if (n > 1 && n - 1 != c.interruptedTap) {
            ASSERT_TRUE(h.until([&] { return inputOn(); }, 3)) << "tap " << n;
            EXPECT_NEAR(h.now() - tapped[1], kBackAfterTap[1], kWithinFrame) << "tap " << n;
            EXPECT_TRUE(handAtSwitch()) << "tap " << n;
        }
        tapped[n] = tapSwitch();
        ASSERT_EQ(*lamp.taps, n);
        if (n == c.interruptedTap) {
            ASSERT_NO_FATAL_FAILURE(openAndCloseExitBoard());
            ASSERT_LT(h.now() - tapped[n], kBackAfterTap[n]) << "the board gave input back too late";
        }
    }

    EXPECT_EQ(lamp.lampSwitch->getTag(), TrayExperiment::placedTag);
    auto w = watch(tapped[3], kBoardAfterLastTap + 0.3,
                   {{"lit", [&] { return lit(); }},
                    {"done", [&] { return isLevelDone; }},
                    {"board", [&] { return boardUp(); }},
                    {"input", [&] { return inputOn(); }},
                    {"hand", [&] { return handAtSwitch(); }}});
    EXPECT_NEAR(w["lit"], kLitAfterTap, kWithinFrame);
    EXPECT_NEAR(w["done"], kLitAfterTap, kWithinFrame);
    EXPECT_NEAR(w["board"], kBoardAfterLastTap, kWithinFrame);
    // The second chain too ends on time, after the third tap.
    EXPECT_NEAR(w["input"], tapped[2] + kBackAfterTap[2] - tapped[3], kWithinFrame);
    EXPECT_NEAR(w["hand"], tapped[2] + kBackAfterTap[2] - tapped[3], kWithinFrame);
    EXPECT_TRUE(lit());
    EXPECT_TRUE(moves->conclusionShown());
    EXPECT_EQ(boards(), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LampSwitch,
                         ::testing::Values(SwitchCase{.level = 7, .interruptedTap = 1},
                                           SwitchCase{.level = 7, .interruptedTap = 2},
                                           SwitchCase{.level = 8, .interruptedTap = 1},
                                           SwitchCase{.level = 8, .interruptedTap = 2}),
                         [](const auto& info) {
                             return std::string(test::levelInfo(info.param.level).name) + "_Tap" +
                                    std::to_string(info.param.interruptedTap);
                         });

// Pop-ups closing one after another can give input back twice within the first tap's chain
// (exit boards cannot: a board still up takes the signal of one that closes, and one board
// takes 0.28 s from its opening to its signal), so all three taps come before the first chain
// lights the lamp, and both that chain and the third tap's find the third tap. The level ends
// once, with one conclusion board.
class LampSwitchThreeQuickTaps : public LampSwitchFixture,
                                 public ::testing::WithParamInterface<test::LevelInfo> {};

TEST_P(LampSwitchThreeQuickTaps, EndTheLevelOnce) {
    ASSERT_NO_FATAL_FAILURE(playToTheSwitch(GetParam().number));
    const double first = tapSwitch();
    for (int n = 2; n <= 3; ++n) {
        RingIndex = 20;
        h.frames(1);
        ASSERT_TRUE(inputOn());
        tapSwitch();
    }
    ASSERT_EQ(*lamp.taps, 3);
    ASSERT_LT(h.now() - first, kLitAfterTap);

    h.seconds(kBoardAfterLastTap + 1);
    EXPECT_TRUE(lit());
    EXPECT_TRUE(moves->conclusionShown());
    EXPECT_EQ(boards(), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LampSwitchThreeQuickTaps,
                         ::testing::Values(test::levelInfo(7), test::levelInfo(8)), test::levelCaseName);

} // namespace
