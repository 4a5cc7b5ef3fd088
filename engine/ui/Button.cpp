/*
 * Turns a claimed touch into a press, a highlight that follows the finger and a click on release.
 * A press starts in pressTouch, reached through claimTouch for a free-standing button or directly
 * from a scroll view. The later touch calls do nothing unless tracking_ is set, and both ending
 * and cancelling clear it. Picture, zoom and hit box all change in setHighlighted.
 */
#include "engine/ui/Button.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/ui/ScrollView.h"

namespace engine {

std::shared_ptr<Button> Button::create(const std::string& normalImage, const std::string& pressedImage) {
    auto button = engine::create<Button>();
    button->loadTextureNormal(normalImage);
    if (!pressedImage.empty())
        button->loadTexturePressed(pressedImage);
    return button;
}

void Button::loadTextureNormal(const std::string& file) {
    normal_ = Director::instance().textureCache().addImage(file);
    // Running the current state again puts the newly loaded picture on screen at once, even in the
    // middle of a press.
    setHighlighted(highlighted_);
}

void Button::loadTexturePressed(const std::string& file) {
    pressed_ = Director::instance().textureCache().addImage(file);
    setHighlighted(highlighted_);
}

void Button::addClickEventListener(ClickListener listener) {
    if (listener)
        listeners_.push_back(std::move(listener));
}

void Button::setPressedActionEnabled(bool enabled) {
    pressedAction_ = enabled;
}

void Button::setZoomScale(float zoom) {
    zoom_ = std::isfinite(zoom) ? zoom : 0;
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Ends a press in progress without a click, so a later release finds tracking_ false and runs
    // no listener.
    if (!enabled)
        claimedTouchCancelled();
}

void Button::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled)
        claimedTouchCancelled();
}

// The scale is remembered only on the step from off to on, so repeated calls while pressed do not
// compound the zoom. With scale 2 and zoom 0.1 the button goes to 2.2 and returns to 2.
void Button::setHighlighted(bool on) {
    bool zoomed = highlighted_ && pressedAction_ && zoom_ != 0;
    if (on && !highlighted_) {
        baseScaleX_ = getScaleX();
        baseScaleY_ = getScaleY();
    }
    highlighted_ = on;
    bool zoom = on && pressedAction_ && zoom_ != 0;
    if (zoom && !zoomed)
        setScale(baseScaleX_ * (1 + zoom_), baseScaleY_ * (1 + zoom_));
    if (!zoom && zoomed)
        setScale(baseScaleX_, baseScaleY_);
    // The box always follows the normal picture, so a pressed image of another size does
    // not move the hit area.
    setTexture(on && pressed_ ? pressed_ : normal_);
    if (normal_)
        setContentSize(Size(static_cast<float>(normal_->width()), static_cast<float>(normal_->height())));
}

bool Button::canTakeTouch() const {
    return enabled_ && touchEnabled_ && isShownInTree();
}

bool Button::insideScrollView() const {
    for (const Node* n = getParent(); n; n = n->getParent())
        if (dynamic_cast<const ScrollView*>(n))
            return true;
    return false;
}

bool Button::hitTest(Vec2 world) const {
    if (!canTakeTouch())
        return false;
    // A scale of 0 anywhere above makes the transform impossible to invert, so there is no local
    // point to test and the button counts as missed.
    Affine toWorld = nodeToWorldTransform();
    if (!toWorld.invertible())
        return false;
    Vec2 local = toWorld.inverse().apply(world);
    Size size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

bool Button::pressTouch(const Touch& touch) {
    if (!hitTest(touch.location))
        return false;
    tracking_ = true;
    setHighlighted(true);
    return true;
}

bool Button::claimTouch(const Touch& touch) {
    if (insideScrollView())
        return false;
    return pressTouch(touch);
}

void Button::claimedTouchMoved(const Touch& touch) {
    if (!tracking_)
        return;
    setHighlighted(hitTest(touch.location));
}

void Button::claimedTouchEnded(const Touch& touch) {
    if (!tracking_)
        return;
    // Cleared before the listeners run, so one that disables the button finds no press left to
    // cancel.
    tracking_ = false;
    // Tested before the highlight goes, so a release on a zoomed button is judged against its
    // enlarged box.
    bool inside = hitTest(touch.location);
    setHighlighted(false);
    if (!inside)
        return;
    // Listeners may remove the button (or its scene); keep it alive until they return.
    auto keep = shared_from_this();
    // Iterating a copy keeps the loop valid when a listener adds another one; the new one first
    // runs on the next click.
    auto listeners = listeners_;
    for (auto& listener : listeners)
        listener(this);
}

void Button::claimedTouchCancelled() {
    if (!tracking_)
        return;
    tracking_ = false;
    setHighlighted(false);
}

} // namespace engine
