/*
 * Checks the audio engine on a backend without sound output. Time passes only through update()
 * calls of a sixtieth of a second each, so the end of a track falls on a known step. The engine is
 * one shared instance, which is why the set-up puts its backend, path resolver and volumes back
 * and the tear-down ends it. Tracks are WAVE files of known length in a temporary folder, and the
 * recorded events show what the engine was told to do. The last test checks the reading of a WAVE
 * file's length by itself.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string_view>

#include "TempFolder.h"
#include "WavWriter.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/audio/WavInfo.h"
#include "engine/platform/Log.h"
#include "support/EventList.h"

using namespace std::string_view_literals;
using engine::AudioEngine;

namespace {

// With this step a track of 2 seconds lasts 120 updates.
constexpr double kFrame = 1.0 / 60.0;

class AudioEngineTest : public ::testing::Test {
  protected:
    test::EventList recorded;
    void SetUp() override {
        engine::setLogToStderr(false);
        audio().setBackend(std::make_unique<engine::HeadlessAudioBackend>());
        audio().setPathResolver(nullptr);
        audio().setBackgroundMusicVolume(1.0f);
        audio().setEffectsVolume(1.0f);
        // Comes last because setting the music volume is recorded as an event too and would
        // otherwise stand at the front of each test's list.
        recorded.clear();
    }
    void TearDown() override { audio().end(); }

    static AudioEngine& audio() { return AudioEngine::instance(); }

    static void step(int frames) {
        for (int i = 0; i < frames; ++i)
            audio().update(kFrame);
    }

    // A silent WAVE file stored under an .mp3 name, as the asset pack does.
    std::string track(const std::string& name, double seconds) {
        // EXPECT is used because ASSERT cannot be used in a function that returns a value; a
        // failed write is reported and the path is returned all the same.
        const std::string path = temp.file(name);
        EXPECT_TRUE(testwav::writeWav(path, seconds));
        return path;
    }

    TempFolder temp;
};

TEST_F(AudioEngineTest, NonLoopingTrackEndsAtItsLength) {
    audio().playBackgroundMusic(track("two.mp3", 2.0), false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // One step short of the 120 that make 2 seconds, so the next single step has to end the track.
    step(119);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    step(1);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    step(60);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, PausedTrackCountsAsPlayingAndKeepsItsPosition) {
    audio().playBackgroundMusic(track("two.mp3", 2.0), false);
    step(60);
    audio().pauseBackgroundMusic();
    // Ten seconds of pause, five times the length of the track. They may not count: after the 60
    // steps played before, the track still has exactly 60 to go, which the 59 and the 1 below use
    // up.
    step(600);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    step(59);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    step(1);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Pausing or resuming an ended track does not bring it back.
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, PlayReplacesTheTrackAndStartsFromTheBeginning) {
    const std::string two = track("two.mp3", 2.0);
    audio().playBackgroundMusic(two, false);
    // Stops at 1.5 of 2 seconds. The new track has to run for its own 60 steps, and neither the
    // position nor the length of the old one may carry over.
    step(90);
    audio().playBackgroundMusic(track("one.mp3", 1.0), false); // a voice-over
    step(59);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    step(1);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // An ended track plays again in full.
    audio().playBackgroundMusic(two, false);
    // If the track went on from step 90 it would end after 30 more; still playing after 119 shows
    // that it began again.
    step(119);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, TracksThatNeverEndByThemselves) {
    struct Case {
        const char* what;
        bool loop;
        bool writeWave;
        std::string_view junk; // non-WAVE contents when not empty
    };
    // The sv suffix keeps the zero bytes in the last text; taken as a plain C string it would end
    // at the first of them. The missing file is the row that neither writes a wave nor has junk,
    // so nothing is created at its path.
    const Case cases[] = {
        {"looping wave", true, true, {}},
        {"missing file", false, false, {}},
        {"not a wave file", false, false, "ID3 this is not riff data"},
        {"riff without data chunk", false, false, "RIFF\x04\0\0\0WAVE"sv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.file(std::string(c.what) + ".mp3");
        if (c.writeWave) {
            ASSERT_TRUE(testwav::writeWav(path, 0.5));
        }
        if (!c.junk.empty())
            std::ofstream(path, std::ios::binary).write(c.junk.data(), std::streamsize(c.junk.size()));
        audio().playBackgroundMusic(path, c.loop);
        // Ten seconds, twenty times the length of the looping wave. A track whose length cannot be
        // read also counts as playing until it is stopped, even without looping.
        step(600);
        EXPECT_TRUE(audio().isBackgroundMusicPlaying());
        audio().stopBackgroundMusic();
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    }
}

TEST_F(AudioEngineTest, StopUnloadsAndResumeAfterStopIsANoOp) {
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Resuming must not start anything, neither before the first play nor after a stop, since a
    // stop forgets the track, unlike a pause.
    audio().resumeBackgroundMusic(); // nothing loaded
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic(track("two.mp3", 2.0), true);
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MusicVolumeClampsAndPersistsAcrossPlays) {
    // Values outside 0 to 1 go to the nearer limit. NAN is included because each comparison with
    // it is false, so it could slip past a plain range check; it has to become 0.
    const struct {
        float in;
        float out;
    } cases[] = {{0.3f, 0.3f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {NAN, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        audio().setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), c.out) << c.in;
    }
    audio().setEffectsVolume(7.0f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    audio().setEffectsVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.0f);

    // The volume belongs to the engine and not to the track, so it has to outlast a stop, a new
    // track and end().
    audio().setBackgroundMusicVolume(0.25f);
    audio().playBackgroundMusic(track("a.mp3", 1.0), true);
    audio().stopBackgroundMusic();
    audio().playBackgroundMusic(track("b.mp3", 1.0), false);
    audio().end();
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.25f);
    const auto volumes = recorded.events("music");
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front().str("op"), "volume");
    // The first event comes from the first row of the table. The float is widened to double in the
    // event, so it is compared with 0.3f; the double 0.3 is a slightly different number.
    EXPECT_DOUBLE_EQ(volumes.front().num("volume"), 0.3f);
}

TEST_F(AudioEngineTest, EffectIdsAreUniqueAndNeverZero) {
    std::set<unsigned> ids;
    for (int i = 0; i < 200; ++i) {
        // Odd rounds play a file that does not exist and even ones a real file, while every third
        // one loops. Each of them has to give an id, as the caller may use it to stop the effect
        // later.
        const unsigned id = audio().playEffect(i % 2 ? "missing.mp3" : track("fx.mp3", 0.1), i % 3 == 0);
        EXPECT_NE(id, 0u);
        ids.insert(id);
        if (i == 100)
            audio().end(); // ids keep counting after the engine was ended
    }
    // The set drops duplicates, so 200 entries mean that no id was given twice, even across the
    // end() halfway through.
    EXPECT_EQ(ids.size(), 200u);
}

TEST_F(AudioEngineTest, EveryCallIsRecordedInOrder) {
    audio().setPathResolver([this](const std::string& name) { return temp.file(name); });
    testwav::writeWav(temp.file("theme.mp3"), 1.0);
    audio().playBackgroundMusic("theme.mp3", true);
    // click.mp3 is never written to the folder; the call is recorded all the same.
    const unsigned id = audio().playEffect("click.mp3", false, 1.5f, -0.5f, 0.8f);
    audio().stopEffect(id);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopAllEffects();
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    audio().stopBackgroundMusic();
    audio().setBackgroundMusicVolume(0.5f);

    const auto events = recorded.events();
    std::vector<std::string> seen;
    // Log entries share the list with the audio events and are left out. Music events all have the
    // same type, so their op is added to tell them apart.
    for (const auto& e : events)
        if (e.ev != "log")
            seen.push_back(e.ev == "music" ? "music:" + e.str("op") : e.ev);
    const std::vector<std::string> expected = {
        "music:play",       "effect",      "effect_stop",  "effects_pause_all", "effects_resume_all",
        "effects_stop_all", "music:pause", "music:resume", "music:stop",        "music:volume"};
    EXPECT_EQ(seen, expected);

    const auto music = recorded.events("music");
    EXPECT_EQ(music[0].str("file"), "theme.mp3"); // the game's name, not the resolved path
    EXPECT_TRUE(music[0].flag("loop"));
    EXPECT_DOUBLE_EQ(music.back().num("volume"), 0.5);
    const auto effect = recorded.events("effect").at(0);
    EXPECT_EQ(effect.str("file"), "click.mp3");
    EXPECT_FALSE(effect.flag("loop"));
    // Numbers in events are read as double, hence the cast of the id.
    EXPECT_EQ(effect.num("id"), double(id));
    EXPECT_EQ(recorded.events("effect_stop").at(0).num("id"), double(id));
}

TEST_F(AudioEngineTest, ResolverFindsTheTrackLength) {
    audio().setPathResolver([this](const std::string& name) { return temp.file(name); });
    testwav::writeWav(temp.file("voice.mp3"), 0.5);
    audio().playBackgroundMusic("voice.mp3", false);
    // Half a second is 30 steps. The track can end on time only if its length was read through the
    // resolver, because a file that is not found counts as endless.
    step(30);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, EndTwiceThenPlayAgain) {
    audio().playBackgroundMusic(track("a.mp3", 1.0), true);
    audio().end();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // A second end() with nothing loaded has to do no harm, and the engine must still play and
    // time tracks afterwards.
    audio().end();
    audio().playBackgroundMusic(track("b.mp3", 1.0), false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    step(60);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST(WavInfoTest, LengthFromHeader) {
    TempFolder temp;
    // Rate, channels and sample size differ from row to row, so a length worked out from fixed
    // values would fail. The last row puts an extra chunk into the file, which the reader has to
    // step over.
    const struct {
        double seconds;
        uint32_t rate;
        uint16_t channels, bits;
        bool extraChunk;
    } cases[] = {{2.0, 8000, 1, 8, false}, {0.25, 44100, 2, 16, false}, {1.5, 22050, 1, 16, true}};
    for (const auto& c : cases) {
        const std::string path = temp.file("t.mp3");
        ASSERT_TRUE(testwav::writeWav(path, c.seconds, c.rate, c.channels, c.bits, c.extraChunk));
        const auto length = engine::wavDurationSeconds(path);
        ASSERT_TRUE(length.has_value()) << c.seconds;
        EXPECT_NEAR(*length, c.seconds, 1e-4);
    }
    // A cut-off file counts only the samples it holds.
    const std::string path = temp.file("cut.wav");
    ASSERT_TRUE(testwav::writeWav(path, 1.0));
    // Keeps the 44 bytes of header and 4000 bytes of samples. That is half of the one second
    // written, although the header still states the full length.
    std::filesystem::resize_file(path, 44 + 4000);
    // With value_or a missing length becomes 0 and fails the check, where reading an empty
    // optional directly would be undefined.
    EXPECT_NEAR(engine::wavDurationSeconds(path).value_or(0), 0.5, 1e-4);
    EXPECT_FALSE(engine::wavDurationSeconds(temp.file("none.wav")).has_value());
}

} // namespace
