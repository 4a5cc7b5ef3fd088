/*
 * Checks the functions the host calls into the game, by name or directly, and on which side of the
 * main queue each takes effect. Flag changes and the hand-over of the ad configuration happen at
 * once on the calling thread, while settings, the message box and the end of the game wait in the
 * queue until the main thread drains it. The tests therefore look twice, before and after drain().
 * Known calls are also recorded as "native" events in call order.
 */
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "engine/platform/JsonWriter.h"
#include "engine/platform/Platform.h"
#include "shell/BuildSettings.h"
#include "shell/NativeMethods.h"

using NativeMethodsTest = ShellFixture;

namespace {
// Does by hand what the main thread does at the start of a frame, so a test can look at the state
// before and after queued work runs.
void drain() {
    engine::MainQueue::instance().drain();
}

std::vector<std::string> nativeCalls(const test::EventList& recorded) {
    std::vector<std::string> names;
    for (const auto& e : recorded.events("native"))
        names.push_back(e.str("method"));
    return names;
}
} // namespace

TEST_F(NativeMethodsTest, FlagsActAtOnceInCallOrder) {
    struct Case {
        std::vector<std::string> calls;
        bool isAvail;
        bool isBannerShow;
    };
    // The last call for a flag decides it, and the two flags do not affect each other.
    // IsBannerShow is true after HideBannerAd, so true means the host's banner is hidden.
    const Case cases[] = {
        {{"AvailAd"}, true, false},
        {{"AvailAd", "NotAvailAd"}, false, false},
        {{"NotAvailAd", "AvailAd"}, true, false},
        {{"HideBannerAd"}, false, true},
        {{"HideBannerAd", "ShowBannerAd"}, false, false},
        {{"ShowBannerAd", "HideBannerAd", "AvailAd"}, true, true},
    };
    for (const auto& c : cases) {
        // Both flags keep their value between cases, and a leftover true would hide a call that
        // did nothing.
        resetGameState();
        recorded.clear();
        for (const auto& name : c.calls)
            ASSERT_TRUE(shell::native::callByName(name));
        // No main-thread frame needed.
        EXPECT_EQ(isAvail.load(), c.isAvail) << c.calls.size();
        EXPECT_EQ(IsBannerShow.load(), c.isBannerShow) << c.calls.size();
        EXPECT_EQ(nativeCalls(recorded), c.calls);
    }
}

TEST_F(NativeMethodsTest, RewardVideoKeysAreWrittenOnTheMainThread) {
    shell::native::myCppFunction();
    shell::native::myCppFunction();
    auto& store = engine::SettingsStore::instance();
    EXPECT_TRUE(events("setting").empty()) << "written before the main thread ran";

    drain();
    EXPECT_TRUE(store.getBool("V4VC_PlayVideo1"));
    EXPECT_TRUE(store.getBool("V4VC_VideoAdd"));
    std::vector<std::string> keys;
    for (const auto& e : events("setting"))
        keys.push_back(e.str("key") + "=" + e.str("value"));
    // Two calls queue two pairs of writes. None is merged or reordered, even though the values
    // repeat.
    EXPECT_EQ(keys, (std::vector<std::string>{"V4VC_PlayVideo1=true", "V4VC_VideoAdd=true",
                                              "V4VC_PlayVideo1=true", "V4VC_VideoAdd=true"}));
    EXPECT_FALSE(isAvail.load());
    EXPECT_FALSE(IsBannerShow.load());
    // The reward call stays inside the game: it changes no ad flag and asks the host for nothing.
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(NativeMethodsTest, MessageBoxIsShownOnTheMainThread) {
    int shown = 0;
    // The handler holds a reference to a local counter, so it has to be removed before this test
    // returns.
    engine::Platform::instance().setMessageBoxHandler(
        [&](const std::string&, const std::string&) { ++shown; });
    shell::native::myInternetMessage();
    EXPECT_TRUE(events("message_box").empty());
    EXPECT_EQ(shown, 0);

    drain();
    auto boxes = events("message_box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].str("title"), "No Ad to show");
    EXPECT_EQ(boxes[0].str("text"), "");
    EXPECT_EQ(shown, 1);
    engine::Platform::instance().setMessageBoxHandler(nullptr);
}

TEST_F(NativeMethodsTest, EndGameRunsTheHandlerOnTheMainThread) {
    shell::native::endGame();
    // Ending the game is put off, so the host's thread never runs the handler itself.
    EXPECT_EQ(endGames, 0);
    drain();
    EXPECT_EQ(endGames, 1);
    EXPECT_EQ(nativeCalls(recorded), std::vector<std::string>{"endGame"});

    shell::setEndGameHandler(nullptr); // nothing wired: a log line, no crash
    shell::native::endGame();
    drain();
    // Still one: the second call went through the queue but found no handler to count it.
    EXPECT_EQ(endGames, 1);
}

TEST_F(NativeMethodsTest, InitGameHandsTheAdConfigurationToLoadApp) {
    // A host that redacts nothing sees the six build-time strings themselves, in the order
    // the host's loadApp takes them: the first network's app and three ad units, then the
    // second network's app and signature. The call is made at once, on the calling thread.
    engine::HostBridge::set(std::make_unique<engine::RecordingHostBridge>());
    shell::native::initGameViaNative();
    auto calls = events("host");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].str("method"), "loadApp");
    // The expected text comes from the same writer the recording format uses, so quoting and
    // escaping cannot differ between the two.
    engine::JsonWriter expected;
    expected.beginArray();
    for (const char* s : {buildSettings::adAppId, buildSettings::adUnitId1, buildSettings::adUnitId2,
                          buildSettings::adUnitId3, buildSettings::ad2AppId, buildSettings::ad2AppSignature})
        expected.string(s);
    expected.endArray();
    EXPECT_EQ(calls[0].str("args"), expected.text());
    EXPECT_EQ(nativeCalls(recorded), std::vector<std::string>{"initGameViaNative"});
    // Nothing is left in the queue, which shows the call did not go through the main thread as the
    // other tests' calls do.
    EXPECT_EQ(engine::MainQueue::instance().pending(), 0u);
}

TEST_F(NativeMethodsTest, UnknownNameDoesNothing) {
    EXPECT_FALSE(shell::native::callByName("launchRockets"));
    EXPECT_FALSE(shell::native::callByName(""));
    // A refused name leaves no trace at all, not even a "native" event.
    EXPECT_TRUE(recorded.events().empty());
}
