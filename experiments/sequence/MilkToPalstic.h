#pragma once
// Level 5, plastic from milk: the stove is switched on, milk is heated in a pan, vinegar is
// poured in and stirred until the milk curdles, the pan is poured through a strainer on a bowl,
// the strainer is emptied into a mould on a plate and the mould is lifted off the shape.
#include <array>
#include <memory>

#include "engine/fx/ParticleSystem.h"
#include "experiments/sequence/SequenceScene.h"

class MilkToPalstic : public SequenceScene {
  public:
    static constexpr int kSteps = 9;
    static constexpr int kKnobStep = 1;
    static constexpr int kMouldTapStep = 10;
    static constexpr int kPanPourStep = 20;
    static constexpr int kMouldFillStep = 70;
    static constexpr int kKnobOnTag = 10;
    static constexpr float kCircleRadius = 30;
    static constexpr int kDrops = 7;

    MilkToPalstic();
    static std::shared_ptr<engine::Scene> createScene();
    static const SequenceTraits& levelTraits();

    // Read-outs for checks from outside.
    engine::Sprite* getKnob() const { return stoveKnob.get(); }
    engine::Sprite* getMoldFront() const { return moldFront.get(); }
    engine::Sprite* getMoldPlastic() const { return moldPlastic.get(); }
    engine::Sprite* getCaption() const { return captionShade.get(); }
    engine::Sprite* getHand() const { return hands[1].get(); }
    // The drop circle of steps 5, 20 and 70, in scene coordinates.
    engine::Vec2 circleOf(int step) const;
    // The knob's centre in scene coordinates.
    engine::Vec2 knobPoint() const;

  protected:
    void addRoom() override;
    void addSprites() override;
    void SequnceSet(int k) override;
    void onFirstSignal() override;
    bool touchBeganPhase() override;
    bool touchMovedPhase() override;
    bool touchEndedPhase() override;
    void onPickedUp(int k) override;
    bool dropHits(int k) override;
    void onHit(int k) override;

  private:
    void addStep(int k, engine::Node* silhouetteParent = nullptr);
    std::shared_ptr<engine::Sprite> addInto(engine::Sprite* parent, const char* file, int z = 0);
    std::shared_ptr<engine::Sprite> addAt(engine::Sprite* parent, const char* file, engine::Vec2 local,
                                          int z = 0);
    bool boxMeetsCircle(engine::Sprite* t, engine::Vec2 centre) const;
    void pointAt(float x, float y);
    void tapKnob();
    void pickAgain(int k, float handX, float handY);
    void pourMilk();
    void pourVinegar();
    void stir();
    void pourPan();
    void fillMould();
    void tapMould();

    static const std::array<engine::Vec2, kDrops + 1> kDropAt;

    int savedShadowZ = 0;
    std::shared_ptr<engine::Sprite> backdropShade;
    std::shared_ptr<engine::Sprite> stoveWire, stoveFlame, stoveFront, stoveKnob;
    std::shared_ptr<engine::Sprite> milkStream, vinegarStream, panMilk, panCurd, panFront, panSpoon;
    std::shared_ptr<engine::ParticleSystem> steamEmitter;
    std::array<std::shared_ptr<engine::Sprite>, kDrops + 1> bowlDrops;
    std::shared_ptr<engine::Sprite> bowlMilk, bowlFront;
    std::shared_ptr<engine::Sprite> strainerPlastic, strainerMilk, strainerFront;
    std::shared_ptr<engine::Sprite> moldPlastic, moldFront;
    std::shared_ptr<engine::Sprite> captionShade, captionText;
};
