#pragma once
// Timed actions. An action is stepped with elapsed time and reports the time it did not
// use once it ends, so a sequence carries the rest into its next element and durations
// add up exactly under any frame length. End values are set exactly.
#include <memory>

namespace engine {

class Node;

// What a running action knows of its run: its node, and whether the run was stopped
// (by a callback stopping the node's actions, or by the node's removal).
struct ActionRun {
    Node* target = nullptr;
    const bool* stopped = nullptr;
    bool isStopped() const { return stopped && *stopped; }
};

class Action {
  public:
    virtual ~Action() = default;
    // Advances by dt seconds. Returns the unused time (>= 0) when the action has ended,
    // or a negative value while it runs.
    virtual double step(double dt, ActionRun& run) = 0;
    // Makes the action ready to run again from its start (repeats call this).
    virtual void reset() = 0;
    // Total length in seconds (a repeat-forever reports its body's length).
    virtual double duration() const = 0;
};

using ActionPtr = std::unique_ptr<Action>;

// An action of fixed length that maps progress 0..1 onto its node.
class IntervalAction : public Action {
  public:
    explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    double step(double dt, ActionRun& run) override;
    void reset() override {
        started_ = false;
        elapsed_ = 0;
    }
    double duration() const override { return duration_; }

    // Captures start values from the node; called when the element is first stepped.
    virtual void begin(Node* target) { (void)target; }
    // t in [0, 1]; 1 is passed exactly once, at the end.
    virtual void update(Node* target, double t) = 0;

  protected:
    double duration_;
    double elapsed_ = 0;
    bool started_ = false;
};

} // namespace engine
