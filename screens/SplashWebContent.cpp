#include "screens/SplashWebContent.h"

#include "alerts/CrossPromoDocuments.h"
#include "alerts/CrossPromoWebClient.h"
#include "alerts/RingAlert.h"
#include "alerts/RingAlert_MoreGame.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "shell/AdmobHelper.h"
#include "shell/BuildSettings.h"
#include "shell/GameState.h"

using namespace engine;

// The two axis scales only place the icon frame; fitScale sizes it evenly, so the art is not
// stretched on screens of another shape.
SplashWebContent::SplashWebContent(Layer& title, float scaleX, float scaleY, float fitScale)
    : title_(title), scaleX_(scaleX), scaleY_(scaleY), fitScale_(fitScale) {}

bool SplashWebContent::titleShown() const {
    return CrossPromoWebClient::isOnRunningScene(title_);
}

// The turn flag starts false, so visits go poster, interstitial, poster and so on. It flips before
// the connection check, so an offline visit still uses up the poster's turn.
void SplashWebContent::webVisit() {
    if (isLoadChartBoost) {
        isLoadChartBoost = false;
        AdmobHelper::loadChartBoost();
        log("chart boost");
        return;
    }
    log("method called");
    isLoadChartBoost = true;
    if (!AdmobHelper::isInternetConnected())
        return;
    // Lets an icon picture that arrives later be shown, as onNewGameIconImageRequestCompleted
    // refuses one while this is false.
    isSplash = true;
    AlertIndex = RingAlert::kFetchPoster;
    if (auto poster = RingAlert::create())
        title_.addChild(poster, kPosterZ, kPosterTag);
    log("web poster");
}

void SplashWebContent::requestNewGameIconWeb(Vec2 designPoint) {
    frame_ = Sprite::create("web_New_Game_Frame.png");
    frame_->setScale(fitScale_);
    title_.addChild(frame_, kNewGameZ);
    frame_->setPosition(scaleX_ * designPoint.x, scaleY_ * designPoint.y);
    frame_->runAction(act::repeatForever(
        act::sequence(act::scaleTo(0.25, 0.95f * fitScale_), act::scaleTo(0.25, fitScale_))));
    const Size size = frame_->getContentSize();

    icon_ = Sprite::create("web_new_game_icon.png");
    icon_->setPosition(size.width / 2, size.height / 2 + 13);
    icon_->setScale(55.0f / 51.0f);
    frame_->addChild(icon_, -1);

    auto rays = Sprite::create("web_rays.png");
    rays->setPosition(size.width / 2, size.height / 2);
    frame_->addChild(rays, -2);
    rays->runAction(act::repeatForever(act::rotateBy(4, 360)));

    frame_->setVisible(false);
    // A picture kept from an earlier title screen is shown at once and no request is sent.
    if (isNewGameTextureLoaded && webNewGameTexture) {
        frame_->setVisible(true);
        icon_->setTexture(webNewGameTexture);
        return;
    }
    if (!AdmobHelper::isInternetConnected())
        return;
    // The callback captures this, so the request carries a handle from handles_ and cannot call
    // back into a destroyed object.
    CrossPromoWebClient::sendDocumentRequest(
        CrossPromoWebClient::kSingleGame, handles_.handle(),
        [this](const HttpResponse& r) { onNewGameIconRequestCompleted(r); });
}

void SplashWebContent::onNewGameIconRequestCompleted(const HttpResponse& response) {
    if (!titleShown())
        return;
    if (response.succeeded) {
        log("\n");
        writeFileFromRequest(response);
        return;
    }
    CrossPromoWebClient::logFailure(response);
}

void SplashWebContent::writeFileFromRequest(const HttpResponse& response) {
    // The title may have been left while the document was being saved.
    CrossPromoWebClient::writeFileFromRequest(response, CrossPromoWebClient::kSingleGame, documentPath_,
                                              handles_.handle(), [this] {
                                                  if (titleShown())
                                                      loadDataWithRapidJson();
                                              });
}

void SplashWebContent::loadDataWithRapidJson() {
    std::vector<char> bytes =
        CrossPromoWebClient::readDocument(CrossPromoWebClient::kSingleGame, documentPath_);
    // A file this small counts as holding no document, so both the parsing and the picture request
    // are skipped.
    if (bytes.size() <= CrossPromoDocuments::kEmptyDocumentBytes)
        return;
    CrossPromoDocument doc = CrossPromoDocuments::parseSingleGame(bytes.data(), bytes.size());
    if (!doc.ok) {
        logPrint(LogPriority::Warn, "web", "singlegame.json not used: %s", doc.why.c_str());
        return;
    }
    for (size_t i = 0; i < doc.entries.size(); ++i)
        log("URL Value icon is%d: %s", static_cast<int>(i), doc.entries[i].image.c_str());
    // The last entry wins: of three entries, number 2 fills element 0 and the tap link. An empty
    // list leaves both as they were, and the address already held is requested.
    if (!doc.entries.empty()) {
        webStrIconURL1[0] = doc.entries.back().image;
        webIconLink_Stable = doc.entries.back().link;
    }
    getProfilePictureFromServer(webStrIconURL1[0]);
}

void SplashWebContent::getProfilePictureFromServer(const std::string& url) {
    CrossPromoWebClient::getProfilePictureFromServer(
        CrossPromoWebClient::kSingleGame, url, handles_.handle(),
        [this](const HttpResponse& r) { onNewGameIconImageRequestCompleted(r); });
}

void SplashWebContent::onNewGameIconImageRequestCompleted(const HttpResponse& response) {
    if (!titleShown() || !response.succeeded)
        return;
    TexturePtr picture = CrossPromoWebClient::textureFromResponse(response);
    // Besides a picture that could not be made into a texture, this drops one that arrives after
    // isSplash was cleared during the download.
    if (!picture || !isSplash)
        return;
    frame_->setVisible(true);
    icon_->setTexture(picture);
    // Kept globally so that the next title screen finds it in requestNewGameIconWeb; the flag set
    // after it also enables onNewGameIconTouch.
    webNewGameTexture = picture;
    isNewGameTextureLoaded = true;
}

// frame_ is null until requestNewGameIconWeb has run, so it is tested before use. The box follows
// the pulse, so the tappable area shrinks to 95 percent of its width and height and grows back.
bool SplashWebContent::onNewGameIconTouch(Vec2 p) {
    if (!isNewGameTextureLoaded || !frame_ || !frame_->isVisible() ||
        !frame_->getBoundingBox().containsPoint(p))
        return false;
    AudioEngine::instance().playEffect("playSound.mp3", false, 1.0f, 0.0f, 1.0f);
    CrossPromoWebClient::showMoreApps(webIconLink_Stable);
    return true;
}

void SplashWebContent::ForMoreAlert(const TouchGate& touchStatus) {
    if (isPlayGoogleAccountIndex != 1 || !AdmobHelper::isInternetConnected())
        return;
    // Input is closed although the list cannot be seen; this class only ever closes the gate, so
    // opening it again is left to others.
    touchStatus(false);
    AlertIndex_MoreGame = RingAlert_MoreGame::kOpen;
    if (auto list = RingAlert_MoreGame::create()) {
        title_.addChild(list, kMoreGamesZ, kMoreGamesTag);
        // Out of sight: it only fills the icon cache.
        list->setPosition(50000, 6000);
        list->setScale(0);
    }
}

void SplashWebContent::moreGamesOnline(const TouchGate& touchStatus) {
    // With 15 bytes, or with the icon cache incomplete, the store search opens; 16 bytes and a
    // flag of 1 open the list.
    if (CrossPromoWebClient::documentSize(CrossPromoWebClient::kMoreGames) <= kShortMoreGamesBytes ||
        isLoadedAllImageFromServer != 1) {
        CrossPromoWebClient::showMoreApps(buildSettings::storeSearchLink);
        return;
    }
    // Set only for the list the player opens; the hidden preload in ForMoreAlert leaves it alone.
    isLoadMoreGames = true;
    touchStatus(false);
    AlertIndex_MoreGame = RingAlert_MoreGame::kOpen;
    if (auto list = RingAlert_MoreGame::create())
        title_.addChild(list, kMoreGamesZ, kMoreGamesTag);
}
