#pragma once
// Level 4, the paper volcano: box, bottle, three paper sheets, four tape strips and the cover
// are dragged into place, the volcano is tapped twice, then soda and red vinegar are poured
// and it erupts.
#include <memory>

#include "engine/fx/ParticleSystem.h"
#include "experiments/sequence/SequenceScene.h"

class volcano : public SequenceScene {
  public:
    static constexpr int kSteps = 12;
    static constexpr int kTapPhase = 100;
    static constexpr int kCoverTapTag = 10;

    volcano();
    static std::shared_ptr<engine::Scene> createScene();
    static const SequenceTraits& levelTraits();

    // The tap box of the finished volcano, in scene coordinates.
    engine::Rect tapBox() const;

  protected:
    void addRoom() override;
    void addSprites() override;
    void SequnceSet(int k) override;
    bool touchBeganPhase() override;
    bool canPickUp(int k) override;
    void onPickedUp(int k) override;
    bool dropHits(int k) override;
    void onHit(int k) override;
    float missSeconds(int k) override { return k == 1 ? 0.8f : 0.6f; }

  private:
    void addStep(int k);
    void hitPlacement(int k);
    void afterPlacement(int k);
    void pourSoda();
    void pourVinegar();
    void tapVolcano();
    // The 70-box whose lower-left corner is p.
    engine::Rect box70(engine::Vec2 p) const;

    std::shared_ptr<engine::Sprite> boxFront;
    std::shared_ptr<engine::Sprite> finishedVolcano;
    std::shared_ptr<engine::Sprite> spareTape;
    std::shared_ptr<engine::Sprite> eruption;
    std::shared_ptr<engine::ParticleSystem> saltParticle;
    std::shared_ptr<engine::Sprite> vinegarStream;
};
