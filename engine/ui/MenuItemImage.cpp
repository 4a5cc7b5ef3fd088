/*
 * Keeps two pictures and shows the one that matches the pressed flag, while a containing menu
 * drives the presses and calls activate for the click.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/core/Director.h"

namespace engine {

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& pressed,
                                                     Callback callback) {
    auto item = engine::create<MenuItemImage>();
    item->setNormalImage(normal);
    // With no pressed picture named, the normal one serves both states.
    item->setSelectedImage(pressed.empty() ? normal : pressed);
    item->callback_ = std::move(callback);
    return item;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    normal_ = Director::instance().textureCache().addImage(file);
    // While the item is pressed the new normal picture is only stored; it appears when
    // setPressed(false) runs.
    if (!pressed_)
        setTexture(normal_);
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    selected_ = Director::instance().textureCache().addImage(file);
    if (pressed_)
        setTexture(selected_);
}

void MenuItemImage::setPressed(bool pressed) {
    pressed_ = pressed;
    // The box always follows the normal picture, so a pressed image of another size does
    // not move the hit area.
    setTexture(pressed && selected_ ? selected_ : normal_);
    if (normal_)
        setContentSize(Size(static_cast<float>(normal_->width()), static_cast<float>(normal_->height())));
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_)
        return;
    // The callback may remove this item or replace its own callback, so both the item and a copy
    // of the function are held until the call returns.
    auto keep = shared_from_this();
    auto cb = callback_;
    cb(this);
}

} // namespace engine
