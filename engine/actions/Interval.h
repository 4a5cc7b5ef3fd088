#pragma once
// Timed actions on a node's position, scale, angle and opacity, and the plain delay.
// To-actions write their value; by-actions add their change of each step to whatever the
// node holds (see RelativeStart).
#include "engine/actions/Action.h"
#include "engine/actions/RelativeStart.h"
#include "engine/core/Geometry.h"

namespace engine {

class Delay : public IntervalAction {
  public:
    using IntervalAction::IntervalAction;
    void update(Node*, double) override {}
};

class MoveTo : public IntervalAction {
  public:
    MoveTo(double d, Vec2 to) : IntervalAction(d), to_(to) {}
    void begin(Node* target) override;
    void update(Node* target, double t) override;

  private:
    Vec2 from_, to_;
};

class MoveBy : public IntervalAction {
  public:
    MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    void begin(Node* target) override;
    void update(Node* target, double t) override;

  private:
    RelativeStart<Vec2> start_;
    Vec2 delta_;
};

// Linear travel plus height * 4f(1 - f) for each hop. Relative unless made absolute (jump-to),
// which lands exactly on its target.
class JumpBy : public IntervalAction {
  public:
    JumpBy(double d, Vec2 delta, float height, int jumps, bool absolute = false)
        : IntervalAction(d), delta_(delta), target_(delta), height_(height), jumps_(jumps < 1 ? 1 : jumps),
          absolute_(absolute) {}
    void begin(Node* target) override;
    void update(Node* target, double t) override;

  private:
    RelativeStart<Vec2> start_;
    Vec2 delta_, target_;
    float height_;
    int jumps_;
    bool absolute_;
};

class ScaleTo : public IntervalAction {
  public:
    ScaleTo(double d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    void begin(Node* target) override;
    void update(Node* target, double t) override;

  private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Takes the shortest way round.
class RotateTo : public IntervalAction {
  public:
    RotateTo(double d, float degrees) : IntervalAction(d), to_(degrees) {}
    void begin(Node* target) override;
    void update(Node* target, double t) override;

  private:
    float from_ = 0, to_, diff_ = 0;
};

class RotateBy : public IntervalAction {
  public:
    RotateBy(double d, float degrees) : IntervalAction(d), delta_(degrees) {}
    void begin(Node* target) override;
    void update(Node* target, double t) override;

  private:
    RelativeStart<float> start_;
    float delta_;
};

class FadeTo : public IntervalAction {
  public:
    FadeTo(double d, int opacity) : IntervalAction(d), to_(opacity) {}
    void begin(Node* target) override;
    void update(Node* target, double t) override;

  private:
    int from_ = 255, to_;
};

} // namespace engine
