// The tray skeleton's button bar: menu, sound, home and more games.
#include "alerts/RingAlert_MoreGame.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/SettingsStore.h"
#include "experiments/tray/TrayExperiment.h"
#include "shell/AdmobHelper.h"
#include "shell/BuildSettings.h"
#include "shell/GameState.h"
#include "shell/ScreenManager.h"

using namespace engine;

namespace {
// The bar's left slot in design points: the menu button stays here, and the sound and home buttons
// lie stacked on it while the bar is closed.
constexpr float kBarX = 68, kBarY = 671;
}

void TrayExperiment::addMenuItem() {
    // One picture serves both the normal and the pressed state, so the feedback for a press comes
    // from the scale actions in the handlers.
    auto button = [this](const char* file, float x, void (TrayExperiment::*handler)(Node*)) {
        auto item =
            MenuItemImage::create(file, file, [this, handler](Node* sender) { (this->*handler)(sender); });
        item->setPosition(stretched(x, kBarY));
        item->setScale(fitScale);
        return item;
    };
    menuButton = button("BT_Menu.png", kBarX, &TrayExperiment::onMenu);
    soundButton = button("BT_Sound.png", kBarX, &TrayExperiment::onSound);
    homeButton = button("BT_Home.png", kBarX, &TrayExperiment::onHome);
    moreGamesButton = button("BT_Level_MoreApps.png", 956, &TrayExperiment::onMoreGame);

    // The menu button is added after the two it hides.
    buttonBar = Menu::create(soundButton, homeButton, menuButton, moreGamesButton);
    // With the menu at the origin, the positions given to the items count directly in this layer's
    // coordinates.
    buttonBar->setPosition(0, 0);
    addChild(buttonBar, 25);
    homeButton->setVisible(false);
    soundButton->setVisible(false);
}

void TrayExperiment::setSoundImages(const std::string& file) {
    soundButton->setNormalImage(file);
    soundButton->setSelectedImage(file);
}

// Brings the music into line with the saved setting, and needs the buttons from addMenuItem to
// exist. Music that is already playing is left alone, so it doesn't start over.
void TrayExperiment::SoundChecking() {
    auto& audio = AudioEngine::instance();
    if (SettingsStore::instance().getBool(settingsKeys::isSound)) {
        if (audio.isBackgroundMusicPlaying())
            return;
        audio.playBackgroundMusic("bg_Zorbine.mp3", true);
        audio.setBackgroundMusicVolume(1.0f);
        setSoundImages("BT_Sound.png");
    } else {
        audio.pauseBackgroundMusic();
        setSoundImages("BT_Mute.png");
    }
}

// Opens or closes the bar. Opening slides home from x 68 to 168 and sound from 68 to 268; closing
// sends both back and hides them only after the move, so the slide stays visible.
void TrayExperiment::onMenu(Node*) {
    playClick();
    if (!menuOpen) {
        homeButton->setVisible(true);
        homeButton->runAction(act::moveTo(0.2, stretched(168, kBarY)));
        soundButton->setVisible(true);
        soundButton->runAction(act::moveTo(0.2, stretched(268, kBarY)));
        menuOpen = true;
    } else {
        homeButton->runAction(act::sequence(act::moveTo(0.2, stretched(kBarX, kBarY)), act::hide()));
        soundButton->runAction(act::sequence(act::moveTo(0.2, stretched(kBarX, kBarY)), act::hide()));
        menuOpen = false;
    }
    // The pulse below lasts 0.1 + 0.1 s, as long as the 0.2 s slide. Keeping all three buttons off
    // until it ends stops a second press from reversing a slide halfway.
    homeButton->setEnabled(false);
    soundButton->setEnabled(false);
    menuButton->setEnabled(false);
    menuButton->runAction(act::sequence(act::scaleTo(0.1, fitScale * 1.05f), act::scaleTo(0.1, fitScale),
                                        act::call([this] { enableMenu(); })));
}

void TrayExperiment::enableMenu() {
    // Sound and home are switched as a pair, so the state of one stands for both.
    if (!soundButton->isEnabled()) {
        homeButton->setEnabled(true);
        soundButton->setEnabled(true);
    }
    menuButton->setEnabled(true);
}

void TrayExperiment::onSound(Node*) {
    soundButton->runAction(act::sequence(act::scaleTo(0.2, fitScale * 0.9f), act::scaleTo(0.2, fitScale)));
    playClick();
    auto& audio = AudioEngine::instance();
    auto& settings = SettingsStore::instance();
    if (settings.getBool(settingsKeys::isSound)) {
        audio.pauseBackgroundMusic();
        setSoundImages("BT_Mute.png");
        settings.setBool(settingsKeys::isSound, false);
    } else {
        audio.setBackgroundMusicVolume(1.0f);
        // Resuming covers a track paused earlier. If none was started, for example because the
        // setting was off on arrival, the check that follows starts it from the beginning.
        audio.resumeBackgroundMusic();
        if (!audio.isBackgroundMusicPlaying())
            audio.playBackgroundMusic("bg_Zorbine.mp3", true);
        setSoundImages("BT_Sound.png");
        settings.setBool(settingsKeys::isSound, true);
    }
}

void TrayExperiment::onHome(Node*) {
    // Effects are stopped before the click is played; the other order would cut off the click too.
    AudioEngine::instance().stopAllEffects();
    playClick();
    // The whole bar goes dead before the scene switch, so a second press can't ask for another.
    buttonBar->setEnabled(false);
    ScreenManager::onLevelSelect();
}

void TrayExperiment::onMoreGame(Node*) {
    moreGamesButton->runAction(
        act::sequence(act::scaleTo(0.2, fitScale * 1.05f), act::scaleTo(0.2, fitScale)));
    playClick();
    RingAlert_MoreGame::openFromButton(*this, [this](bool on) { TouchStatus(on); });
}
