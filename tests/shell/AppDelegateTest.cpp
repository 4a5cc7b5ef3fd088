/*
 * Exercises the application delegate's life cycle: surface attributes, launch, going to the
 * background, coming back and destruction. Apart from the surface check, each test builds a
 * harness before the delegate, calls the delegate's methods directly, then compares recorded
 * events, the Director and the shell globals with expected values. Events pile up from launch
 * onwards, so tests that look at one step clear them just before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/SettingsStore.h"
#include "game/AppDelegate.h"
#include "shell/GameState.h"
#include "support/Harness.h"

namespace {

// Joins each recorded write as key=value and keeps the recorded order, so a single vector
// comparison checks names, values and sequence together.
std::vector<std::string> settingWrites(const test::Harness& h) {
    std::vector<std::string> out;
    for (const auto& e : h.events("setting"))
        out.push_back(e.str("key") + "=" + e.str("value"));
    return out;
}

// Only a play carries its file and loop flag; other operations stay bare names. A looped play
// reads "play bg_Zorbine.mp3 loop", a pause just "pause".
std::vector<std::string> musicOps(const test::Harness& h) {
    std::vector<std::string> out;
    for (const auto& e : h.events("music")) {
        std::string op = e.str("op");
        if (op == "play")
            op += " " + e.str("file") + (e.flag("loop") ? " loop" : "");
        out.push_back(op);
    }
    return out;
}

// The globals belong to the process, not to a test. Resetting on both sides keeps values from
// earlier suites out and this suite's values from leaking on.
class AppDelegateTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGameState(); }
    void TearDown() override { resetGameState(); }
};

TEST_F(AppDelegateTest, SurfaceIsRgba8Depth24Stencil8WithoutMultisampling) {
    AppDelegate app;
    engine::SurfaceAttributes s = app.surfaceAttributes();
    EXPECT_EQ(std::vector<int>({s.red, s.green, s.blue, s.alpha, s.depth, s.stencil, s.samples}),
              std::vector<int>({8, 8, 8, 8, 24, 8, 0}));
}

TEST_F(AppDelegateTest, LaunchSetsUpTheEngineAndRunsTheLoadingScreen) {
    test::Harness h;
    // The stats display, ad location and ad flag start at values other than the expected ones, so
    // the checks below pass only if launch changed them.
    h.director().setDisplayStats(true);
    bannerAdLocation = 1;
    isAdActive = false;
    AppDelegate app;
    EXPECT_TRUE(app.launch());

    EXPECT_FALSE(h.director().isDisplayStats());
    // This is an exact comparison with a float widened to double. The plain double literal
    // 0.016666668 is a slightly different number and would not match.
    EXPECT_EQ(h.director().getAnimationInterval(), static_cast<double>(0.016666668f));
    EXPECT_EQ(h.director().getContentScaleFactor(), 1.0f);
    EXPECT_EQ(bannerAdLocation, 2);
    EXPECT_TRUE(isAdActive);
    ASSERT_NE(h.scene(), nullptr);
    EXPECT_EQ(h.scene()->sceneName(), "LoadingScreen");
    EXPECT_FALSE(h.director().isInTransition());
}

TEST_F(AppDelegateTest, LaunchWithoutAViewCreatesTheDefaultOne) {
    test::Harness h;
    h.director().reset(); // no view
    ASSERT_FALSE(h.director().hasView());
    AppDelegate app;
    app.launch();
    EXPECT_TRUE(h.director().hasView());
    // 1 is the landscape value in the orientation table below, so the view that launch creates
    // must be wider than tall.
    EXPECT_EQ(deviceOrientation, 1);
}

TEST_F(AppDelegateTest, OrientationFollowsTheVisibleSize) {
    struct Case {
        engine::Size size;
        int orientation;
        const char* log;
    };
    // The last two rows pin the boundary: equal sides count as portrait, and one unit of extra
    // width (1025 against 1024) is enough for landscape.
    const Case cases[] = {
        {{1024, 768}, 1, "Landscape"},
        {{768, 1024}, 2, "Portrait"},
        {{800, 800}, 2, "Portrait"},
        {{1025, 1024}, 1, "Landscape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
        // SetUp runs once per test, not per row. Without this reset the square case could pass on
        // the 2 left behind by the portrait case.
        resetGameState();
        test::Harness h(c.size);
        AppDelegate app;
        app.launch();
        EXPECT_EQ(deviceOrientation, c.orientation);
        EXPECT_TRUE(h.logged(c.log));
    }
}

TEST_F(AppDelegateTest, FirstLaunchWritesTheDefaultsInOrderAndLaterLaunchesWriteNone) {
    test::Harness h;
    {
        AppDelegate app;
        app.launch();
    }
    EXPECT_EQ(settingWrites(h),
              std::vector<std::string>({"getPosterTurnIndex=1", "isSound=true", "isFirstTime=true"}));

    // The player turns the sound off; the next process starts from the file.
    auto& store = engine::SettingsStore::instance();
    store.setBool("isSound", false);
    // The path is copied before the reset so the same file can be opened again afterwards.
    std::string path = store.path();
    store.reset();
    store.open(path);
    resetGameState();
    h.clearEvents();

    AppDelegate again;
    again.launch();
    // An empty list means launch wrote no defaults over the stored ones, so the player's false for
    // isSound survives.
    EXPECT_TRUE(settingWrites(h).empty());
    EXPECT_FALSE(store.getBool("isSound"));
    EXPECT_EQ(store.getInt("getPosterTurnIndex"), 1);
    // The ad globals are not settings: resetGameState put them back to 0 and false, so each launch
    // has to set them again.
    EXPECT_EQ(bannerAdLocation, 2);
    EXPECT_TRUE(isAdActive);
}

TEST_F(AppDelegateTest, BackgroundStopsTheLoopAndPausesAllSound) {
    test::Harness h;
    h.addSound("bg_Zorbine.mp3", 4);
    AppDelegate app;
    app.launch();
    engine::AudioEngine::instance().playBackgroundMusic("bg_Zorbine.mp3", true);
    // Drops the play event, leaving only what enterBackground causes.
    h.clearEvents();

    app.enterBackground();
    EXPECT_FALSE(h.director().isAnimating());
    EXPECT_TRUE(h.director().isPaused());
    EXPECT_EQ(musicOps(h), std::vector<std::string>({"pause"}));
    EXPECT_EQ(h.events("effects_pause_all").size(), 1u);

    double before = h.now();
    h.seconds(1);
    EXPECT_EQ(h.now(), before); // no frames while in the background
}

TEST_F(AppDelegateTest, ForegroundAppliesTheSoundSetting) {
    enum class Music { None, Playing, Stopped };
    struct Case {
        const char* name;
        bool isSound;
        Music music;
        std::vector<std::string> ops;
        bool playingAfter;
    };
    // The ops column holds what enterForeground alone issues. The last column is what the engine
    // reports, and paused music still counts as playing, as the second row shows.
    const Case cases[] = {
        {"sound off, nothing loaded: pause anyway", false, Music::None, {"pause"}, false},
        {"sound off, music was playing: stays paused", false, Music::Playing, {"pause"}, true},
        {"sound on, nothing loaded: start the music", true, Music::None, {"play bg_Zorbine.mp3 loop"}, true},
        {"sound on, music paused by the background: resume", true, Music::Playing, {"resume"}, true},
        {"sound on, music stopped: start again", true, Music::Stopped, {"play bg_Zorbine.mp3 loop"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameState();
        test::Harness h;
        h.addSound("bg_Zorbine.mp3", 4);
        h.addSound("pour_milk.mp3", 2);
        AppDelegate app;
        app.launch();
        engine::SettingsStore::instance().setBool("isSound", c.isSound);
        auto& audio = engine::AudioEngine::instance();
        if (c.music != Music::None)
            audio.playBackgroundMusic("bg_Zorbine.mp3", true);
        // A Stopped case passes both conditions: the music starts above and stops here, unlike
        // None, where it never started.
        if (c.music == Music::Stopped)
            audio.stopBackgroundMusic();
        // A looping effect is under way when the background pauses everything, so the missing
        // resume event at the end means something.
        audio.playEffect("pour_milk.mp3", true);

        app.enterBackground();
        h.clearEvents();
        app.enterForeground();

        EXPECT_TRUE(h.director().isAnimating());
        EXPECT_FALSE(h.director().isPaused());
        EXPECT_EQ(musicOps(h), c.ops);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), c.playingAfter);
        EXPECT_TRUE(h.events("effects_resume_all").empty()); // effects stay paused
    }
}

TEST_F(AppDelegateTest, DestructorEndsTheAudioEngine) {
    test::Harness h;
    h.addSound("bg_Zorbine.mp3", 4);
    {
        // The inner block makes the destructor run while the harness is still alive, so its effect
        // can be checked afterwards.
        AppDelegate app;
        app.launch();
        engine::AudioEngine::instance().playBackgroundMusic("bg_Zorbine.mp3", true);
        EXPECT_EQ(engine::Application::instance(), &app);
    }
    EXPECT_FALSE(engine::AudioEngine::instance().isBackgroundMusicPlaying());
    EXPECT_EQ(engine::Application::instance(), nullptr);
}

} // namespace
