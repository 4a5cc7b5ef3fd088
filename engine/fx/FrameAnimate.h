#pragma once
// Shows an animation's frames on a sprite: frame floor(t * frames) at progress t, the
// first at once, the last staying at the end. Each frame sets the picture, so its size.
// Targets that are not sprites are left alone.
#include "engine/actions/Action.h"
#include "engine/fx/Animation.h"

namespace engine {

class FrameAnimate : public IntervalAction {
  public:
    explicit FrameAnimate(AnimationPtr animation);
    void begin(Node* target) override;
    void update(Node* target, double t) override;
    void reset() override;

  private:
    AnimationPtr animation_;
    long shown_ = -1; // frame last set, so an unchanged frame is not set again
};

} // namespace engine
