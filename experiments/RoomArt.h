#pragma once
// The two room backdrops the experiments share, built full screen (stretched by the
// screen fit) at draw order 0 on the scene's layer. Both skeletons hold the room's pictures
// through this base, so every level names them alike.
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

class ExperimentRoom {
  public:
    std::shared_ptr<engine::Sprite> background;
    // "bg1.png" with its drip, two overlays and the blinking light.
    std::shared_ptr<engine::Sprite> roomDrip, roomLayer1, roomLayer2, roomLight;
    // "bg2.png" with its looping room and two wire loops.
    std::shared_ptr<engine::Sprite> roomLoop, wireLoop1, wireLoop2;

  protected:
    void buildDripRoom(engine::Node& layer, float scaleX, float scaleY);
    void buildWireRoom(engine::Node& layer, float scaleX, float scaleY);
};
