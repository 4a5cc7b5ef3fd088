#include "engine/actions/Action.h"

namespace engine {

namespace {
// Frame lengths are not exact in binary; this keeps 12 frames of 1/60 s equal to 0.2 s.
constexpr double kTimeEpsilon = 1e-7;
} // namespace

double IntervalAction::step(double dt, ActionRun& run) {
    if (!started_) {
        started_ = true;
        elapsed_ = 0;
        begin(run.target);
        if (run.isStopped())
            return -1;
    }
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        update(run.target, 1.0);
        double left = elapsed_ - duration_;
        return left > 0 ? left : 0;
    }
    update(run.target, duration_ > 0 ? elapsed_ / duration_ : 1.0);
    return -1;
}

} // namespace engine
