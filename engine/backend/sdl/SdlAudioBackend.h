#pragma once
// Sound through SDL_mixer. The device opens on first use and closes on shutdown.
// Files are recognised by their content (the asset pack keeps WAVE data under .mp3 names).
// A file that cannot be loaded is logged once and plays as silence; such a music track
// never ends by itself, as in the headless backend.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
  public:
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool musicEnded() override;
    void setMusicVolume(float volume) override;

    void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

    void update(double) override {}
    void shutdown() override;

  private:
    bool ensureOpen();
    Mix_Chunk* chunkFor(const std::string& path);
    void logOnce(const std::string& path, const char* what);
    void applyChannelVolume(int channel);

    bool open_ = false;
    bool openFailed_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;

    _Mix_Music* music_ = nullptr;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    bool musicStopped_ = false;
    bool musicEnded_ = false;

    std::map<std::string, Mix_Chunk*> chunks_; // nullptr: the file could not be loaded
    std::vector<unsigned> channelEffect_;      // effect id last started on each channel
    std::vector<float> channelGain_;
    std::set<std::string> logged_;
};

} // namespace engine
