/*
 * Keeps timers in one deque in scheduling order and steps them from update. Entries are matched by
 * node pointer and key, while a weak pointer tells whether the node still lives. Removing a timer
 * only marks it dead, and update erases dead entries after its loop, so callbacks may add or
 * remove timers while it runs.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Node.h"

namespace engine {

namespace {
// Slack for rounding: ten steps of 0.1 add up to just under 1.0, and a one-second timer would
// otherwise fire a frame late.
constexpr double kTimeEpsilon = 1e-7;
}

Scheduler::Entry* Scheduler::find(const Node* node, const std::string& key) {
    for (auto& e : entries_)
        if (!e.dead && e.raw == node && e.key == key)
            return &e;
    return nullptr;
}

void Scheduler::add(Node* node, const std::string& key, Kind kind, double interval,
                    std::function<void(float)> fn) {
    if (!node || !fn)
        return;
    if (Entry* existing = find(node, key)) {
        if (existing->kind == Kind::Once && kind == Kind::Once)
            return;
        // Elapsed time carries over: a timer 0.6 s into a 1 s interval that is changed to 0.5 s
        // fires at its next step.
        existing->kind = kind;
        existing->interval = interval;
        existing->fn = std::move(fn);
        return;
    }
    Entry e;
    e.node = node->weak_from_this();
    e.raw = node;
    e.key = key;
    e.kind = kind;
    e.interval = interval < 0 ? 0 : interval;
    e.fn = std::move(fn);
    // Entries whose addedFrame is not below the current frame are skipped, so a timer added in
    // frame 7 starts counting in frame 8.
    e.addedFrame = frame_;
    entries_.push_back(std::move(e));
}

void Scheduler::remove(const Node* node, const std::string& key) {
    for (auto& e : entries_)
        if (!e.dead && e.raw == node && e.key == key)
            e.dead = true;
}

void Scheduler::removeAll(const Node* node) {
    for (auto& e : entries_)
        if (e.raw == node)
            e.dead = true;
}

bool Scheduler::has(const Node* node, const std::string& key) const {
    for (auto& e : entries_)
        if (!e.dead && e.raw == node && e.key == key)
            return true;
    return false;
}

void Scheduler::update(double dt, long long frame) {
    frame_ = frame;
    size_t count = entries_.size(); // timers added by callbacks start next frame
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.addedFrame >= frame)
            continue;
        std::shared_ptr<Node> node = e.node.lock();
        if (!node) {
            e.dead = true;
            continue;
        }
        // Elapsed time stands still while the node is not running, so the timer later resumes
        // where it stopped.
        if (!node->isRunning())
            continue;
        switch (e.kind) {
        case Kind::Update: {
            // Called through a copy, because the callback may reschedule its own key and so
            // replace e.fn while it runs.
            auto fn = e.fn;
            fn(static_cast<float>(dt));
            break;
        }
        case Kind::Once:
            e.elapsed += dt;
            if (e.elapsed + kTimeEpsilon >= e.interval) {
                // Marked dead before the call, so the callback can schedule the same key again as
                // a new entry.
                e.dead = true;
                auto fn = std::move(e.fn);
                fn(static_cast<float>(e.elapsed));
            }
            break;
        case Kind::Interval:
            e.elapsed += dt;
            if (e.interval <= 0) {
                e.elapsed = 0;
                auto fn = e.fn;
                fn(static_cast<float>(dt));
                break;
            }
            // With interval 0.1 and 0.25 elapsed this calls twice and leaves 0.05 for later. The
            // dead flag is read again on each pass because the callback may unschedule the timer.
            while (!entries_[i].dead && entries_[i].elapsed + kTimeEpsilon >= entries_[i].interval) {
                entries_[i].elapsed -= entries_[i].interval;
                auto fn = entries_[i].fn;
                fn(static_cast<float>(entries_[i].interval));
                if (!node->isRunning())
                    break;
            }
            break;
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void Scheduler::clear() {
    entries_.clear();
}

} // namespace engine
