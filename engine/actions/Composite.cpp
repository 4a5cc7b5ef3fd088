/*
 * Combines child actions by passing unused time between them. Each step hands time to a child and
 * reads the result: negative means still running, otherwise it is the time left over. After each
 * child step the run's stop flag is checked, so nothing further runs once a callback has stopped
 * the action.
 */
#include "engine/actions/Composite.h"

#include <algorithm>

namespace engine {

// Null steps are dropped here, so step and reset can use the pointers unchecked.
Sequence::Sequence(std::vector<ActionPtr> steps) {
    for (auto& s : steps)
        if (s)
            steps_.push_back(std::move(s));
    for (auto& s : steps_)
        duration_ += s->duration();
}

double Sequence::step(double dt, ActionRun& run) {
    while (index_ < steps_.size()) {
        double left = steps_[index_]->step(dt, run);
        if (run.isStopped() || left < 0)
            return -1;
        // The rest moves on within the same frame: a 0.5 s delay stepped by 0.6 leaves 0.1 for the
        // next element.
        ++index_;
        dt = left;
    }
    return dt;
}

void Sequence::reset() {
    index_ = 0;
    for (auto& s : steps_)
        s->reset();
}

Spawn::Spawn(std::vector<ActionPtr> parts) {
    for (auto& p : parts)
        if (p)
            parts_.push_back(std::move(p));
    done_.assign(parts_.size(), false);
    for (auto& p : parts_)
        duration_ = std::max(duration_, p->duration());
}

double Spawn::step(double dt, ActionRun& run) {
    bool allDone = true;
    double leftover = dt;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (done_[i])
            continue;
        double left = parts_[i]->step(dt, run);
        if (run.isStopped())
            return -1;
        if (left < 0) {
            allDone = false;
        } else {
            done_[i] = true;
            // The part that ends last decides the rest: parts of 0.2 and 0.3 s stepped by 0.5
            // leave 0.3 and 0.2, so 0.2 is passed on.
            leftover = std::min(leftover, left);
        }
    }
    return allDone ? leftover : -1;
}

void Spawn::reset() {
    done_.assign(parts_.size(), false);
    for (auto& p : parts_)
        p->reset();
}

double Repeat::duration() const {
    return body_ ? body_->duration() * (times_ == 0 ? 1 : times_) : 0;
}

double Repeat::step(double dt, ActionRun& run) {
    if (!body_)
        return dt;
    double remaining = dt;
    while (true) {
        double left = body_->step(remaining, run);
        if (run.isStopped() || left < 0)
            return -1;
        ++count_;
        // With times_ at 0 this never holds, so the loop goes on until time runs out or the run is
        // stopped.
        if (times_ != 0 && count_ >= times_)
            return left;
        // Resetting before the time check leaves the body ready for the next frame. A 0.2 s body
        // stepped by 0.5 finishes twice and begins a third pass with 0.1.
        body_->reset();
        // A pass that used no time ends this step, so zero-length bodies cannot spin.
        if (left >= remaining)
            return -1;
        remaining = left;
    }
}

void Repeat::reset() {
    count_ = 0;
    if (body_)
        body_->reset();
}

} // namespace engine
