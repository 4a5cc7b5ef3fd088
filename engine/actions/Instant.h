/*
 * Gives instant actions a shared step that calls execute once and returns the whole dt, which also
 * reports the action as ended. Subclasses supply only the effect, so a sequence runs on to its
 * next element in the same frame.
 */
#pragma once
// Actions that happen at one instant: they take no time and pass all of it on.
#include <functional>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

class InstantAction : public Action {
  public:
    double step(double dt, ActionRun& run) override;
    void reset() override { done_ = false; }
    double duration() const override { return 0; }
    // Called through step with the run, whose target must be set for actions that touch the node.
    virtual void execute(ActionRun& run) = 0;

  private:
    // Blocks a second execute until reset, which a Repeat calls between passes.
    bool done_ = false;
};

class ShowAction : public InstantAction {
  public:
    void execute(ActionRun& run) override;
};

class HideAction : public InstantAction {
  public:
    void execute(ActionRun& run) override;
};

class PlaceAction : public InstantAction {
  public:
    explicit PlaceAction(Vec2 p) : p_(p) {}
    void execute(ActionRun& run) override;

  private:
    Vec2 p_;
};

class CallAction : public InstantAction {
  public:
    explicit CallAction(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute(ActionRun& run) override;

  private:
    std::function<void()> fn_;
};

class RemoveSelfAction : public InstantAction {
  public:
    void execute(ActionRun& run) override;
};

} // namespace engine
