/*
 * Builds the action objects behind the factory functions and hands each to the caller as an owning
 * ActionPtr. Nothing runs here: begin values are read from the node when the action is first
 * stepped. Several factories share one class and differ in the arguments they fix, and the
 * composing ones take ownership of the actions passed in.
 */
#include "engine/actions/Actions.h"

#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"

namespace engine::act {

ActionPtr delay(double s) {
    return std::make_unique<Delay>(s);
}
ActionPtr moveTo(double s, Vec2 to) {
    return std::make_unique<MoveTo>(s, to);
}
ActionPtr moveBy(double s, Vec2 delta) {
    return std::make_unique<MoveBy>(s, delta);
}
// The final true makes JumpBy treat its vector as a destination and work out the distance when it
// begins.
ActionPtr jumpTo(double s, Vec2 to, float h, int n) {
    return std::make_unique<JumpBy>(s, to, h, n, true);
}
ActionPtr jumpBy(double s, Vec2 delta, float h, int n) {
    return std::make_unique<JumpBy>(s, delta, h, n);
}
ActionPtr scaleTo(double s, float scale) {
    return std::make_unique<ScaleTo>(s, scale, scale);
}
ActionPtr scaleTo(double s, float sx, float sy) {
    return std::make_unique<ScaleTo>(s, sx, sy);
}
ActionPtr rotateTo(double s, float degrees) {
    return std::make_unique<RotateTo>(s, degrees);
}
ActionPtr rotateBy(double s, float degrees) {
    return std::make_unique<RotateBy>(s, degrees);
}
ActionPtr fadeTo(double s, int opacity) {
    return std::make_unique<FadeTo>(s, opacity);
}
ActionPtr fadeIn(double s) {
    return std::make_unique<FadeTo>(s, 255);
}
ActionPtr fadeOut(double s) {
    return std::make_unique<FadeTo>(s, 0);
}
ActionPtr show() {
    return std::make_unique<ShowAction>();
}
ActionPtr hide() {
    return std::make_unique<HideAction>();
}
ActionPtr place(Vec2 p) {
    return std::make_unique<PlaceAction>(p);
}
ActionPtr call(std::function<void()> fn) {
    return std::make_unique<CallAction>(std::move(fn));
}
ActionPtr removeSelf() {
    return std::make_unique<RemoveSelfAction>();
}
// Zero becomes one pass, because Repeat itself reads 0 as endless.
ActionPtr repeat(ActionPtr body, unsigned times) {
    return std::make_unique<Repeat>(std::move(body), times == 0 ? 1 : times);
}
ActionPtr repeatForever(ActionPtr body) {
    return std::make_unique<Repeat>(std::move(body), 0);
}

namespace {
// Only an IntervalAction exposes the begin and update that EaseBounce drives. A Sequence, a
// Repeat, an instant action or null fails the cast and comes back as it was, without easing.
ActionPtr ease(ActionPtr timed, EaseBounce::Mode mode) {
    auto* interval = dynamic_cast<IntervalAction*>(timed.get());
    if (!interval)
        return timed;
    // Ownership is let go only after the cast has succeeded, then taken up at once by the typed
    // pointer, so a single owner remains.
    timed.release();
    return std::make_unique<EaseBounce>(std::unique_ptr<IntervalAction>(interval), mode);
}
} // namespace

ActionPtr bounceIn(ActionPtr timed) {
    return ease(std::move(timed), EaseBounce::Mode::In);
}
ActionPtr bounceInOut(ActionPtr timed) {
    return ease(std::move(timed), EaseBounce::Mode::InOut);
}

ActionPtr sequenceOf(std::vector<ActionPtr> steps) {
    return std::make_unique<Sequence>(std::move(steps));
}
ActionPtr spawnOf(std::vector<ActionPtr> parts) {
    return std::make_unique<Spawn>(std::move(parts));
}

} // namespace engine::act
