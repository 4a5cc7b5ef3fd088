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

// Tray experiments.
class Glass_Candle : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
class Lemon_Bettery : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
class Ice_Magic : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
class Pencil_Bettery : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
class Megnet_Lamp : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
class Mix_OilWater : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
class Object_Density : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
class CD_Hovercraft : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};

// Sequence experiments and the developer launcher.
class MilkToPalstic : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
class InvisibleInk : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
class EascapingWater : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
class FloatingOrange : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
class TricksWithWater : public engine::Layer {
  public:
    static std::shared_ptr<engine::Scene> createScene();
};
