/*
 * Keeps the scene tree, in which parents own their children and children point back without
 * owning, so attaching and detaching must update both sides. Child order and local transform are
 * cached, and rebuilt on request after a change marks them dirty. Actions and timers live in the
 * director's managers, registered under the node, and cleanup withdraws them. A detached node goes
 * to the director's release queue, so it outlives the callback that removed it.
 */
#include "engine/core/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace engine {

namespace {
// One counter serves all nodes, so a later stamp is higher whichever parent the node has.
unsigned long long nextArrival() {
    static unsigned long long counter = 0;
    return ++counter;
}
} // namespace

std::string demangledClassName(const Node& node) {
    // On a polymorphic reference typeid yields the dynamic type, so a derived node reports its own
    // class. Namespaces are cut below: engine::Scene becomes Scene.
    const char* raw = typeid(node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : raw;
    // The demangler allocates its result with malloc, so it is released with free, which accepts
    // null.
    std::free(demangled);
    auto colon = name.rfind("::");
    if (colon != std::string::npos)
        name = name.substr(colon + 2);
    return name;
}

Node::Node() : arrival_(nextArrival()) {}

// A child held elsewhere can outlive its parent, so its back pointer is cleared rather than left
// dangling.
Node::~Node() {
    for (auto& child : children_)
        child->parent_ = nullptr;
}

std::shared_ptr<Node> Node::create() {
    return engine::create<Node>();
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZ_ : 0, child ? child->tag_ : kNoTag);
}

void Node::addChild(Node* child, int localZ) {
    addChild(child, localZ, child ? child->tag_ : kNoTag);
}

void Node::addChild(Node* child, int localZ, int tag) {
    if (!child || child == this)
        return;
    if (child->parent_) {
        // Reparenting keeps the node alive and running.
        auto keep = child->shared_from_this();
        child->detachFromParent(false);
    }
    child->parent_ = this;
    child->localZ_ = localZ;
    child->tag_ = tag;
    // The fresh stamp puts the child in front of siblings with equal z, even when it is added
    // again to the same parent.
    child->arrival_ = nextArrival();
    // The child must already be owned by a shared_ptr, as nodes from create() are; otherwise this
    // throws.
    children_.push_back(child->shared_from_this());
    sortedDirty_ = true;
}

void Node::detachFromParent(bool cleanupNow) {
    Node* parent = parent_;
    if (!parent)
        return;
    // The parent may hold the last reference, and erasing it below would destroy this node in the
    // middle of the method.
    auto keep = shared_from_this();
    if (cleanupNow)
        cleanup();
    auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                           [this](const std::shared_ptr<Node>& c) { return c.get() == this; });
    if (it != parent->children_.end())
        parent->children_.erase(it);
    parent->sortedDirty_ = true;
    parent_ = nullptr;
    // Released after the frame, never inside the callback that removed it.
    Director::instance().releaseAtFrameEnd(keep);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent_ != this)
        return;
    child->detachFromParent(cleanupChild);
}

void Node::removeFromParentAndCleanup(bool cleanupNow) {
    detachFromParent(cleanupNow);
}

void Node::removeAllChildren() {
    // Detaching erases from children_, which would invalidate a loop running over it directly.
    auto copy = children_;
    for (auto& child : copy)
        child->detachFromParent(true);
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanupChild);
}

Node* Node::getChildByTag(int tag) const {
    // kNoTag marks untagged children, so searching for it finds nothing instead of the first
    // untagged one. Otherwise the earliest added match wins.
    if (tag == kNoTag)
        return nullptr;
    for (const auto& child : children_)
        if (child->tag_ == tag)
            return child.get();
    return nullptr;
}

// The reference is to the cache, which the next call after a change rebuilds in place, so don't
// hold it across tree edits.
const std::vector<Node*>& Node::sortedChildren() const {
    if (sortedDirty_) {
        sorted_.clear();
        sorted_.reserve(children_.size());
        for (const auto& c : children_)
            sorted_.push_back(c.get());
        // Lower z first, then the older stamp: (z 0, stamp 5), (z 0, stamp 7) and (z -1, stamp 9)
        // come out as 9, 5, 7.
        std::stable_sort(sorted_.begin(), sorted_.end(), [](const Node* a, const Node* b) {
            if (a->localZ_ != b->localZ_)
                return a->localZ_ < b->localZ_;
            return a->arrival_ < b->arrival_;
        });
        sortedDirty_ = false;
    }
    return sorted_;
}

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

// The anchor is a fraction of the size, so resizing shifts the transform too.
void Node::setContentSize(Size size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setOpacity(int opacity) {
    opacity_ = std::clamp(opacity, 0, 255);
}

// Setting the z it already has still moves the node in front of its equals.
void Node::setLocalZOrder(int z) {
    localZ_ = z;
    // A changed draw order makes the node the newest among its equals.
    arrival_ = nextArrival();
    if (parent_)
        parent_->sortedDirty_ = true;
}

const Affine& Node::nodeToParentTransform() const {
    if (transformDirty_) {
        double rad = rotation_ * M_PI / 180.0;
        float cs = static_cast<float>(std::cos(rad));
        float sn = static_cast<float>(std::sin(rad));
        Affine t;
        // Clockwise rotation in a y-up space.
        t.a = cs * scaleX_;
        // At 90 degrees and scale 1, a is 0 and b is -1, so (1, 0) maps to (0, -1), a clockwise
        // turn.
        t.b = -sn * scaleX_;
        t.c = sn * scaleY_;
        t.d = cs * scaleY_;
        float ax = anchor_.x * contentSize_.width;
        float ay = anchor_.y * contentSize_.height;
        // Chosen so the anchor point lands on position_. With size 100x50, anchor (0.5, 0.5),
        // position (200, 100) and no turn or scale, the offset is (150, 75), and local (50, 25)
        // maps to (200, 100).
        t.tx = position_.x - (t.a * ax + t.c * ay);
        t.ty = position_.y - (t.b * ax + t.d * ay);
        localTransform_ = t;
        transformDirty_ = false;
    }
    return localTransform_;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor multiplies from the left because the right-hand transform is applied first.
    // The result is not cached.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

// With no inverse, as at scale 0, this returns all zeros and maps every point to the origin;
// hasInvertibleWorldTransform tells the cases apart.
Affine Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    Affine t = nodeToWorldTransform();
    if (!t.invertible())
        return Vec2(NAN, NAN);
    return t.inverse().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

bool Node::hasInvertibleWorldTransform() const {
    return nodeToWorldTransform().invertible();
}

// In the parent's space and upright: a 100x50 node turned by 90 degrees gives a 50x100 box.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::isShownInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_)
            return false;
    return true;
}

Action* Node::runAction(ActionPtr action) {
    if (!action)
        return nullptr;
    // Taken before the move, which hands the action over. The caller gets a pointer without
    // ownership.
    Action* raw = action.get();
    Director::instance().actionManager().add(this, std::move(action));
    return raw;
}

void Node::stopAllActions() {
    Director::instance().actionManager().removeAllFrom(this);
}

// Uses the ordinary key "update", so unschedule("update") stops it as well.
void Node::scheduleUpdate(std::function<void(float)> update) {
    Director::instance().scheduler().add(this, "update", Scheduler::Kind::Update, 0, std::move(update));
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    Director::instance().scheduler().add(this, key, Scheduler::Kind::Interval, interval, std::move(callback));
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::instance().scheduler().add(this, key, Scheduler::Kind::Once, delay, std::move(callback));
}

void Node::unschedule(const std::string& key) {
    Director::instance().scheduler().remove(this, key);
}

void Node::unscheduleUpdate() {
    unschedule("update");
}

void Node::unscheduleAllCallbacks() {
    Director::instance().scheduler().removeAll(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().scheduler().has(this, key);
}

// The node owns the listener and cleanup drops it, so the returned pointer should not be kept
// beyond that.
TouchListener* Node::addTouchListener() {
    touchListeners_.push_back(std::make_shared<TouchListener>());
    return touchListeners_.back().get();
}

KeyListener* Node::addKeyListener() {
    keyListeners_.push_back(std::make_shared<KeyListener>());
    return keyListeners_.back().get();
}

// Gives null when the topmost node is not a Scene, as for a detached subtree.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// False during a pause, and for a scene fading out, since it is no longer the director's running
// scene.
bool Node::isRunning() const {
    Director& d = Director::instance();
    if (d.isPaused())
        return false;
    Scene* scene = getScene();
    return scene && scene == d.getRunningScene();
}

// Works down the whole subtree but leaves it attached. A node used again afterwards needs its
// timers, actions and listeners set up anew.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // Disabled before being dropped, because the director may hold shared copies for a delivery or
    // gesture in progress, and clearing the list alone would not silence those.
    for (auto& l : touchListeners_)
        l->setEnabled(false);
    for (auto& l : keyListeners_)
        l->setEnabled(false);
    touchListeners_.clear();
    keyListeners_.clear();
    for (auto& child : children_)
        child->cleanup();
}

void Node::draw(Renderer&, const Affine&) {}

std::string Node::className() const {
    return demangledClassName(*this);
}

} // namespace engine
