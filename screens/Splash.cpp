#include "screens/Splash.h"

#include <algorithm>

#include "alerts/RingAlertExtra.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/fx/Animate.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"
#include "shell/AdmobHelper.h"
#include "shell/BuildSettings.h"
#include "shell/GameState.h"
#include "shell/MyAds.h"
#include "shell/ScreenManager.h"

using namespace engine;

namespace {

// 500 ticks of 0.01 seconds make about five seconds of loading. The bar measures time only, not
// work done.
constexpr float kBarTick = 0.01f;
constexpr double kBarStep = 0.2; // percent per tick: full at the 500th
// The largest 32-bit unsigned value, so at under two seconds a round the pulses are endless in
// practice.
constexpr unsigned kPulseTimes = 4294967295u;
constexpr const char* kMusic = "bg_Zorbine.mp3";

void playEffect(const char* file) {
    AudioEngine::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// A deferred call run on node after seconds.
void later(Node& node, double seconds, std::function<void()> fn) {
    // The wait belongs to the node's own actions. Callers here pass the layer itself, which is
    // also what their callbacks capture.
    node.runAction(act::sequence(act::delay(seconds), act::call(std::move(fn))));
}

// One swing has four steps, through the upright position each time: with a step of 0.5 a full
// cycle takes two seconds.
ActionPtr rocking(float degrees, double step) {
    return act::repeatForever(act::sequence(act::rotateTo(step, degrees), act::rotateTo(step, 0),
                                            act::rotateTo(step, -degrees), act::rotateTo(step, 0)));
}

} // namespace

std::shared_ptr<Scene> Splash::createScene() {
    auto scene = Scene::create();
    if (auto layer = engine::create<Splash>())
        scene->addChild(layer);
    return scene;
}

Splash::Splash() {
    visibleSize = Director::instance().getVisibleSize();
}

bool Splash::init() {
    scaleX = visibleSize.width / 1024.0f;
    scaleY = visibleSize.height / 768.0f;
    avgScale = (scaleX + scaleY) / 2;
    fitScale = std::min(scaleX, scaleY);
    web = std::make_unique<SplashWebContent>(*this, scaleX, scaleY, fitScale);

    if (isAdActive) {
        AdmobHelper::hideAd();
        AdManage = true;
        if (auto ads = MyAds::create())
            addChild(ads, MyAds::kZOrder, MyAds::kTag);
    }
    LevelNumber = 0;
    LevelMaintain = 1;

    auto background = Sprite::create("splash_bg.png");
    background->setPosition(design(512, 384));
    background->setScale(scaleX, scaleY);
    addChild(background);

    titleShine = Sprite::create("title3.png");
    titleShine->setPosition(design(416, 565));
    titleShine->setScale(0);
    addChild(titleShine);

    titleLogo = Sprite::create("title.png");
    titleLogo->setPosition(design(416, 565));
    titleLogo->setScale(0);
    addChild(titleLogo);
    Size logoSize = titleLogo->getContentSize();
    auto smoke = Sprite::create("title_smoke1.png");
    smoke->setPosition(logoSize.width / 2, logoSize.height / 2);
    titleLogo->addChild(smoke);
    auto letters = Sprite::create("title1.png");
    letters->setPosition(logoSize.width / 2, logoSize.height / 2);
    titleLogo->addChild(letters);
    smoke->runAction(act::repeatForever(
        act::animate(Animation::create({"title_smoke1.png", "title_smoke2.png", "title_smoke3.png"}, 0.1f))));
    letters->runAction(
        act::repeatForever(act::animate(Animation::create({"title1.png", "title2.png"}, 0.1f))));

    playButton = Sprite::create("play.png");
    playButton->setPosition(design(509, 300));
    playButton->setScale(0);
    addChild(playButton);
    auto playShine = Sprite::create("play1.png");
    playShine->setAnchorPoint(Vec2(0.5f, 0));
    playShine->setPosition(115, 0);
    playButton->addChild(playShine);
    playShine->runAction(act::repeatForever(act::sequence(act::rotateTo(0.3, 6), act::rotateTo(0.3, 0),
                                                          act::rotateTo(0.3, -9), act::rotateTo(0.3, 0))));

    const Vec2 itemPlaces[3] = {design(836, 99), design(912, 99), design(985, 99)};
    ActionPtr hops[3] = {
        act::sequence(act::jumpBy(1, Vec2(), 15, 2), act::delay(2)),
        act::sequence(act::delay(2), act::jumpBy(1, Vec2(), 15, 1)),
        act::sequence(act::delay(1.5), act::jumpBy(1, Vec2(), 15, 1), act::delay(1.5)),
    };
    for (int i = 0; i < 3; ++i) {
        auto item = Sprite::create("splash_item" + std::to_string(i + 1) + ".png");
        item->setScale(fitScale);
        item->setPosition(itemPlaces[i]);
        addChild(item);
        item->runAction(act::repeatForever(std::move(hops[i])));
    }

    touchInput = addTouchListener();
    touchInput->onBegan = [this](const Touches& t) { onTouchBegan(t); };
    touchInput->onMoved = [this](const Touches& t) { onTouchMoved(t); };
    touchInput->onEnded = [this](const Touches& t) { onTouchEnded(t); };

    addMenuItem();
    SoundChecking();

    newGamePosition = Vec2(85, 550);
    webVisit();
    requestNewGameIconWeb();
    ForMoreAlert();
    // The check runs before the bar tick of each frame (timers run in the order they were
    // scheduled): a board-closed signal taken while loading switches input on only until the
    // tick that follows it in the same frame, so no input is delivered in between.
    scheduleUpdate([this](float) { checkSchedule(); });
    Generatebird();

    auto* keys = addKeyListener();
    keys->onReleased = [this](KeyCode key) { onKeyReleased(key); };
    return true;
}

void Splash::addMenuItem() {
    soundButton = MenuItemImage::create("BT_Sound.png", "BT_Sound.png", [this](Node*) { onSound(); });
    moreGamesButton = MenuItemImage::create("BT_Level_MoreApps.png", "BT_Level_MoreApps.png",
                                            [this](Node*) { onMoreGame(); });
    rateButton =
        MenuItemImage::create("BT_Splash_Rateus.png", "BT_Splash_Rateus.png", [this](Node*) { onRateUs(); });
    infoButton = MenuItemImage::create("BT_Info.png", "BT_Info.png", [this](Node*) { onSocial(); });

    // With the anchor at the bottom edge these two rock about their foot, not their centre.
    for (auto* rocker : {soundButton.get(), moreGamesButton.get()}) {
        rocker->setAnchorPoint(Vec2(0.5f, 0));
        rocker->setScale(fitScale);
        rocker->runAction(rocking(4, 0.5));
    }
    // At y -500 the three lower buttons sit below the screen until startIntro moves them up. The
    // info button is already in its place but fully transparent.
    soundButton->setPosition(design(439, -500));
    moreGamesButton->setPosition(design(584, -500));
    rateButton->setPosition(design(506, -500));
    rateButton->setScale(fitScale);
    rateButton->runAction(act::repeat(
        act::sequence(act::scaleTo(0.5, 0.96f * fitScale), act::scaleTo(0.2, 0.9f * fitScale, fitScale)),
        kPulseTimes));
    infoButton->setPosition(design(956, 671));
    infoButton->setScale(fitScale);
    infoButton->setOpacity(0);

    buttonBar = Menu::create(soundButton, moreGamesButton, rateButton, infoButton);
    buttonBar->setPosition(0, 0);
    addChild(buttonBar, 10);
}

// Both states get the same file, or a press would briefly show the picture of the other sound
// setting.
void Splash::setSoundButtonImage(const char* file) {
    soundButton->setNormalImage(file);
    soundButton->setSelectedImage(file);
}

void Splash::SoundChecking() {
    auto& audio = AudioEngine::instance();
    if (SettingsStore::instance().getBool(settingsKeys::isSound)) {
        // Music that is already playing is left alone, so returning to the title does not restart
        // the track. The button then keeps the BT_Sound.png it was created with.
        if (audio.isBackgroundMusicPlaying())
            return;
        audio.playBackgroundMusic(kMusic, true);
        setSoundButtonImage("BT_Sound.png");
    } else {
        audio.stopBackgroundMusic();
        setSoundButtonImage("BT_Mute.png");
    }
}

// Also governs the back key, since onKeyReleased checks whether the bar is enabled.
void Splash::TouchStatus(bool on) {
    touchInput->setEnabled(on);
    buttonBar->setEnabled(on);
}

// Builds the loading overlay and starts its timer. Depth 15 puts it above the menu at 10, while
// the boards opened later at 101 and 105 go above both.
void Splash::Generatebird() {
    loadingOverlay = Layer::create();
    addChild(loadingOverlay, 15);
    auto background = Sprite::create("loading_bg.png");
    background->setPosition(design(512, 384));
    background->setScale(scaleX, scaleY);
    loadingOverlay->addChild(background);
    auto rays = Sprite::create("loading_rays.png");
    rays->setPosition(design(512, 515));
    rays->setScale(fitScale);
    loadingOverlay->addChild(rays);
    auto title = Sprite::create("loading_title.png");
    title->setPosition(design(525, 515));
    title->setScale(fitScale);
    loadingOverlay->addChild(title);
    auto barBack = Sprite::create("loading_bar_back.png");
    barBack->setPosition(design(512, 147));
    barBack->setScale(fitScale);
    loadingOverlay->addChild(barBack);

    // Fills from the left.
    loadingBar = ProgressBar::create("loadnig_line_inside.png");
    loadingBar->setPosition(243, 23);
    barBack->addChild(loadingBar);

    // Off from the start of loading, not only from the first tick: a key released in the
    // first frame must not open the exit board over the overlay.
    TouchStatus(false);
    // The name is the handle by which updateLines unschedules itself, so the two strings must
    // match.
    schedule([this](float dt) { updateLines(dt); }, kBarTick, "updateLines");
}

// With no bar built yet, loading is reported as complete.
float Splash::loadingPercentage() const {
    return loadingBar ? loadingBar->getPercentage() : 100.0f;
}

void Splash::updateLines(float) {
    if (loadingBar->getPercentage() >= 100)
        return;
    // Repeated on each tick, because checkSchedule or a web callback may have turned input on
    // since the last one.
    TouchStatus(false);
    ++loadingTicks;
    // Worked out from the tick count instead of added to the old value, so rounding errors do not
    // pile up: tick 250 gives 50 and tick 500 gives 100.
    loadingBar->setPercentage(static_cast<float>(kBarStep * loadingTicks));
    if (loadingBar->getPercentage() < 100)
        return;

    // From here on checkSchedule may act on a loaded poster.
    loadingDone = true;
    TouchStatus(false);
    loadingOverlay->removeFromParent();
    unschedule("updateLines");
    startIntro();
}

// All these actions start together, and their delays form the timeline in seconds: logo at 0,
// shine at 0.7, voice and play button at 1, info button at 2, the other buttons from 3, idle loops
// at 6, input at 7. Changing one time means checking those that follow it.
void Splash::startIntro() {
    titleLogo->runAction(act::scaleTo(0.7, fitScale));
    titleShine->runAction(act::sequence(act::delay(0.7), act::scaleTo(0.7, fitScale)));
    later(*this, 1.0, [this] { DelaySound(4); });
    playButton->runAction(act::sequence(act::delay(1.0), act::scaleTo(1.0, 1.15f * fitScale)));
    later(*this, 1.2, [this] { DelaySound(1); });
    infoButton->runAction(act::sequence(act::delay(2.0), act::fadeTo(1.0, 255)));
    later(*this, 2.0, [this] { DelayTask(3); });
    soundButton->runAction(act::sequence(act::delay(3.0), act::moveTo(1.0, design(439, 90))));
    moreGamesButton->runAction(act::sequence(act::delay(3.0), act::moveTo(1.0, design(584, 90))));
    rateButton->runAction(act::sequence(act::delay(3.3), act::moveTo(1.0, design(506, 50))));
    later(*this, 6.0, [this] { DelayTask(2); });
    later(*this, 7.0, [this] { TouchStatus(true); });
}

// The play button's jump ends where it began, so it hops in place for a second before the
// squeezing loop starts.
void Splash::startIdleAnimations() {
    playButton->setLocalZOrder(5);
    playButton->runAction(act::sequence(
        act::jumpTo(1.0, design(509, 300), 50 * scaleY, 1),
        act::repeat(act::sequence(act::scaleTo(0.5, fitScale, 0.9f * fitScale),
                                  act::scaleTo(0.2, 0.9f * fitScale, fitScale), act::scaleTo(0.2, fitScale)),
                    kPulseTimes)));
    titleLogo->runAction(act::repeatForever(act::sequence(act::rotateTo(5, -5), act::rotateTo(5, 5))));
    later(*this, 1.0, [this] { TouchStatus(true); });
    // The shine fades out, shrinks to nothing while invisible and only then becomes opaque again,
    // so the reset is not seen. After two more seconds it grows back; the whole cycle takes seven.
    titleShine->runAction(
        act::repeatForever(act::sequence(act::delay(2), act::fadeTo(2, 0), act::scaleTo(0, 0),
                                         act::fadeTo(0, 255), act::delay(2), act::scaleTo(1, fitScale))));
}

// Cases 4 and 5 are the title's spoken effects: each sets voiceBusy and books DelayTask(6) to
// clear it, after 2.21 and 1.63 seconds. A new file there needs a matching delay, or taps on the
// title could overlap it or stay ignored too long.
void Splash::DelaySound(int n) {
    switch (n) {
    case 1:
        playEffect("whoo_came.mp3");
        break;
    case 2:
        playEffect("popup_open.mp3");
        break;
    case 3:
        playEffect("popup_story_open.mp3");
        break;
    case 4:
        playEffect("welcome_splash.mp3");
        voiceBusy = true;
        later(*this, 2.21, [this] { DelayTask(6); });
        break;
    case 5:
        playEffect("title.mp3");
        voiceBusy = true;
        later(*this, 1.63, [this] { DelayTask(6); });
        break;
    case 99:
        AudioEngine::instance().stopAllEffects();
        break;
    default:
        break;
    }
}

// Numbered steps reached through delayed calls: 2 begins the idle loops and 6 lets the title speak
// again.
void Splash::DelayTask(int n) {
    if (n == 2)
        startIdleAnimations();
    else if (n == 6)
        voiceBusy = false;
}

// Ends at fitScale, the buttons' layout size, so repeated presses do not make them grow.
void Splash::pressPulse(Node& button) {
    button.runAction(act::sequence(act::scaleTo(0.2, 1.05f * fitScale), act::scaleTo(0.2, fitScale)));
}

void Splash::onSound() {
    pressPulse(*soundButton);
    playEffect("playSound.mp3");
    auto& audio = AudioEngine::instance();
    auto& settings = SettingsStore::instance();
    if (settings.getBool(settingsKeys::isSound)) {
        audio.stopBackgroundMusic();
        setSoundButtonImage("BT_Mute.png");
        settings.setBool(settingsKeys::isSound, false);
    } else {
        // LoadingScreen sets the volume to 0 when the saved setting is off, so it must be raised
        // here or the music would start silent.
        audio.setBackgroundMusicVolume(1.0f);
        audio.stopBackgroundMusic();
        audio.playBackgroundMusic(kMusic, true);
        setSoundButtonImage("BT_Sound.png");
        settings.setBool(settingsKeys::isSound, true);
    }
}

void Splash::onRateUs() {
    pressPulse(*rateButton);
    playEffect("playSound.mp3");
    AdmobHelper::showMoreApps(buildSettings::storeGameLink);
}

void Splash::onSocial() {
    pressPulse(*infoButton);
    playEffect("playSound.mp3");
    TouchStatus(false);
    // Tells which board is wanted, so it is set before the board is created. If creation fails, no
    // board is there to give input back, and the else branch does it.
    AlertIndexEx = RingAlertExtra::kFollowUsBoard;
    if (auto board = RingAlertExtra::create())
        addChild(board, 105);
    else
        TouchStatus(true);
}

void Splash::onMoreGame() {
    pressPulse(*moreGamesButton);
    playEffect("playSound.mp3");
    // Any value but 1 goes straight to the store search. With 1 the online list is used, and
    // without a connection the tap gives only the pulse and the click.
    if (isPlayGoogleAccountIndex != 1) {
        AdmobHelper::showMoreApps(buildSettings::storeSearchLink);
        return;
    }
    if (!AdmobHelper::isInternetConnected())
        return;
    moreGamesOnline();
}

void Splash::onKeyReleased(KeyCode) {
    // Any key is the back key; it counts only while the buttons do (not while loading).
    if (!buttonBar->isEnabled())
        return;
    AdmobHelper::isAvailAd();
    indexScene = 0;
    playEffect("playSound.mp3");
    TouchStatus(false);
    AlertIndexEx = RingAlertExtra::kExitBoard;
    if (auto board = RingAlertExtra::create())
        addChild(board, 101);
    else
        TouchStatus(true);
}

// The play button is tested first and ends the handling. Any other touch also goes on to the web
// icon, even when it has just hit the title.
void Splash::onTouchBegan(const Touches& touches) {
    if (touches.empty())
        return;
    Vec2 p = convertToNodeSpace(touches.front().getLocation());
    log("Began: X= %f  and  Y=%f", p.x, p.y);

    if (playButton->getBoundingBox().containsPoint(p)) {
        playEffect("particle.mp3");
        // Input is shut before the one-second wait, so a second tap cannot start the launch again.
        TouchStatus(false);
        isSplash = false;
        if (auto stars = ParticleSystem::create("comp_star.plist")) {
            stars->setPosition(85, 85);
            playButton->addChild(stars);
        }
        playButton->runAction(act::sequence(act::scaleTo(0.2, fitScale, 0.95f * fitScale),
                                            act::scaleTo(0.2, 1.15f * fitScale)));
        scheduleOnce([this](float dt) { Next_Wait(dt); }, 1.0f, "Next_Wait");
        return;
    }
    // voiceBusy keeps a tap from starting the title voice over one that is still running.
    if (titleLogo->getBoundingBox().containsPoint(p) && !voiceBusy)
        DelaySound(5);
    web->onNewGameIconTouch(p);
}

void Splash::onTouchMoved(const Touches&) {}

void Splash::onTouchEnded(const Touches& touches) {
    if (touches.empty())
        return;
    Vec2 p = convertToNodeSpace(touches.front().getLocation());
    log("Move: X= %f  and  Y=%f", p.x, p.y);
    // At zero scale the button's transform has no inverse, so the conversion is tried only when
    // one exists; otherwise 0, 0 is logged.
    Vec2 onPlay = playButton->hasInvertibleWorldTransform()
                      ? playButton->convertToNodeSpace(touches.front().getLocation())
                      : Vec2();
    log("Location2: X= %f  and  Y=%f", onPlay.x, onPlay.y);
}

void Splash::Next_Wait(float) {
    // checkSchedule reacts only to the value 2, so 3 keeps it from switching input back on during
    // the change of screen.
    isWebPosterLoaded = 3;
    ScreenManager::onLevelSelect();
}

// Polls two globals on each frame and resets each before acting, so a signal counts once. A poster
// that arrives during loading keeps its 2 until loadingDone is set, and input stays shut under the
// overlay.
void Splash::checkSchedule() {
    if (RingIndex == 20) {
        RingIndex = 0;
        TouchStatus(true);
    }
    if (isWebPosterLoaded == 2 && loadingDone) {
        isWebPosterLoaded = 3;
        if (!buttonBar->isEnabled())
            TouchStatus(true);
    }
}

void Splash::webVisit() {
    web->webVisit();
}

// Reads newGamePosition, which init must have set before this call.
void Splash::requestNewGameIconWeb() {
    web->requestNewGameIconWeb(newGamePosition);
}

void Splash::ForMoreAlert() {
    web->ForMoreAlert([this](bool on) { TouchStatus(on); });
}

// Reached from onMoreGame only after the connection check has passed.
void Splash::moreGamesOnline() {
    web->moreGamesOnline([this](bool on) { TouchStatus(on); });
}
