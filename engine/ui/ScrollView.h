#pragma once
// A vertical scroll view: a view box (its content size, origin at its lower-left) over an
// inner container whose children are placed in inner coordinates. It starts at its top
// (the inner container's top edge on the view's top edge), bounces back when dragged past
// an end, and shows no scroll bar.
//
// Touches: it claims a touch that begins inside its view box while it is shown; touches
// outside the view are left to others. A move of more than kDragThreshold points makes
// the touch a drag that scrolls the container and cancels the press of the button under
// the finger; otherwise the release is handed to that button as a click. Buttons inside a
// scroll view never claim touches themselves (see Button).
//
// Children are drawn only inside the view.
#include <memory>

#include "engine/core/Node.h"

namespace engine {

class Button;

class ScrollView : public Node, public TouchClaimer {
  public:
    static constexpr float kDragThreshold = 10;
    static constexpr float kBounceSeconds = 0.2f;

    static std::shared_ptr<ScrollView> create();
    bool init() override;

    void setViewSize(Size size);
    Size getViewSize() const { return getContentSize(); }
    Node* getInnerContainer() const { return inner_.get(); }
    // The container is never shorter than the view; its top stays where it was relative
    // to the view's top.
    void setInnerContainerSize(Size size);
    Size getInnerContainerSize() const { return inner_->getContentSize(); }
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setScrollBarEnabled(bool) {} // there is no scroll bar to show
    bool isScrollBarEnabled() const { return false; }

    // 0 at the top, growing as the content is scrolled up.
    float getScrolledDistance() const;
    bool isDragging() const { return dragging_; }

    TouchClaimer* asTouchClaimer() override { return this; }
    // Children draw only inside the view.
    bool childClipRect(Rect& local) const override {
        local = Rect(0, 0, getContentSize().width, getContentSize().height);
        return true;
    }
    bool claimTouch(const Touch& touch) override;
    void claimedTouchMoved(const Touch& touch) override;
    void claimedTouchEnded(const Touch& touch) override;
    void claimedTouchCancelled() override;

  private:
    float topY() const;    // container y with its top on the view's top
    float bottomY() const; // container y with its bottom on the view's bottom
    Button* buttonAt(const Touch& touch) const;
    void scrollBy(float dy);
    void startBounceBack();
    void tick(float dt);

    std::shared_ptr<Node> inner_;
    bool bounce_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    Vec2 startLocal_;
    std::weak_ptr<Node> pressed_;
    bool bouncing_ = false;
    float bounceFrom_ = 0, bounceTo_ = 0, bounceElapsed_ = 0;
};

} // namespace engine
