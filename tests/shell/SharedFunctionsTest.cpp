/*
 * Checks the shell's free functions by what they leave behind: recorded "effect" events for the
 * sounds, a new child node for the particle system, and a plain bool for the picture range. Each
 * test builds its own Harness before it calls anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Sprite.h"
#include "shell/SharedFunctions.h"
#include "support/Harness.h"

namespace {

TEST(SharedFunctionsTest, SoundsPlayOnceUnlooped) {
    test::Harness h;
    TapSound();
    ParticalSound();
    PutSound1();
    std::vector<std::string> played;
    for (const auto& e : h.events("effect")) {
        EXPECT_FALSE(e.flag("loop"));
        played.push_back(e.str("file"));
    }
    // Comparing whole vectors pins the order and the number of plays as well as the names.
    EXPECT_EQ(played, std::vector<std::string>({"playSound.mp3", "particle.mp3", "common_put.mp3"}));
}

TEST(SharedFunctionsTest, SetParticlAddsTheSystemAtThePositionAndOrderGiven) {
    test::Harness h;
    // The plist below names this picture as its texture, so it is registered first.
    h.addImage("particle_texture.png", 16, 16);
    h.addFile("spark.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>10</integer>
<key>duration</key><real>0.5</real>
<key>particleLifespan</key><real>0.3</real>
<key>textureFileName</key><string>particle_texture.png</string>
</dict></plist>)");
    auto parent = engine::Sprite::create();
    auto target = engine::Sprite::create();
    parent->addChild(target, 5);

    SetParticl(parent.get(), "spark.plist", {40, 50}, 2);
    // Stops the test if nothing was added; back() would then be the target and the checks would
    // describe the wrong node.
    ASSERT_EQ(parent->getChildrenCount(), 2u);
    engine::Node* spark = parent->getChildren().back().get();
    EXPECT_EQ(spark->getPosition(), engine::Vec2(40, 50));
    EXPECT_EQ(spark->getLocalZOrder(), 2);
    EXPECT_EQ(spark->getTag(), engine::Node::kNoTag);
    // Order 2 sorts ahead of the target's 5 although the particle node was added later.
    EXPECT_EQ(parent->sortedChildren().front(), spark); // behind the target

    SetParticl(nullptr, "spark.plist", {0, 0}, 0); // logged, nothing else
    EXPECT_TRUE(h.logged("SetParticl"));
}

TEST(SharedFunctionsTest, ViewDoneNeedsANonEmptyRangeOfVisiblePictures) {
    test::Harness h;
    auto a = engine::Sprite::create();
    auto b = engine::Sprite::create();
    auto c = engine::Sprite::create();
    c->setVisible(false);
    std::vector<engine::Sprite*> pictures = {a.get(), b.get(), c.get()};
    struct Case {
        int from, to;
        bool done;
    };
    // The range is half open: {0, 2} reads a and b and passes, while {0, 3} also reaches the
    // hidden c. {1, 1} and {2, 1} cover no picture and must give false.
    const Case cases[] = {
        {0, 2, true},   {0, 3, false}, {2, 3, false},
        {1, 1, false},  {2, 1, false}, {0, 4, false}, // past the end
        {-1, 2, false},                               // before the start
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + ".." + std::to_string(k.to));
        EXPECT_EQ(ViewDone(pictures, k.from, k.to), k.done);
    }
    EXPECT_FALSE(ViewDone({}, 0, 0));
}

} // namespace
