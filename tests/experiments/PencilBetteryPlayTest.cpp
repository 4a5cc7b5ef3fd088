// Level 7 played by the experiment player from the materials board to the conclusion board:
// eight tools, then three taps on the switch, with the taps' timings.
#include <gtest/gtest.h>

#include "LevelMoves.h"
#include "TrayFixture.h"
#include "experiments/tray/Pencil_Bettery.h"
#include "shell/ScreenManager.h"

using engine::Vec2;

namespace {

class PencilBetteryPlayTest : public TrayFixture {
  protected:
    PencilBetteryPlayTest() : pencilPlayer(h, rules()) {}

    void SetUp() override {
        TrayFixture::SetUp();
        LevelNumber = 7;
    }

    // The switch tap: on the switch the hand points at, once input is on.
    test::ExperimentPlayer::Rules rules() {
        return test::levelMoves(7, h, [this]() -> engine::Node* { return pencil; });
    }
    engine::Node* shownSwitch() const {
        for (const char* image : {"exp7_switch.png", "exp7_switch1.png"})
            for (engine::Node* n : h.findAllByImage(image))
                if (n->isShownInTree())
                    return n;
        return nullptr;
    }
    void enter() {
        pencil = enterLevel<Pencil_Bettery>(ScreenManager::onPencil_Bettery);
        ASSERT_NE(pencil, nullptr);
    }
    void placeUntil(int steps) {
        const double end = h.now() + 60;
        while (pencil->stepCount < steps && h.now() < end) {
            if (pencil->isTouchOn() && pencilPlayer.readyTool()) {
                auto p = pencilPlayer.placeReadyTool();
                ASSERT_TRUE(p && p->placed) << (p ? p->tool : "no outline");
                continue;
            }
            h.frames(1);
        }
        ASSERT_EQ(pencil->stepCount, steps);
    }
    void tapSwitch() { tapOn(pencil->shadows[7].get()); }
    int effects(const std::string& file) const {
        return static_cast<int>(h.events("effect", "file", file).size());
    }
    bool handShown() const { return pencil->hands[1]->isVisible(); }
    bool lit() const { return pencil->shadows[8]->imageName() == "exp7_led1.png"; }

    test::ExperimentPlayer pencilPlayer;
    Pencil_Bettery* pencil = nullptr;
};

TEST_F(PencilBetteryPlayTest, PlaysFromTheMaterialsBoardToTheConclusionBoardAndBackToLevelSelect) {
    enter();
    EXPECT_EQ(h.events("scene").back().str("name"), "Pencil_Bettery");
    EXPECT_NE(h.findByImage("exp7_materials.png"), nullptr);

    std::vector<double> releases;
    auto placed = pencilPlayer.playToConclusion(
        120, [&](const test::ExperimentPlayer::Placement& p) { releases.push_back(p.releasedAt); });
    ASSERT_EQ(placed.size(), 8u);
    for (const auto& p : placed)
        EXPECT_TRUE(p.placed) << p.tool;
    EXPECT_EQ(placed[1].tool, "exp7_pencil.png");
    EXPECT_EQ(placed[7].tool, "exp7_led.png");
    EXPECT_EQ(effects("light_on.mp3"), 3);
    EXPECT_EQ(pencil->switchTaps, 3);
    EXPECT_TRUE(player.conclusionShown());
    EXPECT_NE(h.findByImage("exp7_conclusion.png"), nullptr);

    // The placed wires take their own pictures; the LED's overlay shows and the tray is gone.
    EXPECT_EQ(pencil->shadows[4]->imageName(), "exp7_black1_new.png");
    EXPECT_EQ(pencil->shadows[6]->imageName(), "exp7_red1_1_new.png");
    EXPECT_TRUE(pencil->shadows[9]->isVisible());
    EXPECT_EQ(pencil->tray->getPosition(), Vec2(512, 1500));
    EXPECT_EQ(pencil->shadows[2]->getPosition(), Vec2(512, 282));
    EXPECT_TRUE(lit());

    // Five narrations in order: the board's close, and after tools 2, 3, 6 and 7.
    std::vector<std::string> narrations;
    std::vector<double> at;
    for (const auto& e : h.events("effect")) {
        const std::string f = e.str("file");
        if (f.rfind("exp7_", 0) == 0 && f.find("vocal") == std::string::npos)
            narrations.push_back(f), at.push_back(e.t);
    }
    ASSERT_EQ(narrations, (std::vector<std::string>{"exp7_1.mp3", "exp7_2.mp3", "exp7_3.mp3", "exp7_4.mp3",
                                                    "exp7_5.mp3"}));
    EXPECT_NEAR(at[1], releases[1], kWithinFrame);
    EXPECT_NEAR(at[2], releases[2], kWithinFrame);
    EXPECT_NEAR(at[3], releases[5], kWithinFrame);
    EXPECT_NEAR(at[4], releases[6], kWithinFrame);
    EXPECT_EQ(effects("particle.mp3"), 8);

    h.clearEvents();
    ASSERT_TRUE(pencilPlayer.closeConclusion(40));
    ASSERT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 2));
    EXPECT_EQ(h.events("scene").back().str("name"), "LevelSelect");
}

TEST_F(PencilBetteryPlayTest, ThreeSwitchTapsLightTheLedPutItOutAndLightItForGood) {
    enter();
    placeUntil(7);
    // The switch is down but the LED is not: a tap on it does nothing.
    ASSERT_TRUE(h.until([&] { return pencil->isTouchOn(); }, 2));
    tapSwitch();
    EXPECT_EQ(effects("light_on.mp3"), 0);
    ASSERT_TRUE(h.until([&] { return pencil->tools[8]->getScale() == 0.63f; }, 2));

    auto led = pencilPlayer.placeReadyTool();
    ASSERT_TRUE(led && led->placed);
    EXPECT_TRUE(handShown());
    EXPECT_EQ(pencil->hands[1]->getRotation(), 210);
    EXPECT_TRUE(pencil->shadows[9]->isVisible());
    // Within 0.3 s of the drop input is still off.
    tapSwitch();
    EXPECT_EQ(effects("light_on.mp3"), 0);
    ASSERT_TRUE(h.until([&] { return pencil->isTouchOn(); }, 1));

    // First tap: lit at 0.3 s, input and the hand back at 1.8 s.
    h.down(test::Harness::worldCenter(pencil->shadows[7].get()));
    const double t1 = h.now();
    h.up(test::Harness::worldCenter(pencil->shadows[7].get()));
    EXPECT_EQ(effects("light_on.mp3"), 1);
    EXPECT_EQ(pencil->shadows[7]->imageName(), "exp7_switch1.png");
    EXPECT_FALSE(handShown());
    tapSwitch(); // input off: ignored
    auto w1 = watch(t1, 2.0,
                    {{"lit", [&] { return lit(); }},
                     {"input", [&] { return pencil->isTouchOn(); }},
                     {"hand", [&] { return handShown(); }}});
    EXPECT_NEAR(w1["lit"], 0.3, kWithinFrame);
    EXPECT_NEAR(w1["input"], 1.8, kWithinFrame);
    EXPECT_NEAR(w1["hand"], 1.8, kWithinFrame);
    EXPECT_EQ(effects("light_on.mp3"), 1);
    EXPECT_EQ(pencil->hands[1]->getPosition().x, 458);

    // Second tap: dark at once, input and the hand back at 1.5 s.
    h.down(test::Harness::worldCenter(pencil->shadows[7].get()));
    const double t2 = h.now();
    h.up(test::Harness::worldCenter(pencil->shadows[7].get()));
    EXPECT_EQ(pencil->shadows[8]->imageName(), "exp7_led.png");
    EXPECT_EQ(pencil->shadows[7]->imageName(), "exp7_switch.png");
    auto w2 = watch(t2, 1.7,
                    {{"input", [&] { return pencil->isTouchOn(); }}, {"hand", [&] { return handShown(); }}});
    EXPECT_NEAR(w2["input"], 1.5, kWithinFrame);
    EXPECT_NEAR(w2["hand"], 1.5, kWithinFrame);
    EXPECT_FALSE(isLevelDone);

    // Third tap: lit and done at 0.3 s, the board at 5.3 s; input and the hand stay off.
    h.down(test::Harness::worldCenter(pencil->shadows[7].get()));
    const double t3 = h.now();
    h.up(test::Harness::worldCenter(pencil->shadows[7].get()));
    EXPECT_EQ(pencil->shadows[7]->getTag(), 10);
    auto w3 = watch(t3, 5.5,
                    {{"lit", [&] { return lit(); }},
                     {"done", [&] { return isLevelDone; }},
                     {"board", [&] { return boardUp(); }},
                     {"input", [&] { return pencil->isTouchOn(); }},
                     {"hand", [&] { return handShown(); }}});
    EXPECT_NEAR(w3["lit"], 0.3, kWithinFrame);
    EXPECT_NEAR(w3["done"], 0.3, kWithinFrame);
    EXPECT_NEAR(w3["board"], 5.3, kWithinFrame);
    EXPECT_EQ(w3["input"], -1);
    EXPECT_EQ(w3["hand"], -1);
    EXPECT_EQ(effects("light_on.mp3"), 3);
}

// The level's driver: 4 and up do nothing, nor sound requests but 10 and 99.
TEST_F(PencilBetteryPlayTest, OtherStepAndSoundNumbersDoNothing) {
    enter();
    ASSERT_TRUE(h.until([&] { return pencil->isTouchOn(); }, 10));
    h.clearEvents();
    for (int n : {0, 4, 5, 9, -1})
        pencil->DelayTask(n);
    for (int n : {1, 2, 3, 11})
        pencil->DelaySound(n);
    h.frames(2);
    EXPECT_TRUE(h.events("effect").empty());
    EXPECT_FALSE(isLevelDone);
    EXPECT_FALSE(boardUp());
    EXPECT_FALSE(handShown());
    for (int n = 2; n <= 8; ++n)
        EXPECT_EQ(pencil->tools[n]->getOpacity(), 150) << n;
}

} // namespace
