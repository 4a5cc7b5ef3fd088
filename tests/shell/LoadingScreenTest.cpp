/*
 * Checks the start-up screen: it stretches one picture over the view, asks the host to hide the
 * ad, sets the music volume from the stored setting and fades to the title by itself after three
 * seconds. The tests move the harness clock and read recorded events, the texture cache and the
 * audio engine. Event times count as seconds since the screen was run, because start() clears
 * events without advancing a frame.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/SettingsStore.h"
#include "screens/LoadingScreen.h"
#include "shell/GameState.h"
#include "support/Harness.h"

namespace {

constexpr double kFrame = engine::Director::kFrameSeconds;

class LoadingScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGameState();
        // Half the size of the 2048 x 1536 view in both directions, which is where the expected
        // scale of 2 comes from.
        h.addImage("splash.png", 1024, 768);
    }
    void TearDown() override { resetGameState(); }

    void start() {
        h.run(LoadingScreen::createScene());
        h.clearEvents();
    }

    test::Harness h{engine::Size(2048, 1536)};
};

TEST_F(LoadingScreenTest, ShowsTheSplashStretchedAndHidesTheBanner) {
    h.run(LoadingScreen::createScene());
    engine::Node* splash = h.findByImage("splash.png");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getPosition(), engine::Vec2(1024, 768));
    EXPECT_FLOAT_EQ(splash->getScaleX(), 2);
    EXPECT_FLOAT_EQ(splash->getScaleY(), 2);
    auto host = h.events("host");
    ASSERT_EQ(host.size(), 1u);
    EXPECT_EQ(host[0].str("method"), "hideAd");
    EXPECT_TRUE(h.events("music", "op", "play").empty()); // it starts no music
}

TEST_F(LoadingScreenTest, FadesToTheTitleAfterThreeSecondsWhateverTheTaps) {
    start();
    // Five taps spread over 2.5 seconds. If any of them skipped or restarted the wait, the scene
    // event would miss the 3.0 checked below.
    for (int i = 0; i < 5; ++i) {
        h.seconds(0.5);
        h.tap({512, 384});
    }
    EXPECT_TRUE(h.logged("512, 384")); // each lifted touch is noted
    EXPECT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 2));
    auto scenes = h.events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].str("name"), "Splash");
    EXPECT_NEAR(scenes[0].t, 3.0, 1.5 * kFrame);

    EXPECT_TRUE(h.director().isInTransition());
    EXPECT_TRUE(h.until([&] { return !h.director().isInTransition(); }, 2));
    // Three seconds of waiting plus a fade of half a second.
    EXPECT_NEAR(h.now(), 3.5, 1.5 * kFrame);
    EXPECT_EQ(h.scene()->sceneName(), "Splash");
}

TEST_F(LoadingScreenTest, ItsSwitchNeitherPurgesNorTouchesTheIndexes) {
    indexScene = 5; // any write shows
    h.addImage("unused.png", 8, 8);
    start();
    h.director().textureCache().addImage("unused.png"); // cached, on no screen
    // Just past the 3.5 seconds that waiting and fading take together.
    h.seconds(3.6);
    ASSERT_EQ(h.scene()->sceneName(), "Splash");
    ASSERT_FALSE(h.director().isInTransition());
    EXPECT_EQ(h.findByImage("splash.png"), nullptr);
    EXPECT_NE(h.director().textureCache().find("splash.png"), nullptr); // gone from screen, still cached
    // ScreenManager's switches drop a texture that no screen shows; this one leaves it cached.
    EXPECT_NE(h.director().textureCache().find("unused.png"), nullptr);
    EXPECT_EQ(indexScene, 5);
}

TEST_F(LoadingScreenTest, MusicVolumeFollowsTheSoundSetting) {
    struct Case {
        const char* name;
        int isSound; // -1: key missing
        float volume;
    };
    const Case cases[] = {{"sound on", 1, 1.0f}, {"sound off", 0, 0.0f}, {"key missing", -1, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is emptied for each case, as the last one needs isSound to be absent although
        // the earlier cases wrote it.
        engine::SettingsStore::instance().reset(true);
        engine::SettingsStore::instance().open(h.dataDir() + "/settings.json");
        if (c.isSound >= 0)
            engine::SettingsStore::instance().setBool("isSound", c.isSound == 1);
        // A volume that no case expects, so a screen that left it alone would fail every case.
        engine::AudioEngine::instance().setBackgroundMusicVolume(0.5f);
        h.run(LoadingScreen::createScene());
        EXPECT_EQ(engine::AudioEngine::instance().getBackgroundMusicVolume(), c.volume);
    }
}

} // namespace
