// The host calls native methods on its own threads while the game runs frames: under
// ThreadSanitizer this must stay clean, and nothing either thread does may be lost.
#include <atomic>
#include <thread>

#include "ShellFixture.h"
#include "engine/core/Director.h"
#include "shell/AdmobHelper.h"
#include "shell/NativeMethods.h"

using NativeThreadsTest = ShellFixture;

TEST_F(NativeThreadsTest, HostThreadCallsEveryNativeMethodWhileFramesRun) {
    const char* names[] = {"myCppFunction",     "myInternetMessage", "AvailAd",      "NotAvailAd",
                           "initGameViaNative", "ShowBannerAd",      "HideBannerAd", "endGame"};
    constexpr int kRounds = 200;
    std::atomic<bool> done{false};
    std::thread hostThread([&] {
        for (int round = 0; round < kRounds; ++round)
            for (const char* name : names)
                shell::native::callByName(name);
        // Last writes that differ from the start values, so seeing them proves they arrived.
        shell::native::callByName("AvailAd");
        shell::native::callByName("HideBannerAd");
        done = true;
    });

    size_t mainThreadQueries = 0;
    do {
        engine::Director::instance().stepFrame(); // the queue runs first in every frame
        // The main thread reads the flags and calls the host while the host thread writes;
        // what it reads mid-run depends on the interleaving, so only the sanitizer judges these.
        (void)isAvail.load();
        (void)IsBannerShow.load();
        AdmobHelper::isInternetConnected();
        ++mainThreadQueries;
    } while (!done.load());
    // Once the main thread has seen the host thread finish, it sees the host's last flag values.
    EXPECT_TRUE(isAvail.load());
    EXPECT_TRUE(IsBannerShow.load());
    hostThread.join();
    engine::MainQueue::instance().drain();

    EXPECT_EQ(endGames, kRounds);
    EXPECT_EQ(events("native").size(), 8u * kRounds + 2);
    EXPECT_EQ(events("message_box").size(), size_t(kRounds));
    EXPECT_EQ(events("setting").size(), 2u * kRounds);
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("V4VC_PlayVideo1"));
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("V4VC_VideoAdd"));
    // Host calls from both threads all reach the host, each whole.
    size_t loadApps = 0, queries = 0;
    for (const auto& call : hostCalls()) {
        if (call.rfind("loadApp ", 0) == 0) {
            ++loadApps;
            EXPECT_EQ(call, "loadApp [\"<redacted>\",\"<redacted>\",\"<redacted>\",\"<redacted>\","
                            "\"<redacted>\",\"<redacted>\"]");
        } else {
            ++queries;
            EXPECT_EQ(call, "isConnected []");
        }
    }
    EXPECT_EQ(loadApps, size_t(kRounds));
    EXPECT_EQ(queries, mainThreadQueries);
}
