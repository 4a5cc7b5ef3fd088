#pragma once
// The tray skeleton: the frame (screen fit, room, hands, button bar, sound, home, more games,
// back key, board-closed check) and the drag-and-drop step driver shared by the nine tray
// experiments. A level class derives from it and gives only its table (TrayLevelData), its
// room art, its own pictures and its steps through the hooks below.
#include <array>
#include <memory>
#include <string>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "experiments/RoomArt.h"
#include "experiments/tray/TrayLevelData.h"

class TrayExperiment : public engine::Layer, public ExperimentRoom {
  public:
    static constexpr int kMaxTools = 25; // index 0 unused
    static constexpr int waitingOpacity = 150;
    static constexpr int readyOpacity = 255;
    static constexpr int placedTag = 10;
    static constexpr int boardTag = 10;

    // What a chain was built for: the step count and the tool number at that moment. Deferred
    // steps act on these, not on the live counters, which a quick next drop may have moved on.
    struct StepRef {
        int step = 0;
        int tool = 0;
    };

    explicit TrayExperiment(TrayLevelData data);
    ~TrayExperiment() override;

    // A new scene holding a new layer of class T; an empty scene when the layer's build fails.
    template <class T> static std::shared_ptr<engine::Scene> sceneWith() {
        auto scene = engine::Scene::create();
        if (auto layer = engine::create<T>())
            scene->addChild(layer);
        return scene;
    }

    // The build step.
    bool init() override;

    // Frame.
    void addMenuItem();
    void SoundChecking();
    void TouchStatus(bool on);
    void checkSchedule();
    void onMenu(engine::Node* sender);
    void onSound(engine::Node* sender);
    void onHome(engine::Node* sender);
    void onMoreGame(engine::Node* sender);
    void enableMenu();
    void ArrowMove(engine::Sprite* hand, engine::Vec2 position, int rotation, int mode);
    void onKeyReleased(engine::KeyCode key);

    // Tray and driver.
    void AddSprite();
    void ToolEntry();
    void onTouchesBegan(const engine::Touches& touches);
    void onTouchesMoved(const engine::Touches& touches);
    void onTouchesEnded(const engine::Touches& touches);
    // The step driver; run directly it acts on the current step and tool.
    void DelayTask(int n);
    void DelayTask(int n, StepRef at);
    void DelaySound(int n);
    void DelayParticle(int n, engine::Node* node, engine::Vec2 point);
    void ToolTapCommon();
    void HandIndication();

    // Read-outs for the level and for tests.
    const TrayLevelData& data() const { return data_; }
    int toolCount() const { return toolCount_; }
    int shadowCount() const { return static_cast<int>(data_.tools.size()); }
    StepRef current() const { return {stepCount, selectedTool}; }
    bool isTouchOn() const;

    // Design point placements.
    engine::Vec2 stretched(float x, float y) const { return {scaleX * x, scaleY * y}; }
    engine::Vec2 fitted(float x, float y) const { return {fitScale * x + marginX, scaleY * y}; }

    // --- members of the frame ---
    engine::Size visibleSize;
    float scaleX = 0, scaleY = 0, avgScale = 0, fitScale = 0, marginX = 0;
    std::array<std::shared_ptr<engine::Sprite>, 7> hands;
    std::shared_ptr<engine::Menu> buttonBar;
    std::shared_ptr<engine::MenuItemImage> menuButton, soundButton, homeButton, moreGamesButton;
    bool menuOpen = false;
    bool introNarrated = false;
    engine::TouchListener* touchInput = nullptr;

    // --- members of the tray ---
    int stepCount = 0;
    int levelCounter = 0;
    int toolEntryCount = 0;
    int selectedTool = 0;
    int isDragging = 0;
    int touchEndCount = 0;
    engine::Vec2 touchPoint;
    engine::Vec2 localTouchPoint;
    std::array<std::shared_ptr<engine::Sprite>, kMaxTools> tools;
    std::array<std::shared_ptr<engine::Sprite>, kMaxTools> shadows;
    std::vector<std::string> toolNames;
    std::array<engine::Vec2, kMaxTools> toolHome{};
    std::array<engine::Vec2, kMaxTools> toolTarget{};
    std::array<float, kMaxTools> toolScale{};
    std::array<int, kMaxTools> shadowZ{};
    std::shared_ptr<engine::Sprite> dropProbe;
    std::array<std::shared_ptr<engine::Sprite>, 3> spareProbes; // index 1-2
    std::shared_ptr<engine::Sprite> table;
    std::shared_ptr<engine::Sprite> tray;

  protected:
    // ---- Hooks each level fills ----
    // Room art: the background (addBackground) and the looping room pictures, at draw order 0.
    virtual void addRoomArt() = 0;
    // Pictures of the level added after the hands, before the button bar.
    virtual void addPicturesBeforeBar() {}
    // The level's own pictures, built after the tools and silhouettes, before the spare probes.
    virtual void addLevelPictures() {}
    // The node whose space localTouchPoint is taken in (default: the scene).
    virtual engine::Node* localSpaceNode() { return this; }
    // Taps tested after the pick scan (touchPoint holds the touch).
    virtual void onTapAfterPick() {}
    // A move the level takes instead of dragging the selected tool; true when taken.
    virtual bool onLevelDrag() { return false; }
    // A release the level takes before the tool's drop test; called with isDragging already
    // cleared and input off. True when taken.
    virtual bool onLevelRelease() { return false; }
    // The hit branch, after the shared placement (stepCount already raised).
    virtual void onPlaced(StepRef placed) = 0;
    // Where the placement spark goes; null for none. Default: the placed tool's silhouette.
    virtual engine::Node* sparkTarget(StepRef placed);
    // DelayTask 1 (level done); default: finishLevel().
    virtual void onLevelDone(StepRef at);
    // DelayTask cases from 3 on; default: 3 readies the next tool with a narration.
    virtual void levelTask(int n, StepRef at);
    // DelaySound numbers other than 10 and 99; default: 1 and 2 the looped pour sounds the
    // level's table names.
    virtual void levelSound(int n);
    // Spots of the hint members, in screen points.
    virtual engine::Vec2 toolTapSpot();
    virtual engine::Vec2 handIndicationSpot();

    // ---- Helpers for levels ----
    // Chain steps that bind the step and tool when the chain is built.
    engine::ActionPtr task(int n);
    // The same for a chain started from a task, which passes on the step it was given.
    engine::ActionPtr task(int n, StepRef at);
    engine::ActionPtr sound(int n);
    engine::ActionPtr touch(bool on);
    engine::ActionPtr sparkOn(engine::Node* node);
    // Queues the placement spark at the centre of node, run by the background.
    void queueSpark(engine::Node* node);
    // The tool after tool made ready; past the last tool (or before the first) it is logged
    // and nothing changes.
    void readyToolAfter(int tool);
    // The shared DelayTask 3: a narration (when narrate) and the tool after at.tool made ready.
    void readyNextTool(StepRef at, bool narrate = true);
    // The shared DelayTask 1: isLevelDone, then the conclusion board after levelDoneDelay; once
    // a scene.
    void finishLevel();
    // The shared DelayTask 2: the experiment board.
    void openExperimentBoard();
    // Tool n grows in 0.2 s to its tray size.
    void growTool(int n);
    // The lamp switch of levels 7 and 8, tapped once more (taps counts them). The first tap
    // closes it and the lamp lights 0.3 s later (DelayTask 1); the second opens it and darkens
    // the lamp at once; 1.5 s after the lamp changed, the hand (DelayTask handTask) and input
    // come back. The third closes it for good and lights the lamp 0.3 s later, which ends the
    // level. Each chain runs to its end whatever taps a closing pop-up lets in meanwhile.
    void tapLampSwitch(engine::Sprite* lampSwitch, int& taps, int handTask, engine::Sprite* lamp,
                       const std::string& darkLamp);
    // The centre of picture in its own space: where a child sits centred on it.
    static engine::Vec2 centreOf(const engine::Node& picture);
    // The background at (512, 384) stretched.
    void addBackground(const std::string& file);
    // The shared rooms: "bg1.png" with its drip, overlays and light, or "bg2.png" with its loops.
    void addDripRoom() { buildDripRoom(*this, scaleX, scaleY); }
    void addWireRoom() { buildWireRoom(*this, scaleX, scaleY); }
    void playEffect(const std::string& file, bool loop = false);

  private:
    void placeTool();
    void returnTool();
    void updateTouch(const engine::Touches& touches);
    void playClick();
    void setSoundImages(const std::string& file);

    TrayLevelData data_;
    int toolCount_ = 0;
    bool levelFinished_ = false;
};
