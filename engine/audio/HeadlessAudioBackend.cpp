/*
 * Simulates the music channel as a clock: playMusic reads the track's length and rewinds, update
 * adds game time while the clock runs, and musicEnded compares the two.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include "engine/audio/WavInfo.h"

namespace engine {

namespace {
// Frame steps of 1/60 s do not add up to a whole second exactly.
constexpr double kTimeSlack = 1e-9;
} // namespace

void HeadlessAudioBackend::playMusic(const std::string& path, bool loop) {
    loop_ = loop;
    length_ = wavDurationSeconds(path);
    position_ = 0;
    running_ = true;
}

void HeadlessAudioBackend::pauseMusic() {
    running_ = false;
}

void HeadlessAudioBackend::resumeMusic() {
    running_ = true;
}

void HeadlessAudioBackend::stopMusic() {
    running_ = false;
    position_ = 0;
}

// False while length_ is empty. update asks this too, so position_ stops growing once a
// non-looping track is over.
bool HeadlessAudioBackend::musicEnded() {
    return !loop_ && length_ && position_ + kTimeSlack >= *length_;
}

void HeadlessAudioBackend::update(double dt) {
    if (running_ && dt > 0 && !musicEnded())
        position_ += dt;
}

void HeadlessAudioBackend::shutdown() {
    running_ = false;
    loop_ = false;
    length_.reset();
    position_ = 0;
}

} // namespace engine
