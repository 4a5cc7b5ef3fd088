#pragma once
// Level 7: a circuit closed through pencil lines. Two pencil pieces, a battery, three wires, a
// switch and an LED go on the table; three taps on the switch light the LED, put it out and
// light it again.
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "experiments/tray/TrayExperiment.h"

class Pencil_Bettery : public TrayExperiment {
  public:
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<Pencil_Bettery> create();

    Pencil_Bettery();

    int switchTaps = 0;

  protected:
    void addRoomArt() override;
    void onTapAfterPick() override;
    void onPlaced(StepRef placed) override;
    void onLevelDone(StepRef at) override;
    void levelTask(int n, StepRef at) override;

  private:
    void tapSwitch();
};
