#pragma once
// Per-frame callbacks, interval timers and one-shot timers, run in scheduling order.
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Node;

class Scheduler {
  public:
    enum class Kind { Update, Interval, Once };

    // The first call comes one interval after scheduling (per-frame: the next frame).
    // Rescheduling a pending one-shot keeps its first deadline; rescheduling an interval
    // timer changes its interval.
    void add(Node* node, const std::string& key, Kind kind, double interval, std::function<void(float)> fn);
    void remove(const Node* node, const std::string& key);
    void removeAll(const Node* node);
    bool has(const Node* node, const std::string& key) const;
    // Interval timers catch up: one call for every whole interval elapsed.
    void update(double dt, long long frame);
    void clear();
    void setFrame(long long frame) { frame_ = frame; }

  private:
    struct Entry {
        std::weak_ptr<Node> node;
        const Node* raw = nullptr;
        std::string key;
        Kind kind = Kind::Update;
        double interval = 0;
        double elapsed = 0;
        std::function<void(float)> fn;
        long long addedFrame = 0;
        bool dead = false;
    };
    Entry* find(const Node* node, const std::string& key);
    std::deque<Entry> entries_;
    long long frame_ = 0;
};

} // namespace engine
