// The tray skeleton's frame, on level 2: build order, button bar, sound, home, more games,
// back key and the board-closed signal.
#include <gtest/gtest.h>

#include "TrayFixture.h"
#include "alerts/RingAlertExtra.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/SettingsStore.h"
#include "shell/BuildSettings.h"
#include "shell/MyAds.h"

using engine::Vec2;

namespace {

class TrayFrameTest : public TrayFixture {
  protected:
    // The back key's exit board, closed with its close button once it has popped up; the
    // frame after, the scene has taken the board-closed signal.
    void closeExitBoard() {
        // The back key must be free when this is called. While another board holds it no exit
        // board opens, and the wait for the close button fails.
        h.back();
        ASSERT_TRUE(h.until([&] { return h.findByImage("BT_Close.png") != nullptr; }, 2));
        EXPECT_FALSE(level->isTouchOn());
        h.seconds(0.5);
        tapOn(h.findByImage("BT_Close.png"));
        ASSERT_TRUE(h.until([&] { return h.findByClass("RingAlertExtra") == nullptr; }, 2));
        h.frames(1);
    }
};

TEST_F(TrayFrameTest, BuildOpensTheMaterialsBoardWithInputOffAndLaysOutTheFrame) {
    // Set before start(), because the showAd call counted below is made during the build.
    isAdActive = true;
    start(); // no frame has run yet: everything below is the build's own doing
    EXPECT_EQ(indexScene, 1);
    EXPECT_FALSE(AdManage);
    EXPECT_EQ(hostCalls("showAd").size(), 1u);

    // A missing child and a child of another class both give null here, so the one assert covers
    // both before variant() is read.
    auto* board = dynamic_cast<RingAlertExtra*>(level->getChildByTag(TrayExperiment::boardTag));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->variant(), RingAlertExtra::kExperimentBoard);
    // The draw orders checked in this test stack up, from the top: strip 105, board 55, drop probe
    // 50, hands 40, button bar 25, then the tools. The board therefore covers everything the child
    // plays with, while the strip stays above it.
    EXPECT_EQ(board->getLocalZOrder(), 55);
    EXPECT_FALSE(level->isTouchOn());

    auto* strip = level->getChildByTag(500);
    ASSERT_NE(strip, nullptr);
    EXPECT_NE(dynamic_cast<MyAds*>(strip), nullptr);
    EXPECT_EQ(strip->getLocalZOrder(), 105);

    for (size_t i = 0; i < level->hands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(level->hands[i]->getLocalZOrder(), 40);
        EXPECT_FALSE(level->hands[i]->isVisible());
        // Hands 0 to 5 are drawn at 0.7 of their size, the ones after them at full size.
        EXPECT_FLOAT_EQ(level->hands[i]->getScale(), i < 6 ? 0.7f : 1.0f);
    }
    EXPECT_EQ(level->buttonBar->getLocalZOrder(), 25);
    EXPECT_FALSE(level->homeButton->isVisible());
    EXPECT_FALSE(level->soundButton->isVisible());
    EXPECT_EQ(level->dropProbe->getLocalZOrder(), 50);
    EXPECT_FALSE(level->dropProbe->isVisible());

    // Tools wait dimmed in draw orders 20 down; the balloon is invisible; outlines hidden.
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(level->tools[i]->getOpacity(), TrayExperiment::waitingOpacity);
        // Gives 20, 19, 18 and 17 for tools 1 to 4, so a lower numbered tool is drawn over a
        // higher one. Tools and outlines are indexed by their number, which is why the loop starts
        // at 1.
        EXPECT_EQ(level->tools[i]->getLocalZOrder(), 21 - i);
        EXPECT_FALSE(level->shadows[i]->isVisible());
    }
    EXPECT_FLOAT_EQ(level->tools[1]->getScale(), 0.5f);
    // The balloon has the same waiting opacity as the others; its zero width is what keeps it out
    // of sight.
    EXPECT_FLOAT_EQ(level->tools[4]->getScaleX(), 0.0f);
    EXPECT_EQ(level->shadows[1]->getLocalZOrder(), 1);
    EXPECT_EQ(level->shadows[4]->getLocalZOrder(), 5);

    // Room, table and tray at the bottom, in the order they were added.
    auto order = level->sortedChildren();
    EXPECT_EQ(order[0], level->background.get());
    EXPECT_EQ(order[1], level->roomLoop.get());
    EXPECT_EQ(order[2], level->wireLoop1.get());
    EXPECT_EQ(order[3], level->wireLoop2.get());
}

// scaleX and scaleY stretch each axis on its own, while fitScale is one factor for both directions
// of an object and marginX centres the fitted stage. A 2048 x 768 view has scales 2 and 1 and fits
// at 1, so the 1024 wide stage leaves 1024 over, half of it, 512, on each side. A view that is
// only taller has no margin.
struct FitCase {
    engine::Size view;
    float scaleX, scaleY, fitScale, marginX;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << test::sizeName(c.view);
}

class TrayFitTest : public TrayFixture, public ::testing::WithParamInterface<FitCase> {
  protected:
    TrayFitTest() : TrayFixture(GetParam().view) {}
};

TEST_P(TrayFitTest, StretchesFullScreenArtAndFitsTableObjects) {
    const FitCase& c = GetParam();
    start();
    EXPECT_FLOAT_EQ(level->scaleX, c.scaleX);
    EXPECT_FLOAT_EQ(level->scaleY, c.scaleY);
    EXPECT_FLOAT_EQ(level->fitScale, c.fitScale);
    EXPECT_FLOAT_EQ(level->marginX, c.marginX);
    // Tray places stretch with the screen: on the 2048 wide view tool 1 stands at 318 * 2 = 636.
    EXPECT_EQ(level->tools[1]->getPosition(), Vec2(318 * c.scaleX, 668 * c.scaleY));
    // Places on the table use the fitted scale and the margin for x, so on the 2048 wide view the
    // outline stands at 550 + 512 = 1062, not at 1100. The y still follows scaleY: 286 becomes 572
    // on the 1536 high view.
    EXPECT_EQ(level->shadows[1]->getPosition(), Vec2(550 * c.fitScale + c.marginX, 286 * c.scaleY));
    EXPECT_FLOAT_EQ(level->background->getScaleX(), c.scaleX);
    EXPECT_EQ(level->spareProbes[1]->getPosition(), Vec2(113 * c.fitScale + c.marginX, 346 * c.scaleY));
}

INSTANTIATE_TEST_SUITE_P(Views, TrayFitTest,
                         ::testing::Values(FitCase{{1024, 768}, 1, 1, 1, 0},
                                           FitCase{{2048, 768}, 2, 1, 1, 512},
                                           FitCase{{1024, 1536}, 1, 2, 1, 0}),
                         [](const auto& info) { return test::sizeName(info.param.view); });

TEST_F(TrayFrameTest, MenuButtonSlidesTheBarOutAndIgnoresPressesDuringItsPulse) {
    startPlaying();
    // Where the home button rests while the bar is closed. Open, home stands 100 to the right of
    // it and sound 200.
    const Vec2 rest(68, 671);
    tapOn(level->menuButton.get());
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 1u);
    EXPECT_TRUE(level->homeButton->isVisible());
    // The disabled state is what drops the second press: the click count below stays at 1.
    EXPECT_FALSE(level->menuButton->isEnabled());

    tapOn(level->menuButton.get()); // inside the 0.2 s pulse: ignored
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 1u);

    h.seconds(0.2);
    EXPECT_EQ(level->homeButton->getPosition(), Vec2(168, 671));
    EXPECT_EQ(level->soundButton->getPosition(), Vec2(268, 671));
    EXPECT_TRUE(level->menuButton->isEnabled());
    EXPECT_TRUE(level->homeButton->isEnabled());
    EXPECT_FLOAT_EQ(level->menuButton->getScale(), 1.0f);

    tapOn(level->menuButton.get());
    h.seconds(0.25);
    EXPECT_EQ(level->homeButton->getPosition(), rest);
    // Sliding back is not enough. At the rest spot the buttons must also be hidden, and menuOpen
    // must be false so that the next press opens the bar again.
    EXPECT_FALSE(level->homeButton->isVisible());
    EXPECT_FALSE(level->soundButton->isVisible());
    EXPECT_FALSE(level->menuOpen);
}

TEST_F(TrayFrameTest, SoundButtonPausesAndResumesTheMusicAtFullVolume) {
    auto& audio = engine::AudioEngine::instance();
    // Set before the scene is built. The first press of the sound button has to raise the volume
    // from 0 to 1 by itself, which is checked below.
    audio.setBackgroundMusicVolume(0.0f); // a start with sound off
    startPlaying();
    EXPECT_EQ(level->soundButton->imageName(), "BT_Mute.png");

    // The sound button is hidden until the bar is out, so every press on it needs the menu opened
    // first and time for the slide.
    tapOn(level->menuButton.get());
    h.seconds(0.25);
    tapOn(level->soundButton.get()); // nothing loaded: the music starts from the beginning
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("isSound"));
    EXPECT_EQ(level->soundButton->imageName(), "BT_Sound.png");
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    auto plays = h.events("music", "op", "play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].str("file"), "bg_Zorbine.mp3");

    h.seconds(0.45);
    tapOn(level->soundButton.get());
    EXPECT_FALSE(engine::SettingsStore::instance().getBool("isSound"));
    EXPECT_EQ(level->soundButton->imageName(), "BT_Mute.png");
    // The music is paused, not stopped, which is what lets the next press continue it.
    EXPECT_EQ(h.events("music", "op", "pause").size(), 1u);

    h.seconds(0.45);
    tapOn(level->soundButton.get());                         // paused music resumes where it stopped
    // Each press that turns the sound on asks for a resume first, and play follows only if there
    // was nothing to resume. Press one gives resume and play, press two pause, press three resume
    // alone: two resumes and one play in all.
    EXPECT_EQ(h.events("music", "op", "resume").size(), 2u); // the first press asked too
    EXPECT_EQ(h.events("music", "op", "play").size(), 1u);
    EXPECT_TRUE(h.events("effects_stop_all").empty()); // effects are never muted
}

TEST_F(TrayFrameTest, SoundSettingDecidesTheMusicAtSceneStart) {
    // The build reads this setting, so it has to be stored before start().
    engine::SettingsStore::instance().setBool("isSound", true);
    // startPlaying() would clear the event log, and with it the play event that the build makes.
    start();
    auto plays = h.events("music", "op", "play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].str("file"), "bg_Zorbine.mp3");
    EXPECT_EQ(level->soundButton->imageName(), "BT_Sound.png");

    // Music already playing: a second tray scene leaves it alone.
    h.clearEvents();
    // From here level belongs to the scene that has been replaced, so only the event log is read.
    h.director().replaceScene(Blow_Ballon::createScene());
    EXPECT_TRUE(h.events("music", "op", "play").empty());
}

TEST_F(TrayFrameTest, HomeStopsEffectsDisablesTheBarAndGoesToLevelSelect) {
    startPlaying();
    tapOn(level->menuButton.get());
    h.seconds(0.25);
    // Drops the click of the menu button, so that the single click counted below is the home
    // button's own.
    h.clearEvents();
    tapOn(level->homeButton.get());
    // The assert also guards the index 0 read below.
    ASSERT_FALSE(h.events("effects_stop_all").empty());
    auto clicks = h.events("effect", "file", "playSound.mp3");
    ASSERT_EQ(clicks.size(), 1u);
    // The stop ends every effect, so coming after the click it would cut the click off. Equal
    // times are allowed because both can happen within one frame.
    EXPECT_LE(h.events("effects_stop_all")[0].t, clicks[0].t);
    EXPECT_FALSE(level->buttonBar->isEnabled());
    auto scenes = h.events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].str("name"), "LevelSelect");
    EXPECT_EQ(LevelNumber, 0);

    h.back(); // bar disabled: the back key does nothing
    // Opening the exit board would have set this to RingAlertExtra::kExitBoard.
    EXPECT_EQ(AlertIndexEx, 31);
}

// The first fields set up the press and the last two give its result, of which at most one is true
// in each row. Account 0 opens the store search. Account 1 opens nothing when offline; when
// connected it opens the list if that is loaded, and the search if not.
struct MoreGamesCase {
    const char* name;
    int account;
    bool connected;
    bool listLoaded;
    bool opensSearch;
    bool opensList;
};

void PrintTo(const MoreGamesCase& c, std::ostream* os) {
    *os << c.name;
}

class TrayMoreGamesTest : public TrayFixture, public ::testing::WithParamInterface<MoreGamesCase> {};

TEST_P(TrayMoreGamesTest, FollowsTheMoreGamesRule) {
    const MoreGamesCase& c = GetParam();
    startPlaying();
    // These are set after the scene is built, because the rule reads them when the button is
    // pressed.
    isPlayGoogleAccountIndex = c.account;
    isLoadMoreGames = c.listLoaded;
    isLoadedAllImageFromServer = c.listLoaded ? 1 : 0; // the list builds from its cache
    host->setConnected(c.connected);
    tapOn(level->moreGamesButton.get());
    // The click is played in every branch, also offline when nothing opens.
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 1u);
    auto opened = hostCalls("showMoreApps");
    if (c.opensSearch) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_NE(opened[0].find(buildSettings::storeSearchLink), std::string::npos);
    } else {
        EXPECT_TRUE(opened.empty());
    }
    auto* list = level->getChildByTag(1001);
    if (c.opensList) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->className(), "RingAlert_MoreGame");
        // Above the boards at 55 but below the strip at 105.
        EXPECT_EQ(list->getLocalZOrder(), 101);
        EXPECT_EQ(AlertIndex_MoreGame, 200);
        EXPECT_FALSE(level->isTouchOn());
    } else {
        EXPECT_EQ(list, nullptr);
        EXPECT_TRUE(level->isTouchOn());
    }
    // The button's pulse has to end at full size whichever branch the press took.
    h.seconds(0.4);
    EXPECT_FLOAT_EQ(level->moreGamesButton->getScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Branches, TrayMoreGamesTest,
                         ::testing::Values(MoreGamesCase{.name = "OtherAccount",
                                                         .account = 0,
                                                         .connected = false,
                                                         .listLoaded = false,
                                                         .opensSearch = true,
                                                         .opensList = false},
                                           MoreGamesCase{.name = "Offline",
                                                         .account = 1,
                                                         .connected = false,
                                                         .listLoaded = true,
                                                         .opensSearch = false,
                                                         .opensList = false},
                                           MoreGamesCase{.name = "ListLoaded",
                                                         .account = 1,
                                                         .connected = true,
                                                         .listLoaded = true,
                                                         .opensSearch = false,
                                                         .opensList = true},
                                           MoreGamesCase{.name = "ListNotLoaded",
                                                         .account = 1,
                                                         .connected = true,
                                                         .listLoaded = false,
                                                         .opensSearch = true,
                                                         .opensList = false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrayFrameTest, BackKeyOpensTheExitBoardOnlyWhileNoBoardHoldsIt) {
    start();
    h.frames(1);
    ASSERT_TRUE(isKeyBackEnable); // the materials board holds the key
    h.back();
    // The scene answers the back key with a click, so silence shows that it left the press alone.
    EXPECT_TRUE(h.events("effect", "file", "playSound.mp3").empty());

    ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
    // The scene learns of the closed board on the frame after the board has gone, and only then is
    // the next press meant for it.
    h.frames(1);
    h.back();
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 1u);
    EXPECT_FALSE(level->isTouchOn());
    EXPECT_EQ(AlertIndexEx, RingAlertExtra::kExitBoard);
    auto* exitBoard = dynamic_cast<RingAlertExtra*>(h.findByClass("RingAlertExtra"));
    ASSERT_NE(exitBoard, nullptr);
    EXPECT_EQ(exitBoard->variant(), RingAlertExtra::kExitBoard);
    EXPECT_EQ(exitBoard->getLocalZOrder(), 55);
    EXPECT_EQ(exitBoard->getParent(), level);
}

TEST_F(TrayFrameTest, FirstBoardCloseNarratesAndReadiesToolOneLaterClosesOnlyTurnInputOn) {
    start();
    // The closing board leaves 20 in RingIndex, and the scene takes it on its next frame and sets
    // it back to 0. Stopping on the frame where 20 is first seen catches the moment between the
    // two, with input still off.
    ASSERT_TRUE(h.until([&] { return RingIndex == 20; }, 10));
    EXPECT_FALSE(level->isTouchOn());
    h.frames(1);
    EXPECT_EQ(RingIndex, 0);
    EXPECT_TRUE(level->isTouchOn());
    EXPECT_EQ(h.events("effect", "file", "exp2_1.mp3").size(), 1u);
    EXPECT_EQ(level->tools[1]->getOpacity(), TrayExperiment::readyOpacity);
    EXPECT_EQ(level->tools[2]->getOpacity(), TrayExperiment::waitingOpacity);

    // The exit board opened and closed before anything is placed: input again, no second
    // narration.
    closeExitBoard();
    EXPECT_TRUE(level->isTouchOn());
    EXPECT_EQ(h.events("effect", "file", "exp2_1.mp3").size(), 1u);

    // Closed in the middle of the soda's pour (input off until the pour ends): input comes back
    // at once, nothing narrates and the vinegar stays dimmed until the pour readies it.
    placeNext(
        player, [&] { return level->isTouchOn(); }, "exp2_funnel.png");
    placeNext(
        player, [&] { return level->isTouchOn(); }, "exp2_soda.png");
    // The case means something only while the pour still holds input off, so the test ends here if
    // it does not.
    ASSERT_FALSE(level->isTouchOn());
    h.clearEvents();
    closeExitBoard();
    EXPECT_TRUE(level->isTouchOn());
    // rfind with position 0 returns 0 just for names that begin with the prefix. The click of the
    // back key may therefore appear in the log, but no narration of this level.
    for (const auto& e : h.events("effect"))
        EXPECT_NE(e.str("file").rfind("exp2_", 0), 0u) << e.str("file"); // no narration
    EXPECT_EQ(level->tools[3]->getOpacity(), TrayExperiment::waitingOpacity);
    // The pour's own chain goes on after the board has closed, and that chain readies the vinegar.
    ASSERT_TRUE(h.until([&] { return level->tools[3]->getOpacity() == TrayExperiment::readyOpacity; }, 5));
}

} // namespace
