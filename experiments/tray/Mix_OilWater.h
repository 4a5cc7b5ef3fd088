#pragma once
// Level 9: oil and water. Water, food colour and oil go into a glass and are stirred; the oil
// settles above the water while an explanation card is up; detergent and a last stir mix them.
#include <array>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "experiments/tray/TrayExperiment.h"

class Mix_OilWater : public TrayExperiment {
  public:
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<Mix_OilWater> create();

    Mix_OilWater();

    std::shared_ptr<engine::Sprite> blackScreen, explanationCard;
    std::shared_ptr<engine::Sprite> glassBack, glassFront;
    std::shared_ptr<engine::Sprite> waterLayer, stirredLayer, settledLayer, colourLayer, oilLayer,
        detergentLayer;
    std::shared_ptr<engine::Sprite> waterStream, oilStream, detergentStream;
    std::array<std::shared_ptr<engine::Sprite>, 4> colourDrops; // index 1-3

  protected:
    void addRoomArt() override;
    void addLevelPictures() override;
    void onPlaced(StepRef placed) override;
    engine::Node* sparkTarget(StepRef placed) override;
    void levelTask(int n, StepRef at) override;
    void levelSound(int n) override;

  private:
    // Brings the bottle of the step in front of the glass before it stands up again.
    engine::ActionPtr raise(StepRef at);
    void pour(StepRef at);
    void addColour(StepRef at);
    void stir(StepRef at);
    void liftSpoon(StepRef at);
    void explain(StepRef at);
};
