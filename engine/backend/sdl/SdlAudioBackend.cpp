#include "engine/backend/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr int kChannels = 32;
constexpr const char* kTag = "audio";

// Clamps before scaling to the mixer's 0..128 range, so 0.5 gives 64. A negative value must not
// get through, because SDL_mixer takes it as a query and leaves the volume alone.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void ignoreSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound device the ALSA library prints its own lines on stderr before SDL reports the
// failure, which we log in one line. SDL loads ALSA at run time, so it is reached the same way
// (the same library instance); without it there is nothing to silence.
void silenceSoundLibraryErrors() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignoreSoundLibraryError);
    // Stays loaded: the handler is kept by the library.
}

} // namespace

SdlAudioBackend::~SdlAudioBackend() {
    shutdown();
}

bool SdlAudioBackend::ensureOpen() {
    if (open_)
        return true;
    if (openFailed_)
        return false;
    silenceSoundLibraryErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logPrint(LogPriority::Error, kTag, "cannot start audio: %s", SDL_GetError());
        openFailed_ = true;
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logPrint(LogPriority::Error, kTag, "cannot open audio device: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        openFailed_ = true;
        return false;
    }
    const int channels = Mix_AllocateChannels(kChannels);
    channelEffect_.assign(static_cast<size_t>(std::max(channels, 0)), 0);
    channelGain_.assign(channelEffect_.size(), 1.0f);
    Mix_VolumeMusic(mixVolume(musicVolume_));
    open_ = true;
    return true;
}

void SdlAudioBackend::logOnce(const std::string& path, const char* what) {
    // The path alone is the key, so a file that fails both as music and as an effect is reported
    // once.
    if (!logged_.insert(path).second)
        return;
    logPrint(LogPriority::Warn, kTag, "cannot load %s %s: %s", what, path.c_str(), Mix_GetError());
}

void SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    if (music_) {
        Mix_FreeMusic(music_); // halts it first
        music_ = nullptr;
    }
    // Reset before anything can fail, so a track that does not load cannot inherit the previous
    // track's end.
    musicLoop_ = loop;
    musicPaused_ = false;
    musicStopped_ = false;
    musicEnded_ = false;
    if (!ensureOpen())
        return;
    // Through an RWops so the type comes from the content, never from the extension.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    // The 1 hands the RWops over to the loader, which closes it on failure too.
    music_ = file ? Mix_LoadMUS_RW(file, 1) : nullptr;
    if (!music_) {
        logOnce(path, "music");
        return;
    }
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
        logPrint(LogPriority::Warn, kTag, "cannot play music %s: %s", path.c_str(), Mix_GetError());
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
}

void SdlAudioBackend::pauseMusic() {
    if (!music_ || musicStopped_)
        return;
    musicEnded(); // an end reached before the pause still counts
    Mix_PauseMusic();
    musicPaused_ = true;
}

void SdlAudioBackend::resumeMusic() {
    if (!music_ || musicStopped_)
        return;
    Mix_ResumeMusic();
    musicPaused_ = false;
}

void SdlAudioBackend::stopMusic() {
    if (!music_)
        return;
    Mix_HaltMusic();
    // Keeps musicEnded from taking this halt for a natural end. The track stays loaded, but only
    // playMusic makes it sound again.
    musicStopped_ = true;
    musicPaused_ = false;
}

bool SdlAudioBackend::musicEnded() {
    // Latched: once the mixer has let go of the track it stays ended until the next play.
    if (!musicEnded_ && music_ && !musicLoop_ && !musicPaused_ && !musicStopped_ && Mix_PlayingMusic() == 0)
        musicEnded_ = true;
    return musicEnded_;
}

void SdlAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    if (open_)
        Mix_VolumeMusic(mixVolume(volume));
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end())
        return it->second;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 1) : nullptr;
    if (!chunk)
        logOnce(path, "effect");
    // Failures are cached as null too, so a bad file is not opened again on every play.
    chunks_.emplace(path, chunk);
    return chunk;
}

// The overall volume and the effect's own gain are multiplied before clamping: 0.5 and 0.5 give
// 0.25, which is 32 of 128.
void SdlAudioBackend::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixVolume(effectsVolume_ * channelGain_[static_cast<size_t>(channel)]));
}

void SdlAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float /*pitch*/, float pan,
                                 float gain) {
    // SDL_mixer has no pitch control; effects play at their recorded pitch.
    if (!ensureOpen())
        return;
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk)
        return;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // A channel beyond the vectors has no slot for its id or gain, so it is halted instead of
    // being left untracked.
    if (channel < 0 || static_cast<size_t>(channel) >= channelEffect_.size()) {
        if (channel >= 0)
            Mix_HaltChannel(channel);
        logPrint(LogPriority::Debug, kTag, "no free channel for %s", path.c_str());
        return;
    }
    // Replaces the id of whatever played here before, so stopping that older effect cannot cut off
    // this one.
    channelEffect_[static_cast<size_t>(channel)] = id;
    channelGain_[static_cast<size_t>(channel)] = gain;
    applyChannelVolume(channel);
    // Only the side away from the pan is lowered: 0.5 gives left 128 and right 255, and -1 gives
    // left 255 and right 0.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right); // 255/255 clears what an earlier effect left here
}

void SdlAudioBackend::stopEffect(unsigned id) {
    if (!open_ || id == 0)
        return;
    for (size_t channel = 0; channel < channelEffect_.size(); ++channel) {
        // The search goes on after a match, since one id may have been started on several
        // channels.
        if (channelEffect_[channel] != id)
            continue;
        channelEffect_[channel] = 0;
        if (Mix_Playing(static_cast<int>(channel)))
            Mix_HaltChannel(static_cast<int>(channel));
    }
}

void SdlAudioBackend::stopAllEffects() {
    if (open_)
        Mix_HaltChannel(-1);
}

void SdlAudioBackend::pauseAllEffects() {
    if (open_)
        Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    if (open_)
        Mix_Resume(-1);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (!open_)
        return;
    // Channels already playing change at once, each keeping its own gain.
    for (size_t channel = 0; channel < channelEffect_.size(); ++channel)
        applyChannelVolume(static_cast<int>(channel));
}

// Music and chunks are freed while the mixer is still open, and the device closes last. A second
// call, such as the destructor's, finds open_ false and does not close it twice. Clearing
// openFailed_ lets the next play try the device again; the volumes are kept.
void SdlAudioBackend::shutdown() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music_)
        Mix_FreeMusic(music_);
    music_ = nullptr;
    for (auto& entry : chunks_)
        if (entry.second)
            Mix_FreeChunk(entry.second);
    chunks_.clear();
    channelEffect_.clear();
    channelGain_.clear();
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    open_ = false;
    openFailed_ = false;
    musicPaused_ = musicStopped_ = musicEnded_ = false;
}

} // namespace engine
