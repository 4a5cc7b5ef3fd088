#pragma once
// The in-game boards opened over a screen: the experiment board (AlertIndexEx 31: materials or
// conclusion), the exit board (51) and the follow-us board (3). The opener switches its own
// input off, sets AlertIndexEx and adds RingAlertExtra::create(); the board hands control back
// through the board-closed signal (RingIndex = 20).
#include <array>
#include <memory>
#include <optional>

#include "engine/core/Geometry.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "shell/Levels.h"

class RingAlertExtra : public engine::Layer {
  public:
    // Variants by AlertIndexEx.
    static constexpr int kFollowUsBoard = 3;
    static constexpr int kExperimentBoard = 31;
    static constexpr int kExitBoard = 51;

    // None when AlertIndexEx names no board of this design (the opener then keeps control).
    static std::shared_ptr<RingAlertExtra> create();

    RingAlertExtra();
    bool init() override;

    void TouchStatus(bool on);
    // Takes a board-closed signal for the board's own input.
    void checkSchedule();
    // 1: the board close; 8 to 11: the follow-us links of icons 1 to 4.
    void closeRingAlertDelay(int code);
    // The exit board's deferred close.
    void someDelayToSet();
    void DelaySound(int n);
    void DelayTask(int n);
    void addMenuItem();

    void onTouchBegan(const engine::Touches& touches);
    void onTouchMoved(const engine::Touches& touches);
    void onTouchEnded(const engine::Touches& touches);

    // The variant and the exit board's screen kind as they were when the board was built; the
    // live globals may be reset while the board stays up.
    int variant() const { return variant_; }
    int builtForScene() const { return sceneAtBuild_; }

    // Length in seconds of level N's voice-over; none for a number that is no level.
    static std::optional<float> vocalLength(int level);

  private:
    void buildExperimentBoard();
    void buildExitBoard();
    void buildFollowUsBoard();
    void experimentBoardTouch(engine::Vec2 onBoard);
    void exitBoardTouch(engine::Vec2 onBoard);
    void followUsBoardTouch(engine::Vec2 onBoard);
    void playClick();
    // A picture on the board, placed in the board's own coordinates.
    std::shared_ptr<engine::Sprite> addToBoard(const char* file, engine::Vec2 at);
    static bool hits(const std::shared_ptr<engine::Sprite>& button, engine::Vec2 onBoard);

    float scaleX = 1, scaleY = 1, avgScale = 1, fitScale = 1;
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;

    std::shared_ptr<engine::Sprite> dimmer;
    std::shared_ptr<engine::Sprite> board;
    std::shared_ptr<engine::Sprite> closeButton;
    std::shared_ptr<engine::Sprite> leaveButton;
    std::shared_ptr<engine::Sprite> rateUsButton;
    std::array<std::shared_ptr<engine::Sprite>, 4> followIcons;
    std::shared_ptr<engine::Sprite> conclusionCloseButton;
    std::array<float, levels::kCount> vocalLengths{}; // by LevelNumber - 1
    engine::TouchListener* touchInput = nullptr;

    int variant_ = 0;
    int sceneAtBuild_ = 0;
};
