/*
 * Carries the host's calls into the game. Each entry point first records its name, then takes one
 * of three ways: it stores a flag on the calling thread, posts a task to the main queue, or passes
 * the ad configuration to AdmobHelper. callByName reaches the same functions through a table of
 * names, so a call by name has the same effect as a direct one.
 */
#include "shell/NativeMethods.h"

#include "engine/platform/MainQueue.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/SettingsStore.h"
#include "shell/AdConfiguration.h"
#include "shell/AdmobHelper.h"
#include "shell/GameState.h"
#include "shell/ShellHooks.h"

namespace shell::native {

namespace {
void recordCall(const char* method) {
    engine::Recorder::instance().record("native", {{"method", method}});
}

void onMainThread(std::function<void()> task) {
    engine::MainQueue::instance().post(std::move(task));
}
} // namespace

void myCppFunction() {
    recordCall("myCppFunction");
    onMainThread([] {
        auto& store = engine::SettingsStore::instance();
        // The key is built when the queue runs the task, so requestVideoItemIndex is read on the
        // main thread, with the value it has then.
        store.setBool(settingsKeys::V4VC_PlayVideo(requestVideoItemIndex), true);
        store.setBool(settingsKeys::V4VC_VideoAdd, true);
    });
}

void myInternetMessage() {
    recordCall("myInternetMessage");
    onMainThread([] { engine::Platform::instance().messageBox("", "No Ad to show"); });
}

void AvailAd() {
    recordCall("AvailAd");
    isAvail.store(true);
}

void NotAvailAd() {
    recordCall("NotAvailAd");
    isAvail.store(false);
}

void initGameViaNative() {
    recordCall("initGameViaNative");
    auto ads = adConfigurationStrings();
    // The strings are matched by position alone: entry 0 becomes the first argument and entry 5
    // the last.
    AdmobHelper::loadApp(ads[0], ads[1], ads[2], ads[3], ads[4], ads[5]);
}

void ShowBannerAd() {
    recordCall("ShowBannerAd");
    IsBannerShow.store(false);
}

void HideBannerAd() {
    recordCall("HideBannerAd");
    IsBannerShow.store(true);
}

void endGame() {
    recordCall("endGame");
    onMainThread([] { runEndGame(); });
}

bool callByName(std::string_view method) {
    struct Entry {
        std::string_view name;
        void (*call)();
    };
    // A new native method needs a row here, or callByName returns false for it.
    static constexpr Entry table[] = {
        {"myCppFunction", myCppFunction},
        {"myInternetMessage", myInternetMessage},
        {"AvailAd", AvailAd},
        {"NotAvailAd", NotAvailAd},
        {"initGameViaNative", initGameViaNative},
        {"ShowBannerAd", ShowBannerAd},
        {"HideBannerAd", HideBannerAd},
        {"endGame", endGame},
    };
    for (const auto& entry : table) {
        if (entry.name == method) {
            entry.call();
            return true;
        }
    }
    return false;
}

} // namespace shell::native
