#pragma once
// A container of image buttons with one enabled flag over all of them. A touch that
// begins on a shown, enabled item is claimed: no all-at-once listener hears it.
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/MenuItemImage.h"

namespace engine {

class Menu : public Node, public TouchClaimer {
  public:
    static std::shared_ptr<Menu> create();
    template <class... Items> static std::shared_ptr<Menu> create(const std::shared_ptr<Items>&... items) {
        auto menu = create();
        (menu->addChild(items.get()), ...);
        return menu;
    }

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    TouchClaimer* asTouchClaimer() override { return this; }
    bool claimTouch(const Touch& touch) override;
    void claimedTouchMoved(const Touch& touch) override;
    void claimedTouchEnded(const Touch& touch) override;
    void claimedTouchCancelled() override;

  private:
    MenuItemImage* itemAt(Vec2 world) const;
    bool enabled_ = true;
    std::weak_ptr<Node> pressed_;
};

} // namespace engine
