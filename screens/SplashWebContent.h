#pragma once
// The title screen's share of the cross-promotion: the web poster and the host's interstitial
// in turn from visit to visit, the pulsing new-game icon fed by "singlegame.json", the hidden
// more-games preload that fills the icon cache, and the more-games button's rule. Held by the
// title screen; its requests die with it.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Sprite.h"
#include "engine/net/HttpResponse.h"
#include "engine/platform/Handle.h"

namespace engine {
class Layer;
}

class SplashWebContent {
  public:
    using TouchGate = std::function<void(bool on)>;

    static constexpr int kPosterZ = 102, kPosterTag = 102;
    static constexpr int kMoreGamesZ = 101, kMoreGamesTag = 1001;
    static constexpr int kNewGameZ = 14;
    // "moregame.json" of this many bytes or fewer sends the player to the store search.
    static constexpr long long kShortMoreGamesBytes = 15;

    // title: the title screen's layer, which outlives this object; the fit is the title's.
    SplashWebContent(engine::Layer& title, float scaleX, float scaleY, float fitScale);
    SplashWebContent(const SplashWebContent&) = delete;
    SplashWebContent& operator=(const SplashWebContent&) = delete;

    // The host's interstitial, or (online) the web poster, in turn.
    void webVisit();
    // Builds the new-game icon at the design point and, when nothing is cached and the device
    // is online, requests "singlegame.json".
    void requestNewGameIconWeb(engine::Vec2 designPoint);
    // The hidden more-games list that fills the icon cache.
    void ForMoreAlert(const TouchGate& touchStatus);
    // The more-games button once it is known to be online: the list from a complete cache, or
    // the publisher's store search.
    void moreGamesOnline(const TouchGate& touchStatus);
    // A tap on the shown new-game icon (p in the title's coordinates); true when it acted.
    bool onNewGameIconTouch(engine::Vec2 p);

    void onNewGameIconRequestCompleted(const engine::HttpResponse& response);
    void writeFileFromRequest(const engine::HttpResponse& response);
    void loadDataWithRapidJson();
    void getProfilePictureFromServer(const std::string& url);
    void onNewGameIconImageRequestCompleted(const engine::HttpResponse& response);

    const std::shared_ptr<engine::Sprite>& newGameFrame() const { return frame_; }
    const std::shared_ptr<engine::Sprite>& newGameIcon() const { return icon_; }
    const std::string& documentPath() const { return documentPath_; }

  private:
    bool titleShown() const;

    engine::Layer& title_;
    float scaleX_, scaleY_, fitScale_;
    std::shared_ptr<engine::Sprite> frame_;
    std::shared_ptr<engine::Sprite> icon_;
    std::string documentPath_;
    engine::HandleOwner handles_;
};
