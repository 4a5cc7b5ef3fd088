#pragma once
// Level 10, invisible ink: a paper sheet is laid on the table, a cotton bud dipped in lemon
// writes an invisible message on it, a candle is lit with a lighter, and a second, written
// sheet is held over the flame until its message shows.
#include <memory>

#include "experiments/sequence/SequenceScene.h"

class InvisibleInk : public SequenceScene {
  public:
    static constexpr int kSteps = 6;
    static constexpr int kWritingPhase = 30;
    static constexpr int kBud = 3;
    static constexpr int kWrittenPaper = 6;
    // The message counts as shown once the warming has raised it above this opacity.
    static constexpr int kShownAbove = 245;
    static constexpr int kWritingPathPoints = 10;

    InvisibleInk();
    static std::shared_ptr<engine::Scene> createScene();
    static const SequenceTraits& levelTraits();

    // Read-outs for checks from outside.
    engine::Vec2 writingStart() const { return stage(425, 264); }
    static constexpr float kWritingStartRadius = 50;
    engine::Vec2 writingPoint(int i) const;
    engine::Sprite* getHiddenWriting() const { return hiddenWriting.get(); }
    engine::Sprite* getFireImage() const { return fireImage.get(); }
    engine::Sprite* getRevealedPaper() const { return revealedPaper.get(); }
    engine::Sprite* getFlame() const { return flame.get(); }
    engine::Sprite* getWetTip() const { return wetTip.get(); }
    engine::Sprite* getHand() const { return hands[1].get(); }

  protected:
    void addRoom() override;
    void addSprites() override;
    void SequnceSet(int k) override;
    bool touchBeganPhase() override;
    bool touchMovedPhase() override;
    bool touchEndedPhase() override;
    void onPickedUp(int k) override;
    void onHit(int k) override;

  private:
    void addStep(int k);
    std::shared_ptr<engine::Sprite> addAtCentre(engine::Sprite* parent, const char* file);
    void pointAtBud();
    bool budMeetsWritingStart() const;
    void placeSimple(int k);
    void dipBud();
    void write();
    void missWriting();
    void lightCandle();
    void warm();
    void showMessage();
    void releasePaper();

    std::shared_ptr<engine::Sprite> wetTip, flame, spark, hiddenWriting, fireImage, revealedPaper;
};
