#pragma once
// Level 13, water tricks with straws: a small table, two beakers and a bottle are set out, the
// bottle's cap is tapped off, a straw cap is made on a board of its own (cap, screwdriver, two
// straws, glue), the bottle and beaker 1 are filled from a jug, the straw cap goes on and the
// bottle, stood upside down, empties through the straws into both beakers.
#include <array>
#include <memory>

#include "experiments/sequence/SequenceScene.h"

class TricksWithWater : public SequenceScene {
  public:
    static constexpr int kSteps = 6; // steps 1-6 use tools; step 7 is the ready bottle
    static constexpr int kBottleStep = 7;
    static constexpr int kCapTapPhase = 44;
    static constexpr int kBoardTools = 5;
    static constexpr int usedBoardOpacity = 245;
    static constexpr int capBoardZ = 50;
    static constexpr int shadeZ = 20;
    static constexpr int raisedZ = 10;

    TricksWithWater();
    static std::shared_ptr<engine::Scene> createScene();
    static const SequenceTraits& levelTraits();

    // Read-outs for checks from outside.
    bool isPopupOpen() const { return popupOpen; }
    engine::Node* getCapBoard() const { return capBoard.get(); }
    engine::Sprite* boardTool(int i) const;
    engine::Sprite* boardDrag(int i) const;
    engine::Sprite* boardShadow(int i) const;
    engine::Sprite* getReadyBottle() const { return readyBottle.get(); }
    engine::Sprite* getStandShadow() const { return standShadow.get(); }
    engine::Sprite* getBlackScreen() const { return blackScreen.get(); }
    engine::Sprite* getTapHand() const { return tapHand.get(); }
    engine::Sprite* getPointingHand() const { return hands[1].get(); }
    // The fixed box a tap on the bottle's cap must hit, in scene coordinates.
    engine::Rect capTapBox() const;

  protected:
    void addRoom() override;
    void addSprites() override;
    void SequnceSet(int k) override;
    bool touchBeganPhase() override;
    bool touchMovedPhase() override;
    bool touchEndedPhase() override;
    void onPickedUp(int k) override;
    void onHit(int k) override;
    void onMiss(int k) override;

  private:
    // Scene content.
    void addStep(int k);
    std::shared_ptr<engine::Sprite> addAtCentre(engine::Sprite* parent, const char* file);
    std::shared_ptr<engine::Sprite> addObject(const char* file, engine::Vec2 design, int z);
    void addWater();
    void addStand();
    void addCapBoard();
    void moveToScene(std::shared_ptr<engine::Sprite>& child, engine::Sprite* from, int k);

    // Steps.
    void placeTool(int k);
    void afterPlacement(int k);
    void tapCap();
    void openCapBoard();
    void pour();
    void fillFromJug(engine::Sprite* water, engine::Sprite* extra, bool last);
    void swapStrawCap();
    void pickUpReadyBottle();
    void dropReadyBottle();
    void finalTransfer();

    // The cap-making board.
    void pickUpBoardTool();
    void dropBoardTool();
    bool boardDropHits(int i) const;
    void placeCap();
    void placeScrewdriver();
    void placeStraw(int i);
    void afterStraw(int i);
    void placeGlue();
    void closeCapBoard();
    void missBoardTool(int i);
    void sparkOnBoard(engine::Vec2 at);

    int boardToolIndex = 0;
    std::array<std::shared_ptr<engine::Sprite>, kBoardTools> boardTools, boardDrags, boardShadows;
    std::shared_ptr<engine::Layer> capBoard;
    std::shared_ptr<engine::Sprite> capBoardPicture, blackScreen, finishedCap, glueDab1, glueDab2;
    std::shared_ptr<engine::Sprite> beaker1Front, beaker2Front, bottleFront, bottleCap;
    std::shared_ptr<engine::Sprite> beaker1Water, beaker1WaterFront, beaker2Water, beaker2WaterFront,
        bottleWater, waterStream;
    std::shared_ptr<engine::Sprite> readyBottle, standShadow, standBottle, standBottleWater, standBottleFront,
        standBottleCap;
};
