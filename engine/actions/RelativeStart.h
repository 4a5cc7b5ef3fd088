#pragma once
// The start value of a relative (by-) action. Whatever else changed the value since the action
// last wrote it (another action, game code) moves the start along, so the action adds only its
// own change of each step on top and relative actions running together add up. Alone, it
// ends exactly at start + change.

namespace engine {

template <class T> class RelativeStart {
  public:
    void begin(T now) { from_ = last_ = now; }
    // The start, moved by what others did since the last write; `now` is the current value.
    T follow(T now) {
        if (!(now == last_))
            from_ = from_ + (now - last_);
        return from_;
    }
    T value() const { return from_; }
    // Remembers the value the action has just left on the node.
    void wrote(T value) { last_ = value; }

  private:
    T from_{}, last_{};
};

} // namespace engine
