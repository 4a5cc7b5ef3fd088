#pragma once
// The sequence skeleton: the frame every sequence scene has around its experiment (layout,
// button bar, input gates, board-closed check, back key, sound requests, level end, pointing
// hand) and the step machine inside it (pick-up, drag, drop test, hit and miss). A level class
// gives its SequenceTraits, builds its content in addRoom/addSprites, prompts its steps in
// SequnceSet and runs its chains from onHit; the hooks below cover what levels change.
//
// The build runs: touch input, ads and strip, layout, addRoom, [board if AfterRoom],
// addMenuItem, TouchStatus(false), [board if AfterInputOff], afterInputOff, checkSchedule,
// key input, hands, then traits.buildEnd in order (TouchOff(1), addSprites, tapHand).
// A touch begins: touchPoint, busy gate, [board test], touchBeganPhase, step -1/0 stop,
// canPickUp -> click, drag start, tool and silhouette to fitScale, onPickedUp.
// A touch ends: touchPoint, busy gate, [board test], log line, touchEndedPhase, step -1 or
// no drag stop, dropHits ? onHit : onMiss.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "experiments/RoomArt.h"
#include "experiments/sequence/SequenceTraits.h"

class SequenceScene : public engine::Layer, public ExperimentRoom {
  public:
    static constexpr int waitingOpacity = 150;
    static constexpr int readyOpacity = 255;
    static constexpr int placedOpacity = 254;
    static constexpr int boardTag = 10;
    static constexpr int barZ = 12;
    static constexpr int handZ = 16;
    static constexpr int boardZ = 55;
    static constexpr int popupZ = 101;
    static constexpr int houseAdZ = 105;
    static constexpr int houseAdTag = 500;
    static constexpr int handCount = 7;

    explicit SequenceScene(SequenceTraits traits);
    bool init() override;

    // A new scene holding a new layer of class T; an empty scene when the layer's build fails.
    template <class T> static std::shared_ptr<engine::Scene> sceneWith() {
        auto scene = engine::Scene::create();
        if (auto layer = engine::create<T>())
            scene->addChild(layer);
        return scene;
    }

    // --- the frame ---
    void addMenuItem();
    void TouchStatus(bool on);
    void TouchOff(float seconds);
    void checkSchedule();
    void onMenu(engine::Node* sender);
    void onSound(engine::Node* sender);
    void onHome(engine::Node* sender);
    void onMoreGame(engine::Node* sender);
    void enableMenu();
    void onKeyReleased(engine::KeyCode key);
    void DelaySound(int n);
    void DelayTask(int n);
    void ArrowMove(engine::Sprite* hand, engine::Vec2 point, int rotation, int mode);

    // --- the step machine (touch handlers; only the first touch of an event counts) ---
    virtual void onTouchBegan(const engine::Touches& touches);
    virtual void onTouchMoved(const engine::Touches& touches);
    virtual void onTouchEnded(const engine::Touches& touches);

    // Read-outs for checks from outside (tests, tools).
    const SequenceTraits& traits() const { return traits_; }
    int getCurrentStep() const { return currentStep; }
    bool isDraggingTool() const { return isDragging; }
    bool isInputOn() const;
    bool isBusy() const;
    bool isBoardUp() const { return getChildByTag(boardTag) != nullptr; }
    float getFitScale() const { return fitScale; }
    engine::Vec2 stageScale() const { return {scaleX, scaleY}; }
    engine::Menu* getButtonBar() const { return buttonBar.get(); }
    // Bounds-checked: null outside 1..count.
    engine::Sprite* tool(int k) const;
    engine::Sprite* shadow(int k) const;
    int toolCount() const { return static_cast<int>(tools.size()) - 1; }

  protected:
    // --- hooks of the levels ---
    // Background and room pictures (build step 5); must set `background`.
    virtual void addRoom() = 0;
    virtual void addSprites() {}
    virtual void SequnceSet(int /*k*/) {}
    // Between TouchStatus(false) and the per-frame check (the launcher's labels).
    virtual void afterInputOff() {}
    // The first board-closed signal; the default plays the class's first narration.
    virtual void onFirstSignal();
    // Level phases; true when the level handled the touch.
    virtual bool touchBeganPhase() { return false; }
    virtual bool touchMovedPhase() { return false; }
    virtual bool touchEndedPhase() { return false; }
    // Whether the current tool k can be taken at touchPoint (default: its box in its parent's
    // coordinates holds the point and it is at readyOpacity).
    virtual bool canPickUp(int k);
    // After the common pick-up (click, drag start, scales, isDragging).
    virtual void onPickedUp(int /*k*/) {}
    // Default: the tool's box overlaps its silhouette's box.
    virtual bool dropHits(int k);
    // The step's hit sequence and chain.
    virtual void onHit(int /*k*/) {}
    virtual float missSeconds(int /*k*/) { return 0.6f; }
    // Default: TouchOff, silhouette hidden, tool flies back and regains its scale.
    virtual void onMiss(int k);

    // --- helpers for the levels ---
    engine::Vec2 stage(float x, float y) const { return {scaleX * x, scaleY * y}; }
    engine::Vec2 centred(float x, float y) const { return {fitScale * x + marginX, scaleY * y}; }
    engine::Vec2 centred2(float x, float y) const { return {fitScale * x + marginX2, scaleY * y}; }
    // A picture at stage placement, scaled uniformly, added to parent (default: the scene).
    std::shared_ptr<engine::Sprite> addPicture(const std::string& file, engine::Vec2 designPos, float scale,
                                               int z, engine::Node* parent = nullptr);
    // Full-screen art at (512, 384) stretched by (scaleX, scaleY).
    std::shared_ptr<engine::Sprite> addFullScreen(const std::string& file, int z = 0);
    // The shared rooms: "bg1.png" with its drip, overlays and light, or "bg2.png" with its loops.
    void addDripRoom() { buildDripRoom(*this, scaleX, scaleY); }
    void addWireRoom() { buildWireRoom(*this, scaleX, scaleY); }
    // Runs frames pattern first..last on the picture for ever.
    static void loopFrames(engine::Sprite* picture, const std::string& pattern, int first, int last,
                           float perFrame);
    static void loopFrames(engine::Sprite* picture, const std::vector<std::string>& files, float perFrame);
    // Tools and silhouettes are indexed from 1; index 0 holds nothing.
    void reserveSteps(int count);
    // Step prompt: tool k grows from 0 to fitScale x factor in 0.2 s.
    void growTool(int k, float factor);
    // Narration n of this level ("exp<level>_<n>.mp3"), once.
    void playNarration(int n);
    // The hit's spark at silhouette k (at its draw order + 5) and the spark sound.
    void sparkAtShadow(int k);
    // Placed: opacity placedOpacity, silhouette scale 0, drag over.
    void settleTool(int k);
    // The usual hit: the put sound, the spark, tool k slides onto its silhouette in 0.2 s (then
    // runs then, if given) and is settled. Logged and skipped when either picture is missing.
    void placeOnShadow(int k, std::function<void()> then = {});
    // isLevelDone, AlertIndexEx 31 and the experiment board, now the conclusion board.
    void openConclusionBoard();
    void openExperimentBoard();
    bool barGuardBlocks(SequenceTraits::Guard guard) const;
    // touchPoint = the first touch in scene coordinates; false for an empty event.
    bool storeTouch(const engine::Touches& touches);

    // --- layout ---
    float scaleX = 1, scaleY = 1, fitScale = 1, marginX = 0, marginX2 = 0;

    // --- frame fields ---
    engine::TouchListener* touchInput = nullptr;
    engine::KeyListener* keyInput = nullptr;
    std::shared_ptr<engine::Menu> buttonBar;
    std::shared_ptr<engine::MenuItemImage> menuButton, soundButton, homeButton, moreGamesButton, nextButton;
    bool menuOpen = false;
    bool introNarrated = false;
    bool popupOpen = false;
    unsigned loopEffectId = 0;
    std::array<std::shared_ptr<engine::Sprite>, handCount> hands;
    std::shared_ptr<engine::Sprite> tapHand;

    // --- step machine ---
    int currentStep = 0;
    engine::Vec2 touchPoint;
    std::vector<std::shared_ptr<engine::Sprite>> tools;
    std::vector<std::shared_ptr<engine::Sprite>> shadows;
    std::shared_ptr<engine::Sprite> table;
    std::shared_ptr<engine::Sprite> tray;
    bool isDragging = false;
    engine::Vec2 dragStartPos;
    float dragStartScale = 0;

  private:
    void buildAds();
    void buildLayout();
    void buildHands();
    void buildTapHand();
    void runBuildPiece(SequenceTraits::BuildPiece piece);
    void addButton(std::shared_ptr<engine::MenuItemImage>& button, const char* file, engine::Vec2 at,
                   engine::MenuItemImage::Callback callback);
    void pulse(engine::MenuItemImage* button, float to, float seconds);

    SequenceTraits traits_;
};
