#pragma once
// Level 12, the floating orange: two glasses are set on the table and filled from a jug, then
// an unpeeled orange floats in the left glass and a peeled one sinks in the right.
#include <memory>

#include "experiments/sequence/SequenceScene.h"

class FloatingOrange : public SequenceScene {
  public:
    static constexpr int kSteps = 5;

    FloatingOrange();
    static std::shared_ptr<engine::Scene> createScene();
    static const SequenceTraits& levelTraits();

  protected:
    void addRoom() override;
    void addSprites() override;
    void SequnceSet(int k) override;
    void onHit(int k) override;

  private:
    void addStep(int k);
    void addGlassChildren(int k);
    void placeGlass(int k);
    void placeJug();
    void pourIntoSecondGlass();
    void pourIntoFirstGlass();
    void startPour(engine::Sprite* water, engine::Sprite* stream);
    void endPour(engine::Sprite* stream);
    void placeOrange();
    void placePeeledOrange();

    std::shared_ptr<engine::Sprite> glassWater1, glassWater2;
    std::shared_ptr<engine::Sprite> glassStream1, glassStream2;
    std::shared_ptr<engine::Sprite> orangeInGlass, peeledInGlass;
    std::shared_ptr<engine::Sprite> glassFront1, glassFront2;
};
