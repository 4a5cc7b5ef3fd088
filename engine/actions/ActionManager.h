#pragma once
// Runs every node's actions in the order they were started.
#include <deque>
#include <memory>

#include "engine/actions/Action.h"

namespace engine {

class Node;

class ActionManager {
  public:
    void add(Node* target, ActionPtr action);
    void removeAllFrom(Node* target);
    // One action step. Actions started before or during it are first stepped with no
    // elapsed time, so their leading instants run now, after the code that started them.
    void update(double dt);
    void clear();
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::weak_ptr<Node> node;
        Node* raw = nullptr;
        ActionPtr action;
        bool fresh = true;
        bool dead = false;
    };
    void finish(Entry& e);

    // A deque keeps references to entries valid while callbacks start new actions.
    std::deque<Entry> entries_;
    bool updating_ = false;
};

} // namespace engine
