#pragma once
// A particle emitter read from a plist file (gravity mode). It simulates in its own
// per-frame update, shown or hidden, from when it enters the running scene; particles
// live in the system's own space, so they move, scale and turn with it. Each system has
// its own generator seeded from its file name: the same run gives the same particles.
// A missing or broken file logs one line and gives an empty system that emits nothing.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Texture.h"
#include "engine/fx/ParticleConfig.h"

namespace engine {

struct Particle {
    Vec2 position;
    Vec2 velocity;
    ParticleColor color, colorDelta; // delta per second
    float size = 0, sizeDelta = 0;   // delta per second
    float timeToLive = 0;
};

class ParticleSystem : public Node {
  public:
    static std::shared_ptr<ParticleSystem> create(const std::string& plistFile);
    bool init() override;

    // Stops emission; live particles run out their lives.
    void stopSystem();
    // Starts emission afresh (the file's duration counts again); live particles stay.
    void resetSystem();
    // Emitting. (Hides Node::isActive, which asks whether the node runs in the scene.)
    bool isActive() const { return emitting_; }
    size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleConfig& config() const { return config_; }
    bool isLoaded() const { return loaded_; }

    // One simulation step; called by the system's own per-frame update.
    void simulate(float dt);

    void draw(Renderer& renderer, const Affine& world) override;
    std::string imageName() const override { return file_; }

  private:
    void load(const std::string& plistFile);
    void emitOne();
    float spread(); // uniform in [-1, 1]

    std::string file_;
    ParticleConfig config_;
    bool loaded_ = false;
    TexturePtr texture_;
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    std::mt19937 random_;
};

} // namespace engine
