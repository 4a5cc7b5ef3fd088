#include "alerts/RingAlert_MoreGame.h"

#include <algorithm>

#include "alerts/CrossPromoDocuments.h"
#include "alerts/CrossPromoWebClient.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Label.h"
#include "shell/AdmobHelper.h"
#include "shell/BuildSettings.h"

using namespace engine;

namespace {

// Height of a row in list coordinates. The content height and the box positions both build on it
// and have to agree.
constexpr float kRow = 128;

void playClick() {
    AudioEngine::instance().playEffect("playSound.mp3", false, 1.0f, 0.0f, 1.0f);
}

} // namespace

void RingAlert_MoreGame::openFromButton(Node& screen, const TouchGate& touchStatus) {
    if (isPlayGoogleAccountIndex != 1) {
        AdmobHelper::showMoreApps(buildSettings::storeSearchLink);
        return;
    }
    if (!AdmobHelper::isInternetConnected())
        return;
    if (!isLoadMoreGames) {
        AdmobHelper::showMoreApps(buildSettings::storeSearchLink);
        return;
    }
    openOver(screen, touchStatus);
}

void RingAlert_MoreGame::openOver(Node& screen, const TouchGate& touchStatus) {
    touchStatus(false);
    AlertIndex_MoreGame = kOpen;
    if (auto list = create()) {
        screen.addChild(list, kZOrder, kTag);
        return;
    }
    // Undoes both settings when there is no list, as when init() fails offline; otherwise the
    // screen would be left without input.
    AlertIndex_MoreGame = 0;
    touchStatus(true);
}

std::shared_ptr<RingAlert_MoreGame> RingAlert_MoreGame::create() {
    return engine::create<RingAlert_MoreGame>();
}

// The size is read here because init() derives its scale factors from it.
RingAlert_MoreGame::RingAlert_MoreGame() {
    visibleSize = Director::instance().getVisibleSize();
}

// A negative CallCount gives 0 and one above the slots gives kWebListSize, so loops up to this
// count stay inside the arrays.
int RingAlert_MoreGame::boxCount() {
    return std::clamp(CallCount, 0, kWebListSize);
}

// Null for an index outside the slots, and also for a slot that buildList() hasn't filled, so
// callers have to check.
Button* RingAlert_MoreGame::box(int i) const {
    return i >= 0 && i < kWebListSize ? gameBoxes[i].get() : nullptr;
}

Sprite* RingAlert_MoreGame::icon(int i) const {
    return i >= 0 && i < kWebListSize ? gameIcons[i].get() : nullptr;
}

bool RingAlert_MoreGame::init() {
    scaleX = visibleSize.width / 1024.0f;
    scaleY = visibleSize.height / 768.0f;
    fitScale = std::min(scaleX, scaleY);
    // Frees textures that nothing uses before the board loads its own pictures.
    Director::instance().textureCache().removeUnusedTextures();
    const int variant = AlertIndex_MoreGame;

    // Indexes below kOpen, apart from 10, get a dimmed background without a list. Index 10 and
    // those above kOpen leave the layer empty.
    if (variant < kOpen && variant != 10) {
        dimmer = Sprite::create("black_screen.png");
        dimmer->setPosition(landscape() ? design(512, 384) : design(384, 512));
        dimmer->setScale(scaleX, scaleY);
        dimmer->setOpacity(145);
        addChild(dimmer);
        return true;
    }
    if (variant != kOpen)
        return true;

    if (isLoadedAllImageFromServer == 1) {
        buildList(true);
        growBoard();
        return true;
    }
    if (AdmobHelper::isInternetConnected()) {
        // The waiting picture and spinner sit on their own layer above the rest, so
        // removeConnectingOverlay() can take both away in one step.
        connectingOverlay = Layer::create();
        addChild(connectingOverlay, 15);
        auto connecting = Sprite::create("web_connecting_alert.png");
        connecting->setPosition(landscape() ? design(512, 384) : design(384, 512));
        connecting->setScale(scaleX, scaleY);
        connecting->setOpacity(145);
        connectingOverlay->addChild(connecting);
        auto spinner = Sprite::create("web_progress_loading.png");
        spinner->setPosition(landscape() ? design(512, 360) : design(384, 492));
        spinner->setScale(fitScale);
        spinner->runAction(act::repeatForever(act::rotateBy(1.5, 360)));
        connectingOverlay->addChild(spinner);
        CrossPromoWebClient::sendDocumentRequest(
            CrossPromoWebClient::kMoreGames, handles_.handle(),
            [this](const HttpResponse& r) { onMoreGamesRequestCompleted(r); });
        return true;
    }

    // Offline with an incomplete cache: closed before it was ever added.
    AlertIndex_MoreGame = 0;
    RingIndex = 20;
    isWebPosterLoaded = 2;
    Director::instance().resume();
    Platform::instance().messageBox("Please check your internet connection and try again",
                                    "No connection to store");
    // The false result is what leaves openOver() without a list, so that it gives the input back.
    return false;
}

// Builds the whole board at scale 0; growBoard() opens it. Without the cache the titles aren't
// known yet, so placeholder icons are used and addLabels() is left to loadDataWithRapidJson().
void RingAlert_MoreGame::buildList(bool fromCache) {
    const int count = boxCount();
    const bool l = landscape();

    dimmer = Sprite::create("black_screen.png");
    dimmer->setPosition(l ? design(512, 384) : design(384, 512));
    dimmer->setScale(scaleX, scaleY);
    dimmer->setOpacity(145);
    addChild(dimmer, 0);

    listBoard = Sprite::create(l ? "web_moregameAlert.png" : "web_moregameAlert1.png");
    listBoard->setPosition(l ? design(512, 384) : design(384, 512));
    listBoard->setScale(0);
    addChild(listBoard, 0);
    const Size boardSize = listBoard->getContentSize();

    // Ten boxes make 5 rows and a height of 640. In landscape the first row then lies at 640 - 68
    // = 572 and the fifth at 572 - 4 * 128 = 60.
    const float innerHeight = static_cast<float>(count / 2) * kRow;
    listView = ScrollView::create();
    listView->setPosition(0, 18);
    listView->setViewSize(Size(boardSize.width, l ? 580.0f : 920.0f));
    listView->setBounceEnabled(true);
    listView->setScrollBarEnabled(false);
    listView->setInnerContainerSize(Size(boardSize.width, innerHeight));
    listBoard->addChild(listView);

    const float left = l ? 210.0f : 192.0f, right = l ? 621.0f : 560.0f;
    const float top = innerHeight - (l ? 68.0f : 60.0f);
    for (int i = 0; i < count; ++i) {
        auto box = Button::create(l ? "game_box.png" : "game_box1.png");
        // The tag is the box's index, by which onwebMoreApp() finds the link.
        box->setTag(i);
        box->setPressedActionEnabled(true);
        box->setZoomScale(0.01f);
        box->addClickEventListener([this](Node* sender) { onwebMoreApp(sender); });
        // The first two boxes set the top row. Each later one hangs a row below the box two places
        // before it, while columnToggle alternates left and right: with ten boxes in landscape,
        // box 5 lands on the right at 572 - 2 * 128 = 316.
        if (i < 2) {
            box->setPosition(i == 0 ? left : right, top);
        } else {
            float y = gameBoxes[i - 2]->getPositionY() - kRow;
            if (columnToggle == 0) {
                columnToggle = 1;
                box->setPosition(left, y);
            } else {
                columnToggle = 0;
                box->setPosition(right, y);
            }
        }
        listView->getInnerContainer()->addChild(box);
        // Stored within the loop because the box two places on reads its height from here.
        gameBoxes[i] = box;

        auto picture = fromCache && webTexture[i] ? Sprite::createWithTexture(webTexture[i])
                                                  : Sprite::create("web_icon.png");
        picture->setPosition(59, 59.5f);
        box->addChild(picture);
        gameIcons[i] = picture;
    }
    if (fromCache)
        addLabels();

    boardFrame = Button::create(l ? "web_alert_upper.png" : "web_alert_upper1.png");
    boardFrame->setPosition(l ? Vec2(415.5f, 338) : Vec2(boardSize.width / 2, boardSize.height / 2));
    boardFrame->setPressedActionEnabled(true);
    boardFrame->setZoomScale(0);
    // The frame is added after the list and overlaps it; with its touch off it doesn't take the
    // taps and drags meant for the boxes.
    boardFrame->setTouchEnabled(false);
    listBoard->addChild(boardFrame);

    closeButton = Button::create("web_close.png");
    closeButton->setPosition(l ? Vec2(788, 636) : Vec2(704, 987));
    closeButton->setPressedActionEnabled(true);
    closeButton->setZoomScale(0.01f);
    closeButton->addClickEventListener([this](Node* sender) { onwebClose(sender); });
    listBoard->addChild(closeButton);
}

// Needs the boxes in place and the names loaded. It adds new labels on each call, so it should run
// once per board.
void RingAlert_MoreGame::addLabels() {
    for (int i = 0; i < boxCount(); ++i) {
        auto label = Label::createWithTTF(webStrName[i], "Arial_Rounded_MT_Bold.ttf", 18);
        label->setTextColor(Color4{0, 0, 0, 255});
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(120, 90);
        gameBoxes[i]->addChild(label);
    }
}

// Opens the board with a slight overshoot and creates the touch listener. Until then touchInput is
// null and TouchStatus() has no effect.
void RingAlert_MoreGame::growBoard() {
    listBoard->runAction(act::sequence(act::scaleTo(0.5, fitScale * 1.1f), act::scaleTo(0.2, fitScale)));
    touchInput = addTouchListener();
    touchInput->onMoved = [](const Touches& t) {
        if (!t.empty())
            log("Move: X= %f  and  Y=%f", t.front().location.x, t.front().location.y);
    };
}

void RingAlert_MoreGame::TouchStatus(bool on) {
    if (touchInput)
        touchInput->setEnabled(on);
}

// A reply may arrive after the list has closed or the scene has changed. It counts only if the
// layer is still attached, its scene is running and the index still names this list.
bool RingAlert_MoreGame::stillWanted() const {
    return getParent() && CrossPromoWebClient::isOnRunningScene(*this) && AlertIndex_MoreGame == kOpen;
}

// The pointer is cleared after removal, so a repeated call does nothing.
void RingAlert_MoreGame::removeConnectingOverlay() {
    if (connectingOverlay) {
        connectingOverlay->removeFromParent();
        connectingOverlay.reset();
    }
}

void RingAlert_MoreGame::onMoreGamesRequestCompleted(const HttpResponse& response) {
    if (!stillWanted())
        return;
    if (response.succeeded) {
        log("Http Test, dump data: ");
        log("\n");
        writeFileFromRequest(response);
        return;
    }
    CrossPromoWebClient::logFailure(response);
    unscheduleAllCallbacks();
    removeConnectingOverlay();
    // Clearing the index also makes stillWanted() false, so a reply that comes later is ignored.
    AlertIndex_MoreGame = 0;
    RingIndex = 20;
    isWebPosterLoaded = 2;
    handles_.revoke();
}

void RingAlert_MoreGame::writeFileFromRequest(const HttpResponse& response) {
    CrossPromoWebClient::writeFileFromRequest(response, CrossPromoWebClient::kMoreGames, documentPath,
                                              handles_.handle(), [this] { loadDataWithRapidJson(); });
}

void RingAlert_MoreGame::loadDataWithRapidJson() {
    if (!stillWanted())
        return;
    // The boxes must exist before labels and icons can be put on them, but the board stays hidden
    // until the first icon arrives. The null check keeps a repeated load from building a second
    // board.
    if (!listBoard) {
        buildList(false);
        dimmer->setVisible(false);
        listBoard->setVisible(false);
    }
    std::vector<char> bytes =
        CrossPromoWebClient::readDocument(CrossPromoWebClient::kMoreGames, documentPath);
    CrossPromoDocument doc = CrossPromoDocuments::parseMoreGames(bytes.data(), bytes.size());
    if (!doc.ok) {
        logPrint(LogPriority::Warn, "web", "moregame.json not used: %s", doc.why.c_str());
        AlertIndex_MoreGame = 0;
        RingIndex = 20;
        Director::instance().resume();
        handles_.revoke();
        // Removal may drop the last reference to this object, so it comes last and no member is
        // touched afterwards.
        removeFromParent();
        return;
    }
    // Entries beyond the slots are dropped; with fewer entries, the slots from n upwards keep what
    // they held.
    const int n = std::min(static_cast<int>(doc.entries.size()), kWebListSize);
    for (int i = 0; i < n; ++i) {
        const CrossPromoEntry& e = doc.entries[i];
        webStrIconURL[i] = e.image;
        webStrMoregameURL[i] = e.link;
        webStrName[i] = e.name;
        log("URL Value icon is%d: %s", i, e.image.c_str());
        log("URL Value ituneslink is%d: %s", i, e.link.c_str());
        log("URL Value appname is%d: %s", i, e.name.c_str());
    }
    addLabels();
    // Starts the chain at slot 0, which matches the initial nextIconIndex. The later requests come
    // from onIconImageRequestCompleted().
    getProfilePictureFromServer(webStrIconURL[0]);
}

void RingAlert_MoreGame::getProfilePictureFromServer(const std::string& url) {
    // A refused address ends the chain like a failed icon.
    CrossPromoWebClient::getProfilePictureFromServer(
        CrossPromoWebClient::kMoreGames, url, handles_.handle(),
        [this](const HttpResponse& r) { onIconImageRequestCompleted(r); });
}

void RingAlert_MoreGame::onIconImageRequestCompleted(const HttpResponse& response) {
    // A failed icon ends the chain: the next one isn't requested and the cache isn't marked
    // complete, so a later opening asks for the document again.
    if (!response.succeeded || !stillWanted())
        return;
    if (!isSplash) {
        AlertIndex_MoreGame = 0;
        RingIndex = 20;
        Director::instance().resume();
        return;
    }
    const int count = boxCount();
    // Guards the slot before it is written, as CallCount is read anew for each reply and may have
    // shrunk.
    if (nextIconIndex < 0 || nextIconIndex >= count || !gameIcons[nextIconIndex])
        return;
    TexturePtr picture = CrossPromoWebClient::textureFromResponse(response);
    if (!picture)
        return;
    // The picture goes to the visible box and into the cache under the same index, and only then
    // does the index move on.
    gameIcons[nextIconIndex]->setTexture(picture);
    webTexture[nextIconIndex] = picture;
    ++nextIconIndex;

    // The first icon reveals the board. Later ones find it visible, so the opening animation and
    // the touch listener are started only once.
    if (!listBoard->isVisible()) {
        growBoard();
        removeConnectingOverlay();
    }
    dimmer->setVisible(true);
    listBoard->setVisible(true);
    // With ten boxes, the icon in slot 8 moves the index to 9 and slot 9 is requested; that one
    // moves it to 10, which ends the chain and marks the cache complete for the next opening.
    if (nextIconIndex <= count - 1)
        getProfilePictureFromServer(webStrIconURL[nextIconIndex]);
    if (nextIconIndex >= count)
        isLoadedAllImageFromServer = 1;
}

void RingAlert_MoreGame::onwebMoreApp(Node* sender) {
    playClick();
    // A missing sender becomes -1 and is rejected by the range check, like a tag outside the
    // slots.
    const int tag = sender ? sender->getTag() : -1;
    if (tag < 0 || tag >= kWebListSize)
        return;
    CrossPromoWebClient::showMoreApps(webStrMoregameURL[tag]);
    log("Request to: %s", webStrMoregameURL[tag].c_str());
}

void RingAlert_MoreGame::onwebClose(Node*) {
    // A second tap during the 0.6 s close would restart the animation and put off the removal.
    if (closing_)
        return;
    closing_ = true;
    playClick();
    TouchStatus(false);
    // A board still growing would have two scale actions at work on it, so the old one is stopped.
    // The first step then brings it to full size before it shrinks to nothing.
    listBoard->stopAllActions();
    listBoard->runAction(act::sequence(act::scaleTo(0.3, fitScale), act::scaleTo(0.3, 0),
                                       act::call([this] { onwebCloseDelay(); })));
}

// Runs when the shrinking has ended. The closed signal and the cleared index are set while the
// layer still exists, and the handles given to pending requests are revoked before it is removed.
void RingAlert_MoreGame::onwebCloseDelay() {
    RingIndex = 20;
    isWebPosterLoaded = 2;
    unscheduleAllCallbacks();
    AlertIndex_MoreGame = 0;
    Director::instance().resume();
    handles_.revoke();
    removeFromParent();
}
