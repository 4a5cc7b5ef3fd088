// The tray skeleton's pick, drag and drop test, and the step driver's guards, on level 2.
#include <gtest/gtest.h>

#include "TrayFixture.h"

using engine::Vec2;
using test::Harness;

namespace {

class TrayDropTest : public TrayFixture {
  protected:
    size_t clicks() const { return h.events("effect", "file", "playSound.mp3").size(); }
    // Places the ready tool by a drag onto its outline; the release time.
    double place() {
        auto p = player.placeReadyTool();
        EXPECT_TRUE(p && p->placed);
        return p ? p->releasedAt : -1;
    }
};

TEST_F(TrayDropTest, MissSendsTheToolHomeAndGivesInputBackAfterSixTenths) {
    startPlaying();
    auto* funnel = level->tools[1].get();
    auto miss = player.dragTool(funnel, Vec2(200, 500));
    ASSERT_FALSE(miss.placed);
    const double t0 = miss.releasedAt;
    EXPECT_FALSE(level->shadows[1]->isVisible());
    EXPECT_FALSE(level->isTouchOn());
    EXPECT_FLOAT_EQ(funnel->getScale(), 1.0f); // picked up at full size

    EXPECT_NEAR(timeUntil([&] { return funnel->getPosition() == level->toolHome[1]; }, t0), 0.5,
                kWithinFrame);
    EXPECT_FLOAT_EQ(funnel->getScale(), 1.0f);
    EXPECT_NEAR(timeUntil([&] { return level->isTouchOn(); }, t0), 0.6, kWithinFrame);
    EXPECT_FLOAT_EQ(funnel->getScale(), 0.5f);
    EXPECT_EQ(level->stepCount, 0);
    EXPECT_TRUE(h.events("effect", "file", "common_put.mp3").empty());

    // The same tool can be taken again.
    EXPECT_TRUE(player.placeReadyTool()->placed);
    EXPECT_EQ(level->stepCount, 1);
}

TEST_F(TrayDropTest, WaitingAndPlacedToolsIgnoreTheFinger) {
    startPlaying();
    h.tap(Harness::worldCenter(level->tools[2].get())); // the soda still waits
    EXPECT_EQ(clicks(), 0u);
    EXPECT_FALSE(level->shadows[2]->isVisible());
    EXPECT_EQ(level->isDragging, 0);

    const double t0 = place();
    h.until([&] { return level->isTouchOn(); });
    EXPECT_NEAR(h.now() - t0, 0.3, kWithinFrame);
    const size_t before = clicks();
    h.down(Harness::worldCenter(level->tools[1].get())); // hidden, tagged as placed
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(level->isDragging, 0);
    h.up(Harness::worldCenter(level->tools[1].get()));
    EXPECT_EQ(level->stepCount, 1);
}

TEST_F(TrayDropTest, TwoReadyToolsUnderTheFingerBothClickAndTheHigherNumberIsDragged) {
    startPlaying();
    level->tools[2]->setOpacity(TrayExperiment::readyOpacity);
    level->tools[2]->setPosition(level->tools[1]->getPosition());
    const Vec2 at = level->tools[1]->getPosition();
    h.down(at);
    EXPECT_EQ(clicks(), 2u);
    EXPECT_TRUE(level->shadows[1]->isVisible());
    EXPECT_TRUE(level->shadows[2]->isVisible());
    EXPECT_EQ(level->selectedTool, 2);
    h.move(at + Vec2(40, -60));
    EXPECT_EQ(level->tools[2]->getPosition(), at + Vec2(40, -60));
    EXPECT_EQ(level->tools[1]->getPosition(), at);
    EXPECT_EQ(level->dropProbe->getPosition(), at + Vec2(40, -60));
}

TEST_F(TrayDropTest, TapWithoutMoveTestsWhereTheLastDragLeftTheProbe) {
    startPlaying();
    // At the start the probe waits at its own spot, far from the funnel's outline: a miss.
    tapOn(level->tools[1].get());
    EXPECT_EQ(level->stepCount, 0);
    EXPECT_FALSE(level->shadows[1]->isVisible());
    ASSERT_TRUE(h.until([&] { return level->isTouchOn(); }, 1));

    place(); // funnel
    ASSERT_TRUE(player.waitForReadyTool(2));
    ASSERT_TRUE(h.until([&] { return level->isTouchOn(); }, 1));
    place(); // soda, dropped on its outline's centre, which lies in the vinegar's outline too
    ASSERT_TRUE(h.until([&] { return level->tools[3]->getOpacity() == 255 && level->isTouchOn(); }, 5));
    tapOn(level->tools[3].get()); // the vinegar, tapped in the tray
    EXPECT_EQ(level->stepCount, 3);
    EXPECT_EQ(level->tools[3]->getTag(), TrayExperiment::placedTag);
}

TEST_F(TrayDropTest, DeferredStepsActOnTheToolTheirChainWasBuiltFor) {
    startPlaying();
    test::ExperimentPlayer::Rules quick;
    quick.dragSeconds = 0.05;
    test::ExperimentPlayer fast(h, quick);
    place();
    ASSERT_TRUE(h.until([&] { return level->isTouchOn(); }, 1));
    const double sodaDrop = place();
    ASSERT_TRUE(h.until([&] { return level->tools[3]->getOpacity() == 255; }, 5));
    auto vinegar = fast.placeReadyTool();
    ASSERT_TRUE(vinegar && vinegar->placed);
    ASSERT_LT(vinegar->releasedAt - sodaDrop, 3.9 - kFrame); // before the soda stands up again

    h.until([&] { return h.now() - sodaDrop >= 3.9 + kFrame; });
    EXPECT_EQ(level->shadows[2]->imageName(), "exp2_soda.png");     // the soda stands up
    EXPECT_EQ(level->shadows[3]->imageName(), "exp2_vineger2.png"); // the vinegar still pours
    h.until([&] { return h.now() - vinegar->releasedAt >= 3.9 + kFrame; });
    EXPECT_EQ(level->shadows[3]->imageName(), "exp2_vineger.png");
}

TEST_F(TrayDropTest, StepDriverIgnoresUnknownNumbersAndHasNoToolAfterTheLast) {
    start();
    h.frames(1);
    const size_t nodes = h.director().countNodes();
    for (int n : {0, -1, 9, 42})
        level->DelayTask(n);
    level->DelayTask(3, {4, 4}); // readying "the next tool" after the balloon
    EXPECT_TRUE(h.logged("no tool after tool 4"));
    h.frames(2);
    EXPECT_EQ(h.director().countNodes(), nodes);
    EXPECT_FALSE(isLevelDone);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(level->tools[i]->getOpacity(), TrayExperiment::waitingOpacity);
}

} // namespace
