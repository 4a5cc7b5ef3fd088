#pragma once
// No sound device: the music channel is simulated on game time so that a non-looping track
// ends when it would have ended on a device. Effects make no sound (the front records them).
#include <optional>

#include "engine/audio/AudioBackend.h"

namespace engine {

class HeadlessAudioBackend : public AudioBackend {
  public:
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool musicEnded() override;
    void setMusicVolume(float) override {}

    void playEffect(unsigned, const std::string&, bool, float, float, float) override {}
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}

    void update(double dt) override;
    void shutdown() override;

  private:
    bool running_ = false; // the clock advances: playing and not paused
    bool loop_ = false;
    std::optional<double> length_; // unknown length: the track never ends by itself
    double position_ = 0;
};

} // namespace engine
