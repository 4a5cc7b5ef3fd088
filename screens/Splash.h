#pragma once
// The title screen. A loading bar covers it for about five seconds, then an intro grows the
// title in, plays two voices and slides the buttons in; seven seconds later the player's input
// comes on: Play (to level select), sound, more games, rate us, info (the follow-us board) and
// the back key (the exit board).
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/ProgressBar.h"
#include "screens/SplashWebContent.h"

class Splash : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();

    Splash();
    bool init() override;

    // The title's input gate: the touch handler and the button bar together.
    void TouchStatus(bool on);
    void checkSchedule();
    void Generatebird();
    void updateLines(float dt);
    void DelaySound(int n);
    void DelayTask(int n);
    void SoundChecking();
    void addMenuItem();
    void onSound();
    void onMoreGame();
    void onRateUs();
    void onSocial();
    void Next_Wait(float dt);
    void ForMoreAlert();
    void requestNewGameIconWeb();

    void onTouchBegan(const engine::Touches& touches);
    void onTouchMoved(const engine::Touches& touches);
    void onTouchEnded(const engine::Touches& touches);
    void onKeyReleased(engine::KeyCode key);

    bool isLoadingDone() const { return loadingDone; }
    float loadingPercentage() const;

  private:
    void startIntro();
    void startIdleAnimations();
    // The host's interstitial or the web poster, in turn from visit to visit.
    void webVisit();
    // The online part of the more-games button.
    void moreGamesOnline();
    void pressPulse(engine::Node& button);
    void setSoundButtonImage(const char* file);
    engine::Vec2 design(float x, float y) const { return {scaleX * x, scaleY * y}; }

    float scaleX = 1, scaleY = 1, avgScale = 1, fitScale = 1;
    engine::Size visibleSize;
    engine::TouchListener* touchInput = nullptr;
    std::shared_ptr<engine::Menu> buttonBar;
    std::shared_ptr<engine::MenuItemImage> soundButton;
    std::shared_ptr<engine::MenuItemImage> moreGamesButton;
    std::shared_ptr<engine::MenuItemImage> rateButton;
    std::shared_ptr<engine::MenuItemImage> infoButton;
    std::shared_ptr<engine::Sprite> playButton;
    std::shared_ptr<engine::Sprite> titleLogo;
    std::shared_ptr<engine::Sprite> titleShine; // "title3.png"
    std::shared_ptr<engine::Layer> loadingOverlay;
    std::shared_ptr<engine::ProgressBar> loadingBar;
    int loadingTicks = 0;
    bool loadingDone = false;
    bool voiceBusy = true;

    // The web poster and interstitial turns, the new-game icon and the more-games list.
    std::unique_ptr<SplashWebContent> web;
    engine::Vec2 newGamePosition;
};
