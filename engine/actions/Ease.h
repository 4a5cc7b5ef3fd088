/*
 * Wraps an IntervalAction so that its progress bounces while its length stays the same.
 */
#pragma once
// Bounce easings over a timed action.
#include "engine/actions/Action.h"

namespace engine {

class EaseBounce : public IntervalAction {
  public:
    enum class Mode { In, InOut };
    // inner must not be null. Its duration is read before the move, because the base class is
    // initialised first.
    EaseBounce(std::unique_ptr<IntervalAction> inner, Mode mode)
        : IntervalAction(inner->duration()), inner_(std::move(inner)), mode_(mode) {}
    void begin(Node* target) override;
    void update(Node* target, double t) override;
    void reset() override;

    static double bounceOut(double t);

  private:
    std::unique_ptr<IntervalAction> inner_;
    Mode mode_;
};

} // namespace engine
