#pragma once
// The web poster: advertises one of the publisher's games with a full-size poster that slides
// in over a dimmer. AlertIndex 201 fetches "bannerFile.json", picks the current turn's entry
// and shows its picture (downloaded and re-rendered to "webPoster%d.png", or that saved copy
// when the turn's link is unchanged); 202 shows the last closed poster again. A tap opens the
// store link; the close button records the turn as saved and advances it (turns 1 to 5).
#include <memory>
#include <string>

#include "alerts/PopupStage.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/net/HttpResponse.h"
#include "engine/platform/Handle.h"
#include "engine/ui/Button.h"

class RingAlert : public engine::Layer {
  public:
    static constexpr int kFetchPoster = 201;
    static constexpr int kSavedPoster = 202;
    static constexpr int kTurns = 5;

    // None when a 202 poster has nothing saved to show (the signal is raised then).
    static std::shared_ptr<RingAlert> create();

    RingAlert();
    bool init() override;

    void onBannerRequestCompleted(const engine::HttpResponse& response);
    void writeFileFromRequest(const engine::HttpResponse& response);
    void loadDataWithRapidJson();
    void getProfilePictureFromServer(const std::string& url);
    void onPosterImageRequestCompleted(const engine::HttpResponse& response);
    void generatePosterImage();
    void onwebClose(engine::Node* sender);
    void onwebCloseDelay();
    void TouchStatus(bool on);

    void onTouchBegan(const engine::Touches& touches);
    void onTouchMoved(const engine::Touches& touches);
    void onTouchEnded(const engine::Touches& touches);

    // The turn this poster works on, read once when its document is loaded.
    int turn() const { return turn_; }
    engine::Sprite* posterNode() const { return poster.get(); }
    engine::Button* closeButtonNode() const { return closeButton.get(); }

    // The stored turn, with anything outside 1 to 5 read as 1.
    static int storedTurn();
    static std::string posterFileName(int turn);

  private:
    void buildPoster();
    void giveUp();
    // A picture saved in the writable folder, decoded; null when it cannot be loaded.
    engine::TexturePtr loadSavedPoster(int turn) const;
    void showPicture(const engine::TexturePtr& picture, bool rerender);
    // Renders the shown poster for the turn's file, which is written in the background; false
    // when nothing will be saved.
    bool renderPosterToFile();
    // The outcome of that write, on the main thread; standing is the pop-up, null once it is gone.
    static void onPosterCopyWritten(RingAlert* standing, int turn, bool written);
    bool stillWanted() const;
    // On the stage of the orientation in use; in landscape (scaleX × x, scaleY × y).
    engine::Vec2 design(float x, float y) const { return popupStage::at(visibleSize, landscape(), x, y); }
    bool landscape() const;

    float scaleX = 1, scaleY = 1, fitScale = 1;
    engine::Size visibleSize;
    std::string documentPath;
    std::shared_ptr<engine::Sprite> dimmer;
    std::shared_ptr<engine::Sprite> poster;
    std::shared_ptr<engine::Button> closeButton;
    engine::TouchListener* touchInput = nullptr;

    engine::HandleOwner handles_;
    int variant_ = 0;
    int turn_ = 1;
    bool closing_ = false;
    // The turn's "webPoster%d.png" holds the picture on show, or is being written with it (so the
    // close may mark it cached).
    bool savedCopyCurrent_ = false;
    // A downloaded picture is on its entrance, at whose end it is re-rendered.
    bool rerenderPending_ = false;
};
