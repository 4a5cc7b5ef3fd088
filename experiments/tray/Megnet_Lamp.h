#pragma once
// Level 8: a lamp lit by a salt-water cell. Water and salt go into a glass and are stirred, two
// magnets with a black and a red wire are set out, both wires are dragged to the glass, the wire
// ends are tapped onto the bulb holder, and the switch turns the bulb on, off and on again.
#include <array>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/fx/ParticleSystem.h"
#include "experiments/tray/TrayExperiment.h"

class Megnet_Lamp : public TrayExperiment {
  public:
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<Megnet_Lamp> create();

    Megnet_Lamp();

    std::shared_ptr<engine::Sprite> tapHand;
    std::shared_ptr<engine::Sprite> glassBack, glassFront, glassWater, glassSalt;
    std::shared_ptr<engine::Sprite> waterStream;
    std::shared_ptr<engine::ParticleSystem> saltStream;
    std::shared_ptr<engine::Sprite> blackMagnet, redMagnet;
    // The skeleton's two spare probes: the wires' drop spot, later the wire-end tap spots.
    std::array<std::shared_ptr<engine::Sprite>, 3>& wireProbes = spareProbes;
    int draggedWire = 0; // 0, or the tool number (6 or 8) of the placed wire being dragged
    int switchTaps = 0;

  protected:
    void addRoomArt() override;
    void addPicturesBeforeBar() override;
    void addLevelPictures() override;
    void onTapAfterPick() override;
    bool onLevelDrag() override;
    bool onLevelRelease() override;
    void onPlaced(StepRef placed) override;
    engine::Node* sparkTarget(StepRef placed) override;
    void onLevelDone(StepRef at) override;
    void levelTask(int n, StepRef at) override;
    engine::Vec2 toolTapSpot() override;
    engine::Vec2 handIndicationSpot() override;

  private:
    void pourWater();
    void pourSalt();
    void stir();
    void liftSpoon(StepRef at);
    bool pickWire();
    void tapWireEnds();
    void tapSwitch();
    void dropWire();
    void pointAtSwitch();
};
