// Level 4's steps: the chains and their timings, the drop tests, the tap phase and the pours.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "SequenceFixture.h"

using engine::Node;
using engine::Vec2;

using VolcanoSteps = SequenceFixture;

// Placing a tool starts a chain: input goes off and the tool takes its placed opacity at once,
// then about 0.2 s after the release the step number moves on and input returns. Checks made right
// after placeTool see the first half, those after timeUntil the second.
TEST_F(VolcanoSteps, PlacementChainReadiesTheNextStepWhenTheToolArrives) {
    startPlaying();
    placeTool(1);
    const double released = h.now();
    EXPECT_FALSE(level->isInputOn());
    EXPECT_EQ(level->tool(1)->getOpacity(), SequenceScene::placedOpacity);
    auto* spark = h.findByImage("ToolCompleteParticle1.plist");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getLocalZOrder(), 5);
    EXPECT_NEAR(timeUntil([&] { return level->getCurrentStep() == 2; }, released), 0.2, kWithinFrame);
    EXPECT_TRUE(level->isInputOn());
    // The box's front wall now stands on the scene, above the box.
    auto* front = h.findByImage("exp4_box2.png");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->getParent(), level);
    EXPECT_EQ(front->getLocalZOrder(), 2);
    EXPECT_EQ(front->getPosition(), level->shadow(1)->getPosition());

    placeTool(2);
    const double bottle = h.now();
    // Order 1 lies below the front wall's 2, so the bottle is drawn behind the wall and looks as
    // if it stood in the box.
    EXPECT_EQ(level->tool(2)->getLocalZOrder(), 1);
    EXPECT_NEAR(timeUntil([&] { return level->getCurrentStep() == 3; }, bottle), 0.2, kWithinFrame);
    // The sound can be looked up only now, because the wait above has run the clock to the moment
    // step 3 begins, which is also when this narration is due.
    auto narration = effectTimes("exp4_3.mp3", bottle);
    ASSERT_EQ(narration.size(), 1u);
    EXPECT_NEAR(narration[0], 0.2, kWithinFrame);
}

// After a miss the box is back in place at 0.5 s, back to its size at 0.6 s and free to be picked
// up at 0.8 s, all counted from the release.
TEST_F(VolcanoSteps, BoxMissBlocksTouchesForPointEightSeconds) {
    startPlaying();
    engine::Sprite* box = level->tool(1);
    const Vec2 tray = box->getPosition();
    const float trayScale = box->getScale();
    player.dragTool(box, Vec2(tray.x + 5, tray.y));
    const double released = h.now();
    EXPECT_NEAR(timeUntil([&] { return box->getPosition() == tray; }, released), 0.5, kWithinFrame);
    EXPECT_NEAR(timeUntil([&] { return box->getScale() == trayScale; }, released), 0.6, kWithinFrame);
    // This press comes at about 0.6 s, when the box already looks at rest but the block still has
    // 0.2 s to run, so it must not start a drag.
    h.down(box->getPosition());
    EXPECT_FALSE(level->isDraggingTool());
    h.up(box->getPosition());
    EXPECT_NEAR(timeUntil([&] { return !level->isBusy(); }, released), 0.8, kWithinFrame);
    h.down(box->getPosition());
    EXPECT_TRUE(level->isDraggingTool());
    EXPECT_EQ(box->getLocalZOrder(), 0); // the box is carried at its own draw order
}

// Steps 2 to 10 test 70 x 70 boxes only: a sheet that covers its outline widely still misses
// when its test corner is more than 70 points away.
namespace {

// Steps 2 to 10 test 70 x 70 boxes only: a sheet that covers its outline widely still misses
// when its test corner is more than 70 points away.
struct CornerCase {
    // Serves as the step to advance to and as the index of both the tool and its silhouette.
    int step;
    Vec2 offset; // from the silhouette's centre
    bool hits;
};

// "Step3_Right60Up60_Hits".
std::string label(const CornerCase& c) {
    std::string out = "Step" + std::to_string(c.step) + "_";
    auto along = [&out](float by, const char* positive, const char* negative) {
        if (by != 0)
            out += (by > 0 ? positive : negative) + std::to_string(static_cast<int>(std::abs(by)));
    };
    along(c.offset.x, "Right", "Left");
    along(c.offset.y, "Up", "Down");
    return out + (c.hits ? "_Hits" : "_Misses");
}

void PrintTo(const CornerCase& c, std::ostream* os) {
    *os << label(c);
}

} // namespace

class VolcanoDropTests : public SequenceFixture, public ::testing::WithParamInterface<CornerCase> {};

// The tool is released at an offset from its silhouette, and the opacity afterwards tells a hit
// from a miss. A miss must also leave input off and the tool at its raised draw order.
TEST_P(VolcanoDropTests, SeventyBoxesDecide) {
    const CornerCase c = GetParam();
    startPlaying();
    advanceTo(c.step);
    // Stops here if the earlier steps did not lead to this one, so that a wrong step is not
    // mistaken for a missed drop.
    ASSERT_EQ(level->getCurrentStep(), c.step);
    engine::Sprite* t = level->tool(c.step);
    player.dragTool(t, level->shadow(c.step)->getPosition() + c.offset);
    h.frames(1);
    if (c.hits) {
        EXPECT_EQ(t->getOpacity(), SequenceScene::placedOpacity);
    } else {
        EXPECT_NE(t->getOpacity(), SequenceScene::placedOpacity);
        EXPECT_EQ(t->getLocalZOrder(), 50); // raised for the drag, kept after the miss
        EXPECT_FALSE(level->isInputOn());
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, VolcanoDropTests,
                         ::testing::Values(CornerCase{3, {60, 60}, true}, CornerCase{3, {90, 0}, false},
                                           CornerCase{5, {-75, 0}, false}, CornerCase{6, {45, 0}, true},
                                           CornerCase{6, {-45, 0}, false}, CornerCase{8, {0, -45}, true},
                                           CornerCase{8, {0, 30}, false}),
                         [](const auto& info) { return label(info.param); });

// Placing tool 10 leads to a tap phase before step 11. The first tap inside the box changes the
// picture but keeps the phase; the second changes it again, hides the hand and moves on to step
// 11.
TEST_F(VolcanoSteps, TapPhaseNeedsTwoTapsInsideTheTapBox) {
    startPlaying();
    advanceTo(10);
    placeTool(10);
    ASSERT_TRUE(h.until([&] { return level->getCurrentStep() == volcano::kTapPhase; }, 2));
    auto* tapHand =
        h.findAll([](Node* n) { return n->imageName().rfind("Indication_Hand_Anim_", 0) == 0; }).front();
    EXPECT_TRUE(tapHand->isVisible());
    EXPECT_EQ(tapHand->getPosition(), Vec2(505, 421));
    // Drops the sounds of the earlier steps, so the count at the end covers these taps alone: none
    // for the one 5 points outside the box, one for each of the two inside.
    h.clearEvents();

    engine::Rect box = level->tapBox();
    h.tap(Vec2(box.getMinX() - 5, box.getMidY()));
    EXPECT_TRUE(h.events("effect").empty());
    const Vec2 centre(box.getMidX(), box.getMidY());
    h.tap(centre);
    EXPECT_EQ(level->tool(10)->imageName(), "exp4_volcano1new.png");
    EXPECT_EQ(level->getCurrentStep(), volcano::kTapPhase);
    h.tap(centre);
    EXPECT_EQ(level->tool(10)->imageName(), "exp4_volcano2.png");
    EXPECT_FALSE(tapHand->isVisible());
    EXPECT_FLOAT_EQ(h.findByImage("exp4_volcano1.png")->getScale(), level->getFitScale());
    EXPECT_EQ(level->getCurrentStep(), 11);
    EXPECT_EQ(level->tool(12)->getOpacity(), SequenceScene::waitingOpacity);
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 2u);
}

// The powder sound starts at 1.2 s and is stopped at 4.2 s, so it runs for 3 s, and the step
// changes 1 s later. Waiting for step 12 first carries the clock past both sounds, whose times are
// then read back from the record.
TEST_F(VolcanoSteps, SodaPourTakesFivePointTwoSecondsAndFreesTheVinegar) {
    startPlaying();
    advanceTo(11);
    h.clearEvents();
    // The vinegar waits dimmed: the player sees only the soda as ready.
    ASSERT_EQ(player.readyTools().size(), 1u);
    EXPECT_EQ(player.readyTool()->imageName(), "exp4_soda.png");
    placeTool(11);
    const double hit = h.now();
    EXPECT_FALSE(level->isInputOn());
    EXPECT_NEAR(timeUntil([&] { return level->getCurrentStep() == 12; }, hit), 5.2, kWithinFrame);
    EXPECT_TRUE(level->isInputOn());
    EXPECT_EQ(level->tool(12)->getOpacity(), SequenceScene::readyOpacity);
    auto powder = effectTimes("add_powder.mp3", hit);
    ASSERT_EQ(powder.size(), 1u);
    EXPECT_NEAR(powder[0], 1.2, kWithinFrame);
    auto stops = logTimes("stop sound", hit);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0], 4.2, kWithinFrame);
    EXPECT_NEAR(level->tool(11)->getRotation(), -65, 1e-3);
}

// Each wait counts from the same hit and goes on from where the one before it ended, so the checks
// must stay in rising order: 1.2 s for the pouring sound, 5.4 s for the log line, 9.4 s for the
// board. Input is on again at 5.4 s and off once the board is up.
TEST_F(VolcanoSteps, VinegarPourEruptsAndOpensTheConclusionBoardAfterNinePointFour) {
    startPlaying();
    advanceTo(12);
    h.clearEvents();
    placeTool(12);
    const double hit = h.now();
    EXPECT_NEAR(timeUntil([&] { return !effectTimes("pour_milk.mp3", hit).empty(); }, hit), 1.2,
                kWithinFrame);
    EXPECT_EQ(level->tool(12)->imageName(), "exp4_vinegar2.png");
    EXPECT_NEAR(timeUntil([&] { return h.logged("View Done"); }, hit), 5.4, kWithinFrame);
    EXPECT_TRUE(level->isInputOn());
    EXPECT_EQ(level->tool(12)->imageName(), "exp4_vinegar1.png");
    EXPECT_NEAR(timeUntil([&] { return boardUp(); }, hit), 9.4, kWithinFrame);
    EXPECT_FALSE(level->isInputOn());
    EXPECT_FALSE(isLevelDone); // the board took it: it shows the conclusion
    EXPECT_EQ(AlertIndexEx, 31);
    EXPECT_TRUE(player.conclusionShown());
    // The last eruption frame stays under the board.
    EXPECT_NE(h.findByImage("exp4_volcano_ani11.png", level), nullptr);
    EXPECT_EQ(logTimes("stop sound", hit).size(), 1u);
}
