#include "experiments/tray/TrayExperiment.h"

#include <algorithm>

#include "alerts/RingAlertExtra.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"
#include "engine/platform/Log.h"
#include "shell/AdmobHelper.h"
#include "shell/GameState.h"
#include "shell/MyAds.h"

using namespace engine;

TrayExperiment::TrayExperiment(TrayLevelData data) : data_(std::move(data)) {
    visibleSize = Director::instance().getVisibleSize();
    // Index 0 is unused, so 24 entries fit. The cut comes before the count so that toolCount_
    // covers kept entries only; silhouette-only entries are left out, which makes 8 of the pencil
    // level's 9.
    if (data_.tools.size() > kMaxTools - 1) {
        logPrint(LogPriority::Warn, "game", "tray: %zu tool entries, only %d fit", data_.tools.size(),
                 kMaxTools - 1);
        data_.tools.resize(kMaxTools - 1);
    }
    toolCount_ = static_cast<int>(std::count_if(data_.tools.begin(), data_.tools.end(),
                                                [](const TrayTool& t) { return !t.silhouetteOnly; }));
}

TrayExperiment::~TrayExperiment() = default;

bool TrayExperiment::init() {
    if (!Layer::init())
        return false;

    // A level left between its last step and its conclusion board leaves the flag set; every
    // experiment starts on its materials board.
    isLevelDone = false;
    indexScene = 1;
    if (isAdActive)
        AdmobHelper::showAd();
    // Level 9 clears AdManage and adds the strip only while ads are on.
    if (!data_.stripOnlyWithAds || isAdActive) {
        AdManage = false;
        if (auto strip = MyAds::create())
            addChild(strip, MyAds::kZOrder, MyAds::kTag);
    }

    scaleX = visibleSize.width / 1024.0f;
    scaleY = visibleSize.height / 768.0f;
    avgScale = (scaleX + scaleY) / 2;
    fitScale = scaleX > scaleY ? scaleY : scaleX;
    marginX = (scaleX - fitScale) * 512;

    addRoomArt();

    touchInput = addTouchListener();
    touchInput->onBegan = [this](const Touches& t) { onTouchesBegan(t); };
    touchInput->onMoved = [this](const Touches& t) { onTouchesMoved(t); };
    touchInput->onEnded = [this](const Touches& t) { onTouchesEnded(t); };

    for (size_t i = 0; i < hands.size(); ++i) {
        hands[i] = Sprite::create("Indication_Hand.png");
        hands[i]->setScale(i < 6 ? fitScale * 0.7f : fitScale);
        hands[i]->setVisible(false);
        addChild(hands[i], 40);
    }
    addPicturesBeforeBar();

    addMenuItem();
    SoundChecking();
    AddSprite();
    ToolEntry();
    TouchStatus(false);
    DelayTask(2);

    auto keys = addKeyListener();
    keys->onReleased = [this](KeyCode key) { onKeyReleased(key); };

    scheduleUpdate([this](float) { checkSchedule(); });
    return true;
}

void TrayExperiment::TouchStatus(bool on) {
    if (touchInput)
        touchInput->setEnabled(on);
}

bool TrayExperiment::isTouchOn() const {
    return touchInput && touchInput->isEnabled();
}

// Resetting RingIndex makes each closing count once. Any closed board restores input, but the
// opening narration plays a single time, and only while no step has been made.
void TrayExperiment::checkSchedule() {
    if (RingIndex != 20)
        return;
    RingIndex = 0;
    TouchStatus(true);
    if (stepCount == 0 && !introNarrated) {
        introNarrated = true;
        DelaySound(10);
        if (data_.readyFirstToolOnBoardClose && tools[1])
            tools[1]->setOpacity(readyOpacity);
    }
}

// The key itself is not examined: any released key asks for the exit board. If the board cannot be
// built, input must come back on here, since no closing would ever restore it.
void TrayExperiment::onKeyReleased(KeyCode) {
    if (!buttonBar || !buttonBar->isEnabled() || isKeyBackEnable)
        return;
    playClick();
    TouchStatus(false);
    AlertIndexEx = RingAlertExtra::kExitBoard;
    if (auto board = RingAlertExtra::create()) {
        addChild(board, 55);
        return;
    }
    logPrint(LogPriority::Warn, "game", "exit board could not be built");
    TouchStatus(true);
}

void TrayExperiment::ArrowMove(Sprite* hand, Vec2 position, int rotation, int mode) {
    if (!hand)
        return;
    hand->setVisible(true);
    // Ends an earlier bob, which would otherwise keep pulling the hand to its old spot.
    hand->stopAllActions();
    hand->setPosition(position);
    hand->setRotation(static_cast<float>(rotation));
    // Mode 2 bobs by 10 unscaled points; no scene asks for another motion.
    if (mode == 2) {
        const float x = position.x, y = position.y;
        // Absolute targets keep the hand from drifting over the repeats. Each round ends at y +
        // 10, so the next begins with a 20-point move down to y - 10.
        hand->runAction(
            act::repeatForever(act::sequence(act::moveTo(0.2, Vec2(x, y - 10)), act::moveTo(0.2, Vec2(x, y)),
                                             act::moveTo(0.2, Vec2(x, y + 10)))));
    }
}

void TrayExperiment::addBackground(const std::string& file) {
    background = Sprite::create(file);
    // Scaled separately on each axis, unlike fitted pictures, so the design area fills the screen
    // at any aspect ratio.
    background->setPosition(stretched(512, 384));
    background->setScale(scaleX, scaleY);
    addChild(background, 0);
}

Vec2 TrayExperiment::centreOf(const Node& picture) {
    // Content size ignores the node's own scale, as child positions do: a 200 x 100 picture gives
    // (100, 50) at any scale.
    const Size s = picture.getContentSize();
    return {s.width / 2, s.height / 2};
}

void TrayExperiment::playEffect(const std::string& file, bool loop) {
    AudioEngine::instance().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void TrayExperiment::playClick() {
    playEffect("playSound.mp3");
}
