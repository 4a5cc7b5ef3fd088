/*
 * Keeps an ad strip at the top or bottom of the screen and decides ten times a second what it
 * shows: nothing, the host's banner, or one of the game's own house banners. Visibility selects
 * which house banner is current, while opacity says whether house banners are on show at all. The
 * touch handler reads the button's opacity for the same answer, so the timer's choice also decides
 * whether a tap opens a store link. The rotation state is global and outlives the strip.
 */
#include "shell/MyAds.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "shell/AdmobHelper.h"
#include "shell/BuildSettings.h"
#include "shell/GameState.h"

using namespace engine;

namespace {
constexpr float kCheckInterval = 0.1f;
// Checks with house banners on show before the next banner.
constexpr int kChecksPerBanner = 60;
} // namespace

std::shared_ptr<MyAds> MyAds::create() {
    return engine::create<MyAds>();
}

// Orientation and strip location are read once here, so both globals must be set before create().
// On a 1280 by 768 landscape screen scaleX is 1.25, scaleY 1 and fitScale 1: the background
// stretches to the width while the banners keep their shape.
bool MyAds::init() {
    const bool portrait = deviceOrientation == 2;
    Size visible = Director::instance().getVisibleSize();
    Size design = portrait ? Size(768, 1024) : Size(1024, 768);
    scaleX = visible.width / design.width;
    scaleY = visible.height / design.height;
    avgScale = (scaleX + scaleY) / 2;
    fitScale = std::min(scaleX, scaleY);

    stripBackground = Sprite::create(portrait ? "block_portraint.png" : "block_landscape.png");
    stripBackground->setScale(scaleX, scaleY);
    addChild(stripBackground);
    stripBackground->setGlobalZOrder(2);
    Vec2 at =
        portrait ? Vec2(384, bannerAdLocation == 1 ? 973 : 50) : Vec2(512, bannerAdLocation == 1 ? 717 : 50);
    stripBackground->setPosition(scaleX * at.x, scaleY * at.y);
    Vec2 place = stripBackground->getPosition();

    for (size_t i = 0; i < houseBanners.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, AccountNo == 1 ? "banner_ad_%d.png" : "banner_ad_h4w%d.png",
                      static_cast<int>(i) + 1);
        houseBanners[i] = Sprite::create(name);
        houseBanners[i]->setPosition(place);
        houseBanners[i]->setScale(fitScale);
        addChild(houseBanners[i]);
        houseBanners[i]->setGlobalZOrder(3);
    }

    touchArea = Sprite::create("banner_touch.png");
    touchArea->setPosition(place);
    touchArea->setScale(fitScale);
    // Fully transparent, as it serves for its bounding box in onTouchBegan and as the parent that
    // places the button.
    touchArea->setOpacity(0);
    addChild(touchArea);
    touchArea->setGlobalZOrder(4);

    getItButton = Sprite::create("BT_get_it.png");
    getItButton->setPosition(630, 42);
    touchArea->addChild(getItButton);
    getItButton->setGlobalZOrder(5);
    // This art set puts the button out of sight. Its opacity still switches with the others,
    // because onTouchBegan relies on it.
    if (AccountNo == 2) {
        getItButton->setPosition(6300, 420);
        getItButton->setScale(0);
    }

    // The strip starts hidden and refuses taps until the first check has chosen what to show.
    stripBackground->setVisible(false);
    getItButton->setOpacity(0);
    setHouseBannersOpacity(0);
    showOnlyBanner(BannerNo);

    touchInput = addTouchListener();
    touchInput->onBegan = [this](const Touches& t) { onTouchBegan(t); };
    touchInput->onMoved = [this](const Touches& t) { onTouchMoved(t); };
    touchInput->onEnded = [this](const Touches& t) { onTouchEnded(t); };
    schedule([this](float) { checkSchedule(); }, kCheckInterval, "checkSchedule");
    return true;
}

void MyAds::setHouseBannersOpacity(int opacity) {
    for (auto& banner : houseBanners)
        banner->setOpacity(opacity);
}

// Numbers count from 1, so 2 shows houseBanners[1]; a number outside the range hides them all.
void MyAds::showOnlyBanner(int number) {
    for (size_t i = 0; i < houseBanners.size(); ++i)
        houseBanners[i]->setVisible(static_cast<int>(i) + 1 == number);
}

// AdManage comes first and hides everything. Otherwise the host's banner is used while the device
// is online and IsBannerShow is false, and house banners fill in when either fails. The host calls
// are repeated at each check, so a change of state takes effect within about a tenth of a second.
void MyAds::checkSchedule() {
    if (AdManage) {
        stripBackground->setVisible(false);
        getItButton->setOpacity(0);
        setHouseBannersOpacity(0);
        AdmobHelper::hideAd();
        return;
    }
    stripBackground->setVisible(true);
    if (AdmobHelper::isInternetConnected() && !IsBannerShow) {
        AdmobHelper::showAd();
        getItButton->setOpacity(0);
        setHouseBannersOpacity(0);
        return;
    }
    AdmobHelper::hideAd();
    setHouseBannersOpacity(255);
    getItButton->setOpacity(255);
    rotate();
}

// Only checks with house banners on show count; the counters are globals, so the rotation
// carries on from screen to screen.
void MyAds::rotate() {
    // Sixty counted checks at 0.1 seconds keep a banner for about six seconds.
    if (++BannerSec < kChecksPerBanner)
        return;
    BannerSec = 0;
    // Wrapping before the increment keeps the step at 1 to 3 afterwards. From a fresh start the
    // banners run 1, 2, 3, 1, 2 and so on.
    if (WhichGame == 3)
        WhichGame = 0;
    ++WhichGame;
    BannerNo = WhichGame == 1 ? 2 : WhichGame == 2 ? 3 : 1;
    showOnlyBanner(BannerNo);
}

void MyAds::onTouchBegan(const Touches& touches) {
    if (touches.empty())
        return;
    touchPosition = touches.front().getLocation();
    // The box is in this layer's coordinates, so the touch point is converted first. The whole
    // area reacts, not just the button.
    if (!touchArea->getBoundingBox().containsPoint(convertToNodeSpace(touchPosition)))
        return;
    // Zero means that the strip is hidden or the host's banner has its place, so no house link may
    // open.
    if (getItButton->getOpacity() == 0)
        return;
    AudioEngine::instance().playEffect("playSound.mp3", false, 1.0f, 0.0f, 1.0f);
    log("Banner no is %d", BannerNo);
    switch (BannerNo) {
    case 1:
        log("Open Link 1");
        Platform::instance().openUrl(buildSettings::bannerStoreLink1);
        break;
    case 2:
        log("Open Link 2");
        Platform::instance().openUrl(buildSettings::bannerStoreLink2);
        break;
    case 3:
        log("Open Link3");
        Platform::instance().openUrl(buildSettings::bannerStoreLink3);
        break;
    default:
        break;
    }
}

void MyAds::onTouchMoved(const Touches& touches) {
    if (!touches.empty())
        touchPosition = touches.front().getLocation();
}

// Only records and logs where the finger lifted; the link was already opened when the touch began.
void MyAds::onTouchEnded(const Touches& touches) {
    if (touches.empty())
        return;
    touchPosition = touches.front().getLocation();
    touchOnStrip = stripBackground->convertToNodeSpace(touchPosition);
    log("Move: X= %f  and  Y=%f", touchPosition.x, touchPosition.y);
    log("temp: X= %f  and  Y=%f", touchOnStrip.x, touchOnStrip.y);
}
