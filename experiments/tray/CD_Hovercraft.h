#pragma once
// Level 15: a hovercraft made from a disc. The CD goes on the table, glue runs over it, the cap
// and the balloon go on, one tap on the pump blows the balloon up, and a tap on the ribbon lets
// the air out so the craft glides over the table.
#include <array>
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "experiments/tray/TrayExperiment.h"

class CD_Hovercraft : public TrayExperiment {
  public:
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<CD_Hovercraft> create();

    CD_Hovercraft();

    std::shared_ptr<engine::Sprite> craft;
    std::shared_ptr<engine::Sprite> craftRibbon;               // child of craft
    std::array<std::shared_ptr<engine::Sprite>, 6> glueFrames; // index 1-5
    std::array<engine::Vec2, 6> gluePath{};                    // index 1-5

  protected:
    void addRoomArt() override;
    void addLevelPictures() override;
    engine::Node* localSpaceNode() override { return craft.get(); }
    void onTapAfterPick() override;
    void onPlaced(StepRef placed) override;
    void levelTask(int n, StepRef at) override;

  private:
    void glue();
    void showCraft();
    void fixRibbon();
    bool tapPump();
    bool tapRibbon();
    void setCraftFrame(int n);
    // A chain step for task n that acts on `at`, for chains a task starts itself.
};
