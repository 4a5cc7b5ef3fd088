#pragma once
// The game's sound: one music channel and any number of effects. Every call is recorded
// ("music", "effect", "effect_stop", "effects_stop_all", "effects_pause_all",
// "effects_resume_all") here in the front, so every backend yields the same trace.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioEngine {
  public:
    static AudioEngine& instance();

    // Replaces the sound device (default: the headless one). The old backend is shut down and
    // the music channel is emptied; the two volumes carry over to the new backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // Maps a game file name to the file to open (default: the name as it stands).
    void setPathResolver(std::function<std::string(const std::string&)> resolver);

    // Music. play starts from the beginning and replaces what is loaded.
    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();
    // Continues paused music; a no-op with nothing loaded or after stop.
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    // True while a track is loaded and not stopped, paused included; false once a
    // non-looping track has run to its end.
    bool isBackgroundMusicPlaying();
    // Clamped to 0..1; a property of the channel that holds across plays.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Effects. Returns the effect's id: nonzero and unique, also when the file cannot be played.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Clamped to 0..1.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // Advances the music clock by game time (the director calls it once per frame).
    void update(double dt);

    // Stops all sound and releases the device. Safe to call twice; a later play opens the
    // device again on demand. The volumes are kept.
    void end();

  private:
    AudioEngine();

    enum class MusicState { Empty, Playing, Paused, Stopped };

    std::string resolve(const std::string& file) const;

    std::unique_ptr<AudioBackend> backend_;
    std::function<std::string(const std::string&)> resolver_;
    MusicState musicState_ = MusicState::Empty;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
};

} // namespace engine
