#pragma once
// The photo screen: the saved picture "RenderedImage.jpg" of the writable folder in a white
// frame, with more games, home, share and rate buttons. Share renders the screen itself
// (without its buttons) into that file and hands it to the host.
#include <memory>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

class LastScreen : public engine::Layer {
  public:
    static constexpr const char* kPhotoFile = "RenderedImage.jpg";
    // Button tasks, as handed to DelayTask.
    static constexpr int kMoreGames = 1;
    static constexpr int kHome = 2;
    static constexpr int kShare = 3;
    static constexpr int kRate = 4;

    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

    void DelayTask(int task);
    // Renders the scene into kPhotoFile; false (after a log line) when nothing was saved.
    bool GenerateImage();
    void CallIntertial();
    // The touch handler and the button bar together.
    void TouchStatus(bool on);
    void checkSchedule();

    void onTouchBegan(const engine::Touches& touches);
    void onTouchMoved(const engine::Touches& touches);
    void onTouchEnded(const engine::Touches& touches);
    void onKeyReleased(engine::KeyCode key);

    engine::Menu* buttons() const { return buttonBar.get(); }
    engine::Sprite* frame() const { return outerFrame.get(); }
    engine::Sprite* photoPicture() const { return photo.get(); }

  private:
    std::shared_ptr<engine::MenuItemImage> addButton(const char* picture, float x, float y, int task);
    void onButton(engine::MenuItemImage& button, int task);
    void moreGames();
    void share();
    void loadPhoto();
    engine::Vec2 stretched(float x, float y) const { return {scaleX * x, scaleY * y}; }

    float scaleX = 1, scaleY = 1, avgScale = 1, fitScale = 1;
    engine::TouchListener* touchInput = nullptr;
    std::shared_ptr<engine::Menu> buttonBar;
    std::shared_ptr<engine::Sprite> outerFrame;
    std::shared_ptr<engine::Sprite> photo;
    std::shared_ptr<engine::Sprite> title;
    engine::Vec2 touchPosition;
};
