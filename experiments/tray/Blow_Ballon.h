#pragma once
// Level 2: a balloon blown up by baking soda and vinegar. The funnel goes on the table, the
// soda and then the vinegar are tipped into it, and the balloon put on top inflates.
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/fx/ParticleSystem.h"
#include "experiments/tray/TrayExperiment.h"

class Blow_Ballon : public TrayExperiment {
  public:
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<Blow_Ballon> create();

    Blow_Ballon();

    std::shared_ptr<engine::Sprite> funnelBack, funnelFront, funnelSoda;
    std::shared_ptr<engine::Sprite> vinegarLevel, vinegarSurface;
    std::shared_ptr<engine::Sprite> balloon;
    std::shared_ptr<engine::Sprite> vinegarStream;
    std::shared_ptr<engine::ParticleSystem> sodaParticles;

  protected:
    void addRoomArt() override;
    void addLevelPictures() override;
    engine::Node* localSpaceNode() override { return funnelFront.get(); }
    void onPlaced(StepRef placed) override;
    void levelTask(int n, StepRef at) override;

  private:
    void placeFunnel();
    void pourSoda();
    void pourVinegar();
    void putBalloon();
};
