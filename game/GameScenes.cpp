/*
 * Ties each scene-switching operation to the function that builds its scene, so that code asking
 * for a switch needs to know the operation but not the class behind it. Only function addresses
 * are stored, and no scene is built here. The table has to be filled before the first switch,
 * which is why the application does it at launch, ahead of the loading screen.
 */
#include "game/GameScenes.h"

#include "experiments/sequence/EascapingWater.h"
#include "experiments/sequence/FloatingOrange.h"
#include "experiments/sequence/InvisibleInk.h"
#include "experiments/sequence/MilkToPalstic.h"
#include "experiments/sequence/TempFile.h"
#include "experiments/sequence/TricksWithWater.h"
#include "experiments/sequence/volcano.h"
#include "experiments/tray/Blow_Ballon.h"
#include "experiments/tray/CD_Hovercraft.h"
#include "experiments/tray/Glass_Candle.h"
#include "experiments/tray/Ice_Magic.h"
#include "experiments/tray/Lemon_Bettery.h"
#include "experiments/tray/Megnet_Lamp.h"
#include "experiments/tray/Mix_OilWater.h"
#include "experiments/tray/Object_Density.h"
#include "experiments/tray/Pencil_Bettery.h"
#include "screens/LastScreen.h"
#include "screens/LevelSelect.h"
#include "screens/Splash.h"
#include "shell/SceneCatalogue.h"

namespace game {

// A new screen needs its header included above and one entry here under its own operation; reusing
// an operation would put two scenes in competition for one entry.
void registerScenes() {
    using Op = SceneCatalogue::Operation;
    SceneCatalogue::set(Op::Splash, &Splash::createScene);
    SceneCatalogue::set(Op::LevelSelect, &LevelSelect::createScene);
    // Operation and class names need not match: Photo leads to LastScreen, just as temp leads to
    // TempFile at the end.
    SceneCatalogue::set(Op::Photo, &LastScreen::createScene);
    SceneCatalogue::set(Op::Glass_Candle, &Glass_Candle::createScene);
    SceneCatalogue::set(Op::Blow_Ballon, &Blow_Ballon::createScene);
    SceneCatalogue::set(Op::Lemon_Bettery, &Lemon_Bettery::createScene);
    SceneCatalogue::set(Op::volcano, &volcano::createScene);
    SceneCatalogue::set(Op::MilkToPalstic, &MilkToPalstic::createScene);
    SceneCatalogue::set(Op::Ice_Magic, &Ice_Magic::createScene);
    SceneCatalogue::set(Op::Pencil_Bettery, &Pencil_Bettery::createScene);
    SceneCatalogue::set(Op::Megnet_Lamp, &Megnet_Lamp::createScene);
    SceneCatalogue::set(Op::Mix_OilWater, &Mix_OilWater::createScene);
    SceneCatalogue::set(Op::InvisibleInk, &InvisibleInk::createScene);
    SceneCatalogue::set(Op::EascapingWater, &EascapingWater::createScene);
    SceneCatalogue::set(Op::FloatingOrange, &FloatingOrange::createScene);
    SceneCatalogue::set(Op::TricksWithWater, &TricksWithWater::createScene);
    SceneCatalogue::set(Op::Object_Density, &Object_Density::createScene);
    SceneCatalogue::set(Op::CD_Hovercraft, &CD_Hovercraft::createScene);
    SceneCatalogue::set(Op::temp, &TempFile::createScene);
}

} // namespace game
