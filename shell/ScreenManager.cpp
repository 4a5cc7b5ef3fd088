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

void ScreenManager::toLevel(int level) {
    toExperiment(SceneCatalogue::findLevel(level));
}

void ScreenManager::toExperiment(SceneCatalogue::Factory createScene) {
    if (!createScene)
        return;
    indexScene = 1;
    purge();
    engine::Director::instance().replaceScene(createScene(), kFade);
}

void ScreenManager::onGlass_Candle() {
    toLevel(1);
}
void ScreenManager::onBlow_Ballon() {
    toLevel(2);
}
void ScreenManager::onLemon_Bettery() {
    toLevel(3);
}
void ScreenManager::onvolcano() {
    toLevel(4);
}
void ScreenManager::onMilkToPalstic() {
    toLevel(5);
}
void ScreenManager::onIce_Magic() {
    toLevel(6);
}
void ScreenManager::onPencil_Bettery() {
    toLevel(7);
}
void ScreenManager::onMegnet_Lamp() {
    toLevel(8);
}
void ScreenManager::onMix_OilWater() {
    toLevel(9);
}
void ScreenManager::onInvisibleInk() {
    toLevel(10);
}
void ScreenManager::onEascapingWater() {
    toLevel(11);
}
void ScreenManager::onFloatingOrange() {
    toLevel(12);
}
void ScreenManager::onTricksWithWater() {
    toLevel(13);
}
void ScreenManager::onObject_Density() {
    toLevel(14);
}
void ScreenManager::onCD_Hovercraft() {
    toLevel(15);
}
void ScreenManager::ontemp() {
    toExperiment(SceneCatalogue::find(SceneCatalogue::Operation::temp));
}
