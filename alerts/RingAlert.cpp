#include "alerts/RingAlert.h"

#include <algorithm>
#include <cmath>

#include "alerts/CrossPromoDocuments.h"
#include "alerts/CrossPromoWebClient.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/fx/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"
#include "engine/platform/SettingsStore.h"
#include "shell/AdmobHelper.h"
#include "shell/GameState.h"

using namespace engine;

namespace {

// Written when a fetched poster is closed and read by the saved-poster mode to choose the file.
constexpr const char* kLastPosterWas = "lastPosterWas";

// One flag per turn; turn 3 uses "isWebPosterLoadedInCache3". It may be true only while that
// turn's file shows the picture for the stored link.
std::string cachedKey(int turn) {
    return "isWebPosterLoadedInCache" + std::to_string(turn);
}
std::string linkKey(int turn) {
    return "webPosterGameLink" + std::to_string(turn);
}

// The poster's side whose copy at the fit truncates to the pixels saved: the smallest of them,
// so the copy's box is within a pixel of the downloaded poster's (exactly it when fit > 1).
int posterSideOfCopy(int pixels, float fit) {
    if (!(fit > 0))
        return pixels;
    int side = std::max(1, static_cast<int>(std::ceil(static_cast<float>(pixels) / fit)));
    while (side > 1 && static_cast<int>(static_cast<float>(side - 1) * fit) >= pixels)
        --side;
    while (static_cast<int>(static_cast<float>(side) * fit) < pixels)
        ++side;
    return side;
}

void playClick() {
    AudioEngine::instance().playEffect("playSound.mp3", false, 1.0f, 0.0f, 1.0f);
}

} // namespace

std::shared_ptr<RingAlert> RingAlert::create() {
    return engine::create<RingAlert>();
}

RingAlert::RingAlert() {
    visibleSize = Director::instance().getVisibleSize();
}

// A value outside the range must not get through, since it would make parseBanner() refuse the
// document and name settings keys no turn uses.
int RingAlert::storedTurn() {
    int turn = SettingsStore::instance().getInt(settingsKeys::getPosterTurnIndex);
    return turn >= 1 && turn <= kTurns ? turn : 1;
}

std::string RingAlert::posterFileName(int turn) {
    return "webPoster" + std::to_string(turn) + ".png";
}

bool RingAlert::landscape() const {
    return deviceOrientation == 1;
}

bool RingAlert::init() {
    // Layout is written for a 1024 x 768 screen. A visible size of 2048 x 1152 gives scaleX 2,
    // scaleY 1.5 and fitScale 1.5; the smaller factor keeps the poster's proportions without
    // overflowing either side.
    scaleX = visibleSize.width / 1024.0f;
    scaleY = visibleSize.height / 768.0f;
    fitScale = std::min(scaleX, scaleY);
    Director::instance().textureCache().removeUnusedTextures();
    // Kept as a copy because AlertIndex is cleared by the closing paths while the layer may still
    // exist.
    variant_ = AlertIndex;

    if (variant_ < 200 && variant_ != 10) {
        dimmer = Sprite::create("black_screen.png");
        dimmer->setPosition(landscape() ? design(512, 384) : design(384, 512));
        dimmer->setScale(scaleX, scaleY);
        dimmer->setOpacity(145);
        addChild(dimmer);
        return true;
    }
    if (variant_ == kFetchPoster) {
        if (!AdmobHelper::isInternetConnected())
            return true;
        // Built before the request goes out, since showPicture() uses poster without a null test.
        buildPoster();
        // The lambda holds a bare this. The handle is what stops it from running after revoke() or
        // after the layer is gone.
        CrossPromoWebClient::sendDocumentRequest(
            CrossPromoWebClient::kPoster, handles_.handle(),
            [this](const HttpResponse& r) { onBannerRequestCompleted(r); });
        return true;
    }
    if (variant_ == kSavedPoster) {
        int last = SettingsStore::instance().getInt(kLastPosterWas);
        TexturePtr saved;
        // The stored turn is checked before it is used in a key or file name, and the flag must be
        // set before the file is tried.
        if (last >= 1 && last <= kTurns && SettingsStore::instance().getBool(cachedKey(last)))
            saved = loadSavedPoster(last);
        if (!saved) {
            // Nothing to show: closed before it was ever added.
            RingIndex = 20;
            // No layer is handed out in this case, so no close will follow; the index and the
            // director have to be put right here.
            AlertIndex = 0;
            Director::instance().resume();
            return false;
        }
        turn_ = last;
        buildPoster();
        savedCopyCurrent_ = true;
        // The picture came from the saved file, so rendering it to that file again would be wasted
        // work.
        showPicture(saved, false);
    }
    return true;
}

void RingAlert::buildPoster() {
    poster = Sprite::create(landscape() ? "web_poster1.png" : "web_posterPortrait.png");
    // Starts far below the screen and hidden, so nothing shows until a picture has arrived.
    poster->setPosition(landscape() ? design(512, -1500) : design(384, -1500));
    poster->setScale(fitScale);
    poster->setVisible(false);
    addChild(poster);

    closeButton = Button::create("web_close.png");
    // Coordinates are in the poster's own space, because the button is its child and moves and
    // scales with it. They therefore skip design().
    closeButton->setPosition(landscape() ? Vec2(885, 655) : Vec2(655, 885));
    closeButton->setPressedActionEnabled(true);
    closeButton->setZoomScale(0.01f);
    closeButton->addClickEventListener([this](Node* sender) { onwebClose(sender); });
    poster->addChild(closeButton);

    touchInput = addTouchListener();
    touchInput->onBegan = [this](const Touches& t) { onTouchBegan(t); };
    touchInput->onMoved = [this](const Touches& t) { onTouchMoved(t); };
    touchInput->onEnded = [this](const Touches& t) { onTouchEnded(t); };
}

void RingAlert::TouchStatus(bool on) {
    if (touchInput)
        touchInput->setEnabled(on);
}

// Needs a parent, the running scene and an AlertIndex still at 201. Once a close or another alert
// has changed the index, late responses are dropped.
bool RingAlert::stillWanted() const {
    return getParent() && CrossPromoWebClient::isOnRunningScene(*this) && AlertIndex == kFetchPoster;
}

// Ends a fetch that has no poster to show. RingIndex 20 is the signal that
// RingAlertExtra::checkSchedule() waits for to accept touches again. Removal comes last because it
// may release the layer, so callers must return at once without touching members.
void RingAlert::giveUp() {
    AlertIndex = 0;
    RingIndex = 20;
    Director::instance().resume();
    handles_.revoke();
    removeFromParent();
}

void RingAlert::onBannerRequestCompleted(const HttpResponse& response) {
    if (!stillWanted())
        return;
    if (response.succeeded) {
        log("\n");
        writeFileFromRequest(response);
        return;
    }
    CrossPromoWebClient::logFailure(response);
    giveUp();
}

void RingAlert::writeFileFromRequest(const HttpResponse& response) {
    // A failed save leaves the previous document, which the loader then reads as usual.
    CrossPromoWebClient::writeFileFromRequest(response, CrossPromoWebClient::kPoster, documentPath,
                                              handles_.handle(), [this] { loadDataWithRapidJson(); });
}

void RingAlert::loadDataWithRapidJson() {
    if (!stillWanted())
        return;
    std::vector<char> bytes = CrossPromoWebClient::readDocument(CrossPromoWebClient::kPoster, documentPath);
    // One reading of the turn serves the file name, the flags, the tap and the close.
    turn_ = storedTurn();
    CrossPromoDocument doc = CrossPromoDocuments::parseBanner(bytes.data(), bytes.size(), turn_, landscape());
    if (!doc.ok) {
        logPrint(LogPriority::Warn, "web", "bannerFile.json not used: %s", doc.why.c_str());
        giveUp();
        return;
    }
    // An empty list leaves the values read before in place, and the turn goes on with them.
    if (!doc.entries.empty()) {
        webPosterURL = doc.entries.back().image;
        webPosterGameLink = doc.entries.back().link;
    }

    SettingsStore& settings = SettingsStore::instance();
    std::string old = settings.getString(linkKey(turn_));
    settings.setString(linkKey(turn_), webPosterGameLink);
    if (old != webPosterGameLink) {
        // The saved picture belongs to the old link: never show it with the new one.
        settings.setBool(cachedKey(turn_), false);
        getProfilePictureFromServer(webPosterURL);
        return;
    }
    if (settings.getBool(cachedKey(turn_))) {
        if (TexturePtr saved = loadSavedPoster(turn_)) {
            isWebPosterLoaded = 1;
            savedCopyCurrent_ = true;
            showPicture(saved, false);
            return;
        }
        for (int t = 1; t <= kTurns; ++t)
            settings.setBool(cachedKey(t), false);
        webPosterGameLink = "";
        AlertIndex = 0;
        RingIndex = 20;
        Director::instance().resume();
        handles_.revoke();
        TouchStatus(false);
        return;
    }
    getProfilePictureFromServer(webPosterURL);
}

void RingAlert::getProfilePictureFromServer(const std::string& url) {
    // A refused address is a failed picture: the poster stays hidden.
    CrossPromoWebClient::getProfilePictureFromServer(
        CrossPromoWebClient::kPoster, url, handles_.handle(),
        [this](const HttpResponse& r) { onPosterImageRequestCompleted(r); });
}

void RingAlert::onPosterImageRequestCompleted(const HttpResponse& response) {
    if (!response.succeeded || !stillWanted())
        return;
    // Outside the splash state the picture is discarded. Clearing AlertIndex also makes
    // stillWanted() false from here on.
    if (!isSplash) {
        AlertIndex = 0;
        RingIndex = 20;
        Director::instance().resume();
        return;
    }
    TexturePtr picture = CrossPromoWebClient::textureFromResponse(response);
    if (!picture)
        return;
    isWebPosterLoaded = 1;
    // A downloaded picture is not on disk yet, so this call asks for it to be rendered to the
    // turn's file.
    showPicture(picture, true);
}

TexturePtr RingAlert::loadSavedPoster(int turn) const {
    std::string path = FileUtils::instance().writableFile(posterFileName(turn));
    if (path.empty())
        return nullptr;
    Image image = ImageCodec::decodeFile(path);
    if (!image.ok()) {
        logPrint(LogPriority::Warn, "web", "saved poster %s cannot be loaded", posterFileName(turn).c_str());
        return nullptr;
    }
    // The file holds the poster as it was drawn, fitScale times its own size; shown at that size
    // again (and so scaled by fitScale once), it looks, lays out and takes its close button's
    // touch as the downloaded picture did.
    return Texture::fromReducedPixels(path, posterSideOfCopy(image.width, fitScale),
                                      posterSideOfCopy(image.height, fitScale), image.width, image.height,
                                      std::move(image.rgba));
}

void RingAlert::showPicture(const TexturePtr& picture, bool rerender) {
    rerenderPending_ = rerender;
    poster->setTexture(picture);
    poster->setVisible(true);

    dimmer = Sprite::create("black_screen.png");
    dimmer->setScale(scaleX, scaleY);
    dimmer->setOpacity(0);
    addChild(dimmer, -1);
    dimmer->runAction(act::fadeTo(1.0, 145));

    // Portrait: the landscape entrance on the portrait stage, up the view's centre line to its
    // middle, where the poster and its close button are wholly in view on every shape.
    const float x = landscape() ? 512 : 384;
    const float y = landscape() ? 384 : 512;
    dimmer->setPosition(design(x, y));
    poster->setPosition(design(x, -1500));
    std::vector<ActionPtr> steps;
    steps.push_back(act::moveTo(0.4, design(x, y + 30)));
    steps.push_back(act::moveTo(0.2, design(x, y - 30)));
    steps.push_back(act::moveTo(0.2, design(x, y)));
    if (rerender)
        steps.push_back(act::call([this] { generatePosterImage(); }));
    poster->runAction(act::sequenceOf(std::move(steps)));
}

void RingAlert::generatePosterImage() {
    rerenderPending_ = false;
    savedCopyCurrent_ = renderPosterToFile();
    // A close during the entrance marked the turn saved on the strength of this copy.
    if (closing_ && !savedCopyCurrent_)
        SettingsStore::instance().setBool(cachedKey(turn_), false);
}

void RingAlert::onPosterCopyWritten(RingAlert* standing, int turn, bool written) {
    if (written)
        return;
    if (standing)
        standing->savedCopyCurrent_ = false;
    // The close may have marked the turn on the strength of this copy; the pop-up may be gone
    // since, but the flag must not outlive the failure.
    SettingsStore& settings = SettingsStore::instance();
    if (settings.getBool(cachedKey(turn)))
        settings.setBool(cachedKey(turn), false);
}

bool RingAlert::renderPosterToFile() {
    const TexturePtr& picture = poster->getTexture();
    if (!picture || picture->empty())
        return false;
    const float w = static_cast<float>(picture->width());
    const float h = static_cast<float>(picture->height());
    const float targetW = w * fitScale, targetH = h * fitScale;
    // The saved copy holds no more pixels than a downloaded poster may (a larger one was held
    // reduced, and is fetched again on its next turn).
    int boxWidth = 0, boxHeight = 0;
    CrossPromoWebClient::pictureBox(CrossPromoWebClient::kPoster, boxWidth, boxHeight);
    if (!(targetW >= 1 && targetH >= 1 && targetW <= static_cast<float>(boxWidth) &&
          targetH <= static_cast<float>(boxHeight))) {
        logPrint(LogPriority::Warn, "web", "poster not saved: %.0f x %.0f pixels", targetW, targetH);
        return false;
    }
    auto copy = Sprite::createWithTexture(picture);
    copy->setPosition(targetW / 2, targetH / 2);
    copy->setScale(fitScale);
    addChild(copy);
    // Encoded and written in the background: this frame only reads the pixels back.
    bool saving = renderNodeToFileInBackground(
        copy.get(), static_cast<int>(targetW), static_cast<int>(targetH), posterFileName(turn_),
        ImageFormat::Png, [this, turn = turn_, owner = handles_.handle()](bool written) {
            onPosterCopyWritten(owner ? this : nullptr, turn, written);
        });
    copy->setVisible(false);
    return saving;
}

void RingAlert::onTouchBegan(const Touches& touches) {
    // Only a fetched poster reacts to taps; the saved-poster mode ignores them. The test of
    // AlertIndex also shuts out touches after the alert has ended.
    if (variant_ != kFetchPoster || AlertIndex != kFetchPoster || touches.empty())
        return;
    AlertIndexEx = 0;
    if (!poster || !poster->isVisible())
        return;
    // The bounding box is in the space of the poster's parent, which is this layer, so the touch
    // is converted to the layer's space and not the poster's.
    Vec2 p = convertToNodeSpace(touches.front().getLocation());
    if (!poster->getBoundingBox().containsPoint(p))
        return;
    playClick();
    // Read under the same turn that loadDataWithRapidJson() stored it for, so the link belongs to
    // the poster on show.
    webPosterGameLink = SettingsStore::instance().getString(linkKey(turn_));
    CrossPromoWebClient::showMoreApps(webPosterGameLink);
    log("Request to: %s", webPosterGameLink.c_str());
}

void RingAlert::onTouchMoved(const Touches& touches) {
    if (touches.empty())
        return;
    Vec2 p = touches.front().getLocation();
    log("Move: X= %f  and  Y=%f", p.x, p.y);
}

void RingAlert::onTouchEnded(const Touches&) {}

void RingAlert::onwebClose(Node*) {
    if (closing_)
        return;
    closing_ = true;
    playClick();
    TouchStatus(false);
    if (AlertIndex == kFetchPoster) {
        SettingsStore& settings = SettingsStore::instance();
        // Marked saved only when "webPoster%d.png" holds this very picture, or will once the
        // entrance, which the close lets finish, has re-rendered it.
        if (savedCopyCurrent_ || rerenderPending_)
            settings.setBool(cachedKey(turn_), true);
        closeButton->setEnabled(false);
        settings.setInt(kLastPosterWas, turn_);
        settings.setInt(settingsKeys::getPosterTurnIndex, turn_ + 1 > kTurns ? 1 : turn_ + 1);
        const float x = landscape() ? 512 : 384;
        const float y = landscape() ? 384 : 512;
        poster->runAction(
            act::sequence(act::moveTo(0.3, design(x, y + 30)), act::moveTo(0.3, design(x, y - 30)),
                          act::moveTo(0.4, design(x, -1500)), act::call([this] { onwebCloseDelay(); })));
        return;
    }
    poster->runAction(act::sequence(act::scaleTo(0.3, fitScale), act::scaleTo(0.3, 0),
                                    act::call([this] { onwebCloseDelay(); })));
}

void RingAlert::onwebCloseDelay() {
    RingIndex = 20;
    // Must be read before AlertIndex is cleared below. Only a close outside the saved-poster mode
    // reports the value 2.
    if (AlertIndex != kSavedPoster)
        isWebPosterLoaded = 2;
    unscheduleAllCallbacks();
    AlertIndex = 0;
    Director::instance().resume();
    handles_.revoke();
    // Last, because it may release the layer; handles are revoked before it so no response can
    // call back in.
    removeFromParent();
}
