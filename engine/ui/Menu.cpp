/*
 * Routes a touch to one of its image items and activates that item if the release lands on it too.
 * claimTouch picks the item and remembers it weakly, so an item destroyed during the press just
 * ends the matter. Moves and the release look up the item under the finger again and compare it
 * with the remembered one.
 */
#include "engine/ui/Menu.h"

namespace engine {

std::shared_ptr<Menu> Menu::create() {
    return engine::create<Menu>();
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        claimedTouchCancelled();
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    if (!hasInvertibleWorldTransform())
        return nullptr;
    Vec2 local = convertToNodeSpace(world);
    const auto& children = sortedChildren();
    // Goes from the last sorted child to the first, so where items overlap the later one wins.
    // Hidden and disabled items are passed over and do not block those beneath.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        if (item->getBoundingBox().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::claimTouch(const Touch& touch) {
    if (!enabled_ || !isShownInTree())
        return false;
    MenuItemImage* item = itemAt(touch.location);
    if (!item)
        return false;
    item->setPressed(true);
    pressed_ = item->weak_from_this();
    return true;
}

void Menu::claimedTouchMoved(const Touch& touch) {
    auto pressed = pressed_.lock();
    if (!pressed)
        return;
    // The cast holds because claimTouch stores nothing but a MenuItemImage in pressed_.
    auto* item = static_cast<MenuItemImage*>(pressed.get());
    item->setPressed(itemAt(touch.location) == item);
}

void Menu::claimedTouchEnded(const Touch& touch) {
    auto pressed = pressed_.lock();
    pressed_.reset();
    if (!pressed)
        return;
    auto* item = static_cast<MenuItemImage*>(pressed.get());
    // The item shows its normal picture again before its callback runs, and the local pointer
    // keeps it alive until then.
    item->setPressed(false);
    if (enabled_ && isShownInTree() && itemAt(touch.location) == item)
        item->activate();
}

void Menu::claimedTouchCancelled() {
    if (auto pressed = pressed_.lock())
        static_cast<MenuItemImage*>(pressed.get())->setPressed(false);
    pressed_.reset();
}

} // namespace engine
