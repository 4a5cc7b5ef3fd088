/*
 * Checks the boundary between the game and its host: which host method each AdmobHelper operation
 * reaches, with which arguments, and what the trace may show of them. ShellFixture supplies the
 * host, the recorded events and hostCalls, which renders a call as the method name followed by its
 * arguments as a JSON array.
 */
#include <functional>

#include "ShellFixture.h"
#include "shell/AdmobHelper.h"
#include "shell/NativeMethods.h"

using HostBridgeTest = ShellFixture;

TEST_F(HostBridgeTest, EveryOperationCallsItsHostMethod) {
    struct Case {
        std::function<void()> call;
        std::string expected;
    };
    const Case cases[] = {
        {AdmobHelper::showAd, "showAd []"},
        {AdmobHelper::hideAd, "hideAd []"},
        {[] { AdmobHelper::isInternetConnected(); }, "isConnected []"},
        {[] { AdmobHelper::showMoreApps("https://example.com/s?q=\"a\""); },
         "showMoreApps [\"https://example.com/s?q=\\\"a\\\"\"]"},
        // The trace shows bytes that are not UTF-8 as U+FFFD and escapes control bytes.
        {[] { AdmobHelper::showMoreApps("https://example.com/\xFF\x01"); },
         "showMoreApps [\"https://example.com/\xEF\xBF\xBD\\u0001\"]"},
        {AdmobHelper::loadAdmob, "loadAdmob []"},
        {AdmobHelper::loadChartBoost, "loadChartboost []"},
        {AdmobHelper::isAvailAd, "isAvailAd []"},
        {[] { AdmobHelper::setValueForCheckScreen("closeApp"); }, "setValueForCheckScreen [\"closeApp\"]"},
        {[] { AdmobHelper::loadApp("a", "b", "c", "d", "e", "f"); },
         "loadApp [\"a\",\"b\",\"c\",\"d\",\"e\",\"f\"]"},
        {AdmobHelper::ShareImageJNI, "ShareImageJNI []"},
        {AdmobHelper::SaveImageAndroidJNI, "SaveImageAndroidJNI []"},
    };
    for (const auto& c : cases) {
        // Starting each row from an empty record means the operation must cause exactly one host
        // call, not merely include the expected one.
        recorded.clear();
        c.call();
        EXPECT_EQ(hostCalls(), std::vector<std::string>{c.expected});
    }
}

TEST_F(HostBridgeTest, ConnectivityAnswerIsTheHostsAndDefaultsToOffline) {
    EXPECT_FALSE(AdmobHelper::isInternetConnected());
    host->setConnected(true);
    EXPECT_TRUE(AdmobHelper::isInternetConnected());
    // The host is set to connected, yet another method name still answers false: the setting
    // applies to the connectivity question alone.
    EXPECT_FALSE(engine::HostBridge::get().callBool("somethingElse"));

    // The fixture's host pointer is not used past this point, since its bridge has been replaced.
    engine::HostBridge::set(nullptr); // a plain recording host again
    EXPECT_FALSE(AdmobHelper::isInternetConnected());
}

TEST_F(HostBridgeTest, AdConfigurationNeverReachesTheTrace) {
    const auto ads = shell::adConfigurationStrings();
    // Six strings match the six arguments of loadApp, and the check protects the use of ads[0]
    // below.
    ASSERT_EQ(ads.size(), 6u);
    shell::native::initGameViaNative();
    AdmobHelper::showMoreApps(ads[0]);       // a secret is redacted whatever carries it
    AdmobHelper::showMoreApps("not-secret"); // other text is kept

    // Redaction goes by the text, not the method: showMoreApps appears once hidden and once in
    // full.
    EXPECT_EQ(hostCalls(), (std::vector<std::string>{
                               "loadApp [\"<redacted>\",\"<redacted>\",\"<redacted>\",\"<redacted>\","
                               "\"<redacted>\",\"<redacted>\"]",
                               "showMoreApps [\"<redacted>\"]",
                               "showMoreApps [\"not-secret\"]",
                           }));
    // Searches the JSON of every recorded event, not just host calls, for each of the strings.
    for (const auto& e : recorded.events())
        for (const auto& secret : ads)
            EXPECT_EQ(e.toJson().find(secret), std::string::npos) << e.toJson();
}
