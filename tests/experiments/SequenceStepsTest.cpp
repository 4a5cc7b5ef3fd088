// The common step machine on a small probe level: opacity states, hit, miss and its return,
// the busy gate, and currentStep -1 while a chain runs.
#include <gtest/gtest.h>

#include "SequenceFixture.h"
#include "engine/actions/Actions.h"
#include "shell/SharedFunctions.h"

using engine::Sprite;
using engine::Vec2;

namespace {

// Two tools prompted together; the second waits at 150 until the first one's 1 s chain ends.
class ProbeLevel : public SequenceScene {
  public:
    static const SequenceTraits& probeTraits() {
        static const SequenceTraits t = [] {
            SequenceTraits s;
            s.level = 12;
            s.board = SequenceTraits::BoardOpen::Never;
            s.buildEnd = {SequenceTraits::BuildPiece::Sprites};
            return s;
        }();
        return t;
    }
    ProbeLevel() : SequenceScene(probeTraits()) {}
    static std::shared_ptr<engine::Scene> createScene() { return sceneWith<ProbeLevel>(); }
    void setStep(int k) { currentStep = k; }
    void place(int k, std::function<void()> then = {}) { placeOnShadow(k, std::move(then)); }

  protected:
    void addRoom() override { background = addFullScreen("bg2.png"); }
    void addSprites() override {
        // Has to come first: it makes room for steps 1 and 2 before the pictures are stored by
        // step number. SequnceSet(1) comes last since it grows the tools and so needs them in
        // place.
        reserveSteps(2);
        shadows[1] = addPicture("exp4_bottle_shadow.png", {300, 300}, 0, 0);
        tools[1] = addPicture("exp4_bottle.png", {300, 650}, 0, 0);
        shadows[2] = addPicture("exp4_soda_shadow.png", {700, 300}, 0, 0);
        tools[2] = addPicture("exp4_soda.png", {700, 650}, 0, 0);
        currentStep = 1;
        SequnceSet(1);
    }
    void SequnceSet(int k) override {
        if (k != 1)
            return;
        growTool(1, 0.5f);
        growTool(2, 0.5f);
        // Both tools grow with step 1, so the waiting opacity is what keeps the second from being
        // taken. No prompt runs for step 2; the chain in onHit() just raises the opacity.
        tool(2)->setOpacity(waitingOpacity);
    }
    void onHit(int k) override {
        PutSound1();
        sparkAtShadow(k);
        // The -1 closes the step before the chain starts, so touches during it find no step to act
        // on. The slide takes 0.2 s and the wait 0.8 s, so the callback runs at 1.0 s. For k = 1
        // it readies tool 2 and sets step 2; for k = 2 it changes nothing and the step stays -1.
        currentStep = -1;
        Sprite* t = tool(k);
        t->runAction(engine::act::sequence(engine::act::moveTo(0.2, shadow(k)->getPosition()),
                                           engine::act::delay(0.8), engine::act::call([this, k] {
                                               if (k == 1) {
                                                   tool(2)->setOpacity(readyOpacity);
                                                   currentStep = 2;
                                               }
                                           })));
        settleTool(k);
    }
};

class SequenceSteps : public SequenceFixture {
  protected:
    ProbeLevel* probe = nullptr;
    void SetUp() override {
        SequenceFixture::SetUp();
        probe = startScene<ProbeLevel>();
        ASSERT_NE(probe, nullptr);
        // No board in the probe: input as after the first board-closed signal.
        probe->TouchStatus(true);
        // Lets both tools finish their 0.2 s growth, then drops the events of the start, so that
        // the tests count from zero and press tools at their full tray size.
        h.frames(15);
        h.clearEvents();
    }
    Vec2 centreOf(int k) const { return test::Harness::worldCenter(probe->tool(k)); }
};

} // namespace

TEST_F(SequenceSteps, OnlyTheReadyToolInsideItsBoxIsTaken) {
    // The waiting tool (150) and a point beside the ready one take nothing.
    h.down(centreOf(2));
    EXPECT_FALSE(probe->isDraggingTool());
    h.up(centreOf(2));
    // The point tried next lies 2 units right of this box at mid height, a near miss that only the
    // horizontal bound can refuse.
    engine::Rect box = test::Harness::worldBox(probe->tool(1));
    h.down(Vec2(box.getMaxX() + 2, box.getMidY()));
    EXPECT_FALSE(probe->isDraggingTool());
    h.up(Vec2(box.getMaxX() + 2, box.getMidY()));
    EXPECT_TRUE(h.events("effect", "file", "playSound.mp3").empty());

    h.down(centreOf(1));
    EXPECT_TRUE(probe->isDraggingTool());
    EXPECT_FLOAT_EQ(probe->tool(1)->getScale(), probe->getFitScale());
    EXPECT_FLOAT_EQ(probe->shadow(1)->getScale(), probe->getFitScale());
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 1u);
}

TEST_F(SequenceSteps, HitPlacesClosesTheStepForItsChainAndReadiesTheNext) {
    const Vec2 target = probe->shadow(1)->getPosition();
    player.dragTool(probe->tool(1), target);
    const double released = h.now();
    EXPECT_EQ(probe->getCurrentStep(), -1);
    EXPECT_EQ(probe->tool(1)->getOpacity(), SequenceScene::placedOpacity);
    EXPECT_EQ(probe->shadow(1)->getScale(), 0);
    EXPECT_EQ(h.events("effect", "file", "common_put.mp3").size(), 1u);
    EXPECT_EQ(h.events("effect", "file", "particle.mp3").size(), 1u);
    auto* spark = h.findByImage("ToolCompleteParticle1.plist");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getPosition(), target);
    EXPECT_EQ(spark->getLocalZOrder(), 5);

    // During the chain a touch only logs: the placed tool and the waiting one stay put.
    h.clearEvents();
    h.down(centreOf(2));
    h.up(centreOf(2));
    EXPECT_FALSE(probe->isDraggingTool());
    EXPECT_TRUE(h.logged("Vec2("));
    EXPECT_TRUE(h.events("effect").empty());

    // The 1.0 s is the chain's 0.2 s slide plus its 0.8 s wait, counted from the release. The
    // press on tool 2 that was refused above is now accepted, as both the step and the opacity
    // have changed.
    EXPECT_NEAR(timeUntil([&] { return probe->getCurrentStep() == 2; }, released), 1.0, kWithinFrame);
    EXPECT_EQ(probe->tool(2)->getOpacity(), SequenceScene::readyOpacity);
    h.down(centreOf(2));
    EXPECT_TRUE(probe->isDraggingTool());
}

TEST_F(SequenceSteps, MissReturnsTheToolAndBlocksTouchesForItsGate) {
    Sprite* t = probe->tool(1);
    // Read before the drag, because taking the tool changes both. The later checks compare with
    // ==, so the return has to end on exactly these values, not near them.
    const Vec2 start = t->getPosition();
    const float trayScale = t->getScale();
    player.dragTool(t, Vec2(600, 450));
    const double released = h.now();
    EXPECT_FALSE(probe->isDraggingTool());
    EXPECT_EQ(probe->shadow(1)->getScale(), 0);
    EXPECT_FALSE(probe->isInputOn());
    EXPECT_EQ(t->getOpacity(), SequenceScene::readyOpacity);

    // Both times run from the release: the position is back at 0.5 s and the scale at 0.6 s, and
    // by then touches are accepted again.
    EXPECT_NEAR(timeUntil([&] { return t->getPosition() == start; }, released), 0.5, kWithinFrame);
    EXPECT_NEAR(timeUntil([&] { return t->getScale() == trayScale; }, released), 0.6, kWithinFrame);
    EXPECT_TRUE(probe->isInputOn());
    EXPECT_FALSE(probe->isBusy());
    h.down(centreOf(1));
    EXPECT_TRUE(probe->isDraggingTool());
}

TEST_F(SequenceSteps, OutOfRangeStepsTakeNothing) {
    // Steps count from 1 and two were reserved, so 0, 3 and -1 lie outside the range. Each gives
    // null, and asking for tool 3 also leaves a log line.
    EXPECT_EQ(probe->tool(0), nullptr);
    EXPECT_EQ(probe->tool(3), nullptr);
    EXPECT_EQ(probe->shadow(-1), nullptr);
    EXPECT_TRUE(h.logged("no tool for step 3"));
    // A stray step value ends the touch quietly, with a log line.
    probe->setStep(7);
    h.clearEvents();
    h.down(centreOf(1));
    h.up(centreOf(1));
    EXPECT_FALSE(probe->isDraggingTool());
    EXPECT_TRUE(h.logged("no tool for step 7"));
    EXPECT_TRUE(h.events("effect").empty());
}

TEST_F(SequenceSteps, PlacingOnTheSilhouetteSlidesSettlesThenRunsTheRest) {
    int after = 0;
    const Vec2 target = probe->shadow(1)->getPosition();
    // Goes straight to the helper, with no drag and no onHit(). Sounds, opacity and silhouette
    // change at once; the callback waits for the 0.2 s slide, by when the tool stands exactly on
    // the target.
    probe->place(1, [&] { ++after; });
    const double placed = h.now();
    EXPECT_EQ(h.events("effect", "file", "common_put.mp3").size(), 1u);
    EXPECT_EQ(h.events("effect", "file", "particle.mp3").size(), 1u);
    EXPECT_EQ(probe->tool(1)->getOpacity(), SequenceScene::placedOpacity);
    EXPECT_EQ(probe->shadow(1)->getScale(), 0);
    EXPECT_NEAR(timeUntil([&] { return after == 1; }, placed), 0.2, kWithinFrame);
    EXPECT_EQ(probe->tool(1)->getPosition(), target);

    // A step without pictures is logged and places nothing.
    h.clearEvents();
    probe->place(3, [&] { ++after; });
    // Twenty frames are more than the slide needs, so a callback that was going to run would have
    // raised the counter to 2.
    h.frames(20);
    EXPECT_TRUE(h.logged("step 3: no tool or silhouette to place"));
    EXPECT_TRUE(h.events("effect").empty());
    EXPECT_EQ(after, 1);
}
