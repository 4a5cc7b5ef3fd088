#pragma once
// Which scene each switching operation builds. Scene switching sits below the screens and
// the experiments, so it cannot name them; the application fills this table at start-up.
#include <memory>

namespace engine {
class Scene;
}

class SceneCatalogue {
  public:
    SceneCatalogue() = delete;

    enum class Operation {
        Splash,
        LevelSelect,
        Photo,
        Glass_Candle,
        Blow_Ballon,
        Lemon_Bettery,
        volcano,
        MilkToPalstic,
        Ice_Magic,
        Pencil_Bettery,
        Megnet_Lamp,
        Mix_OilWater,
        InvisibleInk,
        EascapingWater,
        FloatingOrange,
        TricksWithWater,
        Object_Density,
        CD_Hovercraft,
        temp,
    };
    static constexpr int kOperations = static_cast<int>(Operation::temp) + 1;

    using Factory = std::shared_ptr<engine::Scene> (*)();

    // A null factory removes the entry.
    static void set(Operation operation, Factory factory);
    // The entry, or null (with a log line) when none is registered.
    static Factory find(Operation operation);
};
