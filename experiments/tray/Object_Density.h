#pragma once
// Level 14: objects of different density. The beaker goes on the table, sugar water, water and
// oil are poured into it and settle as three layers, and a bolt, a fruit and a tomato dropped in
// come to rest at three different heights.
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "experiments/tray/TrayExperiment.h"

class Object_Density : public TrayExperiment {
  public:
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<Object_Density> create();

    Object_Density();

    std::shared_ptr<engine::Sprite> beakerBack, beakerFront;
    std::shared_ptr<engine::Sprite> sugarLayer, waterLayer, oilLayer;
    std::shared_ptr<engine::Sprite> sugarStream, waterStream, oilStream;

  protected:
    void addRoomArt() override;
    void addLevelPictures() override;
    engine::Node* localSpaceNode() override { return shadows[2].get(); }
    void onPlaced(StepRef placed) override;
    void levelTask(int n, StepRef at) override;

  private:
    void placeBeaker();
    void pourBottle(StepRef placed);
    void dropObject(StepRef placed);
    engine::Sprite* streamOf(int tool) const;
    engine::Sprite* layerOf(int tool) const;
    std::shared_ptr<engine::Sprite> addBeakerPicture(const char* file, int z);
    std::shared_ptr<engine::Sprite> addStream(int tool, const char* first, const char* frame1,
                                              const char* frame2);
};
