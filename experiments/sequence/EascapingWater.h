#pragma once
// Level 11, walking water: a tissue is laid and folded by two taps, three beakers are set in
// a row, the outer two are filled from a jug, coloured and stirred, and two tissue bands are
// hung into the middle beaker, where the colours climb over and mix.
#include <memory>

#include "experiments/sequence/SequenceScene.h"

class EascapingWater : public SequenceScene {
  public:
    static constexpr int kSteps = 11;
    static constexpr int kFoldPhase = 101;

    EascapingWater();
    static std::shared_ptr<engine::Scene> createScene();
    static const SequenceTraits& levelTraits();

    // The box a fold tap tests against the tissue, for the fold made so far.
    engine::Rect foldBox() const;
    int getFoldCount() const { return foldCount; }
    engine::Sprite* getStirSpoon() const { return stirSpoon.get(); }

  protected:
    void addRoom() override;
    void addSprites() override;
    void SequnceSet(int k) override;
    bool touchBeganPhase() override;
    bool touchMovedPhase() override;
    void onPickedUp(int k) override;
    bool dropHits(int k) override;
    void onHit(int k) override;
    void onMiss(int k) override;

  private:
    static bool isSpoonStep(int k) { return k == 7 || k == 9; }
    void addStep(int k);
    std::shared_ptr<engine::Sprite> addChildAtCentre(engine::Sprite* parent, const char* file);
    void foldTap();
    void pickUpSpoon(int k);
    void joinFront(int k);
    void placeBeaker(int k);
    void pour();
    void fill(engine::Sprite* water, bool last);
    void dropColour(int k);
    void stir(int k);
    void placeBand(int k);
    void climb();

    int foldCount = 0;
    std::shared_ptr<engine::Sprite> leftBeakerFront, middleBeakerFront, rightBeakerFront;
    std::shared_ptr<engine::Sprite> pourStream;
    std::shared_ptr<engine::Sprite> waterLeft, waterRight;
    std::shared_ptr<engine::Sprite> redWater, redWaterOver, mixWater, mixWaterOver, greenWater,
        greenWaterOver;
    std::shared_ptr<engine::Sprite> redDrop1, redDrop2, greenDrop1, greenDrop2;
    std::shared_ptr<engine::Sprite> stirSpoon;
    std::shared_ptr<engine::Sprite> bandRed, bandGreen;
};
