/*
 * Stands between the game and a replaceable sound backend. Play, pause, resume and stop calls are
 * written to the trace first, then checked against the music state where it matters, and only then
 * sent on. Volumes and effect ids live here, so they outlast a change of backend.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/platform/Recorder.h"

namespace engine {

namespace {

float clampVolume(float volume) {
    // Written as a negated comparison because every comparison with NaN is false, which sends NaN
    // to silence along with negatives.
    if (!(volume >= 0.0f))
        return 0.0f; // NaN too
    return std::min(volume, 1.0f);
}

float clampPan(float pan) {
    // NaN is tested apart, as clamp would not turn it into a usable value; it becomes the centre.
    return std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
}

void recordMusic(std::vector<TraceField> fields) {
    Recorder::instance().record("music", std::move(fields));
}

} // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

// Starting with the headless backend means backend_ is never null, so the other methods call it
// without a check.
AudioEngine::AudioEngine() : backend_(std::make_unique<HeadlessAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend)
        backend = std::make_unique<HeadlessAudioBackend>();
    // The old device is released before the new backend takes over. The new one knows no volumes
    // yet, so both are sent to it below.
    backend_->shutdown();
    backend_ = std::move(backend);
    musicState_ = MusicState::Empty;
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::setPathResolver(std::function<std::string(const std::string&)> resolver) {
    resolver_ = std::move(resolver);
}

// The trace gets the game's own file name; only the backend sees the resolved path.
std::string AudioEngine::resolve(const std::string& file) const {
    return resolver_ ? resolver_(file) : file;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    recordMusic({{"op", "play"}, {"file", file}, {"loop", loop}});
    backend_->playMusic(resolve(file), loop);
    musicState_ = MusicState::Playing;
}

void AudioEngine::pauseBackgroundMusic() {
    recordMusic({{"op", "pause"}});
    // The request is already in the trace, so a pause that changes nothing still shows there.
    if (musicState_ != MusicState::Playing)
        return;
    backend_->pauseMusic();
    musicState_ = MusicState::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    recordMusic({{"op", "resume"}});
    if (musicState_ != MusicState::Paused)
        return;
    backend_->resumeMusic();
    musicState_ = MusicState::Playing;
}

void AudioEngine::stopBackgroundMusic() {
    recordMusic({{"op", "stop"}});
    // A paused track can still be stopped; with nothing loaded or after an earlier stop the
    // backend is left alone.
    if (musicState_ == MusicState::Empty || musicState_ == MusicState::Stopped)
        return;
    backend_->stopMusic();
    musicState_ = MusicState::Stopped;
}

bool AudioEngine::isBackgroundMusicPlaying() {
    // The state stays Playing after a track runs out, so the backend is asked as well, but only
    // while something is loaded.
    const bool loaded = musicState_ == MusicState::Playing || musicState_ == MusicState::Paused;
    return loaded && !backend_->musicEnded();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    // Records the clamped value, so a request for 1.5 appears as 1.
    recordMusic({{"op", "volume"}, {"volume", musicVolume_}});
    backend_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const unsigned id = nextEffectId_++;
    // Unsigned overflow wraps to 0: after id 4294967295, with 32 bits, the next is 1.
    if (nextEffectId_ == 0)
        nextEffectId_ = 1; // 0 is never an id, even after wrapping
    Recorder::instance().record("effect", {{"file", file}, {"loop", loop}, {"id", id}});
    // Pan and gain are limited here, while pitch goes through unchanged.
    backend_->playEffect(id, resolve(file), loop, pitch, clampPan(pan), clampVolume(gain));
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    Recorder::instance().record("effect_stop", {{"id", id}});
    backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    Recorder::instance().record("effects_stop_all");
    backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    Recorder::instance().record("effects_pause_all");
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    Recorder::instance().record("effects_resume_all");
    backend_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::update(double dt) {
    backend_->update(dt);
}

void AudioEngine::end() {
    backend_->shutdown();
    // With the state emptied, a later resume does nothing until a track is played again. The
    // backend object itself is kept.
    musicState_ = MusicState::Empty;
}

} // namespace engine
