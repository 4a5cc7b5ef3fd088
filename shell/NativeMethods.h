#pragma once
// What the host's native methods do. They may be called on any host thread: single flags
// are stored at once with atomics; settings writes, the message box and ending the game are
// handed to the main-thread queue. Each call is recorded as "native" {method}.
#include <string_view>

namespace shell::native {

void myCppFunction();     // a reward video was watched: "V4VC_PlayVideo1" and "V4VC_VideoAdd" true
void myInternetMessage(); // message box "No Ad to show"
void AvailAd();           // isAvail = true
void NotAvailAd();        // isAvail = false
void initGameViaNative(); // hands the six ad configuration strings to the host's "loadApp"
void ShowBannerAd();      // IsBannerShow = false
void HideBannerAd();      // IsBannerShow = true
void endGame();           // the feedback class: ends the game loop

// Runs the native method of that name; false for an unknown name.
bool callByName(std::string_view method);

} // namespace shell::native
