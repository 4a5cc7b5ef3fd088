/*
 * Checks the geometry, drawing order, tags, textures and ownership of nodes, mostly without
 * running frames. Images of a known size are registered with the harness first, because a sprite
 * takes its content size from its picture. Positions have y pointing up, and a rectangle's origin
 * is its lower-left corner. The last test needs a running scene, since it follows a timer while
 * its node moves to another parent.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "support/Harness.h"

using namespace engine;

TEST(Node, BoundingBoxRules) {
    test::Harness h;
    h.addImage("box.png", 100, 50);
    // Each expected box is the origin x, y, then width and height, for a 100 x 50 picture placed
    // at (200, 200).
    struct Case {
        const char* what;
        float rotation, sx, sy;
        Vec2 anchor;
        Rect expected;
    };
    // The plain box starts at 200 - 50 = 150 and 200 - 25 = 175. Scaled by 2 and 0.5 it measures
    // 200 x 25 and starts at (100, 187.5). A quarter turn swaps the sides. A negative scale flips
    // the picture but must not give a negative width.
    const Case cases[] = {
        {"plain", 0, 1, 1, {0.5f, 0.5f}, {150, 175, 100, 50}},
        {"scaled", 0, 2, 0.5f, {0.5f, 0.5f}, {100, 187.5f, 200, 25}},
        {"rotated 90 clockwise", 90, 1, 1, {0.5f, 0.5f}, {175, 150, 50, 100}},
        {"anchor bottom centre", 0, 1, 1, {0.5f, 0}, {150, 200, 100, 50}},
        {"mirrored", 0, -1, 1, {0.5f, 0.5f}, {150, 175, 100, 50}},
        {"scale 0 is its position", 0, 0, 0, {0.5f, 0.5f}, {200, 200, 0, 0}},
    };
    for (const auto& c : cases) {
        auto s = Sprite::create("box.png");
        s->setPosition(200, 200);
        s->setRotation(c.rotation);
        s->setScale(c.sx, c.sy);
        s->setAnchorPoint(c.anchor);
        Rect r = s->getBoundingBox();
        // Rotation goes through sine and cosine, so a small tolerance is needed.
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-3) << c.what;
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-3) << c.what;
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3) << c.what;
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3) << c.what;
    }
}

TEST(Node, OverlapAndContainmentEdges) {
    Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersectsRect(Rect(10, 0, 5, 5)));  // touching edges count
    EXPECT_TRUE(a.intersectsRect(Rect(10, 10, 5, 5))); // a shared corner counts
    EXPECT_FALSE(a.intersectsRect(Rect(10.01f, 0, 5, 5)));
    EXPECT_TRUE(a.containsPoint(Vec2(10, 10))); // inclusive
    Rect point(5, 5, 0, 0);
    EXPECT_TRUE(point.intersectsRect(a)); // a zero-area box is its point
    EXPECT_FALSE(Rect(11, 5, 0, 0).intersectsRect(a));
    EXPECT_FALSE(point.containsPoint(Vec2(5, 5)));     // and contains no point
    // The nearest point of the box is (10, 5), exactly 3 away from the centre.
    EXPECT_TRUE(a.intersectsCircle(Vec2(13, 5), 3));   // touching the disc counts
    EXPECT_FALSE(a.intersectsCircle(Vec2(13, 13), 4)); // the corner is 4.24 away
}

TEST(Node, BoxesIgnoreVisibilityAndOpacityIsNotInherited) {
    test::Harness h;
    h.addImage("a.png", 10, 10);
    auto parent = Sprite::create("a.png");
    auto child = Sprite::create("a.png");
    parent->addChild(child);
    parent->setOpacity(0);
    parent->setVisible(false);
    // The child's own value is reported, although its parent is fully transparent.
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(parent->getBoundingBox().size.width, 10);
    // The child itself is visible; the hidden parent is what makes this false.
    EXPECT_FALSE(child->isShownInTree());
    // Each opacity must come back unchanged, which would reveal rounding if the value were
    // converted on the way.
    for (int v : {0, 145, 150, 180, 245, 254, 255}) {
        child->setOpacity(v);
        EXPECT_EQ(child->getOpacity(), v);
    }
}

TEST(Node, ChildPositionsAreInTheParentsUnscaledSpaceFromItsLowerLeft) {
    test::Harness h;
    h.addImage("board.png", 200, 100);
    h.addImage("btn.png", 20, 20);
    auto board = Sprite::create("board.png");
    board->setPosition(500, 400);
    board->setScale(2);
    auto btn = Sprite::create("btn.png");
    btn->setPosition(200, 100); // the board's top-right corner
    board->addChild(btn);
    // At scale 2 the board covers 400 x 200 around (500, 400), so its lower-left corner is (300,
    // 300). The child's (200, 100) is doubled to (400, 200) and ends at (700, 500).
    EXPECT_EQ(test::Harness::worldCenter(btn.get()), Vec2(700, 500));
    EXPECT_EQ(board->convertToNodeSpace(Vec2(700, 500)), Vec2(200, 100));
    // With scale 0 every local point falls on one spot, so there is no way back from world to node
    // space. Comparisons with NaN are false, which lets a plain containsPoint reject the result.
    board->setScale(0);
    EXPECT_FALSE(board->hasInvertibleWorldTransform());
    Vec2 p = board->convertToNodeSpace(Vec2(700, 500));
    EXPECT_FALSE(Rect(0, 0, 200, 100).containsPoint(p)); // NaN never hits
}

TEST(Node, DrawOrderKeepsArrivalAndAChangedOrderCountsAsNewest) {
    auto parent = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 1);
    parent->addChild(c, 0);
    auto order = parent->sortedChildren();
    EXPECT_EQ(order, (std::vector<Node*>{c.get(), a.get(), b.get()}));
    // The value is the same as before, yet the call still counts as a change and moves a behind
    // its equal b, so it is drawn later.
    a->setLocalZOrder(1);
    order = parent->sortedChildren();
    EXPECT_EQ(order, (std::vector<Node*>{c.get(), b.get(), a.get()}));
}

TEST(Node, TagsAreDistinctFromNoTagAndLookupReturnsTheEarliest) {
    auto parent = Node::create();
    auto first = Node::create(), second = Node::create(), untagged = Node::create();
    // Added first on purpose: if a search for kNoTag matched nodes without a tag, it would find
    // this one.
    parent->addChild(untagged);
    parent->addChild(first, 0, 1001);
    parent->addChild(second, 0, 1001);
    auto zero = Node::create();
    // Zero is an ordinary tag and must not be mistaken for having none.
    parent->addChild(zero, 0, 0);
    EXPECT_EQ(parent->getChildByTag(1001), first.get());
    EXPECT_EQ(parent->getChildByTag(0), zero.get());
    EXPECT_EQ(untagged->getTag(), Node::kNoTag);
    EXPECT_EQ(parent->getChildByTag(Node::kNoTag), nullptr);
}

TEST(Node, PictureSizeFollowsANewImageAndMissingImagesAreEmpty) {
    test::Harness h;
    h.addImage("small.png", 10, 20);
    h.addImage("big.png", 300, 40);
    auto s = Sprite::create("small.png");
    s->setScale(2);
    s->setPosition(5, 5);
    s->setTexture("big.png");
    EXPECT_EQ(s->getContentSize(), Size(300, 40));
    // A new picture changes the content size only; scale and position belong to the node and stay.
    EXPECT_EQ(s->getScale(), 2.f);
    EXPECT_EQ(s->getPosition(), Vec2(5, 5));

    auto missing = Sprite::create("nope.png");
    auto again = Sprite::create("nope.png");
    // A missing picture still gives a usable sprite, of size zero, so callers get no null pointer.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    int lines = 0;
    for (auto& e : h.events("log"))
        if (e.str("text").find("nope.png") != std::string::npos)
            ++lines;
    // Two sprites asked for the missing file, but it is reported once.
    EXPECT_EQ(lines, 1);
}

TEST(Node, RemoveUnusedTexturesKeepsHeldOnes) {
    test::Harness h;
    h.addImage("held.png", 4, 4);
    h.addImage("shown.png", 4, 4);
    h.addImage("dropped.png", 4, 4);
    auto& cache = h.director().textureCache();
    TexturePtr held = cache.addImage("held.png");
    auto sprite = Sprite::create("shown.png");
    { auto gone = Sprite::create("dropped.png"); }
    // One texture is held directly and one through a living sprite. The sprite of the third was
    // destroyed at the end of its block, so nothing but the cache refers to it.
    cache.removeUnusedTextures();
    EXPECT_NE(cache.find("held.png"), nullptr);
    EXPECT_NE(cache.find("shown.png"), nullptr);
    EXPECT_EQ(cache.find("dropped.png"), nullptr);
}

TEST(Node, ReparentingKeepsTheNodeAndItsActions) {
    test::Harness h;
    auto scene = Scene::create();
    auto a = Node::create(), b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    h.run(scene);
    std::weak_ptr<Node> weak;
    {
        auto moving = Node::create();
        weak = moving;
        a->addChild(moving);
    }
    // The temporary from lock() is gone after this line. The raw pointer stays valid because the
    // parent owns the node.
    Node* moving = weak.lock().get();
    moving->schedule([](float) {}, 0.1f, "t");
    // Adding the node to b takes it out of a without a moment in which it has no owner, which
    // would destroy it. Unlike removeFromParent, the move keeps its timer.
    b->addChild(moving);
    h.frames(2);
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(moving->getParent(), b.get());
    EXPECT_TRUE(moving->isScheduled("t"));
    EXPECT_EQ(a->getChildrenCount(), 0u);
}
