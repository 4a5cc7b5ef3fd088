#pragma once
// The scene-graph node: transform, draw order, tags, visibility, opacity, children,
// and the node's actions, timers and input listeners.
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Input.h"

namespace engine {

class Action;
class Renderer;
class Scene;
using ActionPtr = std::unique_ptr<Action>;

class Node : public std::enable_shared_from_this<Node> {
  public:
    static constexpr int kNoTag = INT_MIN;

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create();
    // Second phase of construction; a false result makes the factory return null.
    virtual bool init() { return true; }

    // --- tree ---
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void addChild(const std::shared_ptr<Node>& child) { addChild(child.get()); }
    void addChild(const std::shared_ptr<Node>& child, int localZ) { addChild(child.get(), localZ); }
    void addChild(const std::shared_ptr<Node>& child, int localZ, int tag) {
        addChild(child.get(), localZ, tag);
    }
    // Removal with cleanup stops the subtree's actions, timers and listeners. The node is
    // released at the end of the frame, so a callback may remove its own node.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    void removeChildByTag(int tag, bool cleanup = true);
    Node* getParent() const { return parent_; }
    // Earliest-added direct child with this tag, or null.
    Node* getChildByTag(int tag) const;
    // Children in the order they were added.
    const std::vector<std::shared_ptr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    // Children in draw order (local z, then arrival).
    const std::vector<Node*>& sortedChildren() const;

    // --- transform ---
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Degrees; positive turns clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }

    // Box of the content after anchor, position, scale and rotation, in the parent's space.
    Rect getBoundingBox() const;
    // Maps the node's content space (origin lower-left of its content) to its parent's.
    const Affine& nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // False when the node or an ancestor has scale 0 (nothing to hit).
    bool hasInvertibleWorldTransform() const;

    // --- appearance ---
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // This node and all its ancestors are shown.
    bool isShownInTree() const;
    // 0..255, stored exactly as set; not passed to children.
    void setOpacity(int opacity);
    int getOpacity() const { return opacity_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // --- actions ---
    // Nothing runs at once: the action is first stepped in the coming action step.
    Action* runAction(ActionPtr action);
    void stopAllActions();
    int getNumberOfRunningActions() const { return runningActions_; }

    // --- scheduler (keys name the callback for unscheduling) ---
    void scheduleUpdate(std::function<void(float)> update);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // A pending one-shot with the same key keeps its first deadline.
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- input (listeners live and die with the node) ---
    TouchListener* addTouchListener();
    KeyListener* addKeyListener();
    const std::vector<std::shared_ptr<TouchListener>>& touchListeners() const { return touchListeners_; }
    const std::vector<std::shared_ptr<KeyListener>>& keyListeners() const { return keyListeners_; }
    virtual TouchClaimer* asTouchClaimer() { return nullptr; }

    // --- state ---
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;
    // In the running scene, which is not frozen by a switch, and the engine not paused.
    bool isRunning() const;
    // Stops actions, timers and listeners of the whole subtree.
    void cleanup();

    // --- drawing and inspection ---
    virtual void draw(Renderer& renderer, const Affine& world);
    // A node that clips its children's drawing gives the clip box in its own content space.
    virtual bool childClipRect(Rect& local) const {
        (void)local;
        return false;
    }
    // Class name for traces and dumps ("Sprite", "Blow_Ballon").
    virtual std::string className() const;
    // The picture's file name, "" for nodes without one.
    virtual std::string imageName() const { return ""; }
    unsigned long long arrivalOrder() const { return arrival_; }

    std::shared_ptr<Node> self() { return shared_from_this(); }

  protected:
    void markTransformDirty() { transformDirty_ = true; }

  private:
    void detachFromParent(bool cleanupNow);

    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    mutable std::vector<Node*> sorted_;
    mutable bool sortedDirty_ = true;

    Vec2 position_;
    float rotation_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 anchor_;
    Size contentSize_;
    mutable Affine localTransform_;
    mutable bool transformDirty_ = true;

    bool visible_ = true;
    int opacity_ = 255;
    int localZ_ = 0;
    float globalZ_ = 0;
    int tag_ = kNoTag;
    std::string name_;
    unsigned long long arrival_ = 0;

    int runningActions_ = 0;
    std::vector<std::shared_ptr<TouchListener>> touchListeners_;
    std::vector<std::shared_ptr<KeyListener>> keyListeners_;

    friend class ActionManager;
};

// Allocates, constructs and runs init(); null when init() fails.
template <class T, class... Args> std::shared_ptr<T> create(Args&&... args) {
    auto node = std::make_shared<T>(std::forward<Args>(args)...);
    if (!node->init())
        return nullptr;
    return node;
}

// Demangled class name of a node's dynamic type, without namespaces.
std::string demangledClassName(const Node& node);

} // namespace engine
