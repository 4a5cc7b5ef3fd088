/*
 * Checks how the director switches scenes and how touches and keys find their listeners, with most
 * weight on the moments where the two meet. A scene's name in the recorded events is the class
 * name of its layer, so the tests can tell which scene is running. Touches and keys are sent
 * through the harness and reach the running scene, the front-most listener first. Weak pointers
 * show when a scene that was switched away from is really destroyed.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"
#include "support/Harness.h"

using namespace engine;

namespace {
// The two classes add nothing to Layer except a distinct type, which gives their scenes different
// names.
class TitleLayer : public Layer {};
class LevelLayer : public Layer {};

std::shared_ptr<Scene> sceneWith(std::shared_ptr<Layer> layer) {
    auto scene = Scene::create();
    scene->addChild(layer);
    return scene;
}
} // namespace

// During a fade the outgoing scene is drawn but stands still, the incoming one already runs, and
// neither gets input. The checks at 0.4 s fall inside the 0.5 s fade, and those after a further
// 0.2 s fall beyond it.
TEST(Director, FadeSwitchFreezesTheOutgoingSceneRunsTheIncomingAndBlocksInput) {
    test::Harness h;
    auto title = create<TitleLayer>();
    auto level = create<LevelLayer>();
    int oldTicks = 0, newTicks = 0, touches = 0;
    bool oldCallback = false;
    title->schedule([&](float) { ++oldTicks; }, 0.05f, "t");
    title->addTouchListener()->onBegan = [&](const Touches&) { ++touches; };
    level->addTouchListener()->onBegan = [&](const Touches&) { ++touches; };
    h.run(sceneWith(title));
    h.frames(2);

    std::weak_ptr<Layer> oldLayer = title;
    // Due at 0.2 s, inside the fade. It would fire if the outgoing scene's actions still ran.
    title->runAction(act::sequence(act::delay(0.2), act::call([&] { oldCallback = true; })));
    level->schedule([&](float) { ++newTicks; }, 0.05f, "t");
    h.director().replaceScene(sceneWith(level), 0.5f);
    Layer* titleRaw = title.get();
    // Drops the test's own reference, so the weak pointer follows what the director does with the
    // scene.
    title.reset();
    int ticksAtSwitch = oldTicks;
    // The switch is recorded at the call itself, before a frame of the fade has run.
    EXPECT_EQ(h.events("scene").back().str("name"), "LevelLayer");

    h.tap(Vec2(10, 10));
    h.seconds(0.4);
    EXPECT_EQ(oldTicks, ticksAtSwitch);
    EXPECT_FALSE(oldCallback);
    // 0.4 s at one tick per 0.05 s gives about 8 ticks; the bound leaves room for frame rounding.
    EXPECT_GT(newTicks, 5);
    EXPECT_EQ(touches, 0);
    EXPECT_FALSE(oldLayer.expired()); // destroyed only when the fade ends
    (void)titleRaw;

    h.seconds(0.2);
    EXPECT_TRUE(oldLayer.expired());
    EXPECT_FALSE(h.director().isInTransition());
    h.tap(Vec2(10, 10));
    // Both layers add to the same counter, so the earlier zero covers both, and this one tap
    // reaches the incoming layer alone.
    EXPECT_EQ(touches, 1);
    EXPECT_FALSE(oldCallback);
}

// The touch begins in the old scene and is lifted after the fade, when input works again. The old
// listener has lost the touch and the new one never saw it begin, so neither hears the end.
TEST(Director, TouchesHeldAcrossASwitchAreCancelled) {
    test::Harness h;
    auto title = create<TitleLayer>();
    int ended = 0;
    auto l = title->addTouchListener();
    l->onEnded = [&](const Touches&) { ++ended; };
    h.run(sceneWith(title));
    h.down(Vec2(5, 5));
    auto level = create<LevelLayer>();
    level->addTouchListener()->onEnded = [&](const Touches&) { ++ended; };
    h.director().replaceScene(sceneWith(level), 0.25f);
    h.seconds(0.5);
    h.up(Vec2(5, 5));
    EXPECT_EQ(ended, 0);
}

TEST(Director, ASwitchAskedForDuringAFadeHappensWhenItEnds) {
    test::Harness h;
    h.run(sceneWith(create<TitleLayer>()));
    h.frames(1);
    h.director().replaceScene(sceneWith(create<LevelLayer>()), 0.5f);
    h.seconds(0.1);
    // Asked for at 0.1 s of a 0.5 s fade. The request waits, and the scene of the current fade
    // stays the running one until that fade is over.
    h.director().replaceScene(sceneWith(create<TitleLayer>()), 0.25f);
    EXPECT_EQ(h.scene()->sceneName(), "LevelLayer");
    h.seconds(0.45);
    EXPECT_EQ(h.scene()->sceneName(), "TitleLayer");
    auto names = h.events("scene");
    // The first run and the two switches. The last should come one frame plus the 0.5 s fade after
    // the start, give or take two frames.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_NEAR(names[2].t, 0.5 + 1.0 / 60, 2.0 / 60);
}

TEST(Director, SceneReplacedFromItsOwnHandlerLivesUntilTheHandlerReturns) {
    test::Harness h;
    auto title = create<TitleLayer>();
    std::weak_ptr<Layer> weak = title;
    bool aliveAfterReplace = false;
    // The callback belongs to the layer that it replaces, so destroying the scene at once would
    // free the action while it is running. The weak pointer is read right after the switch, still
    // inside the callback, and again two frames later.
    title->runAction(act::call([&] {
        h.director().replaceScene(sceneWith(create<LevelLayer>()));
        aliveAfterReplace = !weak.expired();
    }));
    h.run(sceneWith(title));
    // Leaves the running scene as the layer's owner, so its end can be observed.
    title.reset();
    h.frames(2);
    EXPECT_TRUE(aliveAfterReplace);
    EXPECT_TRUE(weak.expired());
}

TEST(Input, ButtonsClaimTouchesAndListenersHearTheRestFrontMostFirst) {
    test::Harness h;
    h.addImage("btn.png", 100, 100);
    auto layer = create<TitleLayer>();
    auto popup = create<Layer>();
    std::vector<std::string> heard;
    layer->addTouchListener()->onBegan = [&](const Touches&) { heard.push_back("screen"); };
    int clicks = 0;
    auto item = MenuItemImage::create("btn.png", "btn.png", [&](Node*) { ++clicks; });
    item->setPosition(200, 200);
    auto menu = Menu::create(item);
    layer->addChild(menu);
    // The popup is in front because of its order of 5, so its listener must be heard before the
    // one on the layer itself.
    layer->addChild(popup, 5);
    popup->addTouchListener()->onBegan = [&](const Touches&) { heard.push_back("popup"); };
    h.run(sceneWith(layer));
    h.frames(1);

    h.tap(Vec2(200, 200));
    EXPECT_EQ(clicks, 1);
    // The button took the touch, so neither listener was told of it.
    EXPECT_TRUE(heard.empty());

    h.tap(Vec2(600, 600));
    EXPECT_EQ(heard, (std::vector<std::string>{"popup", "screen"}));

    // Release outside the pressed item does not click; a hidden or disabled one takes nothing.
    h.down(Vec2(200, 200));
    h.up(Vec2(600, 600));
    EXPECT_EQ(clicks, 1);
    heard.clear();
    item->setVisible(false);
    h.tap(Vec2(200, 200));
    item->setVisible(true);
    menu->setEnabled(false);
    h.tap(Vec2(200, 200));
    EXPECT_EQ(clicks, 1);
    // Two taps with two listeners each: the hidden item and the disabled menu both let the touch
    // through.
    EXPECT_EQ(heard.size(), 4u);
}

// Switching a listener off ends its part in the touch for good. It is enabled again before the
// release and still does not hear it, so it never gets an end for a gesture of which it missed a
// part.
TEST(Input, AListenerSwitchedOffMidGestureHearsNothingMore) {
    test::Harness h;
    auto layer = create<TitleLayer>();
    auto l = layer->addTouchListener();
    int moved = 0, ended = 0;
    l->onMoved = [&](const Touches&) { ++moved; };
    l->onEnded = [&](const Touches&) { ++ended; };
    h.run(sceneWith(layer));
    h.down(Vec2(1, 1));
    h.move(Vec2(2, 2));
    l->setEnabled(false);
    h.move(Vec2(3, 3));
    l->setEnabled(true);
    h.up(Vec2(3, 3));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(ended, 0);
}

TEST(Input, KeysReachEnabledKeyListenersOfTheRunningScene) {
    test::Harness h;
    auto layer = create<TitleLayer>();
    int backs = 0;
    auto k = layer->addKeyListener();
    k->onReleased = [&](KeyCode) { ++backs; };
    h.run(sceneWith(layer));
    h.back();
    k->setEnabled(false);
    h.back();
    EXPECT_EQ(backs, 1);
}

TEST(Director, ASwitchToTheRunningSceneIsIgnoredAndAKeyThatSwitchesReachesNoOneBehind) {
    test::Harness h;
    auto title = create<TitleLayer>();
    auto front = create<Layer>();
    title->addChild(front, 1);
    int keys = 0;
    // The front listener switches scenes while the key is still being handed out. Delivery must
    // stop there, or the title's listener would act for a scene that has already been left.
    front->addKeyListener()->onReleased = [&](KeyCode) {
        h.director().replaceScene(sceneWith(create<LevelLayer>()));
    };
    title->addKeyListener()->onReleased = [&](KeyCode) { ++keys; };
    auto scene = sceneWith(title);
    h.run(scene);
    h.frames(1);

    int ticks = 0;
    title->scheduleUpdate([&](float) { ++ticks; });
    h.director().replaceScene(scene, 0.25f);
    h.frames(5);
    // Five frames pass; a replacement of the scene by itself would have stopped this update.
    EXPECT_GT(ticks, 3); // still running, not torn down
    EXPECT_EQ(h.scene(), scene.get());

    h.back();
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(h.scene()->sceneName(), "LevelLayer");
}

TEST(Director, TheOutgoingSceneHearsNoMoreOfTheTouchThatSwitched) {
    test::Harness h;
    auto title = create<TitleLayer>();
    auto front = create<Layer>();
    title->addChild(front, 1);
    int backHeard = 0;
    // The same rule as for keys, now with a fade: the switch happens on release, and the listener
    // behind must not get that release.
    front->addTouchListener()->onEnded = [&](const Touches&) {
        h.director().replaceScene(sceneWith(create<LevelLayer>()), 0.5f);
    };
    title->addTouchListener()->onEnded = [&](const Touches&) { ++backHeard; };
    h.run(sceneWith(title));
    h.frames(1);
    h.tap(Vec2(5, 5));
    EXPECT_EQ(backHeard, 0);
}

TEST(Input, AButtonHeldWhenTheLoopStopsIsReleased) {
    test::Harness h;
    h.addImage("btn.png", 100, 100);
    auto layer = create<TitleLayer>();
    int clicks = 0;
    auto item = MenuItemImage::create("btn.png", "btn.png", [&](Node*) { ++clicks; });
    item->setPosition(200, 200);
    layer->addChild(Menu::create(item));
    h.run(sceneWith(layer));
    h.down(Vec2(200, 200));
    EXPECT_TRUE(item->isPressed());
    // Stopping the loop lets go of the pressed button without clicking it. Releases sent while
    // stopped and after the restart then find no press to complete, so the count stays at zero.
    h.director().stopAnimation();
    EXPECT_FALSE(item->isPressed());
    h.up(Vec2(200, 200));
    h.director().startAnimation();
    h.up(Vec2(200, 200));
    EXPECT_EQ(clicks, 0);
}
