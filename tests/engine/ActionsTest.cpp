/*
 * Runs actions on nodes of a live scene and checks when they act and what values they leave
 * behind. Time comes in two ways: stepBy hands the action manager a chosen frame length directly,
 * while the harness runs whole frames and delivers touches. A newly started action spends its
 * first step without using time, so tests that need exact ends take one stepBy(0) or h.frames(1)
 * before they start counting. Callbacks write to test locals by reference, and the expectations
 * read those locals once the steps have returned.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Sprite.h"
#include "support/Harness.h"

using namespace engine;

namespace {
// Members are built in declaration order, so the harness exists before the scene and the node are
// created, and it outlives these handles at teardown. The node joins the scene before the scene
// runs, because actions of a node outside the running scene do not advance.
struct ActionFixture : ::testing::Test {
    test::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<Node> node = Node::create();
    ActionFixture() {
        scene->addChild(node);
        h.run(scene);
    }
    // Steps the action manager directly with an arbitrary frame length.
    void stepBy(double dt, int times = 1) {
        // Going straight to the action manager lets a test use steps that no regular frame would
        // give: zero, uneven, or longer than a whole chain.
        for (int i = 0; i < times; ++i)
            h.director().actionManager().update(dt);
    }
};
} // namespace

TEST_F(ActionFixture, LeftoverTimeCarriesSoDurationsAddUpUnderAwkwardSteps) {
    struct Case {
        double dt;
        int steps;
    };
    // With steps of 0.017 the calls fall on step 12 (0.204) and step 24 (0.408). With 1/60 they
    // fall on frames 12 and 24, where the due time and the end of the step coincide.
    for (Case c : {Case{0.017, 30}, Case{0.5, 2}, Case{1.0 / 60, 30}}) {
        std::vector<double> calls;
        double clock = 0;
        node->setPosition(0, 0);
        node->runAction(act::sequence(act::delay(0.2), act::call([&] { calls.push_back(clock); }),
                                      act::delay(0.2), act::call([&] { calls.push_back(clock); })));
        stepBy(0); // first step carries no time
        // Stops as soon as both calls have arrived; the step count is the limit if one never does.
        for (int i = 0; i < c.steps && calls.size() < 2; ++i) {
            // The clock moves before the step, so a callback reads the time at the end of the step
            // it runs in.
            clock += c.dt;
            stepBy(c.dt);
        }
        // Fatal, because the lines below index both entries.
        ASSERT_EQ(calls.size(), 2u) << "dt " << c.dt;
        // Each call happens in the first step at or after its due time.
        EXPECT_GE(calls[0] + 1e-9, 0.2);
        // The 1e-9 in the lower bounds absorbs rounding: twelve additions of 1/60 may sum to
        // slightly less than 0.2. The upper bounds are strict, so a call that comes one whole step
        // late fails.
        EXPECT_LT(calls[0], 0.2 + c.dt);
        EXPECT_GE(calls[1] + 1e-9, 0.4);
        EXPECT_LT(calls[1], 0.4 + c.dt);
    }
}

// The last step overshoots the end of the actions, and the results must still equal the targets
// without a tolerance. The position parts 10.5 and -7.25 have exact float forms, so plain equality
// is a fair demand.
TEST_F(ActionFixture, TimedActionsEndOnExactValues) {
    node->setOpacity(0);
    node->runAction(act::spawn(act::moveTo(0.3, Vec2(10.5f, -7.25f)), act::fadeTo(0.3, 255),
                               act::scaleTo(0.3, 0), act::rotateTo(0.3, 90)));
    stepBy(0);
    // 17 steps reach 0.289, just short of 0.3. The two further steps reach 0.323, so the end falls
    // inside a step and not on its edge.
    stepBy(0.017, 17);
    stepBy(0.017, 2);
    EXPECT_EQ(node->getPosition(), Vec2(10.5f, -7.25f));
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getScaleX(), 0.f);
    EXPECT_EQ(node->getRotation(), 90.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionFixture, OneLongFrameRunsTheWholeChainInOrder) {
    std::vector<std::string> order;
    node->runAction(act::sequence(act::moveTo(0.1, Vec2(5, 5)), act::hide(),
                                  act::call([&] { order.push_back("a"); }), act::delay(0.1), act::show(),
                                  act::call([&] { order.push_back("b"); })));
    stepBy(0);
    // One step of 0.5 is longer than the 0.1 move and the 0.1 delay together, so the whole chain
    // must finish within it. Being visible at the end shows that show() ran after hide().
    stepBy(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(node->isVisible());
}

// Instant actions take no frame of their own. Once the delay ends, the hide and both calls run in
// that same frame, so no extra frame is given before the checks.
TEST_F(ActionFixture, InstantsAfterATimedStepRunInTheSameFrame) {
    int calls = 0;
    node->runAction(act::sequence(act::delay(0.25), act::hide(), act::call([&] { ++calls; }),
                                  act::call([&] { ++calls; })));
    h.frames(1); // the frame it starts in
    // 0.25 s is 15 frames of 1/60, just the length of the delay.
    h.seconds(0.25);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionFixture, ANoDelayCallNeverRunsInsideTheHandlerThatQueuedIt) {
    bool ran = false;
    // Starts as true so that the test also fails if the handler never runs and never overwrites
    // it.
    bool ranInside = true;
    auto listener = scene->addTouchListener();
    listener->onBegan = [&](const Touches&) {
        // runAction only queues the call here. The flag is copied on the next line, still inside
        // the handler, and must be false at that point.
        node->runAction(act::call([&] { ran = true; }));
        ranInside = ran;
    };
    h.down(Vec2(1, 1));
    EXPECT_FALSE(ranInside);
    EXPECT_TRUE(ran); // at the action step of the same frame
}

// Covers two ways a callback can take its own node out of the tree in mid-sequence: directly, and
// through the parent. The rest of the sequence must not run in either case, even though the action
// being stepped belongs to a node that is leaving.
TEST_F(ActionFixture, RemovalFromInsideCallbacksStopsTheRestOfTheSequence) {
    auto child = Node::create();
    node->addChild(child);
    int after = 0;
    // Removing itself.
    Node* self = node.get();
    // The callback holds a raw pointer, since a shared one stored in the node's own action would
    // be one more owner and could keep the node alive.
    node->runAction(
        act::sequence(act::call([self] { self->removeFromParent(); }), act::call([&] { ++after; })));
    // A child's callback removing its parent (the child goes with it).
    auto other = Node::create();
    auto otherChild = Node::create();
    scene->addChild(other);
    other->addChild(otherChild);
    Node* parent = other.get();
    // The locals still own this child and its parent after the removal. The delayed call is
    // therefore stopped by leaving the scene, not by the child being destroyed.
    otherChild->runAction(act::sequence(act::call([parent] { parent->removeFromParent(); }), act::delay(0.1),
                                        act::call([&] { ++after; })));
    std::weak_ptr<Node> gone = node;
    // Gives up the fixture's ownership, so the removal inside the callback takes away the scene's
    // hold and the node can expire.
    node.reset();
    // 30 frames are 0.5 s, well past the 0.1 s delay, so a surviving call would have been counted.
    h.frames(30);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(gone.expired());
}

// The fixture keeps the node alive, so this tests removal alone. The node leaves at 0.2 s, and the
// further second runs past the 0.5 s deadline. The count of zero shows that removal drops the
// actions and does not merely pause them.
TEST_F(ActionFixture, ActionsOfARemovedNodeNeverCallBack) {
    bool called = false;
    node->runAction(act::sequence(act::delay(0.5), act::call([&] { called = true; })));
    h.seconds(0.2);
    node->removeFromParent();
    h.seconds(1);
    EXPECT_FALSE(called);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// The first action's callback stops both actions, including the sequence it is running in. Neither
// the next call of that sequence nor the one due at 0.1 s may follow.
TEST_F(ActionFixture, StopAllFromItsOwnCallback) {
    int calls = 0;
    node->runAction(act::sequence(act::call([&] { node->stopAllActions(); }), act::call([&] { ++calls; })));
    node->runAction(act::sequence(act::delay(0.1), act::call([&] { ++calls; })));
    h.seconds(0.5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionFixture, RunningCountTracksStartAndEnd) {
    node->runAction(act::delay(0.1));
    node->runAction(act::repeatForever(act::rotateBy(1, 360)));
    // Actions count from the moment they are started, before any step has run them.
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);
    h.seconds(0.2);
    // The 0.1 s delay has ended and left the count; the endless rotation never leaves it by
    // itself.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

TEST_F(ActionFixture, RepeatsCountAndZeroLengthBodiesDoNotSpin) {
    int n = 0;
    // One second has room for about ten passes of 0.1 s, so a result of exactly 3 shows that the
    // repeat ends by its count.
    node->runAction(act::repeat(act::sequence(act::delay(0.1), act::call([&] { ++n; })), 3));
    h.seconds(1);
    EXPECT_EQ(n, 3);

    int spins = 0;
    // The body takes no time, so repeating it until the frame's time is used up would never end.
    // It must run about once a frame: 10 or 11 passes in 10 frames.
    node->runAction(act::repeatForever(act::call([&] { ++spins; })));
    h.frames(10);
    EXPECT_GE(spins, 10);
    EXPECT_LE(spins, 11);

    int big = 0;
    // The largest 32-bit unsigned count, which would turn into -1 if it were held as a signed int
    // of that size. Passes end at 0.5, 1.0, 1.5 and 2.0 s, and the spare 0.1 s leaves room for the
    // starting frame.
    node->runAction(act::repeat(act::sequence(act::delay(0.5), act::call([&] { ++big; })), 4294967295u));
    h.seconds(2.1);
    EXPECT_EQ(big, 4);
}

TEST_F(ActionFixture, JumpsFollowTheirArcAndLand) {
    node->setPosition(0, 0);
    node->runAction(act::jumpBy(1.0, Vec2(100, 0), 50, 1));
    h.frames(1);
    // Half way through a single jump x is 100 * 0.5 = 50 and y is at the top of the arc, also 50.
    // The tolerance of 2 allows for a frame of difference.
    h.seconds(0.5);
    EXPECT_NEAR(node->getPositionX(), 50, 2);
    EXPECT_NEAR(node->getPositionY(), 50, 2);
    h.seconds(0.5);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));

    node->runAction(act::jumpTo(0.4, Vec2(100, 0), 20, 2)); // a hop in place
    h.frames(1);
    // Two hops in 0.4 s take 0.2 s each, so 0.1 s is the top of the first hop, near its height of
    // 20.
    h.seconds(0.1);
    EXPECT_GT(node->getPositionY(), 10);
    h.seconds(0.3);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

TEST_F(ActionFixture, FadesAndRotationsStartFromTheCurrentValue) {
    node->setOpacity(100);
    node->setVisible(false); // a fade goes on while hidden
    node->runAction(act::fadeIn(0.5));
    h.frames(1);
    h.seconds(0.25);
    // Half way from 100 to 255 is 177.5. A fade that started again from 0 would be near 127 here.
    EXPECT_NEAR(node->getOpacity(), 178, 3);
    h.seconds(0.25);
    EXPECT_EQ(node->getOpacity(), 255);

    node->setRotation(350);
    node->runAction(act::rotateTo(0.2, 10)); // the short way, through 360
    h.frames(1);
    h.seconds(0.1);
    // From 350 to 10 the short way is +20, so the middle is 360. The long way would pass through
    // 180.
    EXPECT_NEAR(node->getRotation(), 360, 1.5);
    h.seconds(0.1);
    // The turn may end on 370 as well as on 10, since both are the same direction; fmod brings 370
    // down to 10.
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.f), 10, 1e-3);
}

// Easing bends the progress between the ends but must give full progress at the end, hence the
// exact comparisons. The two actions change different properties and run side by side.
TEST_F(ActionFixture, BounceEasingKeepsEndpoints) {
    node->setScale(1);
    node->runAction(act::bounceInOut(act::scaleTo(0.4, 2)));
    node->runAction(act::bounceIn(act::moveTo(0.4, Vec2(50, 50))));
    h.frames(1);
    h.seconds(0.4);
    EXPECT_EQ(node->getScale(), 2.f);
    EXPECT_EQ(node->getPosition(), Vec2(50, 50));
}

TEST_F(ActionFixture, ActionsWaitUntilTheNodeIsInTheRunningScene) {
    auto loose = Node::create();
    bool called = false;
    // The node has no parent yet, so the action is stored but its time stands still. The delay
    // starts counting once the node is in the scene: 0.05 s after joining is too early, 0.15 s is
    // enough, and the second spent waiting does not count.
    loose->runAction(act::sequence(act::delay(0.1), act::call([&] { called = true; })));
    h.seconds(1);
    EXPECT_FALSE(called);
    scene->addChild(loose);
    h.seconds(0.05);
    EXPECT_FALSE(called);
    h.seconds(0.1);
    EXPECT_TRUE(called);
}

TEST_F(ActionFixture, AChainThatKeepsStartingCallsIsSpreadOverFrames) {
    int calls = 0;
    std::function<void()> again = [&] {
        ++calls;
        // Every call queues its successor, so there is always one more action to start.
        node->runAction(act::call(again));
    };
    node->runAction(act::call(again));
    h.frames(1);
    EXPECT_GT(calls, 1);  // calls started in the step still run in it...
    EXPECT_LE(calls, 32); // ...but a chain without end cannot hold the frame
    int first = calls;
    h.frames(1);
    // The call left over from the first frame is picked up in the next, so the chain is spread out
    // and not cut off.
    EXPECT_GT(calls, first);
    // The queued call refers to calls and again by reference. It is dropped here because the node
    // lives longer than these locals.
    node->stopAllActions();
}

// Relative actions add their change of each step to whatever else moves the node; a to-action
// started later still writes its target last. Every case under steps that split the actions
// unevenly, and one step longer than all of them.
TEST_F(ActionFixture, RelativeActionsAddUpAndToActionsStillEndOnTheirTarget) {
    // start launches the actions on a node that has been reset. exact selects between plain
    // equality for the position and a tolerance of 1e-3; the rotation is compared with a tolerance
    // in both cases.
    struct Case {
        const char* name;
        std::function<void(Node*)> start;
        Vec2 position;
        float rotation;
        bool exact;
    };
    // Neither 3.1 nor 7.3 has an exact float form, so a relative move that gathers rounding errors
    // would show up in the exact case.
    const Vec2 from(3.1f, 7.3f);
    const std::vector<Case> cases{
        {"a move-by alone", [](Node* n) { n->runAction(act::moveBy(0.5, Vec2(0.7f, -1.9f))); },
         from + Vec2(0.7f, -1.9f), 0, true},
        {"two move-bys",
         [](Node* n) {
             // The second move runs from 0.1 to 0.4 s, wholly inside the first. If each wrote
             // absolute positions, one would erase the other's progress; added up they give 100 +
             // 40 = 140.
             n->runAction(act::moveBy(0.5, Vec2(100, 0)));
             n->runAction(act::sequence(act::delay(0.1), act::moveBy(0.3, Vec2(40, -40.5f))));
         },
         from + Vec2(140, -40.5f), 0, false},
        {"two eased move-bys of one target (a tray raised twice)",
         [](Node* n) {
             // The second move ends at 1.7 s, the latest end in the table. The two overlap from
             // 0.2 to 1.5 s and must still add up to 600.
             n->runAction(act::bounceInOut(act::moveBy(1.5, Vec2(0, 300))));
             n->runAction(act::sequence(act::delay(0.2), act::bounceInOut(act::moveBy(1.5, Vec2(0, 300)))));
         },
         from + Vec2(0, 600), 0, false},
        {"a move-by with a jump-by",
         [](Node* n) {
             // The 25 high arcs of the jump return to zero on landing, so 60 from the move and 30
             // from the jump remain.
             n->runAction(act::moveBy(0.4, Vec2(60, 0)));
             n->runAction(act::jumpBy(0.6, Vec2(0, 30), 25, 2));
         },
         from + Vec2(60, 30), 0, false},
        {"a move-by under a later move-to",
         [](Node* n) {
             // Both end at 0.5 s. The move-to was started later and so writes after the move-by in
             // that last step, leaving nothing of the 200.
             n->runAction(act::moveBy(0.5, Vec2(0, 200)));
             n->runAction(act::moveTo(0.5, Vec2(50, 50)));
         },
         Vec2(50, 50), 0, true},
        {"a jump-to lands on its target under a move-by",
         [](Node* n) {
             n->runAction(act::moveBy(0.5, Vec2(0, 200)));
             n->runAction(act::jumpTo(0.5, Vec2(-20, 10), 40, 1));
         },
         Vec2(-20, 10), 0, true},
        {"two rotate-bys",
         [](Node* n) {
             n->runAction(act::rotateBy(0.4, 90));
             n->runAction(act::rotateBy(0.25, -30));
         },
         from, 60, false},
    };
    // The step of 3.0 is longer than the slowest case, 1.7 s, so everything there begins and ends
    // within one step.
    for (double dt : {1.0 / 60, 0.017, 0.13, 0.7, 3.0}) {
        for (const Case& c : cases) {
            // All cases share one node, so leftover actions, position and rotation are cleared
            // first.
            node->stopAllActions();
            node->setPosition(from);
            node->setRotation(0);
            c.start(node.get());
            stepBy(0);
            // At 1/60 the limit of 400 steps is more than 6 s, ample for 1.7 s. Actions that never
            // end leave the loop here and fail the count check below.
            for (int i = 0; i < 400 && node->getNumberOfRunningActions() > 0; ++i)
                stepBy(dt);
            ASSERT_EQ(node->getNumberOfRunningActions(), 0) << c.name;
            if (c.exact) {
                EXPECT_EQ(node->getPosition(), c.position) << c.name << ", steps of " << dt;
            } else {
                EXPECT_NEAR(node->getPositionX(), c.position.x, 1e-3) << c.name << ", steps of " << dt;
                EXPECT_NEAR(node->getPositionY(), c.position.y, 1e-3) << c.name << ", steps of " << dt;
            }
            EXPECT_NEAR(node->getRotation(), c.rotation, 1e-3) << c.name << ", steps of " << dt;
        }
    }
}
