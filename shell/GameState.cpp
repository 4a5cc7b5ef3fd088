/*
 * Defines the globals through which screens, pop-ups and the ad strip share state, and can put
 * them back to their starting values. The reset repeats those values by hand, so a global added or
 * a starting value changed here needs the same edit there, or a reset would differ from a fresh
 * process.
 */
#include "shell/GameState.h"

#include "engine/core/Texture.h"
#include "shell/BuildSettings.h"

int LevelNumber = 1;
int LevelMaintain = 1;
int indexScene = 0;
bool isAdActive = false;
bool AdManage = false;
int bannerAdLocation = 0;
int deviceOrientation = 0;
bool isSplash = true;
int isWebPosterLoaded = 3;
int isPlayGoogleAccountIndex = 1;
int CallCount = 16;
int BannerNo = 1;
int BannerSec = 0;
int WhichGame = 0;
int AccountNo = 1;
std::atomic<bool> IsBannerShow{false};
std::atomic<bool> isAvail{false};
int requestVideoItemIndex = 1;
int RingIndex = 0;
int AlertIndex = 0;
int AlertIndexEx = 0;
int AlertIndex_MoreGame = 0;
bool isLoadMoreGames = false;
int isLoadedAllImageFromServer = 0;
bool isLoadChartBoost = false;
// Turns true together with webNewGameTexture being filled, so the two are also reset together.
bool isNewGameTextureLoaded = false;
std::shared_ptr<engine::Texture> webNewGameTexture;
std::string webIconLink_Stable;
WebStrings webStrIconURL1;
bool isLevelDone = false;
bool isKeyBackEnable = false;
bool isDebug = false;
std::string webPosterURL;
std::string webPosterGameLink;
WebStrings webStrIconURL;
WebStrings webStrMoregameURL;
WebStrings webStrName;
WebTextures webTexture;
const char* const AppActivityClassName = buildSettings::appActivityClassPath;

// The number is appended without padding: index 1 gives "V4VC_PlayVideo1".
std::string settingsKeys::V4VC_PlayVideo(int index) {
    return "V4VC_PlayVideo" + std::to_string(index);
}

void resetGameState() {
    LevelNumber = 1;
    LevelMaintain = 1;
    indexScene = 0;
    isAdActive = false;
    AdManage = false;
    bannerAdLocation = 0;
    deviceOrientation = 0;
    isSplash = true;
    isWebPosterLoaded = 3;
    isPlayGoogleAccountIndex = 1;
    CallCount = 16;
    BannerNo = 1;
    BannerSec = 0;
    WhichGame = 0;
    AccountNo = 1;
    IsBannerShow.store(false);
    isAvail.store(false);
    requestVideoItemIndex = 1;
    RingIndex = 0;
    AlertIndex = 0;
    AlertIndexEx = 0;
    AlertIndex_MoreGame = 0;
    isLoadMoreGames = false;
    isLoadedAllImageFromServer = 0;
    isLoadChartBoost = false;
    isNewGameTextureLoaded = false;
    // Gives up this reference only; a sprite still holding the texture keeps it alive.
    webNewGameTexture.reset();
    webIconLink_Stable.clear();
    webStrIconURL1.fill({});
    isLevelDone = false;
    isKeyBackEnable = false;
    isDebug = false;
    webPosterURL.clear();
    webPosterGameLink.clear();
    webStrIconURL.fill({});
    webStrMoregameURL.fill({});
    webStrName.fill({});
    // Empties all 100 slots, releasing the icon textures held here. AppActivityClassName is
    // constant and needs no reset.
    webTexture.fill(nullptr);
}
