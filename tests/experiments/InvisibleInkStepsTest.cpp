// Level 10's chains and their timings, the writing phase and the warming of the written paper.
#include <gtest/gtest.h>

#include "InvisibleInkFixture.h"

using engine::Vec2;

using InvisibleInkSteps = InvisibleInkFixture;

TEST_F(InvisibleInkSteps, PlacementsKeepInputOnAndPromptTheNextToolAtOnce) {
    startInkPlaying();
    // Starting the level has already logged sounds, so the log is emptied here to make the count
    // of one below cover this placement alone.
    h.clearEvents();
    placeStep(1);
    EXPECT_EQ(ink->tool(1)->getOpacity(), SequenceScene::placedOpacity);
    EXPECT_EQ(ink->getCurrentStep(), 2);
    EXPECT_TRUE(ink->isInputOn());
    EXPECT_EQ(effectTimes("exp10_2.mp3", 0).size(), 1u);
    // A placed tool is never taken again.
    h.down(test::Harness::worldCenter(ink->tool(1)));
    EXPECT_FALSE(ink->isDraggingTool());
    h.up(test::Harness::worldCenter(ink->tool(1)));
}

TEST_F(InvisibleInkSteps, BudDipsForTwoSecondsThenTheHandPointsAtIt) {
    startInkPlaying();
    advanceTo(3);
    placeStep(3);
    const double hit = h.now() - kFrame; // the release was delivered in the last frame
    engine::Sprite* bud = ink->tool(InvisibleInk::kBud);
    EXPECT_EQ(ink->getCurrentStep(), InvisibleInk::kWritingPhase);
    EXPECT_FALSE(ink->isInputOn());
    // The three waits share one start time and each runs the clock on, so they must stay in time
    // order: wet tip at 1.7 s, bud gone at 2.0 s, input back at 2.2 s.
    EXPECT_NEAR(timeUntil([&] { return ink->getWetTip()->getOpacity() == 255; }, hit), 1.7, kWithinFrame);
    EXPECT_NEAR(timeUntil([&] { return bud->getOpacity() == 0; }, hit), 2.0, kWithinFrame);
    EXPECT_NEAR(timeUntil([&] { return ink->isInputOn(); }, hit), 2.2, kWithinFrame);
    EXPECT_TRUE(ink->getHand()->isVisible());
    EXPECT_FLOAT_EQ(ink->getHand()->getPositionX(), bud->getPositionX());
}

TEST_F(InvisibleInkSteps, BudReleasedOffTheWritingStartFliesBackAndIsPointedAtAgain) {
    startInkPlaying();
    advanceTo(InvisibleInk::kWritingPhase);
    engine::Sprite* bud = ink->tool(InvisibleInk::kBud);
    // Read before the drag, because the flight back must end on exactly this spot.
    const Vec2 place = bud->getPosition();
    player.dragTool(bud, Vec2(700, 550));
    const double released = h.now() - kFrame;
    EXPECT_FALSE(ink->getHand()->isVisible());
    EXPECT_NEAR(timeUntil([&] { return ink->getHand()->isVisible(); }, released), 0.6, kWithinFrame);
    EXPECT_EQ(bud->getPosition(), place);
    EXPECT_EQ(ink->getCurrentStep(), InvisibleInk::kWritingPhase);

    // A touch that begins beside the bud still carries it; its end leaves it where it is.
    ASSERT_TRUE(h.until([&] { return canTouch(); }, 2));
    // The press lands away from the bud, yet the bud jumps to the touch point on the move instead
    // of keeping its distance from the finger.
    h.down(Vec2(100, 100));
    h.move(Vec2(300, 500));
    EXPECT_EQ(bud->getPosition(), Vec2(300, 500));
    h.up(Vec2(300, 500));
    // One second outlasts the 0.6 s that the return after the first drag took, so a flight back
    // would have shown by now.
    h.seconds(1);
    EXPECT_EQ(bud->getPosition(), Vec2(300, 500));
    EXPECT_EQ(ink->getCurrentStep(), InvisibleInk::kWritingPhase);
}

TEST_F(InvisibleInkSteps, WritingFollowsThePathAndPromptsTheCandleAfterFiveAndAHalfSeconds) {
    startInkPlaying();
    advanceTo(InvisibleInk::kWritingPhase);
    engine::Sprite* lemon = ink->tool(2);
    // Taken before writing starts, since the lemon's slide is checked as a distance from where it
    // stood.
    const float lemonX = lemon->getPositionX();
    h.clearEvents();
    writeWithBud();
    const double hit = h.now() - kFrame;
    // Step -1 means no tool is current while the bud writes, so a wait for step 4 cannot pass
    // early.
    EXPECT_EQ(ink->getCurrentStep(), -1);
    EXPECT_FALSE(ink->isInputOn());
    engine::Sprite* bud = ink->tool(InvisibleInk::kBud);
    EXPECT_NEAR(timeUntil([&] { return bud->getPosition() == ink->writingPoint(0); }, hit), 0.5,
                kWithinFrame);
    // Nine gaps between points 0 and 9 take 5.0 - 0.5 = 4.5 s, an average of 0.5 s a gap.
    EXPECT_NEAR(timeUntil([&] { return bud->getPosition() == ink->writingPoint(9); }, hit), 5.0,
                kWithinFrame);
    EXPECT_NEAR(timeUntil([&] { return ink->getCurrentStep() == 4; }, hit), 5.5, kWithinFrame);
    EXPECT_TRUE(ink->isInputOn());
    auto narration = effectTimes("exp10_3.mp3", hit);
    // Fatal on purpose: reading narration[0] from an empty list would be undefined.
    ASSERT_EQ(narration.size(), 1u);
    EXPECT_NEAR(narration[0], 5.5, kWithinFrame);
    // The lemon is still sliding when the candle is prompted; it comes to rest 1.2 s after input
    // returns.
    EXPECT_NEAR(timeUntil([&] { return lemon->getNumberOfRunningActions() == 0; }, hit), 6.7, kWithinFrame);
    EXPECT_FLOAT_EQ(lemon->getPositionX(), lemonX + 800 * ink->stageScale().x);
}

TEST_F(InvisibleInkSteps, LighterLightsTheCandleAndTheWrittenPaperSlidesIn) {
    startInkPlaying();
    advanceTo(5);
    h.clearEvents();
    placeStep(5);
    const double hit = h.now() - kFrame;
    // The step becomes 6 at the release, well before the paper arrives, so the step number alone
    // does not show that the paper can be taken. That is why takeWrittenPaper also checks its
    // scale and running actions.
    EXPECT_EQ(ink->getCurrentStep(), InvisibleInk::kWrittenPaper);
    EXPECT_NEAR(timeUntil([&] { return ink->getFlame()->getScale() == 1; }, hit), 0.7, kWithinFrame);
    ASSERT_EQ(effectTimes("lighter (3).mp3", hit).size(), 1u);
    // The sound comes before the flame is full, but it is read from the event log, so it can be
    // checked after the later wait.
    EXPECT_NEAR(effectTimes("lighter (3).mp3", hit)[0], 0.5, kWithinFrame);
    engine::Sprite* paper = ink->tool(InvisibleInk::kWrittenPaper);
    // The tray's rise ends in the written paper's prompt.
    EXPECT_NEAR(timeUntil([&] { return paper->getNumberOfRunningActions() > 0; }, hit), 1.5, kWithinFrame);
    EXPECT_EQ(paper->getPosition(), Vec2(-600, 489));
    const Vec2 s = ink->stageScale();
    // The slide lasts 2.7 - 1.5 = 1.2 s. The start position is in plain units, while the end is
    // scaled to the stage.
    EXPECT_NEAR(timeUntil([&] { return paper->getPosition() == Vec2(513 * s.x, 489 * s.y); }, hit), 2.7,
                kWithinFrame);
}

TEST_F(InvisibleInkSteps, OnlyMovesOverTheTargetWarmAndAReleaseKeepsTheProgress) {
    startInkPlaying();
    advanceTo(6);
    engine::Sprite* paper = ink->tool(InvisibleInk::kWrittenPaper);
    takeWrittenPaper();
    // Read after the press, yet the release must bring the paper back to exactly this point, so
    // pressing alone must not shift it.
    const Vec2 start = paper->getPosition();
    EXPECT_FLOAT_EQ(ink->shadow(6)->getScale(), ink->getFitScale()); // the target shows at the pick-up
    EXPECT_EQ(ink->shadow(6)->getOpacity(), 200);

    EXPECT_EQ(warmMoves(100), 100);
    // Each warming move adds one to the writing's opacity, so 100 moves give 100.
    EXPECT_EQ(ink->getHiddenWriting()->getOpacity(), 100);
    EXPECT_FLOAT_EQ(ink->getFireImage()->getScale(), ink->getFitScale());
    EXPECT_EQ(ink->getFireImage()->getOpacity(), 255); // a first glow is at full strength
    EXPECT_FLOAT_EQ(ink->shadow(6)->getScale(), 0);
    h.seconds(1); // holding still changes nothing
    EXPECT_EQ(ink->getHiddenWriting()->getOpacity(), 100);

    // Far from the sweep the glow goes.
    h.move(Vec2(100, 700));
    // Leaving the sweep hides the glow but takes nothing from the writing.
    EXPECT_FLOAT_EQ(ink->getFireImage()->getScale(), 0);
    EXPECT_EQ(ink->getHiddenWriting()->getOpacity(), 100);

    h.up(Vec2(100, 700));
    const double released = h.now() - kFrame;
    EXPECT_NEAR(timeUntil([&] { return paper->getPosition() == start; }, released), 0.5, kWithinFrame);
    EXPECT_NEAR(timeUntil([&] { return canTouch(); }, released), 0.6, kWithinFrame);
    EXPECT_EQ(ink->getHiddenWriting()->getOpacity(), 100);

    // The release's fade has dimmed the glow; it now brightens by 10 a move up to 210.
    takeWrittenPaper();
    // Sixty moves at 10 each are more than enough to reach the 210 limit from any dimmed level.
    EXPECT_EQ(warmMoves(60), 60);
    EXPECT_EQ(ink->getFireImage()->getOpacity(), 210);
    // The writing stands at 100 + 60 = 160 here. The paper is revealed by the move that first
    // lifts it above kShownAbove, which changes the step and ends the loop, so 400 is only an
    // upper bound.
    EXPECT_EQ(warmMoves(400), InvisibleInk::kShownAbove + 1 - 160);
    const double shown = h.now() - kFrame;
    EXPECT_EQ(ink->getCurrentStep(), -1);
    EXPECT_FLOAT_EQ(paper->getScale(), 0);
    EXPECT_FLOAT_EQ(ink->getRevealedPaper()->getScale(), ink->getFitScale());
    EXPECT_FLOAT_EQ(ink->getFireImage()->getScale(), 0);
    EXPECT_NEAR(timeUntil([&] { return boardUp(); }, shown), 1.5, kWithinFrame);
    EXPECT_TRUE(player.waitForConclusion(5));
    EXPECT_TRUE(ink->isInputOn());
}
