#pragma once
// What the program shows while the native library makes no application object: a few
// flat pictures, one turning, and a marker that follows the touch. Back ends the game.
#include "engine/core/Application.h"
#include "engine/core/Scene.h"

namespace desktop {

class DemoLayer : public engine::Layer {
  public:
    bool init() override;
};

class DemoApplication : public engine::Application {
  public:
    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
};

} // namespace desktop
