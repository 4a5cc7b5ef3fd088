// Level 11 played from its materials board to its conclusion board, with the timings of its
// chains, its fold phase and its spoon drags.
#include <gtest/gtest.h>

#include <string>

#include "LevelMoves.h"
#include "SequenceFixture.h"
#include "experiments/sequence/EascapingWater.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

// Where the screen fit puts things on a view: the fit scale, the red bottle's tray spot
// (centred placement of x 339) and the middle beaker's x 501 (its silhouette by stage
// placement, its water by centred placement).
struct FitCase {
    engine::Size view;
    float fitScale;
    float redBottleX;
    float middleBeakerX;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << test::sizeName(c.view);
}

} // namespace

class EascapingWaterLevel : public SequenceFixture {
  protected:
    explicit EascapingWaterLevel(engine::Size visible = {1024, 768})
        : SequenceFixture(visible),
          walker(h, test::levelMoves(11, h, [this]() -> engine::Node* { return water; })) {}

    void startWater() { startLevel(water, 11); }
    void startWaterPlaying() { startLevelPlaying(water, 11); }
    // Plays until step k's tool can be taken.
    void advanceTo(int k) {
        const double end = h.now() + 90;
        while (h.now() < end) {
            if (water->getCurrentStep() == k && walker.readyTool())
                return;
            if (walker.readyTool())
                walker.placeReadyTool();
            else if (water->getCurrentStep() == EascapingWater::kFoldPhase && water->isInputOn())
                h.tap(test::Harness::worldCenter(water->tool(1)));
            else
                h.frames(1);
        }
        FAIL() << "step " << k << " never became ready";
    }
    double place(int k) { return placeReady(walker, water, k); }

    EascapingWater* water = nullptr;
    test::ExperimentPlayer walker;
};

class EascapingWaterPlay : public EascapingWaterLevel, public ::testing::WithParamInterface<FitCase> {
  protected:
    EascapingWaterPlay() : EascapingWaterLevel(GetParam().view) {}
};

TEST_P(EascapingWaterPlay, MaterialsBoardToConclusionBoardAndBackToLevelSelect) {
    const FitCase& c = GetParam();
    startWater();
    EXPECT_FLOAT_EQ(water->getFitScale(), c.fitScale);
    EXPECT_FLOAT_EQ(water->tool(6)->getPositionX(), c.redBottleX);
    // The middle beaker lines up with its water on every screen.
    EXPECT_FLOAT_EQ(water->shadow(3)->getPositionX(), c.middleBeakerX);
    EXPECT_FLOAT_EQ(h.findByImage("exp11_beaker_mix1.png")->getPositionX(), c.middleBeakerX);
    ASSERT_TRUE(boardUp());
    // Input is back one second in, but the board keeps the tissue where it is.
    h.seconds(1.2);
    ASSERT_TRUE(water->isInputOn());
    h.down(test::Harness::worldCenter(water->tool(1)));
    EXPECT_FALSE(water->isDraggingTool());
    h.up(test::Harness::worldCenter(water->tool(1)));
    ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
    h.frames(1);

    walker.playToConclusion(150);
    ASSERT_TRUE(walker.conclusionShown());
    EXPECT_EQ(water->getFoldCount(), 2);
    for (int k = 1; k <= EascapingWater::kSteps; ++k)
        EXPECT_EQ(water->tool(k)->getOpacity(), SequenceScene::placedOpacity) << "tool " << k;

    std::vector<std::string> narrations;
    for (const auto& e : h.events("effect")) {
        const std::string file = e.str("file");
        if (file.rfind("exp11_", 0) == 0)
            narrations.push_back(file);
    }
    EXPECT_EQ(narrations, (std::vector<std::string>{"exp11_1.mp3", "exp11_2.mp3", "exp11_3.mp3",
                                                    "exp11_4.mp3", "exp11_5.mp3"}));
    EXPECT_TRUE(h.logged("View Done"));
    // The climbs end on their last frames under the board.
    EXPECT_EQ(h.findAllByImage("exp11_beaker_mix6.png", water).size(), 1u);
    EXPECT_EQ(h.findAllByImage("exp11_beaker_green6_1.png", water).size(), 1u);
    EXPECT_FALSE(water->isInputOn());

    ASSERT_TRUE(walker.closeConclusion());
    ASSERT_TRUE(h.until([&] { return h.scene() && h.scene()->sceneName() == "LevelSelect"; }, 2));
    EXPECT_EQ(LevelNumber, 0);
}

// Square and near-square views too: the tissue there stands taller than the stage rows.
INSTANTIATE_TEST_SUITE_P(Screens, EascapingWaterPlay,
                         ::testing::Values(FitCase{{1024, 768}, 1, 339, 501},
                                           // wider: 0.25 x 501 added to centred places
                                           FitCase{{1280, 768}, 1, 464.25f, 626.25f},
                                           // taller: fitted to the width, no margin
                                           FitCase{{1024, 1024}, 1, 339, 501},
                                           FitCase{{1152, 1024}, 1.125f, 381.375f, 563.625f}),
                         [](const auto& info) { return test::sizeName(info.param.view); });

// Both fold taps land on the tissue whatever the shape of the view: 4:3, 16:9, 16:10, 5:4, 1:1.
class EascapingWaterFold : public EascapingWaterLevel, public ::testing::WithParamInterface<engine::Size> {
  protected:
    EascapingWaterFold() : EascapingWaterLevel(GetParam()) {}
};

TEST_P(EascapingWaterFold, FoldTapsCountAnywhereAndLeadToTheBeakers) {
    // The hand hints stay on the stage rows; the taps go to a bare spot of the table.
    const Vec2 stage(GetParam().width / 1024, GetParam().height / 768);
    const Vec2 farAway(900 * stage.x, 120 * stage.y);
    startWaterPlaying();
    place(1);
    ASSERT_EQ(water->getCurrentStep(), EascapingWater::kFoldPhase);
    Node* tapHand =
        h.findAll([](Node* n) { return n->imageName().rfind("Indication_Hand_Anim_", 0) == 0; }).front();
    EXPECT_TRUE(tapHand->isVisible());
    EXPECT_EQ(tapHand->getPosition(), Vec2(432 * stage.x, 188 * stage.y));
    h.frames(15);

    // Far from the tissue: the fold box is tested against the tissue, not the touch.
    h.clearEvents();
    h.tap(farAway);
    EXPECT_EQ(water->getFoldCount(), 1);
    EXPECT_EQ(water->tool(1)->imageName(), "exp11_tissue2.png");
    EXPECT_EQ(tapHand->getPosition(), Vec2(432 * stage.x, 318 * stage.y));
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 1u);
    h.tap(farAway);
    EXPECT_EQ(water->getFoldCount(), 2);
    EXPECT_EQ(water->tool(1)->imageName(), "exp11_tissue3.png");
    EXPECT_FALSE(tapHand->isVisible());
    EXPECT_EQ(water->getCurrentStep(), 2);
    EXPECT_EQ(h.events("effect", "file", "exp11_2.mp3").size(), 1u);
    EXPECT_EQ(water->tool(3)->getOpacity(), SequenceScene::waitingOpacity);
    EXPECT_EQ(water->tool(4)->getOpacity(), SequenceScene::waitingOpacity);
    // A third tap belongs to step 2 and only takes the left beaker when it hits it.
    h.tap(farAway);
    EXPECT_EQ(water->getFoldCount(), 2);
    EXPECT_FALSE(water->isDraggingTool());
}

INSTANTIATE_TEST_SUITE_P(Shapes, EascapingWaterFold,
                         ::testing::Values(engine::Size(1024, 768), engine::Size(1366, 768),
                                           engine::Size(1280, 800), engine::Size(1280, 1024),
                                           engine::Size(1024, 1024)),
                         test::viewName);

using EascapingWaterSteps = EascapingWaterLevel;

TEST_F(EascapingWaterSteps, JugFillsRightThenLeftAndReadiesTheRedBottleAfterEightPointSeven) {
    startWaterPlaying();
    advanceTo(5);
    h.clearEvents();
    const double drop = place(5);
    EXPECT_EQ(water->getCurrentStep(), -1);
    EXPECT_TRUE(water->isInputOn()); // the bar still works; -1 keeps the tools still
    EXPECT_NEAR(timeUntil([&] { return water->getCurrentStep() == 6; }, drop), 8.7, kWithinFrame);
    auto pours = effectTimes("pour_milk.mp3", drop);
    ASSERT_EQ(pours.size(), 2u);
    EXPECT_NEAR(pours[0], 0.7, kWithinFrame);
    EXPECT_NEAR(pours[1], 4.7, kWithinFrame);
    auto stops = h.events("effects_stop_all");
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_NEAR(stops[0].t - drop, 3.2, kWithinFrame);
    EXPECT_NEAR(stops[1].t - drop, 7.2, kWithinFrame);
    EXPECT_EQ(h.findByImage("exp11_beaker_water.png")->getOpacity(), 255);
    EXPECT_EQ(water->tool(5)->imageName(), "exp8_water2.png");
    EXPECT_EQ(effectTimes("exp11_4.mp3", drop).size(), 1u);
}

TEST_F(EascapingWaterSteps, RedDropsAndStirTimeTheNextSteps) {
    startWaterPlaying();
    advanceTo(6);
    h.clearEvents();
    const double bottle = place(6);
    EXPECT_FALSE(water->isInputOn());
    EXPECT_NEAR(timeUntil([&] { return water->getCurrentStep() == 7; }, bottle), 3.21, kWithinFrame);
    EXPECT_TRUE(water->isInputOn());
    auto drops = effectTimes("Water_drop.mp3", bottle);
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_NEAR(drops[0], 1.7, kWithinFrame);
    EXPECT_NEAR(drops[1], 2.2, kWithinFrame);
    EXPECT_EQ(water->tool(7)->getOpacity(), SequenceScene::readyOpacity);

    h.frames(2);
    const double stir = place(7);
    EXPECT_FALSE(water->isInputOn());
    EXPECT_FALSE(water->tool(7)->isVisible());
    EXPECT_EQ(water->getStirSpoon()->imageName(), "exp9_spoon_1.png");
    EXPECT_NEAR(timeUntil([&] { return water->getCurrentStep() == 8; }, stir), 7.0, kWithinFrame);
    EXPECT_TRUE(water->isInputOn());
    EXPECT_NE(h.findByImage("exp11_beaker_red0.png", water), nullptr);
    EXPECT_EQ(water->tool(9)->getOpacity(), SequenceScene::waitingOpacity);
}

TEST_F(EascapingWaterSteps, MissedSpoonComesBackAtItsPickUpSizeAndCanBeTakenAgain) {
    startWaterPlaying();
    advanceTo(7);
    Sprite* spoon = water->tool(7);
    Sprite* stirSpoon = water->getStirSpoon();
    const Vec2 tray = spoon->getPosition();
    const float fit = water->getFitScale();
    EXPECT_FLOAT_EQ(spoon->getScale(), 0.8f * fit);
    h.down(test::Harness::worldCenter(spoon));
    EXPECT_TRUE(water->isDraggingTool());
    EXPECT_FALSE(spoon->isVisible());
    EXPECT_TRUE(stirSpoon->isVisible());
    EXPECT_EQ(stirSpoon->getLocalZOrder(), 10);
    h.move(Vec2(tray.x, tray.y - 150));
    EXPECT_EQ(stirSpoon->getPosition(), Vec2(tray.x, tray.y - 150));
    h.up(Vec2(tray.x, tray.y - 150));
    const double released = h.now();
    EXPECT_FALSE(water->isInputOn());
    EXPECT_NEAR(timeUntil([&] { return spoon->isVisible(); }, released), 0.5, kWithinFrame);
    EXPECT_FALSE(stirSpoon->isVisible());
    EXPECT_EQ(spoon->getPosition(), tray);
    EXPECT_FLOAT_EQ(spoon->getScale(), fit);
    EXPECT_EQ(water->getCurrentStep(), 7);
    ASSERT_TRUE(h.until([&] { return !water->isBusy(); }, 1));
    place(7);
    EXPECT_EQ(spoon->getOpacity(), SequenceScene::placedOpacity);
}

TEST_F(EascapingWaterSteps, LastBandOpensTheConclusionBoardSixPointFiveSecondsLater) {
    startWaterPlaying();
    advanceTo(11);
    h.clearEvents();
    const double drop = place(11);
    EXPECT_EQ(water->getCurrentStep(), -1);
    EXPECT_FALSE(water->isInputOn());
    EXPECT_EQ(water->tool(11)->getLocalZOrder(), 1);
    EXPECT_NEAR(timeUntil([&] { return h.logged("View Done"); }, drop), 6.5, kWithinFrame);
    EXPECT_TRUE(boardUp());
    EXPECT_FALSE(isLevelDone); // the board took it and shows the conclusion
    EXPECT_EQ(AlertIndexEx, 31);
    EXPECT_TRUE(walker.conclusionShown());
}
