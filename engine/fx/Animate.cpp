/*
 * Wraps the animation in a FrameAnimate; a null one lasts zero seconds.
 */
#include "engine/fx/Animate.h"

#include "engine/fx/FrameAnimate.h"

namespace engine::act {

ActionPtr animate(const std::shared_ptr<Animation>& animation) {
    return std::make_unique<FrameAnimate>(animation);
}

} // namespace engine::act
