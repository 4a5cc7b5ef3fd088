/*
 * Plays short silent WAVE files through the SDL backend, behind the one shared AudioEngine, and
 * checks what the engine reports: whether music still plays, which ids effects get and which lines
 * reach the log. The fixture installs the backend before each test and a headless one after it.
 * Waiting is done in real time, with update() called on each round of the poll.
 */
#include "engine/backend/sdl/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TempFolder.h"
#include "WavWriter.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/platform/Log.h"
#include "support/EventList.h"

using engine::AudioEngine;

namespace {

class SdlAudioBackendTest : public ::testing::Test {
  protected:
    test::EventList recorded;
    void SetUp() override {
        // The dummy driver needs no sound hardware. SDL picks its driver when audio is
        // initialised, so the variable is set before the backend is made.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::setLogToStderr(false);
        audio().setPathResolver(nullptr);
        audio().setBackend(std::make_unique<engine::SdlAudioBackend>());
        audio().setBackgroundMusicVolume(1.0f);
        // Drops whatever was logged while the backend was swapped, so a test's log counts start at
        // zero.
        recorded.clear();
    }
    // The engine instance outlives the test, so the SDL backend must not stay installed for the
    // tests after it.
    void TearDown() override { audio().setBackend(std::make_unique<engine::HeadlessAudioBackend>()); }

    static AudioEngine& audio() { return AudioEngine::instance(); }

    // Polls until the music is no longer playing; false if it still plays after `limit`.
    static bool waitForMusicEnd(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            // The step is a fixed 1/60 s although each round sleeps about 10 ms; the limit is
            // measured on the steady clock, not by these steps.
            audio().update(1.0 / 60.0);
            if (!audio().isBackgroundMusicPlaying())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int logLinesMentioning(const std::string& text) const {
        int count = 0;
        for (const auto& e : recorded.events("log"))
            if (e.str("text").find(text) != std::string::npos)
                ++count;
        return count;
    }

    TempFolder temp;
};

TEST_F(SdlAudioBackendTest, WaveUnderMp3NameEndsAndPauseHoldsIt) {
    const std::string path = temp.file("voice.mp3");
    // 0.2 s at 22050 Hz is 4410 frames of 4 bytes each, 17640 bytes of silence.
    ASSERT_TRUE(testwav::writeWav(path, 0.2, 22050, 2, 16));

    audio().playBackgroundMusic(path, false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(logLinesMentioning("voice.mp3"), 0) << "the file should load by its content";
    EXPECT_TRUE(waitForMusicEnd(std::chrono::seconds(10)));

    // Paused right away, the track is still "playing" well past its length; resumed, it ends.
    audio().playBackgroundMusic(path, false);
    audio().pauseBackgroundMusic();
    // Twice the track's 0.2 s, so a pause that did not hold would have let it run out.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(waitForMusicEnd(std::chrono::seconds(10)));
}

TEST_F(SdlAudioBackendTest, LoopingTrackKeepsPlayingUntilStopped) {
    const std::string path = temp.file("loop.mp3");
    ASSERT_TRUE(testwav::writeWav(path, 0.05, 22050, 1, 16));
    audio().playBackgroundMusic(path, true);
    // 300 ms is six times the 0.05 s file, so false here means that it did loop.
    EXPECT_FALSE(waitForMusicEnd(std::chrono::milliseconds(300)));
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(SdlAudioBackendTest, MissingFilesPlaySilenceAndLogOnce) {
    const std::string missing = temp.file("gone.mp3");
    const unsigned first = audio().playEffect(missing);
    const unsigned second = audio().playEffect(missing, true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    audio().stopEffect(second);
    // Two plays of the same missing file, one of them looping, share a single log line.
    EXPECT_EQ(logLinesMentioning("gone.mp3"), 1);

    audio().playBackgroundMusic(temp.file("nomusic.mp3"), false);
    EXPECT_FALSE(waitForMusicEnd(std::chrono::milliseconds(200))); // silence never ends by itself
    audio().stopBackgroundMusic();
}

TEST_F(SdlAudioBackendTest, EffectsPlayStopAndSurviveEndTwice) {
    const std::string path = temp.file("click.mp3");
    ASSERT_TRUE(testwav::writeWav(path, 1.0, 22050, 1, 16));
    const unsigned id = audio().playEffect(path, true, 1.0f, 0.7f, 0.5f);
    audio().setEffectsVolume(0.5f);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopEffect(id);
    audio().playEffect(path);
    audio().stopAllEffects();
    // The second call finds everything already shut down and must do no harm.
    audio().end();
    audio().end();
    // The device opens again on demand.
    audio().playBackgroundMusic(path, false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(logLinesMentioning("click.mp3"), 0);
    EXPECT_EQ(logLinesMentioning("cannot open audio device"), 0);
}

} // namespace
