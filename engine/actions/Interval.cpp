/*
 * Turns progress into node values. IntervalAction::step calls begin once, to capture the start,
 * and then update with t rising to 1. To-actions blend from the captured start to a fixed end,
 * while by-actions shift their start by what others changed and note what they wrote. At t = 1 the
 * end value is used directly instead of a blend.
 */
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
    start_.begin(target->getPosition());
}
void MoveBy::update(Node* target, double t) {
    // If x started at 0 with a change of 100 and stood at 50, an outside push to 60 moves the
    // start to 10; at t = 0.6 the result is 70.
    Vec2 from = start_.follow(target->getPosition());
    Vec2 to = from + delta_;
    target->setPosition(t >= 1 ? to : Vec2(lerp(from.x, to.x, t), lerp(from.y, to.y, t)));
    // Reads the value back from the node, so the next comparison uses what the node really holds.
    start_.wrote(target->getPosition());
}

void JumpBy::begin(Node* target) {
    start_.begin(target->getPosition());
    // Worked out at each begin, so a repeated jump-to measures from where the node then stands.
    if (absolute_)
        delta_ = target_ - target->getPosition();
}
void JumpBy::update(Node* target, double t) {
    // A jump-to keeps its own start, so it lands on its target whatever else moved the node.
    Vec2 from = absolute_ ? start_.value() : start_.follow(target->getPosition());
    Vec2 end = from + delta_;
    if (t >= 1) {
        target->setPosition(end);
    } else {
        // Progress within the current hop. With 2 jumps, t = 0.25 gives 0.5, the top of the first
        // hop, where lift equals height_.
        double frac = std::fmod(t * jumps_, 1.0);
        double lift = height_ * 4.0 * frac * (1.0 - frac);
        target->setPosition(lerp(from.x, end.x, t), static_cast<float>(lerp(from.y, end.y, t) + lift));
    }
    if (!absolute_)
        start_.wrote(target->getPosition());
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
    // Brings the turn into -180..180. From 350 to 10 the difference is -340, which becomes 20, so
    // the node ends at 370 and not at 10.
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
    start_.begin(target->getRotation());
}
void RotateBy::update(Node* target, double t) {
    float from = start_.follow(target->getRotation());
    target->setRotation(t >= 1 ? from + delta_ : lerp(from, from + delta_, t));
    start_.wrote(target->getRotation());
}

void FadeTo::begin(Node* target) {
    from_ = target->getOpacity();
}
void FadeTo::update(Node* target, double t) {
    // Rounds to the nearest step: halfway from 255 to 0 is 127.5, set as 128.
    target->setOpacity(t >= 1 ? to_ : static_cast<int>(std::lround(from_ + (to_ - from_) * t)));
}

} // namespace engine
