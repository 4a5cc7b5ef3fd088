#pragma once
// The game-wide state: plain globals that screens, pop-ups and the house-ad strip read and
// assign directly to talk to each other across scene changes, plus the shell's settings keys.
// Everything here starts at the values below in every process; only the settings keys persist.
#include <array>
#include <atomic>
#include <memory>
#include <string>

namespace engine {
class Texture;
}

// Size of the web lists (more-games titles, links, icons).
inline constexpr int kWebListSize = 100;
using WebStrings = std::array<std::string, kWebListSize>;
using WebTextures = std::array<std::shared_ptr<engine::Texture>, kWebListSize>;

extern int LevelNumber;       // 1: experiment that runs or is about to run; 0 on title and level select
extern int LevelMaintain;     // 1: level-select card in the carousel centre
extern int indexScene;        // 0: title screen is current, 1 elsewhere
extern bool isAdActive;       // false: ads switched on
extern bool AdManage;         // false: true hides the house-ad strip and the host banner
extern int bannerAdLocation;  // 0: house-ad strip 1 top, 2 bottom
extern int deviceOrientation; // 0: 1 landscape, 2 portrait
extern bool isSplash;         // true: the title screen's web content may still be shown
extern int isWebPosterLoaded; // 3: 3 idle, 1 poster showing, 2 web pop-up closed or gave up
extern int isPlayGoogleAccountIndex; // 1, never written
extern int CallCount;                // 16, never written: more-games boxes and icons
extern int BannerNo;                 // 1: house banner on show (1 to 3)
extern int BannerSec;                // 0: strip checks since the last banner switch
extern int WhichGame;                // 0: house-banner rotation step
extern int AccountNo;                // 1, never written: house-banner art set
// Written by the host's native methods on host threads, read on the main thread.
extern std::atomic<bool> IsBannerShow; // false: the host hid its banner, the strip shows house banners
extern std::atomic<bool> isAvail;      // false: the host has an interstitial ready
extern int requestVideoItemIndex;      // 1, never written: the number in "V4VC_PlayVideo%d"
extern int RingIndex;                  // 0: board-closed signal (20 when a pop-up has just closed)
extern int AlertIndex;                 // 0: web-poster selector
extern int AlertIndexEx;               // 0: in-game board selector (3, 31, 51)
extern int AlertIndex_MoreGame;        // 0: 200 while the more-games list is open
extern bool isLoadMoreGames;           // false
extern int isLoadedAllImageFromServer; // 0: 1 once every more-games icon is cached
extern bool isLoadChartBoost;          // false: flips at every title-screen start
extern bool isNewGameTextureLoaded;    // false
extern std::shared_ptr<engine::Texture> webNewGameTexture; // none
extern std::string webIconLink_Stable;                     // empty
extern WebStrings webStrIconURL1;                          // empty; element 0 only
extern bool isLevelDone;                                   // false
extern bool isKeyBackEnable;                               // false
extern bool isDebug;                                       // false, never written
extern std::string webPosterURL;                           // empty
extern std::string webPosterGameLink;                      // empty
extern WebStrings webStrIconURL;                           // empty
extern WebStrings webStrMoregameURL;                       // empty
extern WebStrings webStrName;                              // empty
extern WebTextures webTexture;                             // none
extern const char* const AppActivityClassName;             // the build-time host activity class path

// Settings keys of the shell (a missing key reads false, 0 or the empty string).
namespace settingsKeys {
inline constexpr const char* isFirstTime = "isFirstTime";
inline constexpr const char* getPosterTurnIndex = "getPosterTurnIndex";
inline constexpr const char* isSound = "isSound";
inline constexpr const char* FisttimeScroll = "FisttimeScroll";
inline constexpr const char* V4VC_VideoAdd = "V4VC_VideoAdd";
// "V4VC_PlayVideo%d" with the given number.
std::string V4VC_PlayVideo(int index);
} // namespace settingsKeys

// Puts every global back to its process-start value (tests run many "processes" in one).
void resetGameState();
