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

void registerScenes() {
    using Op = SceneCatalogue::Operation;
    SceneCatalogue::set(Op::Splash, &Splash::createScene);
    SceneCatalogue::set(Op::LevelSelect, &LevelSelect::createScene);
    SceneCatalogue::set(Op::Photo, &LastScreen::createScene);
    SceneCatalogue::set(Op::temp, &TempFile::createScene);
    // The experiments, by level number (shell/Levels.h).
    SceneCatalogue::setLevel(1, &Glass_Candle::createScene);
    SceneCatalogue::setLevel(2, &Blow_Ballon::createScene);
    SceneCatalogue::setLevel(3, &Lemon_Bettery::createScene);
    SceneCatalogue::setLevel(4, &volcano::createScene);
    SceneCatalogue::setLevel(5, &MilkToPalstic::createScene);
    SceneCatalogue::setLevel(6, &Ice_Magic::createScene);
    SceneCatalogue::setLevel(7, &Pencil_Bettery::createScene);
    SceneCatalogue::setLevel(8, &Megnet_Lamp::createScene);
    SceneCatalogue::setLevel(9, &Mix_OilWater::createScene);
    SceneCatalogue::setLevel(10, &InvisibleInk::createScene);
    SceneCatalogue::setLevel(11, &EascapingWater::createScene);
    SceneCatalogue::setLevel(12, &FloatingOrange::createScene);
    SceneCatalogue::setLevel(13, &TricksWithWater::createScene);
    SceneCatalogue::setLevel(14, &Object_Density::createScene);
    SceneCatalogue::setLevel(15, &CD_Hovercraft::createScene);
}

} // namespace game
