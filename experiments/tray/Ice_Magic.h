#pragma once
// Level 6: an ice cube lifted by a thread. The plate and the bowl go on the table, the cube is
// taken from the bowl onto the plate, the thread is laid over it, salt is shaken on, and the
// thread lifts the cube.
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/fx/ParticleSystem.h"
#include "experiments/tray/TrayExperiment.h"

class Ice_Magic : public TrayExperiment {
  public:
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<Ice_Magic> create();

    Ice_Magic();

    std::shared_ptr<engine::Sprite> iceCube, saltCrust, liftedCube;
    std::shared_ptr<engine::ParticleSystem> saltStream;
    bool cubeHeld = false;     // the cube or the thread is handled instead of a tool
    bool threadLifted = false; // the thread has been moved during a lift
    StepRef bowlPlaced;        // the bowl's placement, which the cube's put continues

  protected:
    void addRoomArt() override;
    void addLevelPictures() override;
    void onTapAfterPick() override;
    bool onLevelDrag() override;
    bool onLevelRelease() override;
    void onPlaced(StepRef placed) override;
    engine::Node* sparkTarget(StepRef) override { return nullptr; }
    void levelTask(int n, StepRef at) override;
    engine::Vec2 toolTapSpot() override { return fitted(390, 392); }
    engine::Vec2 handIndicationSpot() override;

  private:
    void releaseCube();
    void putCubeOnPlate();
    void saltCube();
    engine::ActionPtr handHint();
};
