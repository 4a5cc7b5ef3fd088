/*
 * Keeps started actions in one list and steps them with the frame's time. add appends an entry and
 * raises its node's runningActions_; finish marks the entry dead and lowers that count again.
 * Entries that die during update stay in place until its passes are over, so indices hold while
 * callbacks start or stop actions.
 */
#include "engine/actions/ActionManager.h"

#include "engine/core/Node.h"

namespace engine {

void ActionManager::add(Node* target, ActionPtr action) {
    if (!target || !action)
        return;
    Entry e;
    e.node = target->weak_from_this();
    e.raw = target;
    e.action = std::move(action);
    entries_.push_back(std::move(e));
    ++target->runningActions_;
}

// The dead check keeps the count from dropping twice when a callback stops an action that then
// also reports its end.
void ActionManager::finish(Entry& e) {
    if (e.dead)
        return;
    e.dead = true;
    if (auto node = e.node.lock())
        --node->runningActions_;
}

void ActionManager::removeAllFrom(Node* target) {
    if (!target || target->runningActions_ == 0)
        return;
    for (auto& e : entries_)
        if (!e.dead && e.raw == target)
            finish(e);
}

void ActionManager::update(double dt) {
    updating_ = true;
    // Actions started during the step are stepped in it too (their leading instants run
    // now), pass after pass; a chain that keeps starting actions goes on next frame.
    constexpr int kMaxPasses = 32;
    size_t begin = 0;
    size_t end = entries_.size();
    for (int pass = 0; pass < kMaxPasses && begin < end; ++pass) {
        for (size_t i = begin; i < end; ++i) {
            Entry& e = entries_[i];
            if (e.dead)
                continue;
            // Holds the node for the whole step, as the action may drop its last other owner.
            std::shared_ptr<Node> node = e.node.lock();
            if (!node) {
                e.dead = true;
                continue;
            }
            // A waiting entry keeps its fresh flag, so its first real step still gets zero time.
            if (!node->isRunning())
                continue;
            double step = e.fresh ? 0.0 : dt;
            e.fresh = false;
            ActionRun run{node.get(), &e.dead};
            double left = e.action->step(step, run);
            if (left >= 0)
                finish(e);
        }
        // The next pass covers just the entries appended meanwhile: with 3 entries and 2 added,
        // indices 3 and 4.
        begin = end;
        end = entries_.size();
    }
    updating_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void ActionManager::clear() {
    for (auto& e : entries_)
        finish(e);
    entries_.clear();
}

} // namespace engine
