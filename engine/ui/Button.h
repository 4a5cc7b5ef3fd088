#pragma once
// A widget button: a normal picture, an optional pressed picture, and click listeners run
// on release inside the button that was pressed. It claims a touch that begins on it when
// it is enabled, touch-enabled and shown with all its ancestors, hit-tested through its
// world transform (under a scale-0 or off-screen parent it never fires).
//
// Inside a ScrollView a button does not claim touches itself: the scroll view claims them
// and hands a tap to the button under the finger, or cancels the press when the touch
// turns into a drag.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Sprite.h"

namespace engine {

class Button : public Sprite, public TouchClaimer {
  public:
    using ClickListener = std::function<void(Node* sender)>;

    // An empty pressed name keeps the normal picture while pressed.
    static std::shared_ptr<Button> create(const std::string& normalImage,
                                          const std::string& pressedImage = "");

    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void addClickEventListener(ClickListener listener);

    // While pressed the button is scaled to (1 + zoom) times its scale; zoom 0 does not scale.
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setZoomScale(float zoom);
    float getZoomScale() const { return zoom_; }

    // Disabled: no click.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Off: takes no touches at all (a decorative frame).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isHighlighted() const { return highlighted_; }

    // The world point is on the button and the button can take a touch now.
    bool hitTest(Vec2 world) const;
    // Starts a press at the touch when it can take it; the container's path into a button.
    bool pressTouch(const Touch& touch);

    TouchClaimer* asTouchClaimer() override { return this; }
    bool claimTouch(const Touch& touch) override;
    void claimedTouchMoved(const Touch& touch) override;
    void claimedTouchEnded(const Touch& touch) override;
    void claimedTouchCancelled() override;

    std::string imageName() const override { return normal_ ? normal_->key() : ""; }

  private:
    bool canTakeTouch() const;
    bool insideScrollView() const;
    void setHighlighted(bool on);

    TexturePtr normal_;
    TexturePtr pressed_;
    std::vector<ClickListener> listeners_;
    bool pressedAction_ = false;
    float zoom_ = 0.1f;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool tracking_ = false;    // a press of ours is in progress
    bool highlighted_ = false; // the finger is on the button during that press
    float baseScaleX_ = 1, baseScaleY_ = 1;
};

} // namespace engine
