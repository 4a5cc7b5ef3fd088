#include "screens/LevelSelect.h"

#include <algorithm>
#include <cstdio>

#include "alerts/RingAlert_MoreGame.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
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

// Opacity doubles as the arrows' state: onTouchBegan accepts an arrow only at exactly this value,
// so a dimmed arrow is also a dead one.
constexpr int kEnabled = 255;
constexpr int kDimmed = 150;
// The card moves and the lock on the background both last kSlide, so the lock ends as the cards
// arrive. The kSettle scaling comes after it, with input open again.
constexpr double kSlide = 0.5;
constexpr double kSettle = 0.2;
constexpr float kCardTapDelay = 2.0f;

void click() {
    AudioEngine::instance().playEffect("playSound.mp3", false, 1.0f, 0.0f, 1.0f);
}

} // namespace

std::shared_ptr<Scene> LevelSelect::createScene() {
    auto scene = Scene::create();
    if (auto layer = engine::create<LevelSelect>())
        scene->addChild(layer);
    return scene;
}

int LevelSelect::levelOfCard(int card) {
    const levels::Level* level = levels::onCard(card);
    return level ? level->number : 0;
}

bool LevelSelect::init() {
    if (isAdActive) {
        AdmobHelper::showAd();
        AdmobHelper::loadAdmob();
    }
    AdManage = false;
    if (auto ads = MyAds::create())
        addChild(ads, MyAds::kZOrder, MyAds::kTag);

    // Positions are written for a 1024 by 768 area and stretched per axis. A 1280 by 720 view
    // gives scaleX 1.25 and scaleY 0.9375; fitScale takes the smaller, 0.9375, so cards and
    // buttons keep their proportions.
    Size visible = Director::instance().getVisibleSize();
    scaleX = visible.width / 1024.0f;
    scaleY = visible.height / 768.0f;
    fitScale = std::min(scaleX, scaleY);
    avgScale = (scaleX + scaleY) / 2;

    background = Sprite::create("BG_selection.png");
    background->setPosition(stretched(512, 384));
    background->setScale(scaleX, scaleY);
    addChild(background, 0);

    // The file number and the tag both count from 1, and the array slot is one less. The tag must
    // stay the card number, because onCard reads it to know what was tapped.
    for (int n = 1; n <= kCardCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "BT_select%d.png", n);
        auto picture = Sprite::create(name);
        picture->setScale(0.9f * fitScale);
        picture->setPosition(stretched(2000, 384));
        addChild(picture, 0, n);
        cards[static_cast<size_t>(n - 1)] = picture;
    }
    card(1).setScale(fitScale);
    card(1).setPosition(stretched(512, 384));

    nextArrow = Sprite::create("BT_select_next.png");
    nextArrow->setPosition(stretched(950, 384));
    nextArrow->setScale(scaleX, scaleY);
    addChild(nextArrow, 0);
    backArrow = Sprite::create("BT_select_back.png");
    backArrow->setPosition(stretched(90, 384));
    backArrow->setScale(scaleX, scaleY);
    addChild(backArrow, 0);
    backArrow->setOpacity(kDimmed);

    // Has to follow the creation of the cards and both arrows, since it moves and dims them.
    placeCarousel();

    touchInput = addTouchListener();
    touchInput->onBegan = [this](const Touches& t) { onTouchBegan(t); };
    touchInput->onMoved = [this](const Touches& t) { onTouchMoved(t); };
    touchInput->onEnded = [this](const Touches& t) { onTouchEnded(t); };

    homeButton = MenuItemImage::create("BT_Home.png", "BT_Home.png", [this](Node*) { onHome(); });
    homeButton->setPosition(stretched(68, 671));
    homeButton->setScale(fitScale);
    moreGamesButton = MenuItemImage::create("BT_Level_MoreApps.png", "BT_Level_MoreApps.png",
                                            [this](Node*) { onMoreGame(); });
    moreGamesButton->setPosition(stretched(956, 671));
    moreGamesButton->setScale(fitScale);
    buttonBar = Menu::create(homeButton, moreGamesButton);
    buttonBar->setPosition(0, 0);
    addChild(buttonBar, 30);

    scheduleUpdate([this](float) { checkSchedule(); });

    auto& settings = SettingsStore::instance();
    // Written only while it still reads false, so later visits skip the write and the flush.
    if (!settings.getBool(settingsKeys::FisttimeScroll)) {
        settings.setBool(settingsKeys::FisttimeScroll, true);
        settings.flush();
    }

    auto* keys = addKeyListener();
    keys->onReleased = [this](KeyCode key) { onKeyReleased(key); };
    return true;
}

// Cards before the centred one wait at x -1500 and later ones at 2000. The middle branch moves
// only the lower cards, relying on init having parked them all at 2000: with LevelMaintain 5,
// cards 1 to 4 go left, 5 to the centre, and 6 to 14 stay.
void LevelSelect::placeCarousel() {
    // card() does not check its number, so a bad global value is replaced before it is used as an
    // index.
    if (LevelMaintain < 1 || LevelMaintain > kCardCount) {
        log("LevelSelect: centred card %d out of range, showing card 1", LevelMaintain);
        LevelMaintain = 1;
    }
    if (LevelMaintain == 1) {
        for (auto& c : cards)
            c->setPosition(stretched(2000, 384));
        card(1).setPosition(stretched(512, 384));
        backArrow->setOpacity(kDimmed);
        nextArrow->setOpacity(kEnabled);
    } else if (LevelMaintain == kCardCount) {
        for (auto& c : cards)
            c->setPosition(stretched(-1500, 384));
        card(kCardCount).setPosition(stretched(512, 384));
        nextArrow->setOpacity(kDimmed);
        backArrow->setOpacity(kEnabled);
    } else {
        nextArrow->setOpacity(kEnabled);
        backArrow->setOpacity(kEnabled);
        for (int n = 1; n < LevelMaintain; ++n)
            card(n).setPosition(stretched(-1500, 384));
        card(LevelMaintain).setPosition(stretched(512, 384));
    }
}

// The arrow handlers run a bare delay on the background. It changes nothing on the screen, but
// while it lasts a slide counts as in progress.
bool LevelSelect::isSliding() const {
    return background->getNumberOfRunningActions() > 0;
}

// Sprites are reached through the listener and menu items through the bar, so both must switch
// together. onKeyReleased reads the bar's state, which makes this the lock for keys too.
void LevelSelect::TouchStatus(bool on) {
    touchInput->setEnabled(on);
    buttonBar->setEnabled(on);
}

void LevelSelect::checkSchedule() {
    // The value is cleared before input comes back, so one request acts once and not on every
    // frame.
    if (RingIndex == 20) {
        RingIndex = 0;
        TouchStatus(true);
    }
}

void LevelSelect::onTouchBegan(const Touches& touches) {
    if (touches.empty())
        return;
    touchPosition = touches.front().getLocation();
    Vec2 p = convertToNodeSpace(touchPosition);

    // These opacity tests keep LevelMaintain between 1 and 14, as the arrow handlers do not check
    // the range themselves.
    if (nextArrow->getBoundingBox().containsPoint(p) && nextArrow->getOpacity() == kEnabled && !isSliding())
        onNextArrow();
    else if (backArrow->getBoundingBox().containsPoint(p) && backArrow->getOpacity() == kEnabled &&
             !isSliding())
        onBackArrow();

    // isSliding is asked again here because an arrow handler above may just have started a slide.
    // The loop stops at the first hit, so one touch picks one card.
    for (auto& c : cards) {
        if (c->getBoundingBox().containsPoint(p) && !isSliding()) {
            onCard(*c);
            break;
        }
    }
}

// The number goes up first, so card(LevelMaintain) is the arriving card. From 13 it becomes 14:
// card 14 slides in, 13 leaves to the left and the next arrow dims.
void LevelSelect::onNextArrow() {
    click();
    ++LevelMaintain;
    background->runAction(act::delay(kSlide));
    backArrow->setOpacity(kEnabled);
    if (LevelMaintain == kCardCount)
        nextArrow->setOpacity(kDimmed);
    card(LevelMaintain)
        .runAction(act::sequence(act::moveTo(kSlide, stretched(512, 384)), act::scaleTo(kSettle, fitScale)));
    card(LevelMaintain - 1).runAction(act::moveTo(kSlide, stretched(-1500, 384)));
}

// The number goes down last, so here card(LevelMaintain) is the leaving card. From 2, card 2 goes
// right, card 1 returns to the centre, the back arrow dims and LevelMaintain ends at 1.
void LevelSelect::onBackArrow() {
    click();
    background->runAction(act::delay(kSlide));
    nextArrow->setOpacity(kEnabled);
    card(LevelMaintain)
        .runAction(act::sequence(act::moveTo(kSlide, stretched(2000, 384)), act::scaleTo(kSettle, fitScale)));
    card(LevelMaintain - 1).runAction(act::moveTo(kSlide, stretched(512, 384)));
    if (LevelMaintain == 2)
        backArrow->setOpacity(kDimmed);
    --LevelMaintain;
}

void LevelSelect::onCard(Sprite& picked) {
    // Input goes off first, so a second tap during the wait cannot pick another card or start a
    // second timer.
    TouchStatus(false);
    click();
    tappedCard = picked.getTag();
    runAction(act::sequence(act::delay(kCardTapDelay), act::call([this] { Next_Wait(1); })));
    if (auto spark = ParticleSystem::create("success.plist")) {
        // The spark is a child of the card, so its place is the middle of the card's own unscaled
        // size.
        Size size = picked.getContentSize();
        spark->setPosition(size.width / 2, size.height / 2);
        picked.addChild(spark);
    }
    auto& audio = AudioEngine::instance();
    audio.playEffect("particle.mp3", false, 1.0f, 0.0f, 1.0f);
    char voice[32];
    // The voice file follows the card number, not the level: card 1 plays level_1.mp3 although it
    // opens level 4.
    std::snprintf(voice, sizeof voice, "level_%d.mp3", tappedCard);
    audio.playEffect(voice, false, 1.0f, 0.0f, 1.0f);
}

void LevelSelect::Next_Wait(int) {
    const levels::Level* level = levels::onCard(tappedCard);
    if (!level)
        return;
    LevelNumber = level->number;
    level->open();
}

void LevelSelect::onTouchMoved(const Touches& touches) {
    if (!touches.empty())
        touchPosition = touches.front().getLocation();
}

void LevelSelect::onTouchEnded(const Touches& touches) {
    if (touches.empty())
        return;
    touchPosition = touches.front().getLocation();
    log("Move: X= %f  and  Y=%f", touchPosition.x, touchPosition.y);
}

void LevelSelect::onHome() {
    // Stopping effects must come before click(), or the click itself would be cut off.
    AudioEngine::instance().stopAllEffects();
    click();
    TouchStatus(false);
    ScreenManager::onSplash();
}

void LevelSelect::onKeyReleased(KeyCode) {
    // Any key is the back key; it counts only while the buttons do.
    if (!buttonBar->isEnabled())
        return;
    // Because of the check above, a key released during the wait after a card tap does nothing.
    click();
    TouchStatus(false);
    ScreenManager::onSplash();
}

void LevelSelect::onMoreGame() {
    moreGamesButton->runAction(
        act::sequence(act::scaleTo(0.2, 1.05f * fitScale), act::scaleTo(0.2, fitScale)));
    click();
    // TouchStatus is passed along so that the alert code can switch this screen's input without
    // knowing its listener or menu.
    RingAlert_MoreGame::openFromButton(*this, [this](bool on) { TouchStatus(on); });
}
