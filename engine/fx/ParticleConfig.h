#pragma once
// The emitter settings of a particle-designer plist file (gravity mode).
#include <string>
#include <vector>

namespace engine {

struct ParticleColor {
    float r = 0, g = 0, b = 0, a = 0; // 0..1
};

struct ParticleConfig {
    static constexpr int kMaxParticlesLimit = 10000;

    float duration = -1; // seconds of emission; negative emits for ever
    int maxParticles = 0;
    float lifespan = 0, lifespanVariance = 0;
    float angle = 0, angleVariance = 0; // degrees, counter-clockwise, 90 points up
    float speed = 0, speedVariance = 0;
    float gravityX = 0, gravityY = 0;
    float startSize = 0, startSizeVariance = 0;
    float finishSize = 0, finishSizeVariance = 0; // a finish size of -1 keeps the start size
    ParticleColor startColor, startColorVariance;
    ParticleColor finishColor, finishColorVariance;
    float sourceVarianceX = 0, sourceVarianceY = 0;
    float emissionRate = 0; // particles per second
    std::string textureFileName;
    int emitterType = 0;

    // Parses plist bytes. False (with the reason in error) for anything that is not a
    // plist dictionary; unknown keys are ignored and odd values are made harmless.
    static bool parse(const std::vector<unsigned char>& bytes, ParticleConfig& out, std::string& error);
};

} // namespace engine
