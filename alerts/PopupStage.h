#pragma once
// Where a design position of the web poster and the more-games list lands in the view. Their
// landscape art is laid out on a 1024 x 768 stage and their portrait art on a 768 x 1024 one
// (its centre is (384, 512)), each stretched over the whole view; a portrait position read on
// the landscape stage would put the art off centre, and its top off a nearly square view.
#include "engine/core/Geometry.h"

namespace popupStage {

inline engine::Vec2 at(engine::Size view, bool landscape, float x, float y) {
    const float perX = view.width / (landscape ? 1024.0f : 768.0f);
    const float perY = view.height / (landscape ? 768.0f : 1024.0f);
    return {perX * x, perY * y};
}

} // namespace popupStage
