#pragma once
// The more-games list: a board with a vertical scroll view of CallCount boxes, two a row, each
// with a game's icon and title; a tap on a box opens that game's store link. Built at once from
// the icon cache (webTexture) when every icon has arrived, otherwise from "moregame.json",
// whose icons are then fetched one at a time into the cache.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "alerts/PopupStage.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/net/HttpResponse.h"
#include "engine/platform/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "shell/GameState.h"

class RingAlert_MoreGame : public engine::Layer {
  public:
    static constexpr int kOpen = 200;

    static constexpr int kZOrder = 101, kTag = 1001;
    using TouchGate = std::function<void(bool on)>;

    // None when it closed at once (offline with an incomplete cache: the signal is raised).
    static std::shared_ptr<RingAlert_MoreGame> create();

    // A screen's more-games button: the store search without the account flag or without a
    // cached list, nothing while offline, else the list over the screen.
    static void openFromButton(engine::Node& screen, const TouchGate& touchStatus);
    // The list over a screen, whose input goes off; when no list can be built the screen
    // gets its input back at once.
    static void openOver(engine::Node& screen, const TouchGate& touchStatus);

    RingAlert_MoreGame();
    bool init() override;

    void onMoreGamesRequestCompleted(const engine::HttpResponse& response);
    void writeFileFromRequest(const engine::HttpResponse& response);
    void loadDataWithRapidJson();
    void getProfilePictureFromServer(const std::string& url);
    void onIconImageRequestCompleted(const engine::HttpResponse& response);
    void onwebMoreApp(engine::Node* sender);
    void onwebClose(engine::Node* sender);
    void onwebCloseDelay();
    void TouchStatus(bool on);

    // Boxes shown: CallCount, kept within the 100 slots.
    static int boxCount();
    engine::Sprite* board() const { return listBoard.get(); }
    engine::Button* box(int i) const;
    engine::Sprite* icon(int i) const;
    engine::Button* closeButtonNode() const { return closeButton.get(); }
    int nextIcon() const { return nextIconIndex; }

  private:
    void buildList(bool fromCache);
    void addLabels();
    void growBoard();
    void removeConnectingOverlay();
    bool stillWanted() const;
    // On the stage of the orientation in use; in landscape (scaleX × x, scaleY × y).
    engine::Vec2 design(float x, float y) const { return popupStage::at(visibleSize, landscape(), x, y); }
    bool landscape() const { return deviceOrientation == 1; }

    float scaleX = 1, scaleY = 1, fitScale = 1;
    engine::Size visibleSize;
    std::string documentPath;
    int columnToggle = 0;
    std::shared_ptr<engine::Sprite> dimmer;
    std::shared_ptr<engine::Layer> connectingOverlay;
    std::shared_ptr<engine::Sprite> listBoard;
    std::array<std::shared_ptr<engine::Sprite>, kWebListSize> gameIcons;
    std::shared_ptr<engine::ScrollView> listView;
    std::array<std::shared_ptr<engine::Button>, kWebListSize> gameBoxes;
    std::shared_ptr<engine::Button> closeButton;
    std::shared_ptr<engine::Button> boardFrame;
    engine::TouchListener* touchInput = nullptr;
    int nextIconIndex = 0;

    engine::HandleOwner handles_;
    bool closing_ = false;
};
