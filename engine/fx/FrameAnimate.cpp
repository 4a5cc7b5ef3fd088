/*
 * Turns an action's progress into a frame index and sets that frame's texture on the sprite when
 * the index changes.
 */
#include "engine/fx/FrameAnimate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Sprite.h"

namespace engine {

FrameAnimate::FrameAnimate(AnimationPtr animation)
    : IntervalAction(animation ? animation->duration() : 0), animation_(std::move(animation)) {}

void FrameAnimate::begin(Node* target) {
    (void)target;
    // No frame has index -1, so the next update sets a picture even if the sprite's texture was
    // changed in between.
    shown_ = -1;
}

void FrameAnimate::reset() {
    IntervalAction::reset();
    shown_ = -1;
}

void FrameAnimate::update(Node* target, double t) {
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite || !animation_ || animation_->frameCount() == 0)
        return;
    long count = static_cast<long>(animation_->frameCount());
    // A hair of slack so that t = k / frames (in floating point) lands on frame k.
    long index = static_cast<long>(std::floor(t * static_cast<double>(count) + 1e-9));
    // With 4 frames, t = 0.5 gives frame 2, while t = 1 gives 4 and is clamped to 3.
    index = std::clamp(index, 0L, count - 1);
    if (index == shown_)
        return;
    shown_ = index;
    sprite->setTexture(animation_->frames()[static_cast<size_t>(index)]);
}

} // namespace engine
