#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Levels.h"

using engine::Vec2;

namespace {

class ExperimentBoardTest : public BoardFixture {
  protected:
    ExperimentBoardTest() : BoardFixture({1280, 768}) {} // scaleX 1.25, scaleY 1, fitScale 1

    // Level and done flag are written before the board is created, because they decide its
    // pictures and its timeline.
    RingAlertExtra* openAt(int level, bool done) {
        LevelNumber = level;
        isLevelDone = done;
        start = clockStartOfBoardOpenedNow();
        return opener->open(RingAlertExtra::kExperimentBoard, 55, 10);
    }
    std::vector<double> effectTimes(const char* file) const {
        std::vector<double> out;
        for (const auto& e : h.events("effect", "file", file))
            out.push_back(e.t - start);
        return out;
    }
    engine::Node* closeButton() const { return h.findByImage("BT_Close.png"); }

    double start = 0;
};

TEST_F(ExperimentBoardTest, MaterialsBoardDropsInRestsAndHandsBackControl) {
    RingAlertExtra* board = openAt(3, false);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getTag(), 10);
    EXPECT_EQ(h.findByImage("exp3_materials.png") != nullptr, true);
    engine::Node* dimmer = h.findByImage("black_screen.png");
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getOpacity(), 180);
    EXPECT_EQ(dimmer->getPosition(), Vec2(640, 384));
    EXPECT_FLOAT_EQ(dimmer->getScaleX(), 1.25f);
    engine::Node* alert = h.findByImage("alert.png");
    // The board waits above the 768-high screen at 1200 and drops to the middle, 384.
    EXPECT_EQ(alert->getPosition(), Vec2(640, 1200));
    EXPECT_TRUE(isKeyBackEnable);
    EXPECT_FALSE(opener->input->isEnabled());

    h.seconds(3.75); // dropped, bounced and resting
    EXPECT_NEAR(alert->getPositionY(), 384, 0.01);
    // The button exists as a node even while hidden, so its place can still be tapped; the missing
    // click sound shows that the tap was ignored.
    EXPECT_FALSE(closeButton()->isVisible()); // never shown on the materials board
    h.tap(test::Harness::worldCenter(closeButton()));
    EXPECT_TRUE(h.events("effect", "file", "playSound.mp3").empty());

    // The wait starts at about 3.75 s and may last 4 s more, which covers the expected 6.2 s. If
    // the board never went, the result would be negative and the check on it below would fail.
    double closed = stepUntilClosed(4) - start;
    auto pops = effectTimes("pop_up_close.mp3");
    ASSERT_EQ(pops.size(), 2u);
    EXPECT_NEAR(pops[0], 1.0, kWithinFrame);
    // The second pop marks the start of the way out; the board is gone 0.5 s later, at 6.2 s.
    EXPECT_NEAR(pops[1], 5.7, kWithinFrame);
    EXPECT_NEAR(closed, 6.2, kWithinFrame);
    EXPECT_TRUE(h.logged("Tag value is 1"));
    // This board leaves its selector at 31 after closing, so only RingIndex tells the screen that
    // it has gone.
    EXPECT_EQ(AlertIndexEx, 31);
    EXPECT_FALSE(isKeyBackEnable);
    h.frames(1); // the screen's check takes the signal
    EXPECT_EQ(RingIndex, 0);
    EXPECT_TRUE(opener->input->isEnabled());
}

TEST_F(ExperimentBoardTest, ConclusionBoardPlaysTheVoiceOverThenMusicAndCloseButton) {
    struct Case {
        int level;
        double closeShows; // 3.7 s + the level's voice-over + 1 s
    };
    // Level 13 has 7.52 s of voice-over: 3.7 + 7.52 + 1 = 12.22. Level 9 has 21.55 s, which gives
    // 26.25.
    for (Case c : {Case{13, 12.22}, Case{9, 26.25}}) {
        SCOPED_TRACE(c.level);
        freshScreen();
        engine::SettingsStore::instance().setBool("isSound", false); // the music comes back all the same
        openAt(c.level, true);
        // Opening the board uses up the flag, so a later board does not show a conclusion unless
        // the flag is set again.
        EXPECT_FALSE(isLevelDone);
        EXPECT_TRUE(isKeyBackEnable);
        EXPECT_NE(h.findByImage("alert_conclusion.png"), nullptr);
        EXPECT_NE(h.findByImage("exp" + std::to_string(c.level) + "_conclusion.png"), nullptr);
        EXPECT_TRUE(h.logged("done sound " + std::to_string(c.level)));

        ASSERT_TRUE(h.until([&] { return closeButton()->isVisible(); }, 30));
        EXPECT_NEAR(h.now() - start, c.closeShows, kWithinFrame);
        auto music = h.events("music", "op", "play");
        // Exactly two starts are expected: the voice-over, played once on the music channel, and
        // then the looping background music, which begins as the close button appears.
        ASSERT_EQ(music.size(), 2u);
        EXPECT_EQ(music[0].str("file"), "exp" + std::to_string(c.level) + "_vocal.mp3");
        EXPECT_FALSE(music[0].flag("loop"));
        EXPECT_NEAR(music[0].t - start, 3.7, kWithinFrame);
        EXPECT_EQ(music[1].str("file"), "bg_Zorbine.mp3");
        EXPECT_TRUE(music[1].flag("loop"));
        EXPECT_NEAR(music[1].t - start, c.closeShows, kWithinFrame);
    }
}

TEST_F(ExperimentBoardTest, CloseButtonLeadsToLevelSelectOnlyOnceShownAndRaisesNoSignal) {
    openAt(13, true);
    // Level 13 shows its button at 12.22 s, so the tap at 5 s comes too early, and the 8 s that
    // follow take the clock past that point.
    h.seconds(5);
    h.tap(test::Harness::worldCenter(closeButton())); // not shown yet
    EXPECT_TRUE(h.events("effect", "file", "playSound.mp3").empty());
    EXPECT_TRUE(h.events("scene").empty());

    h.seconds(8);
    ASSERT_TRUE(closeButton()->isVisible());
    h.tap(test::Harness::worldCenter(closeButton()));
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 1u);
    auto scenes = h.events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].str("name"), "LevelSelect");
    EXPECT_FALSE(isKeyBackEnable);
    // The whole screen is replaced, so there is no opener left to hand control back to and
    // RingIndex stays 0.
    EXPECT_EQ(RingIndex, 0);
    EXPECT_EQ(LevelNumber, 0);
}

TEST_F(ExperimentBoardTest, ALevelWithoutAVoiceOverLengthWaitsNoTimeAndSaysSo) {
    for (int level : {0, levels::kCount + 1, -3}) {
        SCOPED_TRACE(level);
        h.clearEvents();
        RingAlertExtra* board = openAt(level, true);
        ASSERT_NE(board, nullptr);
        EXPECT_TRUE(h.logged("no voice-over length for level " + std::to_string(level)));
        ASSERT_TRUE(h.until([&] { return closeButton()->isVisible(); }, 10));
        EXPECT_NEAR(h.now() - start, 3.7 + 1.0, kWithinFrame);
        board->removeFromParent();
        h.frames(1);
    }
}

TEST_F(ExperimentBoardTest, VoiceOverLengthsCoverEveryLevelOnly) {
    EXPECT_FLOAT_EQ(*RingAlertExtra::vocalLength(1), 15.18f);
    EXPECT_FLOAT_EQ(*RingAlertExtra::vocalLength(15), 15.91f);
    EXPECT_FALSE(RingAlertExtra::vocalLength(0));
    EXPECT_FALSE(RingAlertExtra::vocalLength(levels::kCount + 1));
}

} // namespace
