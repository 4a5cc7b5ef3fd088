#pragma once
// The two room backdrops the experiments share, built full screen (stretched by the
// screen fit) at draw order 0 on the scene's layer.
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

// "bg1.png" with its drip, two overlays and the blinking light.
struct DripRoom {
    std::shared_ptr<engine::Sprite> background, roomDrip, roomLayer1, roomLayer2, roomLight;
};

// "bg2.png" with its looping room and two wire loops.
struct WireRoom {
    std::shared_ptr<engine::Sprite> background, roomLoop, wireLoop1, wireLoop2;
};

DripRoom buildDripRoom(engine::Node& layer, float scaleX, float scaleY);
WireRoom buildWireRoom(engine::Node& layer, float scaleX, float scaleY);
