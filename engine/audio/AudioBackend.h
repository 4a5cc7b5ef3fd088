#pragma once
// What a sound device must do for the audio engine. The engine front keeps the channel state,
// the effect ids and the recorded trace; a backend only makes (or simulates) the sound.
// Paths reach a backend already resolved to real files.
#include <string>

namespace engine {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Music: one channel. playMusic replaces whatever is loaded and starts from the beginning.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // True once a non-looping track has run to its end since the last playMusic.
    // A track whose length is unknown (missing or unreadable file) never ends by itself.
    virtual bool musicEnded() = 0;
    virtual void setMusicVolume(float volume) = 0;

    // Effects: id is chosen by the front, unique and nonzero.
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;

    // Game time passed since the last call (a backend with a real device may ignore it).
    virtual void update(double dt) = 0;
    // Stops everything and releases the device; a later call may open it again.
    virtual void shutdown() = 0;
};

} // namespace engine
