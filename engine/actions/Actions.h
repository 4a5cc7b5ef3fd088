#pragma once
// Factories for every action, so a chain reads as one expression:
//   node->runAction(act::sequence(act::delay(0.5), act::call([this] { DelayTask(1); })));
#include <functional>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine::act {

ActionPtr delay(double seconds);
ActionPtr moveTo(double seconds, Vec2 to);
ActionPtr moveBy(double seconds, Vec2 delta);
ActionPtr jumpTo(double seconds, Vec2 to, float height, int jumps);
ActionPtr jumpBy(double seconds, Vec2 delta, float height, int jumps);
ActionPtr scaleTo(double seconds, float scale);
ActionPtr scaleTo(double seconds, float sx, float sy);
ActionPtr rotateTo(double seconds, float degrees);
ActionPtr rotateBy(double seconds, float degrees);
ActionPtr fadeTo(double seconds, int opacity);
ActionPtr fadeIn(double seconds);  // fade to 255 from the current value
ActionPtr fadeOut(double seconds); // fade to 0 from the current value
ActionPtr show();
ActionPtr hide();
ActionPtr place(Vec2 p);
ActionPtr call(std::function<void()> fn);
ActionPtr removeSelf();
ActionPtr repeat(ActionPtr body, unsigned times);
ActionPtr repeatForever(ActionPtr body);
// Bounce easings apply to timed actions; anything else passes through unchanged.
ActionPtr bounceIn(ActionPtr timed);
ActionPtr bounceInOut(ActionPtr timed);

ActionPtr sequenceOf(std::vector<ActionPtr> steps);
ActionPtr spawnOf(std::vector<ActionPtr> parts);

template <class... A> ActionPtr sequence(A&&... steps) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(steps)), ...);
    return sequenceOf(std::move(v));
}

template <class... A> ActionPtr spawn(A&&... parts) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(parts)), ...);
    return spawnOf(std::move(v));
}

} // namespace engine::act
