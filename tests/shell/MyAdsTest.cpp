/*
 * Checks the ad strip that screens carry: every 0.1 s it decides between nothing, the host's
 * banner and three house banners that take turns, and a tap on a house banner opens its store
 * link. Tests set the shell globals and the connection first, then put a strip on a new screen
 * with enterScreen() and let time pass so that checks run. BannerNo and BannerSec live outside the
 * strip, so the rotation goes on when a screen is replaced, and tests that need a known start must
 * set them.
 */
#include <gtest/gtest.h>

#include "engine/AssetPackPath.h"
#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/RecordingHostBridge.h"
#include "shell/BuildSettings.h"
#include "shell/GameState.h"
#include "shell/MyAds.h"
#include "support/Harness.h"

using engine::Vec2;

namespace {

constexpr double kFrame = engine::Director::kFrameSeconds;

class MyAdsTest : public ::testing::Test {
  protected:
    // The view size is a parameter so that the portrait fixture can reuse all the helpers.
    explicit MyAdsTest(engine::Size visible = {1024, 768}) : h(visible, KB_DEFAULT_ASSET_DIR) {}

    void SetUp() override {
        resetGameState();
        // Location 2 with orientation 1 gives the landscape strip at the bottom. Both are set
        // before a strip exists because they decide its picture and place.
        bannerAdLocation = 2;
        deviceOrientation = 1;
        auto bridge = std::make_unique<engine::RecordingHostBridge>();
        host = bridge.get();
        engine::HostBridge::set(std::move(bridge));
    }
    void TearDown() override {
        engine::HostBridge::set(nullptr);
        resetGameState();
    }

    // A new screen with the strip on it, as every screen adds it.
    MyAds* enterScreen() {
        auto scene = engine::Scene::create();
        auto screen = engine::Layer::create();
        scene->addChild(screen);
        auto ads = MyAds::create();
        screen->addChild(ads, MyAds::kZOrder, MyAds::kTag);
        h.run(scene);
        h.clearEvents();
        // The running scene owns the strip, so the pointer is good until the next screen replaces
        // it.
        return ads.get();
    }
    engine::Node* picture(const std::string& image) const { return h.findByImage(image); }
    engine::Node* banner(int n) const { return picture("banner_ad_" + std::to_string(n) + ".png"); }
    // Gives 0 when no banner is visible and -1 when more than one is. It reads the visible flag
    // and not the opacity, so it tells whose turn it is even while the strip is transparent.
    int shownBanner() const {
        int shown = 0;
        for (int n = 1; n <= 3; ++n)
            if (banner(n)->isVisible())
                shown = shown ? -1 : n;
        return shown;
    }
    std::string lastHostCall() const {
        auto calls = h.events("host");
        return calls.empty() ? "" : calls.back().str("method");
    }
    // The touch picture has opacity 0 but still takes the tap for the whole strip.
    void tapStrip() { h.tap(test::Harness::worldCenter(picture("banner_touch.png"))); }

    test::Harness h;
    engine::RecordingHostBridge* host = nullptr;
};

TEST_F(MyAdsTest, SitsOnGlobalLayersTwoToFiveAndStartsHidden) {
    enterScreen();
    EXPECT_EQ(picture("block_landscape.png")->getGlobalZOrder(), 2);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(banner(n)->getGlobalZOrder(), 3);
    EXPECT_EQ(picture("banner_touch.png")->getGlobalZOrder(), 4);
    EXPECT_EQ(picture("banner_touch.png")->getOpacity(), 0);
    EXPECT_EQ(picture("BT_get_it.png")->getGlobalZOrder(), 5);
    EXPECT_FALSE(picture("block_landscape.png")->isVisible());
    EXPECT_EQ(banner(1)->getOpacity(), 0);
    // Banner 1 has its turn from the start, though nobody sees it until a check raises its
    // opacity.
    EXPECT_EQ(shownBanner(), 1);
}

TEST_F(MyAdsTest, TheCheckPicksNothingTheHostBannerOrTheHouseBanners) {
    struct Case {
        const char* name;
        bool adManage, online, hostBannerHidden;
        bool stripShown;
        int bannerOpacity;
        const char* hostCall;
        bool rotates;
    };
    // The first row shows that AdManage wins over everything else. House banners appear in two
    // situations: no connection, or a host banner that is hidden.
    const Case cases[] = {
        {"screen wants no ads", true, true, false, false, 0, "hideAd", false},
        {"online, host banner up", false, true, false, true, 0, "showAd", false},
        {"offline", false, false, false, true, 255, "hideAd", true},
        {"online, host banner hidden", false, true, true, true, 255, "hideAd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count outlives a screen, so without this the ten expected below would be added to an
        // earlier case's.
        BannerSec = 0;
        AdManage = c.adManage;
        host->setConnected(c.online);
        IsBannerShow = c.hostBannerHidden;
        enterScreen();
        h.seconds(1.0); // ten checks
        EXPECT_EQ(picture("block_landscape.png")->isVisible(), c.stripShown);
        EXPECT_EQ(banner(1)->getOpacity(), c.bannerOpacity);
        EXPECT_EQ(picture("BT_get_it.png")->getOpacity(), c.bannerOpacity);
        EXPECT_EQ(lastHostCall(), c.hostCall);
        // One count per check: ten checks in one second give 10, and nothing is counted while
        // house banners are not shown.
        EXPECT_EQ(BannerSec, c.rotates ? 10 : 0);

        h.clearEvents();
        tapStrip();
        // The strip reacts to a tap only while a house banner is opaque, so a tap beside the
        // host's banner opens nothing.
        EXPECT_EQ(h.events("open_url").size(), c.bannerOpacity ? 1u : 0u);
    }
}

TEST_F(MyAdsTest, HouseBannersTakeSixSecondsEachAndCarryOnAcrossScreens) {
    enterScreen();
    double start = h.now() + kFrame; // the first check comes 0.1 s after the first frame
    // Banner 1 starts, so the turns run 2, 3 and then wrap round to 1.
    const int order[] = {2, 3, 1, 2};
    for (int expected : order) {
        int before = shownBanner();
        ASSERT_TRUE(h.until([&] { return shownBanner() != before; }, 7));
        EXPECT_EQ(shownBanner(), expected);
        EXPECT_NEAR(h.now() - start, 6.0, kFrame + 1e-6);
        // Moves on by the nominal six seconds and not to the measured time, so small delays in
        // each turn would add up and fail a later round.
        start += 6.0;
    }

    h.seconds(3.0); // half-way through banner 2's turn, then a new screen
    enterScreen();
    EXPECT_EQ(shownBanner(), 2);
    // A new strip is transparent at first, and the tap counts only after a check has made the
    // banner opaque.
    h.frames(7); // after the first check
    tapStrip();
    auto urls = h.events("open_url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].str("url"), buildSettings::bannerStoreLink2);
    EXPECT_TRUE(h.logged("Banner no is 2"));
    EXPECT_TRUE(h.logged("Open Link 2"));
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 1u);
    ASSERT_TRUE(h.until([&] { return shownBanner() == 3; }, 4));
    // Banner 2 gets six seconds in total, three on the old screen and the rest on the new one.
    // Changing screens may cost up to one check interval, hence the wider tolerance.
    EXPECT_NEAR(h.now() - start, 6.0, 0.1 + kFrame); // the new strip's checks keep the count
}

TEST_F(MyAdsTest, EachHouseBannerOpensItsOwnStoreLink) {
    const std::pair<int, const char*> cases[] = {{1, buildSettings::bannerStoreLink1},
                                                 {2, buildSettings::bannerStoreLink2},
                                                 {3, buildSettings::bannerStoreLink3}};
    for (auto [number, link] : cases) {
        SCOPED_TRACE(number);
        // Set before the strip is created, which takes its first banner from this global.
        BannerNo = number;
        enterScreen();
        // Covers at least one check, which the banner needs before it can be tapped.
        h.seconds(0.2);
        tapStrip();
        auto urls = h.events("open_url");
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls[0].str("url"), link);
    }
    EXPECT_TRUE(h.logged("Open Link3"));
}

class MyAdsPortraitTest : public MyAdsTest {
  protected:
    MyAdsPortraitTest() : MyAdsTest({768, 1024}) {}
};

TEST_F(MyAdsPortraitTest, PlacesTheStripByOrientationAndLocation) {
    struct Case {
        int orientation, location;
        const char* art;
        Vec2 at; // on this 768 x 1024 view
    };
    // Portrait positions are used as they are. Landscape ones belong to a 1024 x 768 layout and
    // are stretched to this view by 768/1024 = 0.75 across and 1024/768 = 4/3 up, so (512, 50)
    // lands at about (384, 66.7).
    const Case cases[] = {
        {2, 2, "block_portraint.png", {384, 50}},
        {2, 1, "block_portraint.png", {384, 973}},
        {1, 2, "block_landscape.png", {512 * 0.75f, 50 * 4.0f / 3}},
        {1, 1, "block_landscape.png", {512 * 0.75f, 717 * 4.0f / 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + "/" + std::to_string(c.location));
        deviceOrientation = c.orientation;
        bannerAdLocation = c.location;
        enterScreen();
        engine::Node* strip = picture(c.art);
        ASSERT_NE(strip, nullptr);
        EXPECT_NEAR(strip->getPositionX(), c.at.x, 1e-3);
        EXPECT_NEAR(strip->getPositionY(), c.at.y, 1e-3);
        // Banners share the strip's position, so they follow it through every orientation and
        // location.
        EXPECT_EQ(banner(1)->getPosition(), strip->getPosition());
    }
}

} // namespace
