// The smallest use of the harness: a sprite, a sequence, and the recorded output.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/core/Sprite.h"
#include "engine/platform/Log.h"
#include "support/Harness.h"

using namespace engine;

TEST(Example, SpriteSequenceAndRecordedOutput) {
    test::Harness h;
    h.addImage("ball.png", 40, 40);
    auto scene = Scene::create();
    auto ball = Sprite::create("ball.png");
    ball->setPosition(100, 100);
    scene->addChild(ball);
    h.run(scene);

    // Actions are first stepped in the coming frame; their time counts from there.
    ball->runAction(act::sequence(act::moveTo(0.5, Vec2(300, 100)), act::call([] { log("arrived"); })));
    h.frames(1);
    double start = h.now();
    h.seconds(0.5);

    EXPECT_EQ(ball->getPosition(), Vec2(300, 100));
    auto logs = h.events("log", "text", "arrived");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NEAR(logs[0].t - start, 0.5, 1e-6);
    EXPECT_EQ(h.findByImage("ball.png"), ball.get());
}
