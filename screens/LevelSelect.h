#pragma once
// Level select: a carousel of one card per level that has one (shell/Levels.h), one centred at
// a time, with next and back arrows. A tap on the centred card opens its experiment two seconds later; home
// and the back key lead to the title screen. LevelMaintain remembers the centred card across visits.
#include <array>
#include <memory>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "shell/Levels.h"

class LevelSelect : public engine::Layer {
  public:
    static constexpr int kCardCount = levels::kCardCount;

    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

    // Card number (1 to kCardCount) to the level it opens; 0 for anything else.
    static int levelOfCard(int card);

    // The end of a card tap: opens the tapped card's experiment (the argument is not used).
    void Next_Wait(int unused);
    // The touch handler and the button bar together.
    void TouchStatus(bool on);
    void checkSchedule();

    void onTouchBegan(const engine::Touches& touches);
    void onTouchMoved(const engine::Touches& touches);
    void onTouchEnded(const engine::Touches& touches);
    void onHome();
    void onMoreGame();
    void onKeyReleased(engine::KeyCode key);

  private:
    void placeCarousel();
    void onNextArrow();
    void onBackArrow();
    void onCard(engine::Sprite& card);
    bool isSliding() const;
    engine::Sprite& card(int number) { return *cards[static_cast<size_t>(number - 1)]; }
    engine::Vec2 stretched(float x, float y) const { return {scaleX * x, scaleY * y}; }

    float scaleX = 1, scaleY = 1, fitScale = 1, avgScale = 1;
    // Besides being drawn, its running actions are the carousel's input lock.
    std::shared_ptr<engine::Sprite> background;
    std::array<std::shared_ptr<engine::Sprite>, kCardCount> cards;
    std::shared_ptr<engine::Sprite> nextArrow;
    std::shared_ptr<engine::Sprite> backArrow;
    std::shared_ptr<engine::Menu> buttonBar;
    std::shared_ptr<engine::MenuItemImage> homeButton;
    std::shared_ptr<engine::MenuItemImage> moreGamesButton;
    engine::TouchListener* touchInput = nullptr;
    int tappedCard = 0;
    engine::Vec2 touchPosition;
};
