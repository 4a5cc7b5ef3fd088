#pragma once
// Level 1: a candle under a glass. The plate goes on the table, the candle in it, water is
// poured into the plate, the lighter lights the candle and the glass goes over it: the flame
// dies, the plate's water shrinks and the water inside the glass rises.
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/fx/ParticleSystem.h"
#include "experiments/tray/TrayExperiment.h"

class Glass_Candle : public TrayExperiment {
  public:
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<Glass_Candle> create();

    Glass_Candle();

    std::shared_ptr<engine::Sprite> plateWater;
    std::shared_ptr<engine::Sprite> backGlass, frontGlass;
    std::shared_ptr<engine::Sprite> waterBehind, waterInFront;
    std::shared_ptr<engine::Sprite> pourStream;
    std::shared_ptr<engine::Sprite> lighterSpark;
    std::shared_ptr<engine::ParticleSystem> candleFlame;

  protected:
    void addRoomArt() override;
    void addLevelPictures() override;
    engine::Node* localSpaceNode() override { return shadows[2].get(); }
    void onPlaced(StepRef placed) override;
    void levelTask(int n, StepRef at) override;

  private:
    void readyAfterPut(StepRef placed);
    void pourWater();
    void lightCandle();
    void coverCandle();
    void showWaterFrame();
};
