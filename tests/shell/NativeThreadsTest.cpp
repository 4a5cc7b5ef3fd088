// The host calls native methods on its own threads while the game runs frames: under
// ThreadSanitizer this must stay clean.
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
        done = true;
    });

    do {
        engine::Director::instance().stepFrame(); // the queue runs first in every frame
        // The main thread reads the flags and calls the host while the host thread writes;
        // what it reads depends on the interleaving, so only the sanitizer judges these reads.
        (void)isAvail.load();
        (void)IsBannerShow.load();
        AdmobHelper::isInternetConnected();
    } while (!done.load());
    hostThread.join();
    engine::MainQueue::instance().drain();

    EXPECT_EQ(endGames, kRounds);
    EXPECT_EQ(events("native").size(), 8u * kRounds);
    EXPECT_EQ(events("message_box").size(), size_t(kRounds));
    EXPECT_EQ(events("setting").size(), 2u * kRounds);
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("V4VC_VideoAdd"));
    EXPECT_FALSE(isAvail.load());     // each round ends AvailAd, NotAvailAd
    EXPECT_TRUE(IsBannerShow.load()); // ... and ShowBannerAd, HideBannerAd
}
