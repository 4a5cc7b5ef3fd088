/*
 * Checks how a button turns touches into clicks, covering release, leaving and returning, blocked
 * states, press zoom and overlap. The fixture puts the button in a holder on a layer whose own
 * listener counts the touches that get past the button. Tests send touches through the harness and
 * compare the two counters: a claimed touch raises clicks alone, a blocked one raises heard alone.
 */
#include <gtest/gtest.h>

#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "support/Harness.h"

using namespace engine;

namespace {
struct ButtonFixture : ::testing::Test {
    // Declared first, so the engine is up before the nodes below are created and is torn down
    // after they are released.
    test::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<Layer> layer = Layer::create();
    std::shared_ptr<Node> holder = Node::create();
    std::shared_ptr<Button> button;
    int clicks = 0;
    int heard = 0; // touches that reached the layer's all-at-once listener
    Node* sender = nullptr;

    ButtonFixture() {
        h.addImage("close.png", 100, 50);
        // Larger than the normal picture, so a test can tell whether the pressed picture changes
        // the button's box.
        h.addImage("close_on.png", 120, 60);
        scene->addChild(layer);
        layer->addChild(holder);
        button = Button::create("close.png", "close_on.png");
        button->setPosition(200, 200);
        button->addClickEventListener([this](Node* s) {
            ++clicks;
            sender = s;
        });
        holder->addChild(button, 0, 7);
        layer->addTouchListener()->onBegan = [this](const Touches&) { ++heard; };
        h.run(scene);
        h.frames(1);
    }
};
} // namespace

TEST_F(ButtonFixture, ClicksOnReleaseInsideAndClaimsTheTouch) {
    h.down(Vec2(200, 200));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->getTexture()->key(), "close_on.png");
    EXPECT_EQ(button->getContentSize(), Size(100, 50)); // the box stays the normal picture's
    // The box is centred on the position and spans x 150..250 and y 175..225, so this point is off
    // centre but still inside.
    h.up(Vec2(240, 220));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, button.get());
    EXPECT_EQ(sender->getTag(), 7);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(button->getTexture()->key(), "close.png");
}

TEST_F(ButtonFixture, ReleaseOutsideDoesNotClickEvenAfterComingBack) {
    h.down(Vec2(200, 200));
    h.move(Vec2(400, 400));
    EXPECT_FALSE(button->isHighlighted());
    h.up(Vec2(400, 400));
    EXPECT_EQ(clicks, 0);
    // Leaving and coming back before the release still clicks.
    h.down(Vec2(200, 200));
    h.move(Vec2(400, 400));
    h.move(Vec2(210, 210));
    h.up(Vec2(210, 210));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonFixture, BlockedButtonsNeverFireAndLeaveTheTouchToListeners) {
    struct Case {
        const char* what;
        std::function<void()> block;
    } cases[] = {
        {"disabled", [&] { button->setEnabled(false); }},
        {"touch disabled", [&] { button->setTouchEnabled(false); }},
        {"hidden", [&] { button->setVisible(false); }},
        {"hidden parent", [&] { holder->setVisible(false); }},
        {"scale-0 parent", [&] { holder->setScale(0); }},
        {"off-screen parent", [&] { holder->setPosition(50000, 50000); }},
    };
    // Each row applies one block, taps, then restores every state, so rows do not affect each
    // other. heard restarts per row, while clicks must stay 0 until the unblocked tap after the
    // loop.
    for (const auto& c : cases) {
        c.block();
        heard = 0;
        h.tap(Vec2(200, 200));
        EXPECT_EQ(clicks, 0) << c.what;
        EXPECT_EQ(heard, 1) << c.what;
        button->setEnabled(true);
        button->setTouchEnabled(true);
        button->setVisible(true);
        holder->setVisible(true);
        holder->setScale(1);
        holder->setPosition(0, 0);
    }
    h.tap(Vec2(200, 200));
    EXPECT_EQ(clicks, 1);
}

// The press starts on an enabled button, so this shows that the state at release counts too.
TEST_F(ButtonFixture, DisablingDuringAPressLosesTheClick) {
    h.down(Vec2(200, 200));
    button->setEnabled(false);
    h.up(Vec2(200, 200));
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonFixture, PressZoomScalesWhilePressed) {
    struct Case {
        bool enabled;
        float zoom;
        // The zoom multiplies the button's own scale: 2 * (1 + 0.1) = 2.2, where adding it would
        // give 2.1.
        float pressedScale;
    } cases[] = {{true, 0.1f, 2.2f}, {true, 0.01f, 2.02f}, {true, 0, 2}, {false, 0.1f, 2}};
    button->setScale(2);
    for (const auto& c : cases) {
        button->setPressedActionEnabled(c.enabled);
        button->setZoomScale(c.zoom);
        h.down(Vec2(200, 200));
        EXPECT_FLOAT_EQ(button->getScaleX(), c.pressedScale) << c.zoom;
        EXPECT_FLOAT_EQ(button->getScaleY(), c.pressedScale) << c.zoom;
        // Outside even the scaled box, which at scale 2 reaches only x 100..300 and y 150..250.
        h.move(Vec2(600, 600));
        EXPECT_FLOAT_EQ(button->getScaleX(), 2) << c.zoom;
        h.move(Vec2(200, 200));
        EXPECT_FLOAT_EQ(button->getScaleX(), c.pressedScale) << c.zoom;
        h.up(Vec2(200, 200));
        EXPECT_FLOAT_EQ(button->getScaleX(), 2) << c.zoom;
    }
    // One click for each of the four rows, since every release lands inside after the finger has
    // come back.
    EXPECT_EQ(clicks, 4);
}

TEST_F(ButtonFixture, AClickMayRemoveTheButtonsOwnParent) {
    // Runs in addition to the fixture's listener, which is why clicks still reaches 1. The
    // fixture's own pointers keep holder and button alive after the removal, and the extra frames
    // let any later effect of it show.
    button->addClickEventListener([this](Node*) { holder->removeFromParent(); });
    h.tap(Vec2(200, 200));
    h.frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(holder->getParent(), nullptr);
}

TEST_F(ButtonFixture, TheFrontMostButtonWinsWhereTwoOverlap) {
    int front = 0;
    auto top = Button::create("close.png");
    // Covers x 170..270 against the other button's 150..250, so the tap at x 210 lies in both. It
    // joins the layer after the holder and is therefore in front.
    top->setPosition(220, 200);
    top->addClickEventListener([&](Node*) { ++front; });
    layer->addChild(top);
    h.tap(Vec2(210, 200));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(clicks, 0);
}
