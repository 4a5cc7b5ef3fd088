#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "support/Harness.h"

using namespace engine;

namespace {
// A 300 x 400 view at (100, 300) (so y 300..700 on screen) over a 300 x 1200 list.
struct ScrollFixture : ::testing::Test {
    test::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<Layer> layer = Layer::create();
    std::shared_ptr<ScrollView> view = ScrollView::create();
    std::vector<int> clicks; // tags of clicked buttons
    int heard = 0;

    ScrollFixture() {
        h.addImage("row.png", 200, 100);
        scene->addChild(layer);
        view->setPosition(100, 300);
        view->setViewSize(Size(300, 400));
        view->setInnerContainerSize(Size(300, 1200));
        // Rows from the top of the list down: row 0 at inner y 1150, row 1 at 1030, ...
        for (int i = 0; i < 8; ++i) {
            auto row = Button::create("row.png");
            row->setPosition(150, 1150 - 120.f * i);
            row->setPressedActionEnabled(true);
            row->setZoomScale(0.01f);
            row->addClickEventListener([this](Node* s) { clicks.push_back(s->getTag()); });
            view->getInnerContainer()->addChild(row, 0, i);
        }
        layer->addChild(view);
        layer->addTouchListener()->onBegan = [this](const Touches&) { ++heard; };
        h.run(scene);
        h.frames(1);
    }
    // Screen point of a row's centre.
    Vec2 rowAt(int tag) { return test::Harness::worldCenter(view->getInnerContainer()->getChildByTag(tag)); }
};
} // namespace

TEST_F(ScrollFixture, StartsAtTheTopAndATapClicksTheRowUnderIt) {
    EXPECT_EQ(view->getContentSize(), Size(300, 400));
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), -800);
    EXPECT_FLOAT_EQ(view->getScrolledDistance(), 0);
    EXPECT_EQ(rowAt(0), Vec2(250, 650));
    h.tap(rowAt(1));
    // A wobble under the drag threshold is still a tap.
    h.down(rowAt(2));
    h.move(rowAt(2) + Vec2(6, 6));
    h.up(rowAt(2) + Vec2(6, 6));
    EXPECT_EQ(clicks, (std::vector<int>{1, 2}));
    EXPECT_EQ(heard, 0);
}

TEST_F(ScrollFixture, ADragScrollsAndCancelsThePressUnderTheFinger) {
    Vec2 start = rowAt(1);
    Button* row = static_cast<Button*>(view->getInnerContainer()->getChildByTag(1));
    h.down(start);
    EXPECT_TRUE(row->isHighlighted());
    EXPECT_FLOAT_EQ(row->getScale(), 1.01f);
    h.drag(start, start + Vec2(0, 240), 0.3);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(row->isHighlighted());
    EXPECT_FLOAT_EQ(row->getScale(), 1);
    EXPECT_NEAR(view->getScrolledDistance(), 240, 0.01);
    // The rows moved with the content: a tap now clicks whatever is under the point.
    h.tap(start);
    EXPECT_EQ(clicks, (std::vector<int>{3}));
}

TEST_F(ScrollFixture, DraggingPastAnEndBouncesBack) {
    h.drag(Vec2(250, 500), Vec2(250, 300), 0.2); // pull down at the top
    EXPECT_LT(view->getScrolledDistance(), 0);
    EXPECT_GT(view->getScrolledDistance(), -200); // resisted
    h.seconds(0.3);
    EXPECT_FLOAT_EQ(view->getScrolledDistance(), 0);

    // Up past the bottom of the list.
    h.drag(Vec2(250, 310), Vec2(250, 690), 0.2);
    h.drag(Vec2(250, 310), Vec2(250, 690), 0.2);
    h.drag(Vec2(250, 310), Vec2(250, 690), 0.2);
    EXPECT_GT(view->getScrolledDistance(), 800);
    h.seconds(0.3);
    EXPECT_FLOAT_EQ(view->getScrolledDistance(), 800);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ScrollFixture, TouchesOutsideTheViewAreNotClaimedEvenOnARowThatShowsThere) {
    // Row 3 straddles the bottom edge of the view (screen y 240..340).
    Vec2 row3 = rowAt(3);
    EXPECT_FLOAT_EQ(row3.y, 290);
    h.tap(Vec2(row3.x, 260));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(heard, 1);
    h.tap(Vec2(row3.x, 320));
    EXPECT_EQ(clicks, (std::vector<int>{3}));
    EXPECT_EQ(heard, 1);
}

TEST_F(ScrollFixture, AHiddenViewTakesNoTouches) {
    view->setVisible(false);
    h.tap(rowAt(0));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(heard, 1);
}
