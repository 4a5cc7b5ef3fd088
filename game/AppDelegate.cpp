#include "game/AppDelegate.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"
#include "game/GameScenes.h"
#include "screens/LoadingScreen.h"
#include "shell/GameState.h"

namespace {
constexpr const char* kBackgroundMusic = "bg_Zorbine.mp3";
} // namespace

AppDelegate::~AppDelegate() {
    engine::AudioEngine::instance().end();
}

engine::SurfaceAttributes AppDelegate::surfaceAttributes() {
    engine::SurfaceAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    attributes.samples = 0;
    return attributes;
}

bool AppDelegate::launch() {
    auto& director = engine::Director::instance();
    if (!director.hasView())
        director.setView(director.getVisibleSize());
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60);
    director.setContentScaleFactor(1.0f);

    engine::Size visible = director.getVisibleSize();
    if (visible.width / visible.height > 1) {
        deviceOrientation = 1;
        engine::log("Landscape");
    } else {
        deviceOrientation = 2;
        engine::log("Portrait");
    }
    // The engine draws in 2D only; there is no projection to select.

    auto& store = engine::SettingsStore::instance();
    if (!store.getBool(settingsKeys::isFirstTime)) {
        store.setInt(settingsKeys::getPosterTurnIndex, 1);
        store.setBool(settingsKeys::isSound, true);
        store.setBool(settingsKeys::isFirstTime, true);
        // Set before any frame, whose end would write them: on disk now, as a first run's record.
        store.flush();
    }

    bannerAdLocation = 2;
    isAdActive = true;

    game::registerScenes();
    director.runWithScene(LoadingScreen::createScene());
    return true;
}

void AppDelegate::enterBackground() {
    auto& director = engine::Director::instance();
    director.stopAnimation();
    director.pause();
    auto& audio = engine::AudioEngine::instance();
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
}

void AppDelegate::enterForeground() {
    auto& director = engine::Director::instance();
    director.startAnimation();
    director.resume();
    auto& audio = engine::AudioEngine::instance();
    if (engine::SettingsStore::instance().getBool(settingsKeys::isSound)) {
        // A paused track still counts as playing, so coming back continues it.
        if (audio.isBackgroundMusicPlaying())
            audio.resumeBackgroundMusic();
        else
            audio.playBackgroundMusic(kBackgroundMusic, true);
    } else {
        // With the setting off, the music is held paused rather than resumed.
        audio.pauseBackgroundMusic();
    }
    // Effects paused on the way out stay paused.
}
