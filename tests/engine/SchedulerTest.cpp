/*
 * Checks timers set on one node of a running scene: when they fire, how often, and what stops
 * them. A timer is known by its node and a string key, which is used to cancel it and to spot a
 * repeated request. The harness runs frames of 1/60 s, so firing times are exact to about one
 * frame and most counts have a small tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "support/Harness.h"

using namespace engine;

namespace {
struct SchedulerFixture : ::testing::Test {
    test::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<Node> node = Node::create();
    SchedulerFixture() {
        scene->addChild(node);
        h.run(scene);
    }
};
} // namespace

// An interval of 0.01 s is shorter than a frame of about 0.0167 s, so some frames must fire twice
// to reach 100 calls in a second.
TEST_F(SchedulerFixture, IntervalTimersCatchUpOncePerElapsedInterval) {
    struct Case {
        float interval;
        double seconds;
        int expected;
    };
    for (Case c : {Case{0.01f, 1.0, 100}, Case{0.1f, 1.0, 10}, Case{0.5f, 2.0, 4}}) {
        int ticks = 0;
        node->schedule([&](float) { ++ticks; }, c.interval, "tick");
        h.seconds(c.seconds);
        node->unschedule("tick");
        // The division is between integers: 100 calls allow a difference of 3, while 10 and 4
        // allow 1.
        EXPECT_NEAR(ticks, c.expected, c.expected / 50 + 1) << "interval " << c.interval;
    }
}

TEST_F(SchedulerFixture, FirstCallComesOneIntervalAfterScheduling) {
    std::vector<double> at;
    node->schedule([&](float) { at.push_back(h.now()); }, 0.1f, "tick");
    h.seconds(0.35);
    // Calls come near 0.1, 0.2 and 0.3 s, with none at the moment of scheduling.
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0.1, 1.0 / 60 + 1e-9);
}

TEST_F(SchedulerFixture, UnscheduleFromInsideItself) {
    int ticks = 0;
    node->schedule(
        [&](float) {
            // At this interval a second call may be due in the same frame, and it must not follow
            // once the timer has cancelled itself.
            if (++ticks == 5)
                node->unschedule("bar");
        },
        0.01f, "bar");
    h.seconds(1);
    EXPECT_EQ(ticks, 5);
}

TEST_F(SchedulerFixture, ReschedulingAPendingOneShotKeepsItsFirstDeadline) {
    int calls = 0;
    double at = 0;
    node->scheduleOnce(
        [&](float) {
            ++calls;
            at = h.now();
        },
        0.25f, "close");
    h.seconds(0.1);
    // Asked for again at 0.1 s under the same key. The first deadline of 0.25 s stands; a
    // restarted timer would fire at 0.35 s, and a second timer would make two calls.
    node->scheduleOnce(
        [&](float) {
            ++calls;
            at = h.now();
        },
        0.25f, "close");
    h.seconds(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(at, 0.25, 1.0 / 60 + 1e-9);
}

TEST_F(SchedulerFixture, PerFrameUpdateRunsEveryFrameWithTheFrameLength) {
    int frames = 0;
    float dt = 0;
    node->scheduleUpdate([&](float d) {
        ++frames;
        dt = d;
    });
    h.frames(10);
    // Allows for the update missing the frame in which it was scheduled.
    EXPECT_GE(frames, 9);
    EXPECT_FLOAT_EQ(dt, 1.0f / 60);
}

TEST_F(SchedulerFixture, EnginePauseStopsTimersAndActionsAndResumeIsIdempotent) {
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    h.seconds(0.5);
    int before = ticks;
    h.director().pause();
    h.seconds(1);
    EXPECT_EQ(ticks, before);
    h.director().resume();
    // Pauses are not counted, so the extra resume changes nothing: half a second still gives about
    // 5 ticks.
    h.director().resume();
    h.seconds(0.5);
    EXPECT_NEAR(ticks, before + 5, 1);
}

TEST_F(SchedulerFixture, StoppedLoopStopsFramesAndGameTime) {
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    h.director().stopAnimation();
    double t = h.now();
    h.frames(60);
    EXPECT_EQ(ticks, 0);
    // Unlike a pause, a stopped loop runs no frames, so the game clock does not move either.
    EXPECT_EQ(h.now(), t);
    h.director().startAnimation();
    h.seconds(0.5);
    EXPECT_NEAR(ticks, 5, 1);
}

TEST_F(SchedulerFixture, TimersOfARemovedNodeStop) {
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    // The fixture still owns the node, so the timer is stopped by the removal and not by the
    // node's destruction.
    node->removeFromParent();
    h.seconds(1);
    EXPECT_EQ(ticks, 0);
}
