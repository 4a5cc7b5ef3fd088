/*
 * Checks that Platform records message boxes and links and passes them to handlers set by the
 * host. Each test installs a handler that collects its calls, then compares that list with the
 * recorded events. Links that are refused must show up as log events and reach neither list.
 */
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Log.h"
#include "support/EventList.h"

using engine::Platform;

namespace {

class PlatformTest : public ::testing::Test {
  protected:
    test::EventList recorded;
    void SetUp() override {
        engine::setLogToStderr(false);
        recorded.clear();
    }
    void TearDown() override {
        // The handlers capture locals of the test by reference, so they must be gone from the
        // shared Platform before another test calls it.
        Platform::instance().setMessageBoxHandler({});
        Platform::instance().setOpenUrlHandler({});
    }
};

TEST_F(PlatformTest, MessageBoxIsRecordedAndHandedToHost) {
    std::vector<std::string> shown;
    Platform::instance().setMessageBoxHandler(
        [&](const std::string& title, const std::string& text) { shown.push_back(title + "|" + text); });
    // The call takes the text first and the title second, while the handler gets the title first;
    // the joined string would expose a mix-up.
    Platform::instance().messageBox("No internet connection", "Alert");
    ASSERT_EQ(shown, std::vector<std::string>{"Alert|No internet connection"});
    auto events = recorded.events("message_box");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].str("title"), "Alert");
    EXPECT_EQ(events[0].str("text"), "No internet connection");
}

TEST_F(PlatformTest, OpenUrlHandsOnlyWebLinksToHost) {
    std::vector<std::string> opened;
    Platform::instance().setOpenUrlHandler([&](const std::string& url) { opened.push_back(url); });

    const std::string good[] = {"http://example.com/", "https://example.com/app?id=1", "HTTPS://EXAMPLE.COM"};
    for (const auto& url : good)
        EXPECT_TRUE(Platform::instance().openUrl(url)) << url;

    const std::string bad[] = {"",
                               "file:///etc/passwd",
                               "javascript:alert(1)",
                               "ftp://example.com/x",
                               "market://details?id=x",
                               "http://",
                               "example.com",
                               "https://example.com/" + std::string(2048, 'a')};
    for (const auto& url : bad)
        EXPECT_FALSE(Platform::instance().openUrl(url)) << url;

    // Equal lists mean that accepted links arrive in order and with their case unchanged, and that
    // no refused one got through.
    EXPECT_EQ(opened, std::vector<std::string>(std::begin(good), std::end(good)));
    auto events = recorded.events("open_url");
    ASSERT_EQ(events.size(), std::size(good));
    EXPECT_EQ(events[1].str("url"), good[1]);
    EXPECT_EQ(recorded.events("log").size(), std::size(bad));
}

} // namespace
