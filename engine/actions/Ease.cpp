/*
 * Bends the progress of an inner timed action and forwards it. The inherited step keeps the clock
 * and calls begin and update here; the inner action's own step is not used.
 */
#include "engine/actions/Ease.h"

namespace engine {

// Four parabolas joined end to end, each later one lifted so its peak reaches 1. For t = 0.5 the
// second applies: 7.5625 * 0.04545² + 0.75 is about 0.7656.
double EaseBounce::bounceOut(double t) {
    if (t < 1 / 2.75)
        return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

void EaseBounce::begin(Node* target) {
    inner_->begin(target);
}

void EaseBounce::update(Node* target, double t) {
    // Passes an exact 1 so the inner action takes its own end branch, free of rounding.
    if (t >= 1) {
        inner_->update(target, 1);
        return;
    }
    double eased;
    if (mode_ == Mode::In) {
        eased = 1 - bounceOut(1 - t);
    } else {
        // Each half runs a full curve at half height: t = 0.25 gives (1 - 0.7656) * 0.5, about
        // 0.117.
        eased = t < 0.5 ? (1 - bounceOut(1 - t * 2)) * 0.5 : bounceOut(t * 2 - 1) * 0.5 + 0.5;
    }
    inner_->update(target, eased);
}

void EaseBounce::reset() {
    IntervalAction::reset();
    inner_->reset();
}

} // namespace engine
