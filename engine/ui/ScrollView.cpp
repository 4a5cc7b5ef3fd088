/*
 * Scrolls by moving one inner container up and down within the view box. A touch starts as a
 * possible tap, with the press passed to the button under it, and becomes a drag once it moves far
 * enough. After that the button is out of play and the release can only start a bounce back. Ticks
 * then carry the container to the nearest valid position. init must run first, since it creates
 * the container the other methods use.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/ui/Button.h"

namespace engine {

std::shared_ptr<ScrollView> ScrollView::create() {
    return engine::create<ScrollView>();
}

bool ScrollView::init() {
    setAnchorPoint(Vec2(0, 0));
    inner_ = Node::create();
    inner_->setAnchorPoint(Vec2(0, 0));
    addChild(inner_);
    scheduleUpdate([this](float dt) { tick(dt); });
    return true;
}

// Negative when the content is taller than the view: a view of 300 over content of 500 gives -200.
// Scrolling runs from there up to bottomY, 0 in this case, so a container at -150 is scrolled by
// 50.
float ScrollView::topY() const {
    return getContentSize().height - inner_->getContentSize().height;
}

float ScrollView::bottomY() const {
    // Never below topY, so the pair always forms a valid range for clamp.
    return std::max(0.f, topY());
}

float ScrollView::getScrolledDistance() const {
    return inner_->getPositionY() - topY();
}

void ScrollView::setViewSize(Size size) {
    // Read before either size changes, because topY depends on both; the same distance is then
    // applied to the new top.
    float scrolled = getScrolledDistance();
    setContentSize(size);
    Size inner = inner_->getContentSize();
    inner_->setContentSize(Size(std::max(inner.width, size.width), std::max(inner.height, size.height)));
    bouncing_ = false;
    inner_->setPosition(0, std::clamp(topY() + scrolled, topY(), bottomY()));
}

void ScrollView::setInnerContainerSize(Size size) {
    float scrolled = getScrolledDistance();
    Size view = getContentSize();
    inner_->setContentSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    bouncing_ = false;
    inner_->setPosition(0, std::clamp(topY() + scrolled, topY(), bottomY()));
}

Button* ScrollView::buttonAt(const Touch& touch) const {
    std::vector<Node*> order;
    Director::visitInDrawOrder(inner_.get(), false, [&](Node* n, const Affine&) { order.push_back(n); });
    // Searches backwards through the draw order, so the button drawn last, on top of the others,
    // gets the touch.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (auto* button = dynamic_cast<Button*>(*it); button && button->hitTest(touch.location))
            return button;
    return nullptr;
}

bool ScrollView::claimTouch(const Touch& touch) {
    if (!isShownInTree() || !hasInvertibleWorldTransform())
        return false;
    Vec2 local = convertToNodeSpace(touch.location);
    Size view = getContentSize();
    if (!Rect(0, 0, view.width, view.height).containsPoint(local))
        return false;
    tracking_ = true;
    dragging_ = false;
    startLocal_ = local;
    pressed_.reset();
    // Uses pressTouch because a button's claimTouch refuses inside a scroll view. The touch is
    // claimed even with no button there, so a drag can begin on empty space.
    if (Button* button = buttonAt(touch); button && button->pressTouch(touch))
        pressed_ = button->weak_from_this();
    return true;
}

void ScrollView::claimedTouchMoved(const Touch& touch) {
    if (!tracking_ || !hasInvertibleWorldTransform())
        return;
    Vec2 local = convertToNodeSpace(touch.location);
    // The distance counts in every direction and must exceed the threshold: a move of exactly 10
    // is still a tap, and a sideways move also ends the press.
    if (!dragging_ && local.distance(startLocal_) > kDragThreshold) {
        dragging_ = true;
        // Stops a bounce still running from an earlier drag, or tick would keep pulling the
        // container away from the finger.
        bouncing_ = false;
        if (auto pressed = pressed_.lock())
            static_cast<Button*>(pressed.get())->claimedTouchCancelled();
        pressed_.reset();
    }
    if (dragging_) {
        // Both points are converted to the view's own space, so content keeps pace with the finger
        // when the view is scaled.
        Vec2 previous = convertToNodeSpace(touch.previousLocation);
        scrollBy(local.y - previous.y);
    } else if (auto pressed = pressed_.lock()) {
        static_cast<Button*>(pressed.get())->claimedTouchMoved(touch);
    }
}

void ScrollView::claimedTouchEnded(const Touch& touch) {
    if (!tracking_)
        return;
    tracking_ = false;
    // Locked before the member is cleared, so the button stays alive for its click while this view
    // already holds no press.
    auto pressed = pressed_.lock();
    pressed_.reset();
    if (dragging_) {
        dragging_ = false;
        startBounceBack();
        return;
    }
    if (pressed)
        static_cast<Button*>(pressed.get())->claimedTouchEnded(touch);
}

void ScrollView::claimedTouchCancelled() {
    if (auto pressed = pressed_.lock())
        static_cast<Button*>(pressed.get())->claimedTouchCancelled();
    pressed_.reset();
    bool wasDragging = dragging_;
    tracking_ = false;
    dragging_ = false;
    if (wasDragging)
        startBounceBack();
}

void ScrollView::scrollBy(float dy) {
    float y = inner_->getPositionY();
    float low = topY(), high = bottomY();
    if (!bounce_) {
        inner_->setPosition(0, std::clamp(y + dy, low, high));
        return;
    }
    // Past an end the content follows the finger at half speed, up to a fifth of the view.
    float limit = getContentSize().height * 0.2f;
    // With a view 300 high the overshoot limit is 60. At the bottom end, y = 0, a step of 10 would
    // pass the end and so moves the content by 5.
    float next = y + ((y + dy < low || y + dy > high) ? dy * 0.5f : dy);
    inner_->setPosition(0, std::clamp(next, low - limit, high + limit));
}

void ScrollView::startBounceBack() {
    float y = inner_->getPositionY();
    // Inside the valid range the clamp changes nothing and no bounce starts.
    float target = std::clamp(y, topY(), bottomY());
    if (target == y)
        return;
    bouncing_ = true;
    bounceFrom_ = y;
    bounceTo_ = target;
    bounceElapsed_ = 0;
}

void ScrollView::tick(float dt) {
    if (!bouncing_)
        return;
    bounceElapsed_ += dt;
    float t = std::min(1.f, bounceElapsed_ / kBounceSeconds);
    // Fast at first and slowing towards the end: half the time covers three quarters of the way.
    float eased = 1 - (1 - t) * (1 - t);
    // The last step sets the target itself, so no rounding error is left in the resting position.
    inner_->setPosition(0, t >= 1 ? bounceTo_ : bounceFrom_ + (bounceTo_ - bounceFrom_) * eased);
    if (t >= 1)
        bouncing_ = false;
}

} // namespace engine
