#pragma once
// Scenes whose content has not been written yet: each is an empty layer of its class, so
// scene switching and traces already see the right names. A class moves out of here to its
// own files (experiments/tray/, experiments/sequence/, shell/) when its content lands.
#include <memory>

#include "engine/core/Scene.h"

// Photo screen.
class LastScreen : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
