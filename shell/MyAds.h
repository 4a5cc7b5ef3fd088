#pragma once
// The house-ad strip: reserves the banner area and decides ten times a second what fills it:
// nothing (AdManage), the host's banner ad, or the game's three rotating house banners. Its
// pictures sit on global draw layers 2 to 5, over every pop-up of its screen. A screen adds it
// at draw order 105, tag 500; it then runs by itself and goes with its screen.
#include <array>
#include <memory>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

class MyAds : public engine::Layer {
  public:
    static constexpr int kZOrder = 105;
    static constexpr int kTag = 500;

    static std::shared_ptr<MyAds> create();
    bool init() override;

    // One pass of the 0.1 s check.
    void checkSchedule();

    void onTouchBegan(const engine::Touches& touches);
    void onTouchMoved(const engine::Touches& touches);
    void onTouchEnded(const engine::Touches& touches);

  private:
    void setHouseBannersOpacity(int opacity);
    void showOnlyBanner(int number);
    void rotate();

    float scaleX = 1, scaleY = 1, avgScale = 1, fitScale = 1;
    std::shared_ptr<engine::Sprite> stripBackground;
    std::array<std::shared_ptr<engine::Sprite>, 3> houseBanners;
    std::shared_ptr<engine::Sprite> touchArea;
    std::shared_ptr<engine::Sprite> getItButton;
    engine::TouchListener* touchInput = nullptr;
    engine::Vec2 touchPosition;
    engine::Vec2 touchOnStrip;
};
