// The exit board (AlertIndexEx 51): yes / no on the title screen; close, not now and rate us
// in an experiment.
#include "alerts/RingAlertExtra.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "shell/AdmobHelper.h"
#include "shell/BuildSettings.h"
#include "shell/GameState.h"
#include "shell/ScreenManager.h"

using namespace engine;

namespace {
// Seconds from a tap on no, close or not now until someDelayToSet() runs; the click sound gets
// this long to be heard before the board goes.
constexpr float kCloseDelay = 0.25f;
constexpr const char* kCloseKey = "someDelayToSet";
} // namespace

// Puts up the background picture alone. The buttons come from addMenuItem(), which places them in
// this board's coordinates, so the board has to exist first.
void RingAlertExtra::buildExitBoard() {
    logPrint(LogPriority::Debug, "game", "Exit board: building");
    board = Sprite::create(sceneAtBuild_ == 0 ? "Alert_Exit2.png" : "Alert_Exit.png");
    board->setPosition(512 * scaleX, 384 * scaleY);
    board->setScale(fitScale);
    addChild(board);
    logPrint(LogPriority::Debug, "game", "Exit board: built");
}

// Adds buttons to the exit board alone; for the other variants the call does nothing, so it can be
// made whatever the variant.
void RingAlertExtra::addMenuItem() {
    if (variant_ != kExitBoard)
        return;
    // Scene kind 0 has two buttons and leaves rateUsButton null; the other kinds get all three.
    if (sceneAtBuild_ == 0) {
        leaveButton = addToBoard("BT_yes.png", Vec2(186, 120));
        closeButton = addToBoard("BT_no.png", Vec2(346, 120));
    } else {
        closeButton = addToBoard("BT_Close.png", Vec2(483, 396));
        leaveButton = addToBoard("BT_not_now.png", Vec2(176, 120));
        rateUsButton = addToBoard("BT_rate-us.png", Vec2(356, 120));
    }
    // One pulse to 1.1 times the size and back. It has to end at fitScale, the scale
    // buildExitBoard() set.
    board->runAction(
        act::sequence(act::scaleTo(0.2, 1.1f * fitScale), act::scaleTo(0.2, fitScale), act::delay(0.5)));
}

void RingAlertExtra::exitBoardTouch(Vec2 onBoard) {
    // A second no or close while the first one's close is pending keeps the first deadline.
    auto closeLater = [this] { scheduleOnce([this](float) { someDelayToSet(); }, kCloseDelay, kCloseKey); };

    if (hits(closeButton, onBoard)) {
        playClick();
        Director::instance().resume();
        closeLater();
        AlertIndexEx = 0;
        return;
    }
    if (hits(leaveButton, onBoard)) {
        AlertIndexEx = 0;
        // Effects are stopped before the click is played; the other way round the click would be
        // cut off as well.
        AudioEngine::instance().stopAllEffects();
        playClick();
        if (sceneAtBuild_ == 0) {
            // The flag is cleared as it is used, so a second yes goes on to end the application
            // unless the flag has been set again.
            if (isAvail) {
                isAvail = false;
                AdmobHelper::setValueForCheckScreen("closeApp");
                AdmobHelper::loadAdmob();
            } else {
                Director::instance().end();
            }
        } else {
            Director::instance().resume();
            // The close is still 0.25 s away and is scheduled on this layer, so the layer must
            // stay alive; moving it far off the screen makes it vanish at once.
            setPosition(50000, 50000);
            closeLater();
            ScreenManager::onLevelSelect();
        }
        return;
    }
    // Opens the store page and leaves the board up: no close is scheduled and AlertIndexEx keeps
    // its value.
    if (hits(rateUsButton, onBoard)) {
        playClick();
        AdmobHelper::showMoreApps(buildSettings::storeGameLink);
    }
}
