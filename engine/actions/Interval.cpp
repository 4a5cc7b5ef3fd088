#include "engine/actions/Interval.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

namespace {
float lerp(float a, float b, double t) {
    return static_cast<float>(a + (b - a) * t);
}
} // namespace

void MoveTo::begin(Node* target) {
    from_ = target->getPosition();
}
void MoveTo::update(Node* target, double t) {
    target->setPosition(t >= 1 ? to_ : Vec2(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t)));
}

void MoveBy::begin(Node* target) {
    from_ = target->getPosition();
}
void MoveBy::update(Node* target, double t) {
    Vec2 to = from_ + delta_;
    target->setPosition(t >= 1 ? to : Vec2(lerp(from_.x, to.x, t), lerp(from_.y, to.y, t)));
}

void JumpBy::begin(Node* target) {
    from_ = target->getPosition();
    if (absolute_)
        delta_ = target_ - from_;
}
void JumpBy::update(Node* target, double t) {
    Vec2 end = from_ + delta_;
    if (t >= 1) {
        target->setPosition(end);
        return;
    }
    double frac = std::fmod(t * jumps_, 1.0);
    double lift = height_ * 4.0 * frac * (1.0 - frac);
    target->setPosition(lerp(from_.x, end.x, t), static_cast<float>(lerp(from_.y, end.y, t) + lift));
}

void ScaleTo::begin(Node* target) {
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
void ScaleTo::update(Node* target, double t) {
    if (t >= 1)
        target->setScale(toX_, toY_);
    else
        target->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

void RotateTo::begin(Node* target) {
    from_ = target->getRotation();
    float diff = std::fmod(to_ - from_, 360.0f);
    if (diff > 180)
        diff -= 360;
    if (diff < -180)
        diff += 360;
    diff_ = diff;
}
void RotateTo::update(Node* target, double t) {
    target->setRotation(t >= 1 ? from_ + diff_ : lerp(from_, from_ + diff_, t));
}

void RotateBy::begin(Node* target) {
    from_ = target->getRotation();
}
void RotateBy::update(Node* target, double t) {
    target->setRotation(t >= 1 ? from_ + delta_ : lerp(from_, from_ + delta_, t));
}

void FadeTo::begin(Node* target) {
    from_ = target->getOpacity();
}
void FadeTo::update(Node* target, double t) {
    target->setOpacity(t >= 1 ? to_ : static_cast<int>(std::lround(from_ + (to_ - from_) * t)));
}

} // namespace engine
