/*
 * Shows a picture while a timed action on the layer counts down, then replaces the scene with
 * Splash. All the setup happens in init, and the touch handlers only record or log a position, so
 * nothing here shortens the wait.
 */
#include "screens/LoadingScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"
#include "screens/Splash.h"
#include "shell/AdmobHelper.h"
#include "shell/GameState.h"

namespace {
constexpr double kShowSeconds = 3.0;
constexpr float kFadeSeconds = 0.5f;
} // namespace

std::shared_ptr<engine::Scene> LoadingScreen::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = engine::create<LoadingScreen>())
        scene->addChild(layer);
    return scene;
}

bool LoadingScreen::init() {
    touchInput = addTouchListener();
    touchInput->onBegan = [this](const engine::Touches& t) { onTouchesBegan(t); };
    touchInput->onMoved = [this](const engine::Touches& t) { onTouchesMoved(t); };
    touchInput->onEnded = [this](const engine::Touches& t) { onTouchesEnded(t); };

    AdmobHelper::hideAd();

    // Each axis is scaled on its own, so the picture fills the view even when its shape differs
    // from 1024 by 768.
    engine::Size visible = engine::Director::instance().getVisibleSize();
    scaleX = visible.width / 1024.0f;
    scaleY = visible.height / 768.0f;
    avgScale = (scaleX + scaleY) / 2;
    fitScale = std::min(scaleX, scaleY);

    auto splash = engine::Sprite::create("splash.png");
    splash->setPosition(512 * scaleX, 384 * scaleY);
    splash->setScale(scaleX, scaleY);
    addChild(splash, 0);

    // The wait is an action of this layer, the same object the callback captures.
    runAction(
        engine::act::sequence(engine::act::delay(kShowSeconds), engine::act::call([this] { goToSplash(); })));

    // Only the volume is set here. Splash reads the same key later to decide whether music plays,
    // and its onSound raises the volume again.
    bool sound = engine::SettingsStore::instance().getBool(settingsKeys::isSound);
    engine::AudioEngine::instance().setBackgroundMusicVolume(sound ? 1.0f : 0.0f);
    return true;
}

void LoadingScreen::goToSplash() {
    engine::Director::instance().replaceScene(Splash::createScene(), kFadeSeconds);
}

void LoadingScreen::onTouchesBegan(const engine::Touches& touches) {
    // front() is undefined on an empty list, so an empty event leaves lastTouch as it was.
    if (!touches.empty())
        lastTouch = touches.front().getLocation();
}

void LoadingScreen::onTouchesMoved(const engine::Touches& touches) {
    if (!touches.empty())
        lastTouch = touches.front().getLocation();
}

void LoadingScreen::onTouchesEnded(const engine::Touches& touches) {
    if (touches.empty())
        return;
    lastTouch = touches.front().getLocation();
    // lround returns a long, which is what %ld needs; 100.5 is logged as 101.
    engine::logPrint(engine::LogPriority::Debug, "game", "LoadingScreen touch ended: %ld, %ld",
                     std::lround(lastTouch.x), std::lround(lastTouch.y));
}
