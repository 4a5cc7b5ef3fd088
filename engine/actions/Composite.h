#pragma once
// Composition: sequences, parallel groups and repeats.
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Sequence : public Action {
  public:
    explicit Sequence(std::vector<ActionPtr> steps);
    double step(double dt, ActionRun& run) override;
    void reset() override;
    double duration() const override { return duration_; }

  private:
    std::vector<ActionPtr> steps_;
    size_t index_ = 0;
    double duration_ = 0;
};

// Elements start together; the group lasts as long as the longest.
class Spawn : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> parts);
    double step(double dt, ActionRun& run) override;
    void reset() override;
    double duration() const override { return duration_; }

  private:
    std::vector<ActionPtr> parts_;
    std::vector<bool> done_;
    double duration_ = 0;
};

// times == 0 repeats forever. A body that takes no time runs once per step.
class Repeat : public Action {
  public:
    Repeat(ActionPtr body, unsigned times) : body_(std::move(body)), times_(times) {}
    double step(double dt, ActionRun& run) override;
    void reset() override;
    double duration() const override;

  private:
    ActionPtr body_;
    unsigned times_;
    unsigned long long count_ = 0;
};

} // namespace engine
