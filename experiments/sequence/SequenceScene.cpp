#include "experiments/sequence/SequenceScene.h"

#include <cmath>
#include <cstdio>

#include "alerts/RingAlertExtra.h"
#include "alerts/RingAlert_MoreGame.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"
#include "shell/AdmobHelper.h"
#include "shell/BuildSettings.h"
#include "shell/GameState.h"
#include "shell/MyAds.h"
#include "shell/ScreenManager.h"
#include "shell/SharedFunctions.h"

using namespace engine;

namespace {

// The effect's id is dropped, so a narration started here can be cut short only by stopping all
// effects.
void playEffectOnce(const std::string& file) {
    AudioEngine::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

} // namespace

// Scales are relative to a 1024 by 768 design. A view of 2048 by 1152 gives scaleX 2 and scaleY
// 1.5.
SequenceScene::SequenceScene(SequenceTraits traits) : traits_(std::move(traits)) {
    // The layout follows the view as it is when the scene is made.
    Size visible = Director::instance().getVisibleSize();
    scaleX = visible.width / 1024.0f;
    scaleY = visible.height / 768.0f;
}

bool SequenceScene::init() {
    if (!Layer::init())
        return false;

    // A level left between its last step and its conclusion board leaves the flag set; every
    // experiment starts on its materials board.
    isLevelDone = false;
    touchInput = addTouchListener();
    touchInput->onBegan = [this](const Touches& t) { onTouchBegan(t); };
    touchInput->onMoved = [this](const Touches& t) { onTouchMoved(t); };
    touchInput->onEnded = [this](const Touches& t) { onTouchEnded(t); };

    buildAds();
    buildLayout();
    addRoom();
    if (traits_.board == SequenceTraits::BoardOpen::AfterRoom)
        openExperimentBoard();
    addMenuItem();
    TouchStatus(false);
    if (traits_.board == SequenceTraits::BoardOpen::AfterInputOff)
        openExperimentBoard();
    afterInputOff();
    scheduleUpdate([this](float) { checkSchedule(); });
    keyInput = addKeyListener();
    keyInput->onReleased = [this](KeyCode key) { onKeyReleased(key); };
    buildHands();
    for (auto piece : traits_.buildEnd)
        runBuildPiece(piece);
    return true;
}

void SequenceScene::buildAds() {
    if (isAdActive) {
        if (traits_.adCall == SequenceTraits::AdCall::Show)
            AdmobHelper::showAd();
        else
            AdmobHelper::hideAd();
    }
    // The global is left as it was when the trait holds no value.
    if (traits_.adManage)
        AdManage = *traits_.adManage;
    if (traits_.houseAdStrip) {
        if (auto strip = MyAds::create())
            addChild(strip, houseAdZ, houseAdTag);
    }
}

// fitScale is the smaller of the two scales, so pictures keep their proportions and still fit.
// With scales 2 and 1.5 it is 1.5, and the spare 0.5 times anchorX becomes marginX.
void SequenceScene::buildLayout() {
    fitScale = scaleX > scaleY ? scaleY : scaleX;
    marginX = (scaleX - fitScale) * traits_.anchorX;
    if (traits_.anchorX2)
        marginX2 = (scaleX - fitScale) * *traits_.anchorX2;
}

void SequenceScene::buildHands() {
    for (int i = 0; i < handCount; ++i) {
        auto hand = Sprite::create("Indication_Hand.png");
        // The last hand gets the full scale and those before it 70 percent of it.
        if (i < handCount - 1)
            hand->setScale(0.7f * scaleX, 0.7f * scaleY);
        else
            hand->setScale(scaleX, scaleY);
        addChild(hand, handZ);
        hand->setVisible(false);
        hands[static_cast<size_t>(i)] = hand;
    }
}

void SequenceScene::buildTapHand() {
    tapHand = Sprite::create("Indication_Hand_Anim_1.png");
    tapHand->setScale(scaleX, scaleY);
    addChild(tapHand, handZ);
    tapHand->setVisible(false);
    loopFrames(tapHand.get(), {"Indication_Hand_Anim_1.png", "Indication_Hand_Anim_2.png"}, 0.2f);
}

void SequenceScene::runBuildPiece(SequenceTraits::BuildPiece piece) {
    switch (piece) {
    case SequenceTraits::BuildPiece::TouchOff1:
        TouchOff(1);
        break;
    case SequenceTraits::BuildPiece::Sprites:
        addSprites();
        break;
    case SequenceTraits::BuildPiece::TapHand:
        buildTapHand();
        break;
    }
}

// --- button bar ---

void SequenceScene::addButton(std::shared_ptr<MenuItemImage>& button, const char* file, Vec2 at,
                              MenuItemImage::Callback callback) {
    button = MenuItemImage::create(file, file, std::move(callback));
    button->setPosition(at);
    button->setScale(fitScale);
}

void SequenceScene::addMenuItem() {
    const auto& bar = traits_.bar;
    const Vec2 corner = stage(68, bar.y);
    // Sound and home start at the same corner as the menu button, and onMenu slides them out from
    // there.
    addButton(soundButton, "BT_Sound.png", corner, [this](Node* s) { onSound(s); });
    addButton(homeButton, "BT_Home.png", corner, [this](Node* s) { onHome(s); });
    addButton(moreGamesButton, "BT_Level_MoreApps.png", stage(bar.moreGames.x, bar.moreGames.y),
              [this](Node* s) { onMoreGame(s); });
    addButton(menuButton, "BT_Menu.png", corner, [this](Node* s) { onMenu(s); });
    // Only a debug build lets the next button skip a level; it takes no part otherwise.
    addButton(nextButton, "BT_Level_Next.png", stage(710, 830), nullptr);
    soundButton->setVisible(false);
    homeButton->setVisible(false);
    if (!isDebug) {
        nextButton->setVisible(false);
        nextButton->setEnabled(false);
    }
    nextButton->runAction(act::repeatForever(
        act::sequence(act::scaleTo(0.5, 0.95f * fitScale), act::scaleTo(0.5, 1.05f * fitScale))));

    // Sound and home first, so the menu button is drawn over them while they wait under it.
    buttonBar = Menu::create(soundButton, homeButton, moreGamesButton, menuButton, nextButton);
    buttonBar->setPosition(0, 0);
    addChild(buttonBar, barZ);
}

// Tells whether a bar button must ignore a press: Board blocks while a board is up, Popup while
// popupOpen is set, and None never blocks.
bool SequenceScene::barGuardBlocks(SequenceTraits::Guard guard) const {
    switch (guard) {
    case SequenceTraits::Guard::None:
        return false;
    case SequenceTraits::Guard::Board:
        return isBoardUp();
    case SequenceTraits::Guard::Popup:
        return popupOpen;
    }
    return false;
}

void SequenceScene::pulse(MenuItemImage* button, float to, float seconds) {
    button->runAction(act::sequence(act::scaleTo(seconds, to * fitScale), act::scaleTo(seconds, fitScale)));
}

// Slides home and sound out of the corner or back under the menu button, depending on menuOpen.
// All three buttons are disabled meanwhile; the menu button's two 0.1 s scalings last as long as
// the 0.2 s slide, and then enableMenu lets them work again.
void SequenceScene::onMenu(Node*) {
    if (barGuardBlocks(traits_.menuGuard))
        return;
    TapSound();
    const float y = traits_.bar.y;
    if (!menuOpen) {
        homeButton->setVisible(true);
        homeButton->runAction(act::moveTo(0.2, stage(traits_.bar.homeOpenX, y)));
        soundButton->setVisible(true);
        soundButton->runAction(act::moveTo(0.2, stage(traits_.bar.soundOpenX, y)));
    } else {
        // Hiding comes after the slide in the sequence, so the buttons stay visible until they
        // reach the corner.
        homeButton->runAction(act::sequence(act::moveTo(0.2, stage(68, y)), act::hide()));
        soundButton->runAction(act::sequence(act::moveTo(0.2, stage(68, y)), act::hide()));
    }
    homeButton->setEnabled(false);
    soundButton->setEnabled(false);
    menuButton->setEnabled(false);
    menuButton->runAction(act::sequence(act::scaleTo(0.1, 1.05f * fitScale), act::scaleTo(0.1, fitScale),
                                        act::call([this] { enableMenu(); })));
    menuOpen = !menuOpen;
}

void SequenceScene::enableMenu() {
    // Testing the sound button is enough, because onMenu disables home and sound together.
    if (!soundButton->isEnabled()) {
        homeButton->setEnabled(true);
        soundButton->setEnabled(true);
    }
    menuButton->setEnabled(true);
}

void SequenceScene::onSound(Node*) {
    if (barGuardBlocks(traits_.soundGuard))
        return;
    pulse(soundButton.get(), 0.9f, 0.2f);
    TapSound();
    auto& audio = AudioEngine::instance();
    auto& settings = SettingsStore::instance();
    // A missing setting counts as off, so the first press then turns the sound on. The stored
    // value and both button images must change together, or the picture would disagree with the
    // next press.
    if (settings.getBool(settingsKeys::isSound, false)) {
        audio.pauseBackgroundMusic();
        soundButton->setNormalImage("BT_Mute.png");
        soundButton->setSelectedImage("BT_Mute.png");
        settings.setBool(settingsKeys::isSound, false);
    } else {
        // A start with sound off may have left the music silent; sound on means audible.
        audio.setBackgroundMusicVolume(1.0f);
        audio.resumeBackgroundMusic();
        if (!audio.isBackgroundMusicPlaying())
            audio.playBackgroundMusic("bg_Zorbine.mp3", true);
        soundButton->setNormalImage("BT_Sound.png");
        soundButton->setSelectedImage("BT_Sound.png");
        settings.setBool(settingsKeys::isSound, true);
    }
}

void SequenceScene::onHome(Node*) {
    if (barGuardBlocks(traits_.homeGuard))
        return;
    // Effects are stopped before the tap sound, which would otherwise be cut off too. The bar is
    // then disabled so that a second press cannot ask for the level list again.
    AudioEngine::instance().stopAllEffects();
    TapSound();
    buttonBar->setEnabled(false);
    ScreenManager::onLevelSelect();
}

void SequenceScene::onMoreGame(Node*) {
    if (barGuardBlocks(traits_.moreGamesGuard))
        return;
    TapSound();
    pulse(moreGamesButton.get(), 0.9f, 0.2f);
    RingAlert_MoreGame::openFromButton(*this, [this](bool on) { TouchStatus(on); });
}

// --- input gates ---

void SequenceScene::TouchStatus(bool on) {
    // Either part may still be null, since init creates the touch listener well before the bar.
    if (touchInput)
        touchInput->setEnabled(on);
    if (buttonBar)
        buttonBar->setEnabled(on);
}

bool SequenceScene::isInputOn() const {
    return touchInput && touchInput->isEnabled() && buttonBar && buttonBar->isEnabled();
}

// Switches input off and back on after the given time. With touchOffWholeSeconds the fraction is
// dropped, so 1.5 becomes 1 and 0.6 becomes 0. When a call of 1 s overlaps one of 0.6 s, input
// returns after 0.6 s, while isBusy stays true for the full second.
void SequenceScene::TouchOff(float seconds) {
    if (traits_.touchOffWholeSeconds)
        seconds = std::trunc(seconds);
    TouchStatus(false);
    // Any action on the background is the busy gate, so overlapping calls keep it up until
    // the last one ends.
    if (background)
        background->runAction(act::delay(seconds));
    runAction(act::sequence(act::delay(seconds), act::call([this] { TouchStatus(true); })));
}

bool SequenceScene::isBusy() const {
    return background && background->getNumberOfRunningActions() > 0;
}

// Resetting RingIndex first makes each signal count once. Input returns on every such signal, but
// introNarrated lets onFirstSignal run only for the first.
void SequenceScene::checkSchedule() {
    if (RingIndex != 20)
        return;
    RingIndex = 0;
    TouchStatus(true);
    if (introNarrated)
        return;
    introNarrated = true;
    onFirstSignal();
}

void SequenceScene::onFirstSignal() {
    if (traits_.firstNarration)
        playEffectOnce(traits_.firstNarration);
}

void SequenceScene::onKeyReleased(KeyCode) {
    // Any released key is the back key.
    if (!buttonBar || !buttonBar->isEnabled())
        return;
    // With this trait set, the key is ignored while isKeyBackEnable is true.
    if (traits_.keyTestsBackEnable && isKeyBackEnable)
        return;
    TapSound();
    TouchStatus(false);
    // The index is set before create, which takes no argument. Input stays off under the board and
    // is restored here only if none could be built.
    AlertIndexEx = 51;
    if (auto board = RingAlertExtra::create()) {
        addChild(board, popupZ);
        return;
    }
    logPrint(LogPriority::Warn, "game", "exit board could not be built");
    TouchStatus(true);
}

// --- sounds, level end, pointing hand ---

void SequenceScene::DelaySound(int n) {
    auto& audio = AudioEngine::instance();
    switch (n) {
    case 1:
        loopEffectId = audio.playEffect("pour_milk.mp3", true, 1.0f, 0.0f, 1.0f);
        break;
    case 2:
        loopEffectId = audio.playEffect("add_powder.mp3", true, 1.0f, 0.0f, 1.0f);
        break;
    case 99:
        switch (traits_.stopRequest) {
        case SequenceTraits::StopRequest::StopAll:
            audio.stopAllEffects();
            break;
        case SequenceTraits::StopRequest::StopAllLogged:
            audio.stopAllEffects();
            logPrint(LogPriority::Debug, "game", "stop sound");
            break;
        case SequenceTraits::StopRequest::StopLoopEffect:
            audio.stopEffect(loopEffectId);
            break;
        }
        break;
    default:
        break;
    }
}

void SequenceScene::DelayTask(int n) {
    if (n != 1)
        return;
    TouchStatus(false);
    openConclusionBoard();
}

void SequenceScene::openExperimentBoard() {
    // A level number of 0 in the traits leaves the global LevelNumber unchanged.
    if (traits_.levelNumberForBoard)
        LevelNumber = traits_.levelNumberForBoard;
    AlertIndexEx = RingAlertExtra::kExperimentBoard;
    if (auto board = RingAlertExtra::create()) {
        addChild(board, boardZ, boardTag);
        return;
    }
    logPrint(LogPriority::Warn, "game", "experiment board could not be built");
    TouchStatus(true);
}

void SequenceScene::openConclusionBoard() {
    // The closing board is the same one as at the start, so isLevelDone has to be set before it is
    // built.
    isLevelDone = true;
    openExperimentBoard();
}

void SequenceScene::ArrowMove(Sprite* hand, Vec2 point, int rotation, int /*mode*/) {
    if (!hand)
        return;
    hand->setVisible(true);
    // The previous bob repeats forever and would pull the hand back to its old place, so it is
    // stopped before the new position is set.
    hand->stopAllActions();
    hand->setPosition(point);
    hand->setRotation(static_cast<float>(rotation));
    // The bob is in scene points, whatever the screen's scale.
    hand->runAction(act::repeatForever(act::sequence(act::moveTo(0.2, Vec2(point.x, point.y - 10)),
                                                     act::moveTo(0.2, point),
                                                     act::moveTo(0.2, Vec2(point.x, point.y + 10)))));
}

// --- helpers for the levels ---

std::shared_ptr<Sprite> SequenceScene::addPicture(const std::string& file, Vec2 designPos, float scale, int z,
                                                  Node* parent) {
    // The position is converted by stage even when another parent is given, while the scale is
    // used as passed, so callers include fitScale themselves.
    auto picture = Sprite::create(file);
    picture->setPosition(stage(designPos.x, designPos.y));
    picture->setScale(scale);
    (parent ? parent : this)->addChild(picture, z);
    return picture;
}

std::shared_ptr<Sprite> SequenceScene::addFullScreen(const std::string& file, int z) {
    auto picture = Sprite::create(file);
    picture->setPosition(stage(512, 384));
    // Width and height are stretched separately to fill the view, so proportions change when the
    // two scales differ.
    picture->setScale(scaleX, scaleY);
    addChild(picture, z);
    return picture;
}

void SequenceScene::loopFrames(Sprite* picture, const std::string& pattern, int first, int last,
                               float perFrame) {
    if (!picture)
        return;
    picture->runAction(
        act::repeatForever(act::animate(Animation::createWithPattern(pattern, first, last, perFrame))));
}

void SequenceScene::loopFrames(Sprite* picture, const std::vector<std::string>& files, float perFrame) {
    if (!picture)
        return;
    picture->runAction(act::repeatForever(act::animate(Animation::create(files, perFrame))));
}

// One slot more than count is made because steps number from 1: nine steps need ten slots, with
// slot 0 left empty. Calling it again clears the tools and silhouettes already stored.
void SequenceScene::reserveSteps(int count) {
    tools.assign(static_cast<size_t>(count) + 1, nullptr);
    shadows.assign(static_cast<size_t>(count) + 1, nullptr);
}

// The factor is relative to fitScale: with fitScale 1.5, a factor of 0.6 ends at 0.9. An empty
// slot is skipped.
void SequenceScene::growTool(int k, float factor) {
    if (auto* t = tool(k))
        t->runAction(act::scaleTo(0.2, fitScale * factor));
}

void SequenceScene::playNarration(int n) {
    char file[32];
    // Level 5 with n = 2 gives exp5_2.mp3.
    std::snprintf(file, sizeof file, "exp%d_%d.mp3", traits_.level, n);
    playEffectOnce(file);
}

void SequenceScene::sparkAtShadow(int k) {
    auto* s = shadow(k);
    if (!s)
        return;
    SetParticl(this, "ToolCompleteParticle1.plist", s->getPosition(), s->getLocalZOrder() + 5);
    ParticalSound();
}

// Slides the tool onto its silhouette in 0.2 s and runs the optional callback on arrival.
// settleTool does not wait for that: the opacity, the hidden silhouette and the end of the drag
// take effect at once. If either sprite is missing, nothing changes and the callback is not run.
void SequenceScene::placeOnShadow(int k, std::function<void()> then) {
    Sprite* t = tool(k);
    Sprite* s = shadow(k);
    if (!t || !s) {
        logPrint(LogPriority::Warn, "game", "step %d: no tool or silhouette to place", k);
        return;
    }
    PutSound1();
    sparkAtShadow(k);
    if (then)
        t->runAction(act::sequence(act::moveTo(0.2, s->getPosition()), act::call(std::move(then))));
    else
        t->runAction(act::moveTo(0.2, s->getPosition()));
    settleTool(k);
}

// Each part is tested separately, so a step with only a tool or only a silhouette is still settled
// and the drag ends in either case.
void SequenceScene::settleTool(int k) {
    if (auto* t = tool(k))
        t->setOpacity(placedOpacity);
    if (auto* s = shadow(k))
        s->setScale(0);
    isDragging = false;
}
