#include <gtest/gtest.h>

#include "alerts/RingAlertExtra.h"
#include "engine/AssetPackPath.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/RecordingHostBridge.h"
#include "engine/platform/SettingsStore.h"
#include "screens/Splash.h"
#include "shell/GameState.h"
#include "support/Harness.h"

using engine::Vec2;

namespace {

constexpr double kFrame = engine::Director::kFrameSeconds;
// Time moves in whole frames, so an event can be seen up to one frame away from its exact moment;
// the extra 1e-6 absorbs rounding in the sums.
constexpr double kWithinFrame = kFrame + 1e-6;

class SplashTest : public ::testing::Test {
  protected:
    SplashTest() : h({1024, 768}, KB_DEFAULT_ASSET_DIR) {}

    void SetUp() override {
        resetGameState();
        // Values that differ from the 0 and 1 expected after entry, so the first test can tell
        // that the screen really wrote them.
        LevelNumber = 7;
        LevelMaintain = 9;
        auto bridge = std::make_unique<engine::RecordingHostBridge>();
        host = bridge.get();
        engine::HostBridge::set(std::move(bridge));
    }
    void TearDown() override {
        engine::HostBridge::set(nullptr);
        resetGameState();
    }

    // Must run before the other helpers: title is null until then. The entry time goes into built,
    // from which the loading time is measured.
    Splash* enter() {
        h.run(Splash::createScene());
        built = h.now();
        title = static_cast<Splash*>(h.findByClass("Splash"));
        return title;
    }
    // Steps to the frame in which the bar is full (intro time 0).
    double loadUp() {
        // The limit of 6 s leaves one second over the expected five, so a slightly slow bar is
        // reported by the caller's time check and not as a timeout.
        EXPECT_TRUE(h.until([&] { return title->isLoadingDone(); }, 6));
        return h.now();
    }
    void ready() {
        double full = loadUp();
        // Right after loadUp() the difference is 0, so this steps 7 s plus one frame, just past
        // the moment the input comes on.
        h.seconds(7.0 - (h.now() - full) + kFrame);
    }
    size_t effects(const char* file) const { return h.events("effect", "file", file).size(); }
    // The first touch listener of the title stands for the input as a whole; front() needs at
    // least one to be registered.
    bool inputOn() const { return title->touchListeners().front()->isEnabled(); }
    engine::Node* playButton() const { return h.findByImage("play.png"); }
    void tapOn(const engine::Node* node) { h.tap(test::Harness::worldCenter(node)); }

    test::Harness h;
    engine::RecordingHostBridge* host = nullptr;
    Splash* title = nullptr;
    double built = 0;
};

TEST_F(SplashTest, LoadingBarFillsInFiveSecondsWithTheInputKeptOff) {
    enter();
    EXPECT_EQ(LevelNumber, 0);
    EXPECT_EQ(LevelMaintain, 1);
    ASSERT_NE(h.findByImage("loadnig_line_inside.png"), nullptr);
    h.seconds(2.5);
    EXPECT_NEAR(title->loadingPercentage(), 50, 2);
    EXPECT_FALSE(inputOn());

    // A pop-up closed over the overlay: its signal is taken, and the tick of the same frame
    // switches input off again before the next frame delivers the key.
    RingIndex = 20;
    h.frames(1);
    EXPECT_EQ(RingIndex, 0);
    EXPECT_FALSE(inputOn());
    h.back();
    EXPECT_TRUE(h.findAll([](engine::Node* n) { return n->className() == "RingAlertExtra"; }).empty());

    double full = loadUp();
    EXPECT_NEAR(full - built, 5.0, kWithinFrame);
    EXPECT_FLOAT_EQ(title->loadingPercentage(), 100);
    EXPECT_EQ(h.findByImage("loading_bg.png"), nullptr); // the overlay went in the same tick
    EXPECT_FALSE(inputOn());
}

TEST_F(SplashTest, IntroPlaysItsVoicesAndSwitchesInputOnAtSevenSeconds) {
    enter();
    double full = loadUp();
    ASSERT_TRUE(h.until([&] { return inputOn(); }, 8));
    EXPECT_NEAR(h.now() - full, 7.0, kWithinFrame);
    auto welcome = h.events("effect", "file", "welcome_splash.mp3");
    ASSERT_EQ(welcome.size(), 1u);
    // The voices are timed from the full bar, not from scene entry: 1.0 s for the first and 1.2 s
    // for the second.
    EXPECT_NEAR(welcome[0].t - full, 1.0, kWithinFrame);
    auto whoo = h.events("effect", "file", "whoo_came.mp3");
    ASSERT_EQ(whoo.size(), 1u);
    EXPECT_NEAR(whoo[0].t - full, 1.2, kWithinFrame);
    EXPECT_NEAR(h.findByImage("BT_Splash_Rateus.png")->getPositionY(), 50, 1e-3);
    EXPECT_EQ(h.findByImage("BT_Info.png")->getOpacity(), 255);
}

TEST_F(SplashTest, PlayBurstsStarsAndLeavesForLevelSelectOneSecondLater) {
    enter();
    ready();
    h.clearEvents();
    tapOn(playButton());
    // One frame is taken off the clock as read after the tap, and the one-second wait below counts
    // from there.
    double tapped = h.now() - kFrame;
    EXPECT_EQ(effects("particle.mp3"), 1u);
    // This button has the particle sound in place of the usual tap sound.
    EXPECT_EQ(effects("playSound.mp3"), 0u);
    EXPECT_FALSE(isSplash);
    EXPECT_NE(h.findByClass("ParticleSystem", playButton()), nullptr);
    tapOn(playButton()); // input is off now
    EXPECT_EQ(effects("particle.mp3"), 1u);
    // The scene event marks the change itself, so the wait ends in the frame that records it.
    ASSERT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 2));
    EXPECT_NEAR(h.now() - tapped, 1.0, kWithinFrame);
    EXPECT_EQ(h.events("scene")[0].str("name"), "LevelSelect");
    EXPECT_EQ(isWebPosterLoaded, 3);
}

TEST_F(SplashTest, SoundButtonStopsAndRestartsTheMusic) {
    auto& audio = engine::AudioEngine::instance();
    auto& settings = engine::SettingsStore::instance();
    // Stored before enter(), because the screen has to come up with the mute picture and without
    // music.
    settings.setBool("isSound", false);
    audio.setBackgroundMusicVolume(0.0f); // as the loading screen leaves it after a silent start
    enter();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    engine::Node* button = h.findByImage("BT_Mute.png");
    ASSERT_NE(button, nullptr);
    ready();

    h.clearEvents();
    tapOn(button);
    EXPECT_TRUE(settings.getBool("isSound"));
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    auto music = h.events("music");
    // An ASSERT, since size() - 3 is unsigned and would wrap on a shorter list. Counting from the
    // end checks the last three steps and tolerates music events before them.
    ASSERT_GE(music.size(), 3u);
    EXPECT_EQ(music[music.size() - 3].str("op"), "volume");
    EXPECT_EQ(music[music.size() - 2].str("op"), "stop");
    EXPECT_EQ(music.back().str("op"), "play");
    EXPECT_EQ(music.back().str("file"), "bg_Zorbine.mp3");
    EXPECT_TRUE(music.back().flag("loop"));
    // The same node changes its picture, so the pointer found before the tap serves for both taps.
    EXPECT_EQ(button->imageName(), "BT_Sound.png");
    EXPECT_EQ(effects("playSound.mp3"), 1u);

    h.seconds(0.5);
    tapOn(button);
    EXPECT_FALSE(settings.getBool("isSound"));
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(button->imageName(), "BT_Mute.png");
    EXPECT_TRUE(h.events("effects_stop_all").empty()); // effects are never muted
}

TEST_F(SplashTest, BackKeyOpensTheExitBoardOnlyOnceLoaded) {
    enter();
    h.back();     // loading, from its first frame: ignored
    h.seconds(6); // and during the intro
    h.back();
    EXPECT_TRUE(h.events("host", "method", "isAvailAd").empty());
    // Loading is long over at 6 s, so the wait for the bar ends almost at once and 7 s more are
    // added: about 13 s after entry, past the intro's end at about 12 s.
    ready();
    // Set to 1 so that the 0 expected below proves that opening the board wrote it.
    indexScene = 1;
    h.back();
    // Exactly one query shows that the two earlier key presses were dropped and not queued.
    EXPECT_EQ(h.events("host", "method", "isAvailAd").size(), 1u);
    EXPECT_EQ(indexScene, 0);
    EXPECT_EQ(AlertIndexEx, 51);
    EXPECT_FALSE(inputOn());
    auto* board = h.findByClass("RingAlertExtra");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getLocalZOrder(), 101);
    EXPECT_EQ(board->getTag(), engine::Node::kNoTag);
    EXPECT_NE(h.findByImage("Alert_Exit2.png"), nullptr);

    h.seconds(0.5);
    tapOn(h.findByImage("BT_no.png"));
    h.seconds(0.3);
    EXPECT_EQ(h.findByClass("RingAlertExtra"), nullptr);
    // Closing the board must hand the input back, or the title screen would stay dead.
    EXPECT_TRUE(inputOn());
}

TEST_F(SplashTest, InfoButtonOpensTheFollowUsBoardAndItsCloseGivesInputBack) {
    enter();
    ready();
    tapOn(h.findByImage("BT_Info.png"));
    EXPECT_EQ(AlertIndexEx, 3);
    EXPECT_FALSE(inputOn());
    auto* board = h.findByClass("RingAlertExtra");
    ASSERT_NE(board, nullptr);
    // This board sits at 105, while the exit board uses 101.
    EXPECT_EQ(board->getLocalZOrder(), 105);
    h.seconds(1.5);
    tapOn(h.findByImage("web_close.png"));
    h.seconds(2.0);
    EXPECT_EQ(h.findByClass("RingAlertExtra"), nullptr);
    EXPECT_TRUE(inputOn());
}

TEST_F(SplashTest, AWebPopUpClosedWhileLoadingBringsInputOnRightAfterTheBar) {
    enter();
    h.seconds(1);
    // With 2 set during loading, the input comes on one frame after the full bar instead of 7 s
    // later, and the value moves on to 3.
    isWebPosterLoaded = 2;
    double full = loadUp();
    h.frames(1);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(isWebPosterLoaded, 3);

    // The title voice waits for the welcome voice, then for itself.
    engine::Node* logo = h.findByImage("title.png");
    h.seconds(1.0);
    tapOn(logo);
    EXPECT_EQ(effects("title.mp3"), 0u);
    // Steps the rest of the way to 3.3 s after the full bar, leaving out the time already spent.
    // The four taps fall near 1.0, 3.3, 4.3 and 5.0 s, and the second and fourth are heard.
    h.seconds(3.3 - (h.now() - full));
    tapOn(logo);
    EXPECT_EQ(effects("title.mp3"), 1u);
    h.seconds(1.0);
    tapOn(logo);
    EXPECT_EQ(effects("title.mp3"), 1u);
    h.seconds(0.7);
    tapOn(logo);
    EXPECT_EQ(effects("title.mp3"), 2u);
}

} // namespace
