#include "engine/actions/Instant.h"

#include "engine/core/Node.h"

namespace engine {

double InstantAction::step(double dt, ActionRun& run) {
    if (!done_) {
        done_ = true;
        execute(run);
    }
    return dt;
}

void ShowAction::execute(ActionRun& run) {
    run.target->setVisible(true);
}
void HideAction::execute(ActionRun& run) {
    run.target->setVisible(false);
}
void PlaceAction::execute(ActionRun& run) {
    run.target->setPosition(p_);
}

void CallAction::execute(ActionRun&) {
    // Copy first: the call may stop this very action and free it.
    auto fn = fn_;
    if (fn)
        fn();
}

void RemoveSelfAction::execute(ActionRun& run) {
    run.target->removeFromParent();
}

} // namespace engine
