#include "shell/ScreenManager.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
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
#include "shell/GameState.h"
#include "shell/LastScreen.h"
#include "shell/LevelSelect.h"
#include "shell/Splash.h"

namespace {
constexpr float kTitleFade = 0.25f;
constexpr float kFade = 0.5f;
} // namespace

void ScreenManager::purge() {
    engine::Director::instance().textureCache().removeUnusedTextures();
}

void ScreenManager::goToScene(const std::shared_ptr<engine::Scene>& scene) {
    purge();
    auto& director = engine::Director::instance();
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
}

void ScreenManager::onSplash() {
    indexScene = 0;
    auto& director = engine::Director::instance();
    if (!director.getRunningScene()) {
        goToScene(Splash::createScene());
        return;
    }
    purge();
    director.replaceScene(Splash::createScene(), kTitleFade);
}

void ScreenManager::onLevelSelect() {
    indexScene = 1;
    LevelNumber = 0;
    purge();
    engine::Director::instance().replaceScene(LevelSelect::createScene(), kFade);
}

void ScreenManager::onPhoto() {
    purge();
    goToScene(LastScreen::createScene());
}

void ScreenManager::toExperiment(std::shared_ptr<engine::Scene> (*createScene)()) {
    indexScene = 1;
    purge();
    engine::Director::instance().replaceScene(createScene(), kFade);
}

void ScreenManager::onGlass_Candle() {
    toExperiment(&Glass_Candle::createScene);
}
void ScreenManager::onBlow_Ballon() {
    toExperiment(&Blow_Ballon::createScene);
}
void ScreenManager::onLemon_Bettery() {
    toExperiment(&Lemon_Bettery::createScene);
}
void ScreenManager::onvolcano() {
    toExperiment(&volcano::createScene);
}
void ScreenManager::onMilkToPalstic() {
    toExperiment(&MilkToPalstic::createScene);
}
void ScreenManager::onIce_Magic() {
    toExperiment(&Ice_Magic::createScene);
}
void ScreenManager::onPencil_Bettery() {
    toExperiment(&Pencil_Bettery::createScene);
}
void ScreenManager::onMegnet_Lamp() {
    toExperiment(&Megnet_Lamp::createScene);
}
void ScreenManager::onMix_OilWater() {
    toExperiment(&Mix_OilWater::createScene);
}
void ScreenManager::onInvisibleInk() {
    toExperiment(&InvisibleInk::createScene);
}
void ScreenManager::onEascapingWater() {
    toExperiment(&EascapingWater::createScene);
}
void ScreenManager::onFloatingOrange() {
    toExperiment(&FloatingOrange::createScene);
}
void ScreenManager::onTricksWithWater() {
    toExperiment(&TricksWithWater::createScene);
}
void ScreenManager::onObject_Density() {
    toExperiment(&Object_Density::createScene);
}
void ScreenManager::onCD_Hovercraft() {
    toExperiment(&CD_Hovercraft::createScene);
}
void ScreenManager::ontemp() {
    toExperiment(&TempFile::createScene);
}
