#pragma once
// The first screen after launch: one full-screen picture for three seconds, then a fade to
// the title screen. It hides the host's banner and sets the music volume from "isSound";
// it starts no music. Touches are only noted; they do not skip ahead.
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"

class LoadingScreen : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

  private:
    void onTouchesBegan(const engine::Touches& touches);
    void onTouchesMoved(const engine::Touches& touches);
    void onTouchesEnded(const engine::Touches& touches);
    // Straight to the title: no purge, indexScene and LevelNumber untouched.
    void goToSplash();

    float scaleX = 1, scaleY = 1, avgScale = 1, fitScale = 1;
    engine::TouchListener* touchInput = nullptr;
    engine::Vec2 lastTouch;
};
