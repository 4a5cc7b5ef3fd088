#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "game/GameScenes.h"
#include "shell/GameState.h"
#include "shell/Levels.h"
#include "shell/SceneCatalogue.h"
#include "shell/ScreenManager.h"
#include "support/Harness.h"

namespace {

// A scene holding one picture, standing for a screen the player has been on.
std::shared_ptr<engine::Scene> sceneShowing(const std::string& image) {
    // The scene holds the picture through its layer, so the texture counts as in use for as long
    // as the scene lives.
    auto scene = engine::Scene::create();
    auto layer = engine::Layer::create();
    layer->addChild(engine::Sprite::create(image));
    scene->addChild(layer);
    return scene;
}

class ScreenManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGameState();
        h.addImage("screen_a.png", 8, 8);
        h.addImage("screen_b.png", 8, 8);
        // Gives each test a running scene. Without one a switch has nothing to fade from and runs
        // its scene directly.
        h.run(sceneShowing("screen_a.png"));
        h.frames(1);
        h.clearEvents();
    }
    void TearDown() override {
        resetGameState();
        game::registerScenes(); // a test may have removed entries
    }

    bool cached(const std::string& name) { return h.director().textureCache().find(name) != nullptr; }

    // Seconds from now until the running switch has faded in (0 when none runs).
    double fadeLength() {
        // Time advances in whole frames here, so the result can exceed the real fade by part of a
        // frame.
        double start = h.now();
        while (h.director().isInTransition())
            h.frames(1);
        return h.now() - start;
    }

    test::Harness h;
};

TEST_F(ScreenManagerTest, EachOperationSetsItsGlobalsAndFades) {
    struct Case {
        const char* scene;
        std::function<void()> op;
        int indexScene;  // -1: not written by the switch (the photo screen writes it at its start)
        int levelNumber; // -1: not written by the switch
        double fade;
    };
    std::vector<Case> cases = {
        {"Splash", ScreenManager::onSplash, 0, -1, 0.25},
        {"LevelSelect", ScreenManager::onLevelSelect, 1, 0, 0.5},
        {"LastScreen", ScreenManager::onPhoto, -1, -1, 0},
        {"TempFile", ScreenManager::ontemp, 1, -1, 0.5},
    };
    for (const levels::Level& level : levels::kAll)
        cases.push_back({level.name, level.open, 1, -1, 0.5});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Values no operation writes, so a missing write shows.
        indexScene = 7;
        LevelNumber = 9;
        h.clearEvents();
        c.op();
        auto scenes = h.events("scene");
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0].str("name"), c.scene);
        if (c.indexScene >= 0) {
            EXPECT_EQ(indexScene, c.indexScene);
        }
        if (c.levelNumber >= 0) {
            EXPECT_EQ(LevelNumber, c.levelNumber);
        }
        EXPECT_NEAR(fadeLength(), c.fade, 1.5 * engine::Director::kFrameSeconds);
        EXPECT_EQ(h.scene()->sceneName(), c.scene);
    }
}

TEST_F(ScreenManagerTest, AnOperationWithoutASceneLogsAndStaysPut) {
    using Op = SceneCatalogue::Operation;
    struct Case {
        std::function<void()> unregister;
        std::function<void()> op;
        const char* name;
    };
    const Case cases[] = {
        {[] { SceneCatalogue::set(Op::Splash, nullptr); }, ScreenManager::onSplash, "Splash"},
        {[] { SceneCatalogue::set(Op::LevelSelect, nullptr); }, ScreenManager::onLevelSelect, "LevelSelect"},
        {[] { SceneCatalogue::set(Op::Photo, nullptr); }, ScreenManager::onPhoto, "Photo"},
        {[] { SceneCatalogue::setLevel(4, nullptr); }, ScreenManager::onvolcano, "volcano"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.unregister();
        h.director().textureCache().addImage("screen_b.png");
        indexScene = 7;
        LevelNumber = 9;
        h.clearEvents();
        c.op();
        h.frames(2);
        EXPECT_TRUE(h.events("scene").empty());
        EXPECT_TRUE(h.logged(std::string("no scene registered for ") + c.name));
        EXPECT_FALSE(h.director().isInTransition());
        EXPECT_EQ(h.scene()->sceneName(), "Layer");
        EXPECT_EQ(indexScene, 7);
        EXPECT_EQ(LevelNumber, 9);
        EXPECT_TRUE(cached("screen_b.png")); // nothing purged either
    }
}

TEST_F(ScreenManagerTest, ExperimentsKeepTheLevelTheCallerChose) {
    // The level select screen sets the number just before it opens an experiment, as with 12 for
    // FloatingOrange, so the switch must not overwrite it.
    LevelNumber = 12;
    ScreenManager::onFloatingOrange();
    EXPECT_EQ(LevelNumber, 12);
}

TEST_F(ScreenManagerTest, TitleAsTheFirstSceneRunsWithoutAFade) {
    // Leaves the director without a scene, as at program start, so the title has to be run and not
    // faded in over another one.
    h.director().reset();
    h.director().setView({1024, 768});
    indexScene = 1;
    ScreenManager::onSplash();
    ASSERT_NE(h.scene(), nullptr);
    EXPECT_EQ(h.scene()->sceneName(), "Splash");
    EXPECT_FALSE(h.director().isInTransition());
    EXPECT_EQ(indexScene, 0);
}

TEST_F(ScreenManagerTest, GoToSceneReplacesAtOnceOrRunsTheFirstScene) {
    ScreenManager::goToScene(sceneShowing("screen_b.png"));
    EXPECT_FALSE(h.director().isInTransition());
    EXPECT_EQ(h.scene()->sceneName(), "Layer");
    EXPECT_EQ(indexScene, 0);

    // With no scene to replace, the same call has to run the given scene as the first one.
    h.director().reset();
    ScreenManager::goToScene(sceneShowing("screen_b.png"));
    ASSERT_NE(h.scene(), nullptr);
}

TEST_F(ScreenManagerTest, PurgeDropsOnlyTexturesOfScreensLeftEarlier) {
    // A picture cached by nothing on screen goes at the first switch.
    h.director().textureCache().addImage("screen_b.png");
    // At this moment screen_a.png belongs to the outgoing scene and screen_b.png to none, so the
    // purge takes only the second.
    ScreenManager::onGlass_Candle();
    EXPECT_FALSE(cached("screen_b.png"));
    EXPECT_TRUE(cached("screen_a.png")); // the outgoing scene still shows it
    // The outgoing scene is needed until the fade ends. Only after that can its texture become
    // unused.
    fadeLength();

    // The purge in this switch finds screen_a.png without a scene and drops it, one switch after
    // its screen was left.
    ScreenManager::goToScene(sceneShowing("screen_b.png")); // a -> Glass_Candle -> b
    h.frames(1);
    EXPECT_FALSE(cached("screen_a.png")); // the scene before the previous one is gone

    ScreenManager::onLevelSelect();
    EXPECT_TRUE(cached("screen_b.png")); // the previous scene's textures wait for the next switch
    fadeLength();
    // The scene with screen_b.png was let go when the last fade ended, so this second switch after
    // leaving it frees the picture.
    ScreenManager::onSplash();
    EXPECT_FALSE(cached("screen_b.png"));
}

} // namespace
