/*
 * Switches between screens by asking SceneCatalogue for a factory, writing the globals that
 * describe the new screen, purging textures and handing the built scene to the director. The
 * factory is looked up first in each switch, so a missing one returns before a global or the
 * running scene is touched. The experiment switches differ only in their operation and share
 * toExperiment.
 */
#include "shell/ScreenManager.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "shell/GameState.h"

namespace {
constexpr float kTitleFade = 0.25f;
constexpr float kFade = 0.5f;
} // namespace

void ScreenManager::purge() {
    engine::Director::instance().textureCache().removeUnusedTextures();
}

void ScreenManager::goToScene(const std::shared_ptr<engine::Scene>& scene) {
    // The incoming scene already exists at this point, so textures it holds count as in use and
    // stay cached through the purge.
    purge();
    auto& director = engine::Director::instance();
    // Replacing needs a running scene to take over from, so the very first scene has to be started
    // with runWithScene.
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
}

void ScreenManager::onSplash() {
    auto createScene = SceneCatalogue::find(SceneCatalogue::Operation::Splash);
    if (!createScene)
        return;
    // Written before the factory runs, so a scene that reads indexScene while it is being built
    // sees 0.
    indexScene = 0;
    auto& director = engine::Director::instance();
    if (!director.getRunningScene()) {
        goToScene(createScene());
        return;
    }
    purge();
    director.replaceScene(createScene(), kTitleFade);
}

void ScreenManager::onLevelSelect() {
    auto createScene = SceneCatalogue::find(SceneCatalogue::Operation::LevelSelect);
    if (!createScene)
        return;
    indexScene = 1;
    // Clears the level of the experiment just left, again before the new scene is built.
    LevelNumber = 0;
    purge();
    engine::Director::instance().replaceScene(createScene(), kFade);
}

// Unlike the title, level select and experiment switches, this one leaves indexScene as it was, so
// the value of the screen before it still holds on the photo screen.
void ScreenManager::onPhoto() {
    auto createScene = SceneCatalogue::find(SceneCatalogue::Operation::Photo);
    if (!createScene)
        return;
    purge();
    goToScene(createScene());
}

// LevelNumber is not touched here: the value the caller has set is the one the new scene finds
// when it is built.
void ScreenManager::toExperiment(SceneCatalogue::Operation operation) {
    auto createScene = SceneCatalogue::find(operation);
    if (!createScene)
        return;
    indexScene = 1;
    purge();
    engine::Director::instance().replaceScene(createScene(), kFade);
}

void ScreenManager::onGlass_Candle() {
    toExperiment(SceneCatalogue::Operation::Glass_Candle);
}
void ScreenManager::onBlow_Ballon() {
    toExperiment(SceneCatalogue::Operation::Blow_Ballon);
}
void ScreenManager::onLemon_Bettery() {
    toExperiment(SceneCatalogue::Operation::Lemon_Bettery);
}
void ScreenManager::onvolcano() {
    toExperiment(SceneCatalogue::Operation::volcano);
}
void ScreenManager::onMilkToPalstic() {
    toExperiment(SceneCatalogue::Operation::MilkToPalstic);
}
void ScreenManager::onIce_Magic() {
    toExperiment(SceneCatalogue::Operation::Ice_Magic);
}
void ScreenManager::onPencil_Bettery() {
    toExperiment(SceneCatalogue::Operation::Pencil_Bettery);
}
void ScreenManager::onMegnet_Lamp() {
    toExperiment(SceneCatalogue::Operation::Megnet_Lamp);
}
void ScreenManager::onMix_OilWater() {
    toExperiment(SceneCatalogue::Operation::Mix_OilWater);
}
void ScreenManager::onInvisibleInk() {
    toExperiment(SceneCatalogue::Operation::InvisibleInk);
}
void ScreenManager::onEascapingWater() {
    toExperiment(SceneCatalogue::Operation::EascapingWater);
}
void ScreenManager::onFloatingOrange() {
    toExperiment(SceneCatalogue::Operation::FloatingOrange);
}
void ScreenManager::onTricksWithWater() {
    toExperiment(SceneCatalogue::Operation::TricksWithWater);
}
void ScreenManager::onObject_Density() {
    toExperiment(SceneCatalogue::Operation::Object_Density);
}
void ScreenManager::onCD_Hovercraft() {
    toExperiment(SceneCatalogue::Operation::CD_Hovercraft);
}
void ScreenManager::ontemp() {
    toExperiment(SceneCatalogue::Operation::temp);
}
