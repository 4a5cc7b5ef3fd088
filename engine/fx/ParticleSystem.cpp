/*
 * Simulates and draws particles from the settings of a plist. Loading seeds the generator, reads
 * the settings and the texture and starts emission; from then on the per-frame update calls
 * simulate(), which emits, moves and removes particles, and draw() only reads the result. The
 * random values all come from one generator in turn, so an added or dropped spread() call changes
 * the particles that follow. After a failed load nothing is emitted, and resetSystem() has no
 * effect.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// Systems made from the same file name get the same seed. The product wraps at 32 bits, as the
// hash requires.
std::uint32_t seedFor(const std::string& name) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

ParticleColor clampColor(ParticleColor c) {
    return {std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f),
            std::clamp(c.a, 0.f, 1.f)};
}

unsigned char byte(float v) {
    // Rounds to the nearest step, so 0.5 gives 127.5 and then 128.
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

} // namespace

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    auto system = engine::create<ParticleSystem>();
    system->load(plistFile);
    return system;
}

bool ParticleSystem::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    scheduleUpdate([this](float dt) { simulate(dt); });
    return true;
}

void ParticleSystem::load(const std::string& plistFile) {
    file_ = plistFile;
    // Seeded before resetSystem() below starts emission, so that the first particle already
    // depends on the file name.
    random_.seed(seedFor(plistFile));
    std::string path = FileUtils::instance().fullAssetPath(plistFile);
    std::string error;
    if (!ParticleConfig::parse(FileUtils::instance().readAll(path), config_, error)) {
        logPrint(LogPriority::Warn, "particles", "particle file \"%s\" not loaded: %s", plistFile.c_str(),
                 error.c_str());
        config_ = ParticleConfig{};
        return;
    }
    loaded_ = true;
    if (config_.emitterType != 0)
        logPrint(LogPriority::Warn, "particles", "particle file \"%s\": emitter type %d runs in gravity mode",
                 plistFile.c_str(), config_.emitterType);
    if (!config_.textureFileName.empty()) {
        // A texture named without a folder sits beside the plist.
        std::string name = config_.textureFileName;
        auto slash = plistFile.rfind('/');
        // With "fx/fire.plist", the name "spark.png" becomes "fx/spark.png", while "img/spark.png"
        // has a folder of its own and stays as it is.
        if (name.find('/') == std::string::npos && slash != std::string::npos)
            name = plistFile.substr(0, slash + 1) + name;
        texture_ = Director::instance().textureCache().addImage(name);
    }
    resetSystem();
}

void ParticleSystem::stopSystem() {
    emitting_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    if (!loaded_ || config_.maxParticles <= 0)
        return;
    emitting_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

float ParticleSystem::spread() {
    // Built from the raw 32-bit output: the same numbers with every standard library.
    return static_cast<float>(random_() / 4294967295.0 * 2.0 - 1.0);
}

void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.f, c.lifespan + c.lifespanVariance * spread());
    p.position = Vec2(c.sourceVarianceX * spread(), c.sourceVarianceY * spread());
    // Degrees become radians here: an angle of 90 gives a cosine near 0 and a sine of 1, so the
    // particle flies up.
    float angle = (c.angle + c.angleVariance * spread()) * static_cast<float>(M_PI / 180.0);
    float speed = c.speed + c.speedVariance * spread();
    p.velocity = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    auto colorWithVariance = [&](const ParticleColor& base, const ParticleColor& var) {
        ParticleColor out{base.r + var.r * spread(), base.g + var.g * spread(), base.b + var.b * spread(),
                          base.a + var.a * spread()};
        return clampColor(out);
    };
    ParticleColor start = colorWithVariance(c.startColor, c.startColorVariance);
    ParticleColor finish = colorWithVariance(c.finishColor, c.finishColorVariance);
    float startSize = std::max(0.f, c.startSize + c.startSizeVariance * spread());
    // A negative finish size takes this particle's own varied start size, so its size stays
    // constant.
    float finishSize =
        c.finishSize < 0 ? startSize : std::max(0.f, c.finishSize + c.finishSizeVariance * spread());
    p.color = start;
    p.size = startSize;
    // A particle without lifetime keeps zero deltas, which avoids a division by zero, and
    // simulate() removes it in the same step. Otherwise a size going from 10 to 4 over 2 s changes
    // by -3 per second.
    if (p.timeToLive > 0) {
        float inv = 1.f / p.timeToLive;
        p.colorDelta = {(finish.r - start.r) * inv, (finish.g - start.g) * inv, (finish.b - start.b) * inv,
                        (finish.a - start.a) * inv};
        p.sizeDelta = (finishSize - startSize) * inv;
    }
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (emitting_ && config_.emissionRate > 0) {
        float rate = 1.f / config_.emissionRate;
        // The counter holds time not yet turned into particles. At 4 per second rate is 0.25 s, so
        // a step of 0.6 s emits two and carries 0.1 s over.
        emitCounter_ += dt;
        while (particles_.size() < static_cast<size_t>(config_.maxParticles) && emitCounter_ >= rate) {
            emitOne();
            emitCounter_ -= rate;
        }
        // A full system does not bank emissions for later.
        emitCounter_ = std::min(emitCounter_, rate);
        elapsed_ += dt;
        // The slack keeps 24 frames of 1/60 s equal to 0.4 s.
        if (config_.duration >= 0 && elapsed_ + 1e-5f >= config_.duration)
            stopSystem();
    }
    const ParticleConfig& c = config_;
    // Particles emitted in this step are in the list too and age by the whole dt.
    for (auto& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0)
            continue;
        // Velocity changes before position, so gravity acts within the same step: from rest, a
        // gravity of -100 and a dt of 0.1 give a velocity of -10 and a move of -1.
        p.velocity += Vec2(c.gravityX, c.gravityY) * dt;
        p.position += p.velocity * dt;
        p.color = clampColor({p.color.r + p.colorDelta.r * dt, p.color.g + p.colorDelta.g * dt,
                              p.color.b + p.colorDelta.b * dt, p.color.a + p.colorDelta.a * dt});
        p.size = std::max(0.f, p.size + p.sizeDelta * dt);
    }
    // Removal waits until the loop is over, because erasing inside it would invalidate its
    // iterators.
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0; });
}

void ParticleSystem::draw(Renderer& renderer, const Affine& world) {
    int opacity = getOpacity();
    for (const auto& p : particles_) {
        if (p.size <= 0)
            continue;
        // The quad extends from its corner, so it is shifted back by half its size: at x = 10 with
        // size 4 it covers 8 to 12.
        Affine place = world * Affine{1, 0, 0, 1, p.position.x - p.size / 2, p.position.y - p.size / 2};
        Color4 tint{byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a)};
        Size quad(p.size, p.size);
        if (texture_ && !texture_->empty()) {
            renderer.drawTexture(
                *texture_,
                Rect(0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())),
                quad, place, opacity, false, tint);
        } else {
            // drawQuad() takes no opacity, so it is folded into the alpha: 200 at opacity 128
            // becomes 100.
            tint.a = static_cast<unsigned char>(tint.a * opacity / 255);
            renderer.drawQuad(quad, place, tint);
        }
    }
}

} // namespace engine
