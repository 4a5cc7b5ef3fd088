#pragma once
// Touch and key input as the game sees it: all-at-once touch listeners that never
// swallow, key-release listeners, and touch claimers (image buttons) that take a touch
// for themselves when it begins on them.
#include <functional>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

struct Touch {
    int id = 0;
    Vec2 location;      // visible-area points, origin lower-left, y up
    Vec2 startLocation; // where the gesture began
    Vec2 previousLocation;
    Vec2 getLocation() const { return location; }
};

using Touches = std::vector<Touch>;

class TouchListener {
  public:
    std::function<void(const Touches&)> onBegan;
    std::function<void(const Touches&)> onMoved;
    std::function<void(const Touches&)> onEnded;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

  private:
    bool enabled_ = true;
};

// Key codes: the game treats any released key as the back key.
enum class KeyCode { Back = 6, Other = 0 };

class KeyListener {
  public:
    std::function<void(KeyCode)> onReleased;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

  private:
    bool enabled_ = true;
};

// A node that can take a touch for itself (image-button menus, widget buttons).
class TouchClaimer {
  public:
    virtual ~TouchClaimer() = default;
    // Asked front-most first when a touch begins; true claims the whole gesture.
    virtual bool claimTouch(const Touch& touch) = 0;
    virtual void claimedTouchMoved(const Touch& touch) = 0;
    virtual void claimedTouchEnded(const Touch& touch) = 0;
    virtual void claimedTouchCancelled() = 0;
};

} // namespace engine
