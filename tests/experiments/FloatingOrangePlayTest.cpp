// Level 12 played from its materials board to its conclusion board, with the timings of the
// jug's pours and of the oranges' jumps.
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelMoves.h"
#include "SequenceFixture.h"
#include "experiments/sequence/FloatingOrange.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;

// Plays level 12 in a simulated game whose clock moves only as the tests run it, and compares what
// happened with the time of the drop that caused it. A start method fills orange with the live
// scene; the walker then finds the ready tool and drags it, while the tests read the scene's step,
// the tools' opacities and the harness's event log. Tests of a single step first play up to it
// with advanceTo, clear the log, place the tool and measure from the returned drop time.
class FloatingOrangeLevel : public SequenceFixture {
  protected:
    // The walker is built while orange is still null, so its rules get a lambda that reads the
    // member at call time; passing the pointer's value here would leave them with null for good.
    explicit FloatingOrangeLevel(engine::Size visible = {1024, 768})
        : SequenceFixture(visible),
          walker(h, test::levelMoves(12, h, [this]() -> engine::Node* { return orange; })) {}

    void startOrange() { startLevel(orange, 12); }
    void startOrangePlaying() { startLevelPlaying(orange, 12); }
    // Plays until step k's tool can be taken.
    void advanceTo(int k) {
        // The limit is counted on the game's own clock, so a level that gets stuck ends in a
        // failure instead of an endless loop.
        const double end = h.now() + 60;
        while (h.now() < end) {
            // The step number alone is not enough: after the fourth drop it reads 5 at once, while
            // the peeled orange can be taken only 2 s later.
            if (orange->getCurrentStep() == k && walker.readyTool())
                return;
            // Tools of earlier steps are placed as they become ready. With none ready, a frame has
            // to run, or neither the animations nor the clock would get any further.
            if (walker.readyTool())
                walker.placeReadyTool();
            else
                h.frames(1);
        }
        FAIL() << "step " << k << " never became ready";
    }
    // Returns the moment of the drop, the zero point for the times expected after it.
    double place(int k) { return placeReady(walker, orange, k); }

    FloatingOrange* orange = nullptr;
    test::ExperimentPlayer walker;
};

// The parameter is the view size.
class FloatingOrangePlay : public FloatingOrangeLevel, public ::testing::WithParamInterface<engine::Size> {
  protected:
    FloatingOrangePlay() : FloatingOrangeLevel(GetParam()) {}
};

TEST_P(FloatingOrangePlay, MaterialsBoardToConclusionBoardAndBackToLevelSelect) {
    startOrange();
    const Vec2 s = orange->stageScale();
    EXPECT_FLOAT_EQ(orange->tool(1)->getPositionX(), 376 * s.x);
    EXPECT_FLOAT_EQ(orange->shadow(2)->getPositionX(), 687 * s.x);
    ASSERT_TRUE(boardUp());
    // Input is back one second in, but the board keeps the glass where it is.
    h.seconds(1.2);
    // Input being on shows that the refused drag below is the board's doing and not the input
    // switch's.
    ASSERT_TRUE(orange->isInputOn());
    // The touch is held down while the drag state is read, then lifted so that it cannot run into
    // the walker's first drag.
    h.down(test::Harness::worldCenter(orange->tool(1)));
    EXPECT_FALSE(orange->isDraggingTool());
    h.up(test::Harness::worldCenter(orange->tool(1)));
    ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
    h.frames(1);

    walker.playToConclusion(60);
    ASSERT_TRUE(walker.conclusionShown());
    for (int k = 1; k <= FloatingOrange::kSteps; ++k)
        EXPECT_EQ(orange->tool(k)->getOpacity(), SequenceScene::placedOpacity) << "tool " << k;
    // Placed glasses keep their full size; the dragged oranges gave way to their twins.
    EXPECT_FLOAT_EQ(orange->tool(1)->getScale(), orange->getFitScale());
    // The dragged orange is shrunk to nothing rather than removed, so tool(4) can still be asked
    // for its opacity and scale.
    EXPECT_FLOAT_EQ(orange->tool(4)->getScale(), 0);
    Node* floating = h.findByImage("exp12_orange1.png", orange);
    ASSERT_NE(floating, nullptr);
    EXPECT_FLOAT_EQ(floating->getScale(), 1);
    EXPECT_GT(floating->getNumberOfRunningActions(), 0u); // still bobbing behind the board

    // The log has not been cleared since the level started, so it holds the whole play. Comparing
    // complete lists catches a missing, repeated or misplaced narration.
    std::vector<std::string> narrations;
    for (const auto& e : h.events("effect")) {
        const std::string file = e.str("file");
        // A match at position 0 means the name starts with the prefix, which leaves out other
        // sounds such as pour_milk.mp3.
        if (file.rfind("exp12_", 0) == 0)
            narrations.push_back(file);
    }
    EXPECT_EQ(narrations,
              (std::vector<std::string>{"exp12_1.mp3", "exp12_2.mp3", "exp12_3.mp3", "exp12_4.mp3"}));

    ASSERT_TRUE(walker.closeConclusion());
    ASSERT_TRUE(h.until([&] { return h.scene() && h.scene()->sceneName() == "LevelSelect"; }, 2));
    EXPECT_EQ(LevelNumber, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, FloatingOrangePlay,
                         ::testing::Values(engine::Size(1024, 768), engine::Size(1280, 768)), test::viewName);

using FloatingOrangeSteps = FloatingOrangeLevel;

TEST_F(FloatingOrangeSteps, SecondGlassWaitsAndAMissedGlassFliesHomeAndShrinks) {
    startOrangePlaying();
    h.frames(15);
    Sprite* glass1 = orange->tool(1);
    Sprite* glass2 = orange->tool(2);
    EXPECT_EQ(glass2->getOpacity(), SequenceScene::waitingOpacity);
    h.down(test::Harness::worldCenter(glass2));
    EXPECT_FALSE(orange->isDraggingTool());
    h.up(test::Harness::worldCenter(glass2));

    // Place and scale are saved before the drag because the flight home has to restore exactly
    // these values.
    const Vec2 tray = glass1->getPosition();
    const float trayScale = glass1->getScale();
    EXPECT_FLOAT_EQ(trayScale, 0.4f * orange->getFitScale());
    // Letting go 10 points beside the tray place is a miss, so the glass has to fly back.
    player.dragTool(glass1, Vec2(tray.x + 10, tray.y));
    const double released = h.now();
    // Waiting for the position runs the clock to about 0.5 s. The scale can still be timed
    // afterwards because it settles later, at 0.6 s, and both are measured from the same release.
    EXPECT_NEAR(timeUntil([&] { return glass1->getPosition() == tray; }, released), 0.5, kWithinFrame);
    EXPECT_NEAR(timeUntil([&] { return glass1->getScale() == trayScale; }, released), 0.6, kWithinFrame);
    EXPECT_EQ(orange->getCurrentStep(), 1);
    // The scene has to finish the return before the glass is taken again for the real placement.
    ASSERT_TRUE(h.until([&] { return !orange->isBusy(); }, 1));

    place(1);
    EXPECT_EQ(orange->getCurrentStep(), 2);
    EXPECT_EQ(glass2->getOpacity(), SequenceScene::readyOpacity);
    EXPECT_TRUE(orange->isInputOn());
}

TEST_F(FloatingOrangeSteps, JugFillsGlassTwoThenGlassOneWithInputOffUntilEightPointSix) {
    startOrangePlaying();
    advanceTo(3);
    // Clearing here leaves only the jug's own sounds and stops in the log, which the exact counts
    // below depend on.
    h.clearEvents();
    const double drop = place(3);
    EXPECT_FALSE(orange->isInputOn());
    // This wait also plays the whole chain, so the sounds and stops read afterwards are already
    // logged.
    EXPECT_NEAR(timeUntil([&] { return orange->getCurrentStep() == 4; }, drop), 8.6, kWithinFrame);
    EXPECT_TRUE(orange->isInputOn());
    auto pours = effectTimes("pour_milk.mp3", drop);
    ASSERT_EQ(pours.size(), 2u);
    EXPECT_NEAR(pours[0], 0.9, kWithinFrame);
    EXPECT_NEAR(pours[1], 4.6, kWithinFrame);
    auto stops = h.events("effects_stop_all");
    ASSERT_EQ(stops.size(), 2u);
    // Each pour lasts 2.5 s: from 0.9 to 3.4 for the first glass and from 4.6 to 7.1 for the
    // second.
    EXPECT_NEAR(stops[0].t - drop, 3.4, kWithinFrame);
    EXPECT_NEAR(stops[1].t - drop, 7.1, kWithinFrame);
    auto narration = effectTimes("exp12_3.mp3", drop);
    ASSERT_EQ(narration.size(), 1u);
    EXPECT_NEAR(narration[0], 8.6, kWithinFrame);
    for (Node* water : h.findAllByImage("exp12_glass_water.png", orange))
        EXPECT_EQ(water->getOpacity(), 255);
    EXPECT_EQ(orange->tool(3)->imageName(), "exp8_water2.png");
    EXPECT_EQ(orange->tool(5)->getOpacity(), SequenceScene::waitingOpacity);
}

TEST_F(FloatingOrangeSteps, PeeledOrangeIsTakenOnlyAfterTheOrangeLandsAndEndsTheLevel) {
    startOrangePlaying();
    advanceTo(4);
    h.clearEvents();
    const double drop = place(4);
    EXPECT_EQ(orange->getCurrentStep(), 5);
    // One second is halfway through the 2 s wait, when the step is already 5 but the peeled orange
    // must still refuse a touch.
    h.seconds(1);
    Sprite* peeled = orange->tool(5);
    h.down(test::Harness::worldCenter(peeled));
    EXPECT_FALSE(orange->isDraggingTool());
    h.up(test::Harness::worldCenter(peeled));
    // The time counts from the drop, so the second already spent above is part of the 2.0.
    EXPECT_NEAR(timeUntil([&] { return peeled->getOpacity() == SequenceScene::readyOpacity; }, drop), 2.0,
                kWithinFrame);
    EXPECT_EQ(effectTimes("water_gun_screen_splash.mp3", drop).size(), 1u);
    EXPECT_EQ(effectTimes("exp12_4.mp3", drop).size(), 1u);

    h.frames(2);
    const double last = place(5);
    // After the last tool there is no current step, which the scene reports as -1.
    EXPECT_EQ(orange->getCurrentStep(), -1);
    EXPECT_NEAR(timeUntil([&] { return boardUp(); }, last), 3.0, kWithinFrame);
    EXPECT_FALSE(isLevelDone); // the board took it and shows the conclusion
    EXPECT_EQ(AlertIndexEx, 31);
    EXPECT_TRUE(walker.conclusionShown());
    Node* sunk = h.findByImage("exp12_peeled_orange1.png", orange);
    ASSERT_NE(sunk, nullptr);
    EXPECT_FLOAT_EQ(sunk->getPositionY(), orange->tool(2)->getContentSize().height / 2);
}
