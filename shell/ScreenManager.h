#pragma once
// Every change of screen after the loading screen. The running scene is always replaced,
// never stacked, so every way back is a forward switch to a named screen. Each switch first
// releases the textures nothing uses any more; the outgoing scene is still alive then, so
// its own textures go only at the switch after. The scene an operation builds comes from
// SceneCatalogue; an operation without one logs and leaves everything as it is.
#include <memory>

#include "shell/SceneCatalogue.h"

namespace engine {
class Scene;
}

class ScreenManager {
  public:
    ScreenManager() = delete;

    static void onSplash();      // title screen: indexScene 0, 0.25 s fade (none as the first scene)
    static void onLevelSelect(); // level select: indexScene 1, LevelNumber 0, 0.5 s fade
    static void goToScene(const std::shared_ptr<engine::Scene>& scene); // no fade
    static void onPhoto();                                              // photo screen, through goToScene

    // Experiments: indexScene 1 and a 0.5 s fade; the caller sets LevelNumber first. Each
    // level's row in shell/Levels.h names its operation.
    static void onGlass_Candle();    // level 1
    static void onBlow_Ballon();     // level 2
    static void onLemon_Bettery();   // level 3
    static void onvolcano();         // level 4
    static void onMilkToPalstic();   // level 5
    static void onIce_Magic();       // level 6
    static void onPencil_Bettery();  // level 7
    static void onMegnet_Lamp();     // level 8
    static void onMix_OilWater();    // level 9
    static void onInvisibleInk();    // level 10
    static void onEascapingWater();  // level 11
    static void onFloatingOrange();  // level 12
    static void onTricksWithWater(); // level 13
    static void onObject_Density();  // level 14
    static void onCD_Hovercraft();   // level 15
    static void ontemp();            // the developer launcher

  private:
    static void purge();
    static void toLevel(int level);
    static void toExperiment(SceneCatalogue::Factory createScene);
};
