/*
 * Plays the drag sounds, attaches a particle effect to a node and checks whether a run of pictures
 * is visible. Bad input is logged and dropped, so a caller needs no check of its own before
 * calling.
 */
#include "shell/SharedFunctions.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Sprite.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/Log.h"

namespace {
void playOnce(const char* file) {
    engine::AudioEngine::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
} // namespace

void TapSound() {
    playOnce("playSound.mp3");
}

void ParticalSound() {
    playOnce("particle.mp3");
}

void PutSound1() {
    playOnce("common_put.mp3");
}

void SetParticl(engine::Node* parent, std::string file, engine::Vec2 position, int order) {
    if (!parent) {
        engine::log("SetParticl: no parent for %s", file.c_str());
        return;
    }
    // A file that yields no particle system is skipped, and parent stays unchanged.
    auto particles = engine::ParticleSystem::create(file);
    if (!particles)
        return;
    particles->setPosition(position);
    parent->addChild(particles, order);
}

bool ViewDone(std::span<engine::Sprite* const> pictures, int from, int to) {
    if (from >= to)
        return false;
    // Once from is known to be 0 or more, to is positive, so the cast cannot wrap. With 3
    // pictures, 0..3 passes and reads indexes 0 to 2, while 1..4 is refused.
    if (from < 0 || static_cast<size_t>(to) > pictures.size()) {
        engine::log("ViewDone: range %d..%d outside %zu pictures", from, to, pictures.size());
        return false;
    }
    for (int i = from; i < to; ++i)
        if (!pictures[i] || !pictures[i]->isVisible())
            return false;
    return true;
}
