/*
 * Shows the saved photo in a frame that spins into view, with buttons for home, more games,
 * sharing and rating. A press plays a short pulse and only then runs its task through DelayTask.
 * Sharing renders the scene to the same file that loadPhoto reads, so the picture shown on the
 * next visit is the one just taken. Pop-ups switch the input off through TouchStatus, and a timer
 * polling a shared signal switches it on again.
 */
#include "screens/LastScreen.h"

#include <algorithm>
#include <string>

#include "alerts/RingAlert.h"
#include "alerts/RingAlert_MoreGame.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/fx/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ImageCodec.h"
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

// Half of a button's press pulse, in seconds: one such step down and one back up.
constexpr double kPulse = 0.2;
constexpr double kShareDelay = 0.01;
constexpr float kInterstitialDelay = 1.5f;
constexpr float kCheckInterval = 0.5f;

constexpr int kTitleZ = 21;
constexpr int kButtonBarZ = 15;
constexpr int kPosterZ = 102;
constexpr int kPosterTag = 102;

} // namespace

std::shared_ptr<Scene> LastScreen::createScene() {
    auto scene = Scene::create();
    // If the layer can't be built, the caller still gets a scene, but an empty one.
    if (auto layer = engine::create<LastScreen>())
        scene->addChild(layer);
    return scene;
}

bool LastScreen::init() {
    indexScene = 1;
    Size visible = Director::instance().getVisibleSize();
    // The stage is designed at 1024 x 768. A 2048 x 1152 view gives scaleX 2, scaleY 1.5, fitScale
    // 1.5 and avgScale 1.75; fitScale keeps pictures undistorted, while the separate factors fill
    // the view.
    scaleX = visible.width / 1024.0f;
    scaleY = visible.height / 768.0f;
    fitScale = std::min(scaleX, scaleY);
    avgScale = (scaleX + scaleY) / 2;

    if (isAdActive) {
        AdmobHelper::hideAd();
        AdManage = true;
        if (auto ads = MyAds::create())
            addChild(ads, MyAds::kZOrder, MyAds::kTag);
    }

    auto background = Sprite::create("play_bg.png");
    background->setPosition(stretched(512, 384));
    background->setScale(scaleX, scaleY);
    addChild(background);

    touchInput = addTouchListener();
    touchInput->onBegan = [this](const Touches& t) { onTouchBegan(t); };
    touchInput->onMoved = [this](const Touches& t) { onTouchMoved(t); };
    touchInput->onEnded = [this](const Touches& t) { onTouchEnded(t); };

    outerFrame = Sprite::create("whiteFrame.png");
    outerFrame->setPosition(stretched(512, 384));
    // The frame starts at nothing and is grown by the spin below.
    outerFrame->setScale(0);
    addChild(outerFrame);
    photo = Sprite::create("whiteFrame.png");
    // This position is in the frame's own coordinates, so it isn't stretched; the frame's scale
    // already carries the photo along. The order of -1 puts it behind the frame's border.
    photo->setPosition(512, 384);
    outerFrame->addChild(photo, -1);
    loadPhoto();

    title = Sprite::create("loading_title.png");
    title->setPosition(stretched(512, 540));
    title->setScale(0.6f * fitScale);
    title->setOpacity(0);
    addChild(title, kTitleZ);

    outerFrame->runAction(
        act::spawn(act::rotateBy(0.5, 360), act::scaleTo(0.5, 0.95f * scaleX, 0.95f * scaleY)));
    // The title waits unseen until the frame, which needs half a second, has settled.
    title->runAction(act::sequence(act::delay(1.0), act::call([this] { title->setOpacity(255); })));

    // Built in the bar's order; each one's place is its own.
    auto home = addButton("BT_Home.png", 452, 55, kHome);
    auto more = addButton("BT_Level_MoreApps.png", 322, 55, kMoreGames);
    auto shareButton = addButton("BT_Share.png", 572, 55, kShare);
    auto rate = addButton("BT_Rate.png", 692, 52, kRate);
    buttonBar = Menu::create(home, more, shareButton, rate);
    buttonBar->setPosition(0, 0);
    addChild(buttonBar, kButtonBarZ);

    scheduleOnce([this](float) { CallIntertial(); }, kInterstitialDelay, "CallIntertial");
    auto* keys = addKeyListener();
    keys->onReleased = [this](KeyCode key) { onKeyReleased(key); };
    schedule([this](float) { checkSchedule(); }, kCheckInterval, "checkSchedule");
    return true;
}

// The last saved photo, fitted to the frame's picture. Without one the frame stays empty.
void LastScreen::loadPhoto() {
    FileUtils& files = FileUtils::instance();
    const std::string path = files.writableFile(kPhotoFile);
    Image image;
    if (!path.empty() && files.exists(path))
        image = ImageCodec::decodeFile(path);
    // A missing path, a missing file and a failed decode all end here, because the image then
    // stays empty.
    if (!image.ok()) {
        logPrint(LogPriority::Warn, "photo", "no saved photo \"%s\" to show", kPhotoFile);
        photo->setVisible(false);
        return;
    }
    // The size must be read before the texture is replaced, as it is the space the photo has to
    // fill. For a 1024 x 768 frame and a 2048 x 1152 photo the scales become 0.5 and 0.667, so a
    // photo of another shape is squeezed to fit.
    const Size frameSize = photo->getContentSize();
    photo->setTexture(Texture::fromPixels(path, image.width, image.height, std::move(image.rgba)));
    if (frameSize.width > 0 && frameSize.height > 0)
        photo->setScale(frameSize.width / static_cast<float>(image.width),
                        frameSize.height / static_cast<float>(image.height));
}

std::shared_ptr<MenuItemImage> LastScreen::addButton(const char* picture, float x, float y, int task) {
    // Created without a callback because the callback needs the button itself. It holds a raw
    // pointer: a shared one would make the button own itself and never be freed.
    auto button = MenuItemImage::create(picture, picture, nullptr);
    MenuItemImage* raw = button.get();
    button->setCallback([this, raw, task](Node*) { onButton(*raw, task); });
    button->setPosition(stretched(x, y));
    button->setScale(fitScale);
    return button;
}

void LastScreen::onButton(MenuItemImage& button, int task) {
    // Its press pulse still running: a second press counts for nothing.
    if (button.getNumberOfRunningActions() > 0)
        return;
    TapSound();
    // The task is the last step of the sequence, so it starts 0.4 s after the press. Until then
    // the running action makes onButton ignore further presses of this button.
    button.runAction(act::sequence(act::scaleTo(kPulse, 0.9f * fitScale), act::scaleTo(kPulse, fitScale),
                                   act::call([this, task] { DelayTask(task); })));
}

void LastScreen::DelayTask(int task) {
    switch (task) {
    case kMoreGames:
        moreGames();
        break;
    case kHome:
        // The bar is switched off first, so no other button can start something while the scene
        // changes.
        buttonBar->setEnabled(false);
        ScreenManager::onSplash();
        break;
    case kShare:
        share();
        break;
    case kRate:
        AdmobHelper::showMoreApps(buildSettings::storeGameLink);
        break;
    default:
        break;
    }
}

void LastScreen::moreGames() {
    RingAlert_MoreGame::openFromButton(*this, [this](bool on) { TouchStatus(on); });
}

// The picture is taken at once, but handed over in a later action, which also turns the input back
// on whether or not the save worked.
void LastScreen::share() {
    const bool saved = GenerateImage();
    runAction(act::sequence(act::delay(kShareDelay), act::call([this, saved] {
                                TouchStatus(true);
                                // The host would share a stale or missing picture.
                                if (saved)
                                    AdmobHelper::ShareImageJNI();
                                else
                                    logPrint(LogPriority::Warn, "photo",
                                             "photo not shared: it could not be saved");
                            })));
}

// Renders the whole scene at the size of the view and overwrites the saved photo. Returns false if
// the layer is in no scene or the file couldn't be written.
bool LastScreen::GenerateImage() {
    Scene* scene = getScene();
    if (!scene) {
        logPrint(LogPriority::Warn, "photo", "photo not saved: the screen is in no scene");
        return false;
    }
    Size visible = Director::instance().getVisibleSize();
    // The buttons must not appear in the picture. They are hidden just for the render and come
    // back whatever its result.
    buttonBar->setVisible(false);
    const bool saved = renderNodeToFile(scene, static_cast<int>(visible.width),
                                        static_cast<int>(visible.height), kPhotoFile, ImageFormat::Jpeg);
    buttonBar->setVisible(true);
    return saved;
}

// Shows the poster noted last, if it is cached. The number is part of the key: for 3 the setting
// read is "isWebPosterLoadedInCache3". Otherwise a different ad is requested and the input stays
// as it was.
void LastScreen::CallIntertial() {
    auto& settings = SettingsStore::instance();
    const int last = settings.getInt("lastPosterWas");
    if (!settings.getBool("isWebPosterLoadedInCache" + std::to_string(last))) {
        AdmobHelper::loadChartBoost();
        return;
    }
    // Input goes off before the poster is made, and checkSchedule restores it once the closed
    // signal arrives.
    TouchStatus(false);
    AlertIndex = RingAlert::kSavedPoster;
    // A poster with nothing to show raises the board-closed signal itself.
    if (auto poster = RingAlert::create())
        addChild(poster, kPosterZ, kPosterTag);
}

// Touches and buttons are switched together; the bar's state also tells onKeyReleased whether the
// back key counts.
void LastScreen::TouchStatus(bool on) {
    touchInput->setEnabled(on);
    buttonBar->setEnabled(on);
}

void LastScreen::checkSchedule() {
    // A pop-up reports its closing by setting this shared index to 20. Clearing it makes each
    // signal count once. The check runs every half second, so the input can return up to that much
    // later.
    if (RingIndex == 20) {
        RingIndex = 0;
        TouchStatus(true);
    }
}

void LastScreen::onTouchBegan(const Touches& touches) {
    if (!touches.empty())
        touchPosition = touches.front().getLocation();
}

void LastScreen::onTouchMoved(const Touches& touches) {
    if (touches.empty())
        return;
    touchPosition = touches.front().getLocation();
    log("Move: X= %f  and  Y=%f", touchPosition.x, touchPosition.y);
}

void LastScreen::onTouchEnded(const Touches& touches) {
    if (!touches.empty())
        touchPosition = touches.front().getLocation();
}

void LastScreen::onKeyReleased(KeyCode) {
    // Any key is the back key. It leads home, as the home button does, and only while the
    // buttons count: a pop-up on top owns the screen.
    TapSound();
    // The click has already sounded by now, so it is heard even when the key is ignored.
    if (!buttonBar->isEnabled())
        return;
    // Turning the bar off also makes the test above reject a second key press during the switch.
    TouchStatus(false);
    ScreenManager::onSplash();
}
