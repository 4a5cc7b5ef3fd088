#pragma once
// act::animate(animation): the frame animation as a timed action of frames x delay.
//   sprite->runAction(act::repeatForever(act::animate(anim)));
#include "engine/actions/Action.h"
#include "engine/fx/Animation.h"

namespace engine::act {

ActionPtr animate(const std::shared_ptr<Animation>& animation);

} // namespace engine::act
