#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Texture.h"
#include "engine/platform/SettingsStore.h"
#include "game/AppDelegate.h"
#include "shell/GameState.h"
#include "shell/NativeMethods.h"
#include "support/Harness.h"

namespace {

// Every global as text, so one table states all start values.
std::vector<std::pair<std::string, std::string>> stateTable() {
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    auto i = [](int v) { return std::to_string(v); };
    // One filled entry anywhere turns the whole row to "set", so a single slot that a reset misses
    // is enough to fail the comparison.
    auto emptyStrings = [](const WebStrings& list) {
        for (const auto& s : list)
            if (!s.empty())
                return std::string("set");
        return std::string("empty");
    };
    // Works like the string check, with a null pointer counting as empty.
    auto noTextures = [](const WebTextures& list) {
        for (const auto& t : list)
            if (t)
                return std::string("set");
        return std::string("none");
    };
    // Rows are compared by position with kStartValues, so both lists need the same order. A new
    // global needs a row here, one there and a changed value in scribbleOverEverything.
    return {
        {"LevelNumber", i(LevelNumber)},
        {"LevelMaintain", i(LevelMaintain)},
        {"indexScene", i(indexScene)},
        {"isAdActive", b(isAdActive)},
        {"AdManage", b(AdManage)},
        {"bannerAdLocation", i(bannerAdLocation)},
        {"deviceOrientation", i(deviceOrientation)},
        {"isSplash", b(isSplash)},
        {"isWebPosterLoaded", i(isWebPosterLoaded)},
        {"isPlayGoogleAccountIndex", i(isPlayGoogleAccountIndex)},
        {"CallCount", i(CallCount)},
        {"BannerNo", i(BannerNo)},
        {"BannerSec", i(BannerSec)},
        {"WhichGame", i(WhichGame)},
        {"AccountNo", i(AccountNo)},
        {"IsBannerShow", b(IsBannerShow.load())},
        {"isAvail", b(isAvail.load())},
        {"requestVideoItemIndex", i(requestVideoItemIndex)},
        {"RingIndex", i(RingIndex)},
        {"AlertIndex", i(AlertIndex)},
        {"AlertIndexEx", i(AlertIndexEx)},
        {"AlertIndex_MoreGame", i(AlertIndex_MoreGame)},
        {"isLoadMoreGames", b(isLoadMoreGames)},
        {"isLoadedAllImageFromServer", i(isLoadedAllImageFromServer)},
        {"isLoadChartBoost", b(isLoadChartBoost)},
        {"isNewGameTextureLoaded", b(isNewGameTextureLoaded)},
        {"webNewGameTexture", webNewGameTexture ? "set" : "none"},
        {"webIconLink_Stable", webIconLink_Stable.empty() ? "empty" : "set"},
        {"webStrIconURL1", emptyStrings(webStrIconURL1)},
        {"isLevelDone", b(isLevelDone)},
        {"isKeyBackEnable", b(isKeyBackEnable)},
        {"isDebug", b(isDebug)},
        {"webPosterURL", webPosterURL.empty() ? "empty" : "set"},
        {"webPosterGameLink", webPosterGameLink.empty() ? "empty" : "set"},
        {"webStrIconURL", emptyStrings(webStrIconURL)},
        {"webStrMoregameURL", emptyStrings(webStrMoregameURL)},
        {"webStrName", emptyStrings(webStrName)},
        {"webTexture", noTextures(webTexture)},
    };
}

// Several start values are not zero, such as 16 for CallCount, 3 for isWebPosterLoaded and true
// for isSplash, so clearing everything to zero is not a valid reset.
const std::vector<std::pair<std::string, std::string>> kStartValues = {
    {"LevelNumber", "1"},
    {"LevelMaintain", "1"},
    {"indexScene", "0"},
    {"isAdActive", "false"},
    {"AdManage", "false"},
    {"bannerAdLocation", "0"},
    {"deviceOrientation", "0"},
    {"isSplash", "true"},
    {"isWebPosterLoaded", "3"},
    {"isPlayGoogleAccountIndex", "1"},
    {"CallCount", "16"},
    {"BannerNo", "1"},
    {"BannerSec", "0"},
    {"WhichGame", "0"},
    {"AccountNo", "1"},
    {"IsBannerShow", "false"},
    {"isAvail", "false"},
    {"requestVideoItemIndex", "1"},
    {"RingIndex", "0"},
    {"AlertIndex", "0"},
    {"AlertIndexEx", "0"},
    {"AlertIndex_MoreGame", "0"},
    {"isLoadMoreGames", "false"},
    {"isLoadedAllImageFromServer", "0"},
    {"isLoadChartBoost", "false"},
    {"isNewGameTextureLoaded", "false"},
    {"webNewGameTexture", "none"},
    {"webIconLink_Stable", "empty"},
    {"webStrIconURL1", "empty"},
    {"isLevelDone", "false"},
    {"isKeyBackEnable", "false"},
    {"isDebug", "false"},
    {"webPosterURL", "empty"},
    {"webPosterGameLink", "empty"},
    {"webStrIconURL", "empty"},
    {"webStrMoregameURL", "empty"},
    {"webStrName", "empty"},
    {"webTexture", "none"},
};

// Taken while the program loads, before any test has touched the globals.
const auto kAtLoad = stateTable();

// Gives every row of stateTable a value that differs from its start value. A global left out here
// would let a reset that forgets it go unnoticed.
void scribbleOverEverything() {
    LevelNumber = 7;
    LevelMaintain = 9;
    indexScene = 1;
    isAdActive = true;
    AdManage = true;
    bannerAdLocation = 2;
    deviceOrientation = 2;
    isSplash = false;
    isWebPosterLoaded = 1;
    isPlayGoogleAccountIndex = 5;
    CallCount = 3;
    BannerNo = 3;
    BannerSec = 59;
    WhichGame = 3;
    AccountNo = 2;
    IsBannerShow = true;
    isAvail = true;
    requestVideoItemIndex = 4;
    RingIndex = 20;
    AlertIndex = 201;
    AlertIndexEx = 51;
    AlertIndex_MoreGame = 200;
    isLoadMoreGames = true;
    isLoadedAllImageFromServer = 1;
    isLoadChartBoost = true;
    isNewGameTextureLoaded = true;
    webNewGameTexture = std::make_shared<engine::Texture>("icon", "icon.png", 4, 4);
    webIconLink_Stable = "https://example.com/a";
    webStrIconURL1[0] = "https://example.com/i.png";
    isLevelDone = true;
    isKeyBackEnable = true;
    isDebug = true;
    webPosterURL = "https://example.com/p.png";
    webPosterGameLink = "https://example.com/g";
    // Slots away from the front catch a reset that clears only the beginning of a list.
    webStrIconURL[99] = "x";
    webStrMoregameURL[50] = "y";
    webStrName[0] = "z";
    // Shares one texture with webNewGameTexture. The two pointers are separate rows, so clearing
    // one does not hide that the other is still set.
    webTexture[99] = webNewGameTexture;
}

} // namespace

TEST(GameState, ProcessStartsWithTheStartValues) {
    // Looks at the snapshot rather than the present globals, so the result does not depend on
    // which tests ran earlier.
    EXPECT_EQ(kAtLoad, kStartValues);
}

TEST(GameState, ResetRestoresEveryStartValueButKeepsSettings) {
    // The store is a process-wide singleton; emptying it here and at the end keeps other tests'
    // keys out and these two from leaking.
    engine::SettingsStore::instance().reset();
    engine::SettingsStore::instance().setBool("isSound", false);
    engine::SettingsStore::instance().setBool("isFirstTime", true);
    scribbleOverEverything();
    // Guards against an empty test: if the scribble had no effect, the comparison after the reset
    // would prove nothing.
    ASSERT_NE(stateTable(), kStartValues);

    resetGameState();

    EXPECT_EQ(stateTable(), kStartValues);
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("isFirstTime"));
    // The stored value is false, so the test asks whether the key exists instead of reading it.
    EXPECT_TRUE(engine::SettingsStore::instance().has("isSound"));
    engine::SettingsStore::instance().reset();
}

// The keys as the settings file on disk holds them: the first-run defaults of a launch (before
// any frame), then the reward-video keys a host call writes.
TEST(GameState, SettingsKeysReachTheFileUnderTheirNames) {
    resetGameState();
    test::Harness h;
    auto fileHolds = [&](const std::map<std::string, std::string>& expected) {
        std::ifstream in(h.dataDir() + "/" + engine::kSettingsFileName);
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        ASSERT_TRUE(doc.IsObject()) << text.str();
        std::map<std::string, std::string> found;
        for (const auto& m : doc.GetObject()) {
            rapidjson::StringBuffer value;
            rapidjson::Writer<rapidjson::StringBuffer> writer(value);
            m.value.Accept(writer);
            found[m.name.GetString()] = value.GetString();
        }
        EXPECT_EQ(found, expected);
    };

    AppDelegate app;
    app.launch();
    fileHolds({{"getPosterTurnIndex", "1"}, {"isSound", "true"}, {"isFirstTime", "true"}});

    // Handed to the main thread, set there and written at the end of that frame.
    shell::native::myCppFunction();
    h.frames(1);
    fileHolds({{"getPosterTurnIndex", "1"},
               {"isSound", "true"},
               {"isFirstTime", "true"},
               {"V4VC_PlayVideo1", "true"},
               {"V4VC_VideoAdd", "true"}});
    resetGameState();
}
