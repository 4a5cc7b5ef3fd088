/*
 * Shows one of three boards, chosen by the global AlertIndexEx, and passes touches to that board's
 * handler. init() fixes the choice, opens touch input, works out the scales, builds the board and
 * starts a repeating check. That check waits for RingIndex to become 20, which closing alerts
 * raise, then clears it and turns touches on again. Touches are converted to the board's own space
 * before a handler sees them, so hit tests do not depend on where the board stands.
 */
#include "alerts/RingAlertExtra.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "shell/BuildSettings.h"
#include "shell/GameState.h"

using namespace engine;

std::shared_ptr<RingAlertExtra> RingAlertExtra::create() {
    return engine::create<RingAlertExtra>();
}

RingAlertExtra::RingAlertExtra() {
    visibleSize = Director::instance().getVisibleSize();
    visibleOrigin = Director::instance().getVisibleOrigin();
}

bool RingAlertExtra::init() {
    // Later dispatch uses this copy, because the global can change while the board is up;
    // someDelayToSet() sets it to 0.
    variant_ = AlertIndexEx;
    sceneAtBuild_ = indexScene;
    // Tested before the listener and the schedule are set up, so a refused index leaves neither
    // behind.
    if (variant_ != kFollowUsBoard && variant_ != kExperimentBoard && variant_ != kExitBoard) {
        logPrint(LogPriority::Debug, "game", "RingAlertExtra: no board for AlertIndexEx %d", variant_);
        return false;
    }

    touchInput = addTouchListener();
    touchInput->onBegan = [this](const Touches& t) { onTouchBegan(t); };
    touchInput->onMoved = [this](const Touches& t) { onTouchMoved(t); };
    touchInput->onEnded = [this](const Touches& t) { onTouchEnded(t); };

    scaleX = visibleSize.width / 1024.0f;
    scaleY = visibleSize.height / 768.0f;
    // For a visible size of 2048 x 1152 the factors are 2 and 1.5, so avgScale is 1.75 and
    // fitScale 1.5.
    avgScale = (scaleX + scaleY) / 2;
    fitScale = std::min(scaleX, scaleY);

    if (variant_ < 200) {
        dimmer = Sprite::create("black_screen.png");
        dimmer->setPosition(512 * scaleX, 384 * scaleY);
        dimmer->setScale(scaleX, scaleY);
        dimmer->setOpacity(180);
        addChild(dimmer);
    }

    switch (variant_) {
    case kFollowUsBoard:
        buildFollowUsBoard();
        break;
    case kExperimentBoard:
        buildExperimentBoard();
        break;
    case kExitBoard:
        buildExitBoard();
        break;
    default:
        break;
    }

    scheduleUpdate([this](float) { checkSchedule(); });
    addMenuItem();
    return true;
}

void RingAlertExtra::TouchStatus(bool on) {
    if (touchInput)
        touchInput->setEnabled(on);
}

void RingAlertExtra::checkSchedule() {
    if (RingIndex == 20) {
        // Cleared so that one signal is acted on once; left at 20, it would turn touches back on
        // at every update.
        RingIndex = 0;
        TouchStatus(true);
    }
}

// Code 1 closes the board and raises the signal. Codes 8 to 11 open a link and leave the board up;
// other codes are only logged.
void RingAlertExtra::closeRingAlertDelay(int code) {
    logPrint(LogPriority::Debug, "game", "Tag value is %d", code);
    switch (code) {
    case 1:
        RingIndex = 20;
        Director::instance().resume();
        removeFromParent();
        isKeyBackEnable = false;
        break;
    case 8:
        Platform::instance().openUrl(buildSettings::socialLink1);
        break;
    case 9:
        Platform::instance().openUrl(buildSettings::socialLink2);
        break;
    case 10:
        Platform::instance().openUrl(buildSettings::socialLink3);
        break;
    case 11:
        Platform::instance().openUrl(buildSettings::privacyPolicyLink);
        break;
    default:
        break;
    }
}

// Unlike code 1 above, this also clears AlertIndexEx and does not resume the director. Removal is
// last because it may release the layer.
void RingAlertExtra::someDelayToSet() {
    RingIndex = 20;
    AlertIndexEx = 0;
    removeFromParent();
}

void RingAlertExtra::onTouchBegan(const Touches& touches) {
    // Conversion needs an inverse transform, which a board scaled to zero does not have, so
    // touches are ignored in that state.
    if (touches.empty() || !board || !board->hasInvertibleWorldTransform())
        return;
    Vec2 onBoard = board->convertToNodeSpace(touches.front().getLocation());
    switch (variant_) {
    case kFollowUsBoard:
        followUsBoardTouch(onBoard);
        break;
    case kExperimentBoard:
        experimentBoardTouch(onBoard);
        break;
    case kExitBoard:
        exitBoardTouch(onBoard);
        break;
    default:
        break;
    }
}

void RingAlertExtra::onTouchMoved(const Touches&) {}

void RingAlertExtra::onTouchEnded(const Touches&) {}

void RingAlertExtra::playClick() {
    AudioEngine::instance().playEffect("playSound.mp3", false, 1.0f, 0.0f, 1.0f);
}

// The position is in board coordinates. The board must already exist, as it is not tested here.
std::shared_ptr<Sprite> RingAlertExtra::addToBoard(const char* file, Vec2 at) {
    auto picture = Sprite::create(file);
    picture->setPosition(at);
    board->addChild(picture);
    return picture;
}

// A button that was never created counts as not hit. The box is in its parent's space, so the test
// holds for sprites placed directly on the board, as addToBoard() does.
bool RingAlertExtra::hits(const std::shared_ptr<Sprite>& button, Vec2 onBoard) {
    return button && button->getBoundingBox().containsPoint(onBoard);
}
