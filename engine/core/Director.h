#pragma once
// The director owns the running scene, game time and the frame:
//   main-thread queue, input, scheduler, actions, scene switch, settings written, (draw).
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/core/Geometry.h"
#include "engine/core/Input.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TextureCache.h"

namespace engine {

class Node;
class Scene;
class Renderer;
class TouchListener;

class Director {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    static Director& instance();

    // --- view ---
    bool hasView() const { return hasView_; }
    void setView(Size visibleSize);
    void setVisibleSize(Size size) { visibleSize_ = size; }
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setContentScaleFactor(float f) { contentScale_ = f; }
    float getContentScaleFactor() const { return contentScale_; }

    // --- scenes (replaced, never stacked) ---
    Scene* getRunningScene() const { return running_.get(); }
    // The scene being faded out, during a switch.
    Scene* getOutgoingScene() const { return outgoing_.get(); }
    void runWithScene(const std::shared_ptr<Scene>& scene);
    // fadeSeconds 0 switches at once; otherwise through black. A switch asked for during a
    // fade happens when it ends (the last request wins).
    void replaceScene(const std::shared_ptr<Scene>& scene, float fadeSeconds = 0);
    bool isInTransition() const { return outgoing_ != nullptr; }
    // 0..1 through the current fade.
    double transitionProgress() const;

    // --- loop ---
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // A touch held when the loop stops is cancelled: its release would never arrive.
    void stopAnimation() {
        animating_ = false;
        cancelGesture();
    }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the game loop with the frame that calls it, once the settings are written. Background
    // writes under way are waited for by the teardown that follows (game::destroyApplication).
    void end();
    bool hasEnded() const { return ended_; }
    void setEndHandler(std::function<void()> handler) { endHandler_ = std::move(handler); }

    // One frame of kFrameSeconds. While the loop is stopped only the main-thread queue runs.
    // The settings the frame set are written at its end.
    void stepFrame();
    void stepSeconds(double seconds);
    // Safe from any thread (host calls stamp their trace events with it).
    double getGameTime() const { return time_.load(std::memory_order_relaxed); }
    long long getFrameCount() const { return frame_; }

    // --- input (queued, delivered in the next frame) ---
    void touchBegan(Vec2 p);
    void touchMoved(Vec2 p);
    void touchEnded(Vec2 p);
    void keyReleased(KeyCode key = KeyCode::Back);

    // --- services ---
    ActionManager& actionManager() { return actions_; }
    Scheduler& scheduler() { return scheduler_; }
    TextureCache& textureCache() { return textures_; }
    // Called once a frame with the frame length, after actions (audio clocks and the like).
    int addFrameHook(std::function<void(double)> hook);
    void removeFrameHook(int id);
    // Keeps a removed node until the frame ends.
    void releaseAtFrameEnd(std::shared_ptr<Node> node);

    // --- drawing and inspection ---
    // Draws what is shown: the running scene, or during a fade the scene of its half
    // under a black veil.
    void draw(Renderer& renderer);
    // Visits the tree in draw order (global z, then local z, then arrival).
    static void visitInDrawOrder(Node* root, bool visibleOnly,
                                 const std::function<void(Node*, const Affine&)>& fn);
    // Draws a subtree as the screen shows it: shown nodes in draw order, clipped where a node
    // clips its children. The root's own transform applies.
    static void drawTree(Node* root, Renderer& renderer);
    size_t countNodes() const;

    // Back to a fresh state (tests, restarts): no scenes, actions, timers or textures.
    void reset();

  private:
    Director();
    struct InputEvent {
        enum class Type { Began, Moved, Ended, Key } type;
        Vec2 point;
        KeyCode key = KeyCode::Back;
    };
    void deliverInput();
    void deliverTouch(const InputEvent& e);
    void deliverKey(KeyCode key);
    void cancelGesture();
    void updateTransition(double dt);
    void applySwitch(const std::shared_ptr<Scene>& scene, float fadeSeconds);

    bool hasView_ = false;
    Size visibleSize_{1024, 768};
    bool displayStats_ = false;
    double animationInterval_ = kFrameSeconds;
    float contentScale_ = 1;

    std::shared_ptr<Scene> running_;
    std::shared_ptr<Scene> outgoing_;
    double fadeDuration_ = 0;
    double fadeElapsed_ = 0;
    std::shared_ptr<Scene> pendingScene_;
    float pendingFade_ = 0;

    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
    std::function<void()> endHandler_;
    std::atomic<double> time_{0};
    long long frame_ = 0;

    ActionManager actions_;
    Scheduler scheduler_;
    TextureCache textures_;
    std::vector<std::pair<int, std::function<void(double)>>> hooks_;
    int nextHook_ = 1;
    std::vector<std::shared_ptr<Node>> releaseQueue_;

    std::vector<InputEvent> inputQueue_;
    struct Gesture {
        bool active = false;
        std::weak_ptr<Node> claimer;
        std::vector<std::shared_ptr<TouchListener>> listeners;
        Touch touch;
    } gesture_;
};

} // namespace engine
