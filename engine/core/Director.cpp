#include "engine/core/Director.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/SettingsStore.h"

namespace engine {

namespace {
// Slack for adding up 1/60 steps: the sum of 30 of them can fall just short of 0.5, which would
// stretch a half-second fade by a frame.
constexpr double kTimeEpsilon = 1e-7;

struct DrawItem {
    Node* node;
    Affine world;
    float globalZ;
    size_t seq;
    bool clipped;
    Rect clip;
};

// Boxes that don't meet give an empty clip, not an inverted one: x ranges 0..10 and 20..30 give x0
// = 20, x1 = 10 and a width clamped to 0.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

// Depth first: children with negative local z come before their parent, the others after it. With
// visibleOnly set, a hidden node takes its whole subtree out of the list.
void collect(Node* node, const Affine& parentWorld, bool visibleOnly, bool clipped, const Rect& clip,
             std::vector<DrawItem>& out) {
    if (visibleOnly && !node->isVisible())
        return;
    Affine world = parentWorld * node->nodeToParentTransform();
    bool childClipped = clipped;
    Rect childClip = clip;
    Rect local;
    if (node->childClipRect(local)) {
        // applyRect gives the upright box around the transformed corners, so a rotated node clips
        // its children to that larger box.
        Rect box = world.applyRect(local);
        childClip = clipped ? intersect(clip, box) : box;
        childClipped = true;
    }
    const auto& children = node->sortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collect(children[i], world, visibleOnly, childClipped, childClip, out);
    // The node carries the clip it inherited; the one it defines applies to its children only.
    out.push_back({node, world, node->getGlobalZOrder(), out.size(), clipped, clip});
    for (; i < children.size(); ++i)
        collect(children[i], world, visibleOnly, childClipped, childClip, out);
}

std::vector<DrawItem> drawList(Node* root, bool visibleOnly) {
    std::vector<DrawItem> items;
    if (!root)
        return items;
    collect(root, Affine::identity(), visibleOnly, false, Rect(), items);
    // Global z outranks tree position, and stability keeps tree order among equals. A node moved
    // this way keeps the transform and clip of its ancestors.
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.globalZ < b.globalZ; });
    return items;
}

size_t countTree(const Node* node) {
    size_t n = 1;
    for (const auto& c : node->getChildren())
        n += countTree(c.get());
    return n;
}
} // namespace

Director& Director::instance() {
    static Director director;
    return director;
}

Director::Director() {
    Recorder::instance().setClock([this] { return getGameTime(); });
}

void Director::setView(Size visibleSize) {
    visibleSize_ = visibleSize;
    hasView_ = true;
}

// The list is complete before fn first runs, so tree changes made by fn don't alter the visit. It
// holds raw pointers, so fn must not let a listed node be destroyed.
void Director::visitInDrawOrder(Node* root, bool visibleOnly,
                                const std::function<void(Node*, const Affine&)>& fn) {
    for (auto& item : drawList(root, visibleOnly))
        fn(item.node, item.world);
}

size_t Director::countNodes() const {
    size_t n = 0;
    if (running_)
        n += countTree(running_.get());
    if (outgoing_)
        n += countTree(outgoing_.get());
    return n;
}

double Director::transitionProgress() const {
    if (!outgoing_ || fadeDuration_ <= 0)
        return 1;
    return std::min(1.0, fadeElapsed_ / fadeDuration_);
}

void Director::runWithScene(const std::shared_ptr<Scene>& scene) {
    if (running_) {
        replaceScene(scene);
        return;
    }
    applySwitch(scene, 0);
}

void Director::replaceScene(const std::shared_ptr<Scene>& scene, float fadeSeconds) {
    if (!scene)
        return;
    // Starting another fade now would overwrite outgoing_, and the scene still fading would miss
    // its cleanup.
    if (outgoing_) {
        pendingScene_ = scene;
        pendingFade_ = fadeSeconds;
        return;
    }
    applySwitch(scene, fadeSeconds);
}

void Director::applySwitch(const std::shared_ptr<Scene>& scene, float fadeSeconds) {
    // This also catches a null scene given to runWithScene before anything runs, since both
    // pointers are null then.
    if (scene == running_) {
        log("switch to the running scene ignored");
        return;
    }
    Recorder::instance().record("scene", {{"name", scene->sceneName()}});
    // Done while the old scene is still current, so its claimer hears the cancel before the
    // switch.
    cancelGesture();
    std::shared_ptr<Scene> old = running_;
    running_ = scene;
    if (!old)
        return;
    if (fadeSeconds > 0) {
        // The outgoing scene is frozen: it is no longer the running scene, so none of its
        // timers, actions or listeners run; it is dropped when the fade ends.
        outgoing_ = old;
        fadeDuration_ = fadeSeconds;
        fadeElapsed_ = 0;
    } else {
        // The switch may come from a callback inside the old scene, so it is silenced now but
        // destroyed only at the end of the frame.
        old->cleanup();
        releaseAtFrameEnd(old);
    }
}

void Director::updateTransition(double dt) {
    if (!outgoing_)
        return;
    fadeElapsed_ += dt;
    if (fadeElapsed_ + kTimeEpsilon < fadeDuration_)
        return;
    outgoing_->cleanup();
    releaseAtFrameEnd(outgoing_);
    // Must be empty before the pending switch below, which may store the next outgoing scene here.
    // If C was requested during a fade from A to B, B starts fading out now.
    outgoing_.reset();
    if (pendingScene_) {
        auto next = std::move(pendingScene_);
        pendingScene_.reset();
        applySwitch(next, pendingFade_);
    }
}

void Director::end() {
    // The loop ends in this frame; what is being saved is waited for after it, in the host's
    // teardown (game::destroyApplication, resetRuntime), as for any other end of the run.
    ended_ = true;
    animating_ = false;
    // The host may end the process without a frame more: the settings are written first.
    SettingsStore::instance().flush();
    if (endHandler_)
        endHandler_();
}

void Director::stepFrame() {
    MainQueue::instance().drain();
    if (animating_) {
        ++frame_;
        time_.store(time_.load(std::memory_order_relaxed) + kFrameSeconds, std::memory_order_relaxed);
        scheduler_.setFrame(frame_);
        deliverInput();
        if (!paused_) {
            scheduler_.update(kFrameSeconds, frame_);
            actions_.update(kFrameSeconds);
        }
        auto hooks = hooks_;
        for (auto& h : hooks)
            h.second(kFrameSeconds);
        if (!paused_)
            updateTransition(kFrameSeconds);
    } else {
        inputQueue_.clear();
    }
    releaseQueue_.clear();
    // Whatever the frame set (a queued host call's too, with the loop stopped) is written once.
    SettingsStore::instance().flush();
}

// Rounds to the nearest whole frame: 0.1 s gives 6.5, cut to 6 frames, while 0.005 s gives 0.8 and
// runs none.
void Director::stepSeconds(double seconds) {
    long long frames = static_cast<long long>(seconds / kFrameSeconds + 0.5);
    for (long long i = 0; i < frames; ++i)
        stepFrame();
}

void Director::touchBegan(Vec2 p) {
    inputQueue_.push_back({InputEvent::Type::Began, p});
}
void Director::touchMoved(Vec2 p) {
    inputQueue_.push_back({InputEvent::Type::Moved, p});
}
void Director::touchEnded(Vec2 p) {
    inputQueue_.push_back({InputEvent::Type::Ended, p});
}
void Director::keyReleased(KeyCode key) {
    inputQueue_.push_back({InputEvent::Type::Key, {}, key});
}

void Director::deliverInput() {
    // Events queued by a handler wait for the next frame. The clear is needed because a moved-from
    // vector has no guaranteed content.
    auto events = std::move(inputQueue_);
    inputQueue_.clear();
    for (const auto& e : events) {
        if (e.type == InputEvent::Type::Key)
            deliverKey(e.key);
        else
            deliverTouch(e);
    }
}

// Only a claimer that still exists is told; plain listeners get no call when a gesture is
// cancelled.
void Director::cancelGesture() {
    if (!gesture_.active)
        return;
    if (auto claimer = gesture_.claimer.lock())
        if (auto* c = claimer->asTouchClaimer())
            c->claimedTouchCancelled();
    gesture_ = Gesture{};
}

void Director::deliverTouch(const InputEvent& e) {
    // No scene hears input while a fade runs.
    if (outgoing_ || !running_ || paused_) {
        // Even an undeliverable touch closes the old gesture, so its later moves can't reach the
        // old receivers.
        if (e.type == InputEvent::Type::Began)
            cancelGesture();
        return;
    }
    if (e.type == InputEvent::Type::Began) {
        cancelGesture();
        gesture_.active = true;
        gesture_.touch = Touch{0, e.point, e.point, e.point};
        // Receivers front-most first, fixed before anyone is called.
        std::vector<Node*> order;
        // Hidden nodes are included, so a claimer that cares about visibility has to check it.
        visitInDrawOrder(running_.get(), false, [&](Node* n, const Affine&) { order.push_back(n); });
        std::reverse(order.begin(), order.end());
        // Holds every node alive, since a claimTouch call may remove nodes that order still points
        // to.
        std::vector<std::shared_ptr<Node>> keep;
        for (Node* n : order)
            keep.push_back(n->shared_from_this());
        for (Node* n : order) {
            if (auto* claimer = n->asTouchClaimer()) {
                if (claimer->claimTouch(gesture_.touch)) {
                    gesture_.claimer = n->weak_from_this();
                    return;
                }
            }
        }
        std::vector<std::shared_ptr<TouchListener>> listeners;
        for (Node* n : order)
            for (const auto& l : n->touchListeners())
                if (l->isEnabled())
                    listeners.push_back(l);
        // Stored before the callbacks run. This set hears the rest of the gesture; listeners added
        // later wait for the next touch.
        gesture_.listeners = listeners;
        Touches touches{gesture_.touch};
        Scene* scene = running_.get();
        for (auto& l : listeners) {
            // A receiver that switched scenes ends the delivery: the old scene hears no more.
            if (outgoing_ || running_.get() != scene)
                break;
            if (l->isEnabled() && l->onBegan)
                l->onBegan(touches);
        }
        return;
    }
    if (!gesture_.active)
        return;
    gesture_.touch.previousLocation = gesture_.touch.location;
    gesture_.touch.location = e.point;
    Touch touch = gesture_.touch;
    bool ended = e.type == InputEvent::Type::Ended;
    if (auto claimer = gesture_.claimer.lock()) {
        auto* c = claimer->asTouchClaimer();
        // Cleared before the callback, so a scene switch made there doesn't also send the claimer
        // a cancel. The local touch copy stays valid.
        if (ended)
            gesture_ = Gesture{};
        if (c) {
            if (ended)
                c->claimedTouchEnded(touch);
            else
                c->claimedTouchMoved(touch);
        }
        return;
    }
    // A copy, because callbacks may reset gesture_. If a claimer has died, this list is empty and
    // the gesture passes unheard.
    auto listeners = gesture_.listeners;
    if (ended)
        gesture_ = Gesture{};
    Touches touches{touch};
    Scene* scene = running_.get();
    for (auto& l : listeners) {
        if (outgoing_ || running_.get() != scene)
            break;
        // A listener switched off during the gesture hears nothing more of it.
        if (!l->isEnabled()) {
            // Forgotten for good, so enabling it again mid-gesture doesn't bring it back.
            std::erase(gesture_.listeners, l);
            continue;
        }
        if (ended) {
            if (l->onEnded)
                l->onEnded(touches);
        } else if (l->onMoved) {
            l->onMoved(touches);
        }
    }
}

void Director::deliverKey(KeyCode key) {
    if (outgoing_ || !running_ || paused_)
        return;
    std::vector<Node*> order;
    visitInDrawOrder(running_.get(), false, [&](Node* n, const Affine&) { order.push_back(n); });
    std::reverse(order.begin(), order.end());
    std::vector<std::shared_ptr<KeyListener>> listeners;
    for (Node* n : order)
        for (const auto& l : n->keyListeners())
            if (l->isEnabled())
                listeners.push_back(l);
    Scene* scene = running_.get();
    for (auto& l : listeners) {
        if (outgoing_ || running_.get() != scene)
            break;
        // Checked again because an earlier listener may have disabled this one.
        if (l->isEnabled() && l->onReleased)
            l->onReleased(key);
    }
}

int Director::addFrameHook(std::function<void(double)> hook) {
    hooks_.emplace_back(nextHook_, std::move(hook));
    return nextHook_++;
}

void Director::removeFrameHook(int id) {
    std::erase_if(hooks_, [id](const auto& h) { return h.first == id; });
}

void Director::releaseAtFrameEnd(std::shared_ptr<Node> node) {
    if (node)
        releaseQueue_.push_back(std::move(node));
}

// The first half of a fade darkens the outgoing scene and the second half uncovers the new one. At
// progress 0.25 the old scene gets veil 0.5, alpha 127; at 0.75 the new scene gets the same.
void Director::draw(Renderer& renderer) {
    Scene* shown = running_.get();
    double veil = 0;
    if (outgoing_) {
        double p = transitionProgress();
        if (p < 0.5) {
            shown = outgoing_.get();
            veil = p * 2;
        } else {
            veil = (1 - p) * 2;
        }
    }
    drawTree(shown, renderer);
    if (veil > 0) {
        Color4 black{0, 0, 0, static_cast<unsigned char>(std::clamp(veil, 0.0, 1.0) * 255)};
        renderer.drawQuad(visibleSize_, Affine::identity(), black);
    }
}

void Director::drawTree(Node* root, Renderer& renderer) {
    bool clipping = false;
    for (auto& item : drawList(root, true)) {
        if (item.clipped) {
            renderer.setClipRect(&item.clip);
            clipping = true;
        } else if (clipping) {
            renderer.setClipRect(nullptr);
            clipping = false;
        }
        item.node->draw(renderer, item.world);
    }
    // Leaves no clip behind for whatever is drawn next, such as the fade veil.
    if (clipping)
        renderer.setClipRect(nullptr);
}

// Scenes are cleaned up first, while the managers they unregister from still hold their entries.
// An open gesture is dropped without a cancel call, and frame hooks stay registered.
void Director::reset() {
    if (running_)
        running_->cleanup();
    if (outgoing_)
        outgoing_->cleanup();
    running_.reset();
    outgoing_.reset();
    pendingScene_.reset();
    releaseQueue_.clear();
    actions_.clear();
    scheduler_.clear();
    textures_.clear();
    inputQueue_.clear();
    gesture_ = Gesture{};
    paused_ = false;
    animating_ = true;
    ended_ = false;
    endHandler_ = nullptr;
    time_.store(0);
    frame_ = 0;
    scheduler_.setFrame(0);
    visibleSize_ = Size(1024, 768);
    hasView_ = false;
    MainQueue::instance().clear();
}

} // namespace engine
