// Level 3 played by the experiment player from the materials board to the conclusion board,
// with the push-in taps, the narrations and the end's timings.
#include <gtest/gtest.h>

#include "LevelMoves.h"
#include "TrayFixture.h"
#include "experiments/tray/Lemon_Bettery.h"
#include "shell/ScreenManager.h"

using engine::Vec2;

namespace {

class LemonBetteryPlayTest : public TrayFixture {
  protected:
    LemonBetteryPlayTest() : lemonPlayer(h, rules()) {}

    void SetUp() override {
        TrayFixture::SetUp();
        LevelNumber = 3;
    }

    // The push-in tap: on the ring, which stands on the piece waiting for it.
    test::ExperimentPlayer::Rules rules() {
        return test::levelMoves(3, h, [this]() -> engine::Node* { return lemon; });
    }
    engine::Node* shownRing() const {
        engine::Node* ring = h.findByImage("round_indication.png");
        return ring && ring->isShownInTree() ? ring : nullptr;
    }
    void enter() {
        lemon = enterLevel<Lemon_Bettery>(ScreenManager::onLemon_Bettery);
        ASSERT_NE(lemon, nullptr);
    }
    // Places tools and pushes pieces in, as a child would, until pred holds.
    void playUntil(const std::function<bool()>& pred, double maxSeconds = 60) {
        const double end = h.now() + maxSeconds;
        while (!pred() && h.now() < end) {
            if (lemon->isTouchOn() && lemonPlayer.readyTool()) {
                auto p = lemonPlayer.placeReadyTool();
                ASSERT_TRUE(p && p->placed) << (p ? p->tool : "no outline");
                continue;
            }
            if (!lemonPlayer.readyTool() && shownRing() && lemon->isTouchOn()) {
                h.tap(test::Harness::worldCenter(shownRing()));
                continue;
            }
            h.frames(1);
        }
        ASSERT_TRUE(pred());
    }
    int effects(const std::string& file) const {
        return static_cast<int>(h.events("effect", "file", file).size());
    }

    test::ExperimentPlayer lemonPlayer;
    Lemon_Bettery* lemon = nullptr;
};

TEST_F(LemonBetteryPlayTest, PlaysFromTheMaterialsBoardToTheConclusionBoardAndBackToLevelSelect) {
    enter();
    EXPECT_EQ(h.events("scene").back().str("name"), "Lemon_Bettery");
    EXPECT_NE(h.findByImage("exp3_materials.png"), nullptr);

    std::vector<double> releases;
    std::map<std::string, double> end;
    auto placed = lemonPlayer.playToConclusion(200, [&](const test::ExperimentPlayer::Placement& p) {
        releases.push_back(p.releasedAt);
        if (p.tool != "exp3_led.png")
            return;
        const double t0 = p.releasedAt;
        end = watch(t0, 3.6,
                    {{"input", [&] { return lemon->isTouchOn(); }},
                     {"tray gone", [&] { return lemon->tray->getPosition() == Vec2(512, 1500); }},
                     {"lit", [&] { return lemon->shadows[18]->imageName() == "exp3_led1.png"; }},
                     {"done", [&] { return isLevelDone; }},
                     {"board", [&] { return boardUp(); }}});
        EXPECT_NEAR(effectTimes("particle.mp3", t0).back(), 0, kWithinFrame);
    });
    ASSERT_EQ(placed.size(), 18u);
    for (const auto& p : placed)
        EXPECT_TRUE(p.placed) << p.tool;
    EXPECT_EQ(lemon->stepCount, 18);
    EXPECT_EQ(effects("whoo_came.mp3"), 8);

    // At 0 the drop and the spark; at 0.3 s input on; at 0.5 s the LED lit; at 3.5 s the board.
    EXPECT_NEAR(end["input"], 0.3, kWithinFrame);
    EXPECT_NEAR(end["tray gone"], 0.5, kWithinFrame);
    EXPECT_NEAR(end["lit"], 0.5, kWithinFrame);
    EXPECT_NEAR(end["done"], 0.5, kWithinFrame);
    EXPECT_NEAR(end["board"], 3.5, kWithinFrame);
    EXPECT_TRUE(lemonPlayer.conclusionShown());
    EXPECT_NE(h.findByImage("exp3_conclusion.png"), nullptr);

    // Five narrations, in order: the board's close, lemon 4, the push-ins of nail 8 and copper
    // piece 12, lead 17.
    std::vector<std::string> narrations;
    std::vector<double> at;
    for (const auto& e : h.events("effect")) {
        const std::string f = e.str("file");
        if (f.rfind("exp3_", 0) == 0 && f.find("vocal") == std::string::npos)
            narrations.push_back(f), at.push_back(e.t);
    }
    ASSERT_EQ(narrations, (std::vector<std::string>{"exp3_1.mp3", "exp3_2.mp3", "exp3_3.mp3", "exp3_4.mp3",
                                                    "exp3_5.mp3"}));
    EXPECT_NEAR(at[1], releases[3], kWithinFrame);
    EXPECT_NEAR(at[4], releases[16], kWithinFrame);
    const auto pushes = h.events("effect", "file", "whoo_came.mp3");
    EXPECT_NEAR(at[2], pushes[3].t, kWithinFrame);
    EXPECT_NEAR(at[3], pushes[7].t, kWithinFrame);

    // The pushed pieces keep their pushed pictures; the copper pieces stand lower.
    for (int j = 5; j <= 8; ++j)
        EXPECT_EQ(lemon->shadows[j]->imageName(), "exp3_nail1.png");
    for (int j = 9; j <= 12; ++j)
        EXPECT_EQ(lemon->shadows[j]->imageName(), "exp3_copper1.png");
    EXPECT_EQ(lemon->shadows[9]->getPosition(), Vec2(256, 262));
    EXPECT_EQ(lemon->shadows[12]->getPosition(), Vec2(808, 290));
    EXPECT_EQ(lemon->shadows[5]->getPosition(), Vec2(208, 286));

    h.clearEvents();
    ASSERT_TRUE(lemonPlayer.closeConclusion(40));
    ASSERT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 2));
    EXPECT_EQ(h.events("scene").back().str("name"), "LevelSelect");
}

TEST_F(LemonBetteryPlayTest, APlacedPieceIsPushedInByOneTapOnItOnce) {
    enter();
    playUntil([&] { return lemon->stepCount == 4; });
    // After lemon 4 the nails grow into the tray; the ring waits, hidden, on nail 5's outline.
    EXPECT_EQ(lemon->tools[5]->getOpacity(), 255);
    EXPECT_EQ(lemon->tools[6]->getOpacity(), 150);
    EXPECT_FALSE(lemon->pushHint->isVisible());
    EXPECT_EQ(lemon->pushHint->getPosition(), lemon->shadows[5]->getPosition());
    ASSERT_TRUE(h.until([&] { return lemon->tools[8]->getScale() == 1.0f && lemon->isTouchOn(); }, 2));

    auto nail = lemonPlayer.placeReadyTool();
    ASSERT_TRUE(nail && nail->placed);
    EXPECT_TRUE(lemon->pushHint->isVisible());
    EXPECT_EQ(lemonPlayer.readyTool(), nullptr); // nothing to take while the nail waits
    h.clearEvents();

    // Within 0.3 s of the drop input is still off: the tap does nothing.
    tapOn(lemon->shadows[5].get());
    EXPECT_LT(h.now() - nail->releasedAt, 0.3);
    EXPECT_EQ(effects("whoo_came.mp3"), 0);
    ASSERT_TRUE(h.until([&] { return lemon->isTouchOn(); }, 1));

    // A tap elsewhere, or inside the hidden outline of copper piece 9, pushes nothing in.
    tapOn(lemon->shadows[9].get());
    tapOn(lemon->shadows[2].get());
    h.frames(2);
    EXPECT_EQ(effects("whoo_came.mp3"), 0);
    EXPECT_EQ(lemon->isDragging, 0);
    EXPECT_NE(lemon->shadows[5]->getTag(), 10);

    tapOn(lemon->shadows[5].get());
    EXPECT_EQ(effects("whoo_came.mp3"), 1);
    EXPECT_EQ(lemon->shadows[5]->getTag(), 10);
    EXPECT_EQ(lemon->shadows[5]->imageName(), "exp3_nail1.png");
    EXPECT_FALSE(lemon->pushHint->isVisible());
    EXPECT_EQ(lemon->pushHint->getPosition(), lemon->shadows[6]->getPosition());
    EXPECT_EQ(lemon->tools[6]->getOpacity(), 255);
    EXPECT_TRUE(lemon->isTouchOn());
    h.frames(1);
    EXPECT_EQ(effects("particle.mp3"), 1);

    // A second tap on the pushed nail does nothing.
    tapOn(lemon->shadows[5].get());
    h.frames(1);
    EXPECT_EQ(effects("whoo_came.mp3"), 1);
    EXPECT_EQ(effects("particle.mp3"), 1);

    // Copper piece 9 sinks below where it was dropped when it is pushed in.
    playUntil([&] { return lemon->stepCount == 9; });
    EXPECT_EQ(lemon->shadows[9]->getPosition(), Vec2(256, 314));
    EXPECT_EQ(lemon->shadows[10]->getScale(), 1.0f);
    playUntil([&] { return lemon->shadows[9]->getTag() == 10; });
    EXPECT_EQ(lemon->shadows[9]->getPosition(), Vec2(256, 262));
    EXPECT_EQ(lemon->shadows[9]->imageName(), "exp3_copper1.png");
}

TEST_F(LemonBetteryPlayTest, TheLedDroppedOffTargetGoesBackAndTheLevelWaitsForIt) {
    enter();
    playUntil([&] { return lemon->stepCount == 17; });
    ASSERT_TRUE(h.until([&] { return lemon->isTouchOn() && lemon->tools[18]->getScale() == 1.0f; }, 2));
    auto off = lemonPlayer.dragTool(lemon->tools[18].get(), Vec2(900, 120));
    EXPECT_FALSE(off.placed);
    auto back = watch(off.releasedAt, 1.0, {{"input", [&] { return lemon->isTouchOn(); }}});
    EXPECT_NEAR(back["input"], 0.6, kWithinFrame);
    EXPECT_EQ(lemon->tools[18]->getPosition(), Vec2(512, 680));
    EXPECT_FALSE(isLevelDone);
    EXPECT_FALSE(lemon->shadows[18]->isVisible());

    auto led = lemonPlayer.placeReadyTool();
    ASSERT_TRUE(led && led->placed);
    h.seconds(0.6);
    EXPECT_TRUE(isLevelDone);
    EXPECT_EQ(lemon->shadows[18]->imageName(), "exp3_led1.png");
}

// The level's driver has only the cases 1 and 2, and no sound requests but 10 and 99.
TEST_F(LemonBetteryPlayTest, OtherStepAndSoundNumbersDoNothing) {
    enter();
    ASSERT_TRUE(h.until([&] { return lemon->isTouchOn(); }, 10));
    h.clearEvents();
    for (int n : {0, 3, 4, 5, 8, -1})
        lemon->DelayTask(n);
    for (int n : {1, 2, 3, 4})
        lemon->DelaySound(n);
    h.frames(2);
    EXPECT_TRUE(h.events("effect").empty());
    EXPECT_FALSE(isLevelDone);
    EXPECT_FALSE(boardUp());
    for (int n = 2; n <= 18; ++n)
        EXPECT_EQ(lemon->tools[n]->getOpacity(), 150) << n;
}

} // namespace
