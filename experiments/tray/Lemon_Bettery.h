#pragma once
// Level 3: a lemon battery. Four lemons go on the table, a nail and a copper piece into each
// (each pushed in with a tap once placed), three clips join the lemons, and two leads and an
// LED close the circuit; the LED lights.
#include <array>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "experiments/tray/TrayExperiment.h"

class Lemon_Bettery : public TrayExperiment {
  public:
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<Lemon_Bettery> create();

    Lemon_Bettery();

    // The ring that points out the placed nail or copper piece waiting for its push-in tap.
    std::shared_ptr<engine::Sprite> pushHint;
    // A caption the level builds but never shows.
    std::shared_ptr<engine::Sprite> caption;
    // Where copper piece k (tool 8 + k) stands once pushed in; entries 1-4 used.
    std::array<engine::Vec2, 10> pushedTarget{};

  protected:
    void addRoomArt() override;
    void addPicturesBeforeBar() override;
    void addLevelPictures() override;
    void onTapAfterPick() override;
    void onPlaced(StepRef placed) override;
    engine::Node* sparkTarget(StepRef placed) override;
    void onLevelDone(StepRef at) override;
    void levelTask(int, StepRef) override {}

  private:
    static bool isPushPiece(int n) { return n >= 5 && n <= 12; }
    void pushIn(int piece);
    void narrate();
};
