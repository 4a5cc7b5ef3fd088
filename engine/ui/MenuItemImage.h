#pragma once
// An image button: normal and pressed pictures (the same file may serve both) and a
// callback run on release inside the item that was pressed.
#include <functional>

#include "engine/core/Sprite.h"

namespace engine {

class MenuItemImage : public Sprite {
  public:
    using Callback = std::function<void(Node* sender)>;

    static std::shared_ptr<MenuItemImage> create(const std::string& normal, const std::string& pressed,
                                                 Callback callback);

    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void setPressed(bool pressed);
    bool isPressed() const { return pressed_; }
    void activate();

    std::string imageName() const override { return normal_ ? normal_->key() : ""; }

  private:
    TexturePtr normal_;
    TexturePtr selected_;
    Callback callback_;
    bool enabled_ = true;
    bool pressed_ = false;
};

} // namespace engine
