/*
 * Checks frame animations by stepping a test scene one frame at a time and noting which image a
 * sprite shows. The fixture registers small images and runs the scene, film records the image
 * names, and repeated and concat build the expected list to compare with. Other tests cover
 * targets that are not sprites, how long textures stay cached and how frame names are made from a
 * pattern.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/core/Sprite.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"
#include "support/Harness.h"

using namespace engine;

namespace {
struct AnimationFixture : ::testing::Test {
    test::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    AnimationFixture() {
        // Each image has its own size, so a sprite's content size also tells which frame it ended
        // on.
        h.addImage("base.png", 5, 5);
        h.addImage("walk1.png", 10, 10);
        h.addImage("walk2.png", 20, 20);
        h.addImage("walk3.png", 30, 30);
        h.run(scene);
    }
    std::shared_ptr<Sprite> sprite() {
        auto s = Sprite::create("base.png");
        scene->addChild(s);
        return s;
    }
    // Image shown after each frame, for n frames.
    std::vector<std::string> film(Sprite* s, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            h.frames(1);
            out.push_back(s->imageName());
        }
        return out;
    }
};

std::vector<std::string> repeated(const std::string& name, int n) {
    return std::vector<std::string>(n, name);
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
} // namespace

TEST_F(AnimationFixture, FramesFollowTheDelayAndTheLastStaysAfterTheSequenceGoesOn) {
    auto s = sprite();
    auto anim = Animation::createWithPattern("walk%d.png", 1, 3, 0.1f);
    ASSERT_EQ(anim->frameCount(), 3u);
    EXPECT_DOUBLE_EQ(act::animate(anim)->duration(), 0.3);
    int done = 0;
    s->runAction(act::sequence(act::animate(anim), act::call([&] { ++done; })));
    // The frame it starts in shows frame 1 at once; each frame lasts 6 frames of 1/60 s.
    auto shown = film(s.get(), 30);
    // Three frames of 0.1 s take 18 of the 30 recorded steps. The last image shows for its own 6
    // and stays for the 12 left over, which makes 18.
    EXPECT_EQ(shown, concat({repeated("walk1.png", 6), repeated("walk2.png", 6), repeated("walk3.png", 18)}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
}

TEST_F(AnimationFixture, RepeatForeverRestartsAtFrameOneAlsoOnHiddenTransparentAndScaleZeroSprites) {
    auto anim = Animation::create({"walk1.png", "walk2.png", "walk3.png"}, 0.1f);
    // What a viewer can see must not affect playback, so hidden, transparent and zero-scale
    // sprites have to give the same film as a plain one.
    std::vector<std::function<void(Sprite&)>> setups = {
        [](Sprite&) {}, [](Sprite& s) { s.setVisible(false); }, [](Sprite& s) { s.setOpacity(0); },
        [](Sprite& s) { s.setScale(0); }};
    for (size_t i = 0; i < setups.size(); ++i) {
        auto s = sprite();
        setups[i](*s);
        s->runAction(act::repeatForever(act::animate(anim)));
        // One round takes 18 steps, so 42 cover two full rounds and the first 6 steps of a third,
        // ending on the 10 x 10 image.
        auto shown = film(s.get(), 42);
        EXPECT_EQ(shown, concat({repeated("walk1.png", 6), repeated("walk2.png", 6), repeated("walk3.png", 6),
                                 repeated("walk1.png", 6), repeated("walk2.png", 6), repeated("walk3.png", 6),
                                 repeated("walk1.png", 6)}))
            << "setup " << i;
        EXPECT_EQ(s->getContentSize(), Size(10, 10)) << "setup " << i;
        s->removeFromParent();
    }
}

TEST_F(AnimationFixture, NonSpriteTargetsAreLeftAloneAndTheActionStillEnds) {
    auto node = Node::create();
    scene->addChild(node);
    int done = 0;
    node->runAction(act::sequence(act::animate(Animation::createWithPattern("walk%d.png", 1, 3, 0.1f)),
                                  act::call([&] { ++done; })));
    // Longer than the 0.3 s animation, so the call after it has had time to run.
    h.seconds(0.4);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(node->getContentSize(), Size());
}

TEST_F(AnimationFixture, AnAnimationKeepsItsTexturesThroughRemoveUnused) {
    auto& cache = h.director().textureCache();
    {
        // The animation is the only holder of these textures here, so they survive a purge inside
        // this block and walk1.png is gone after the one that follows it.
        auto anim = Animation::createWithPattern("walk%d.png", 1, 3, 0.2f);
        cache.removeUnusedTextures();
        EXPECT_NE(cache.find("walk1.png"), nullptr);
        EXPECT_NE(cache.find("walk3.png"), nullptr);
    }
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.find("walk1.png"), nullptr);
}

// A pattern needs exactly one integer conversion, which may carry a width, while %% stands for a
// plain percent sign. No conversion, a second one, another kind or a cut-off one gives an empty
// name.
TEST(AnimationPattern, OnlyOneIntegerConversionIsExpanded) {
    struct Case {
        const char* pattern;
        int index;
        const char* expected;
    } cases[] = {
        {"walk%d.png", 3, "walk3.png"},
        {"walk%d.png", 0, "walk0.png"},
        {"f%02d.png", 7, "f07.png"},
        {"100%%_%d.png", 2, "100%_2.png"},
        {"f%s.png", 1, ""},
        {"f%d_%d.png", 1, ""},
        {"plain.png", 1, ""},
        {"f%n.png", 1, ""},
        {"f%.png", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Animation::formatFrameName(c.pattern, c.index), c.expected) << c.pattern;
}
