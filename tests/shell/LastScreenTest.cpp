/*
 * Drives LastScreen frame by frame and checks its opening timeline, buttons, photo sharing,
 * pop-ups and back key. The fixture puts a recording host and a fake offscreen renderer into the
 * engine, and enter() builds the screen and notes the start time. Tests then advance the harness
 * clock, press buttons and read the events that follow. Button tests wait two seconds first, so
 * the opening timeline is over before the press.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "alerts/RingAlert.h"
#include "alerts/RingAlert_MoreGame.h"
#include "engine/AssetPackPath.h"
#include "engine/core/Director.h"
#include "engine/fx/OffscreenRenderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/RecordingHostBridge.h"
#include "engine/platform/SettingsStore.h"
#include "screens/LastScreen.h"
#include "shell/BuildSettings.h"
#include "shell/GameState.h"
#include "shell/MyAds.h"
#include "support/Harness.h"

using engine::Vec2;

namespace {

// Serves as the timing tolerance: something due at 1.5 s happens on the first frame at or after
// that moment, so it may be up to one frame late.
constexpr double kFrame = engine::Director::kFrameSeconds;

// Paints the whole picture one colour, or fails; notes what it was asked to draw.
class FakeOffscreen : public engine::OffscreenRenderer {
  public:
    bool fail = false;
    int calls = 0;
    engine::Node* drawn = nullptr;
    int width = 0, height = 0;
    // Starts as true so the later check for hidden buttons can pass only after a render has really
    // sampled them.
    bool buttonsShown = true;
    // enter() sets this after each build. While it is null, a render records the buttons as not
    // shown.
    LastScreen* screen = nullptr;

    bool renderToImage(engine::Node* node, int w, int h, engine::Image& out) override {
        // The request is noted before the failure branch, so a failed attempt still counts as a
        // call.
        ++calls;
        drawn = node;
        width = w;
        height = h;
        // Must be sampled during the call: the screen shows its buttons again after the render,
        // and a later look would miss that they were hidden.
        buttonsShown = screen && screen->buttons()->isShownInTree();
        if (fail)
            return false;
        out.width = w;
        out.height = h;
        // The caller's image may already hold pixels. Clearing first keeps the buffer at four
        // bytes per pixel, 3,686,400 bytes for 1280 by 720.
        out.rgba.clear();
        for (int i = 0; i < w * h; ++i)
            out.rgba.insert(out.rgba.end(), {230, 20, 20, 255});
        return true;
    }
};

// Builds an opaque picture of one colour with four bytes per pixel, so 64 by 48 gives 12,288
// bytes. The colour later tells which picture a texture came from.
engine::Image filled(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    engine::Image image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i)
        image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    return image;
}

class LastScreenTest : public ::testing::Test {
  protected:
    LastScreenTest() : h({1280, 720}, KB_DEFAULT_ASSET_DIR) {}

    void SetUp() override {
        resetGameState();
        auto bridge = std::make_unique<engine::RecordingHostBridge>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // The engine owns the bridge from then on; the renderer below is handled the same way.
        host = bridge.get();
        engine::HostBridge::set(std::move(bridge));
        auto fake = std::make_unique<FakeOffscreen>();
        renderer = fake.get();
        engine::setOffscreenRenderer(std::move(fake));
    }
    void TearDown() override {
        // The engine gives up both doubles here, so host and renderer must not be used after these
        // calls.
        engine::setOffscreenRenderer(nullptr);
        engine::HostBridge::set(nullptr);
        resetGameState();
    }

    // May be called several times in one test. Each call runs a new scene, restarts the time base
    // and points the renderer at the new screen, so node pointers taken from the previous screen
    // must be fetched again.
    LastScreen* enter() {
        h.run(LastScreen::createScene());
        built = h.now();
        screen = static_cast<LastScreen*>(h.findByClass("LastScreen"));
        renderer->screen = screen;
        return screen;
    }
    std::string photoPath() const { return h.dataDir() + "/" + LastScreen::kPhotoFile; }
    // The search stays inside the button container, so the same picture elsewhere in the scene is
    // not found by mistake. A screen must have been entered first.
    engine::Node* button(const char* picture) const { return h.findByImage(picture, screen->buttons()); }
    void press(const char* picture) { h.tap(test::Harness::worldCenter(button(picture))); }
    // True only when both the screen's first touch listener and the button container are enabled.
    // A false result therefore means that at least one of them is off.
    bool inputOn() const {
        return screen->touchListeners().front()->isEnabled() && screen->buttons()->isEnabled();
    }
    // Counts plays of the click sound, which the tests use as the sign that a press or the back
    // key was accepted.
    size_t clicks() const { return h.events("effect", "file", "playSound.mp3").size(); }
    std::vector<std::string> hostCalls() const {
        std::vector<std::string> out;
        for (const auto& e : h.events("host"))
            out.push_back(e.str("method") + " " + e.str("args"));
        return out;
    }
    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        for (const auto& e : h.events("scene"))
            out.push_back(e.str("name"));
        return out;
    }

    test::Harness h;
    engine::RecordingHostBridge* host = nullptr;
    FakeOffscreen* renderer = nullptr;
    LastScreen* screen = nullptr;
    // Harness time at which the current screen was built; timeline checks measure from here.
    double built = 0;
};

TEST_F(LastScreenTest, BuildsTheFrameTitleAndButtonsOnTheirTimeline) {
    isAdActive = true;
    ASSERT_NE(enter(), nullptr);
    // Positions are given for a 1024 by 768 layout and scaled per axis: sx is 1.25 and sy 0.9375,
    // so the point 322, 55 lands at 402.5, 51.5625. Buttons take the smaller factor on both axes
    // and so keep their proportions.
    const float sx = 1280.0f / 1024, sy = 720.0f / 768, fit = sy;
    EXPECT_EQ(indexScene, 1);
    EXPECT_TRUE(AdManage);
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"hideAd []"});
    engine::Node* ads = screen->getChildByTag(MyAds::kTag);
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->getLocalZOrder(), MyAds::kZOrder);

    struct Place {
        const char* picture;
        float x, y;
    };
    for (const Place& p : {Place{"BT_Level_MoreApps.png", 322, 55}, Place{"BT_Home.png", 452, 55},
                           Place{"BT_Share.png", 572, 55}, Place{"BT_Rate.png", 692, 52}}) {
        SCOPED_TRACE(p.picture);
        engine::Node* b = button(p.picture);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getPosition(), Vec2(sx * p.x, sy * p.y));
        EXPECT_FLOAT_EQ(b->getScale(), fit);
    }
    EXPECT_EQ(screen->buttons()->getLocalZOrder(), 15);

    engine::Sprite* frame = screen->frame();
    engine::Node* title = h.findByImage("loading_title.png");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(frame->getScaleX(), 0);
    EXPECT_EQ(title->getOpacity(), 0);
    EXPECT_EQ(title->getLocalZOrder(), 21);

    h.seconds(0.25);
    // Halfway through the half-second opening, the frame should have made half a turn and reached
    // half its width, about 0.594. The tolerances leave room for roughly one frame of movement: at
    // 1/60 s a frame, the turn is 12 degrees each.
    EXPECT_NEAR(frame->getRotation(), 180, 13);
    EXPECT_NEAR(frame->getScaleX(), 0.95f * sx / 2, 0.05);
    // Waits until a fixed time after the build by subtracting what has already passed, so rounding
    // in earlier waits does not add up. The extra frame lets the action finish.
    h.seconds(0.5 - (h.now() - built) + kFrame);
    EXPECT_FLOAT_EQ(frame->getScaleX(), 0.95f * sx);
    EXPECT_FLOAT_EQ(frame->getScaleY(), 0.95f * sy);
    // A finished full turn may be stored as 360 or as 0; the remainder accepts both.
    EXPECT_EQ(static_cast<int>(frame->getRotation()) % 360, 0);

    // Fully opaque at once at 1 s, no fade before.
    h.seconds(0.98 - (h.now() - built));
    EXPECT_EQ(title->getOpacity(), 0);
    h.seconds(1.0 - (h.now() - built) + kFrame);
    EXPECT_EQ(title->getOpacity(), 255);

    // Nothing cached: the interstitial is asked for once, at 1.5 s.
    h.seconds(1.48 - (h.now() - built));
    EXPECT_TRUE(h.events("host", "method", "loadChartboost").empty());
    // Runs well past the due time, to about 4.5 s, so a second request would show up in the count.
    h.seconds(3);
    auto loads = h.events("host", "method", "loadChartboost");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_NEAR(loads[0].t - built, 1.5, kFrame + 1e-6);
    EXPECT_TRUE(inputOn());
}

TEST_F(LastScreenTest, ShareSavesTheScreenWithoutItsButtonsThenHandsItToTheHost) {
    // An earlier photo is what the frame shows; the share does not change that.
    ASSERT_TRUE(engine::ImageCodec::writeJpeg(photoPath(), filled(64, 48, 20, 20, 230)));
    enter();
    engine::Sprite* photo = screen->photoPicture();
    ASSERT_TRUE(photo->isVisible());
    EXPECT_EQ(photo->getTexture()->width(), 64);
    // Kept from the small photo to compare with the box of the much larger one after the rebuild.
    const engine::Rect photoBox = photo->getBoundingBox();
    h.seconds(2);
    h.clearEvents();

    press("BT_Share.png");
    const double pressed = h.now();
    // The press takes effect after 0.4 s, so this second press falls in the middle of the first
    // one's pulse.
    h.seconds(0.2);
    press("BT_Share.png"); // inside the pulse: nothing
    h.seconds(1);

    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(renderer->calls, 1);
    // The whole scene is drawn at view size, not just the screen node.
    EXPECT_EQ(renderer->drawn, screen->getScene());
    EXPECT_EQ(renderer->width, 1280);
    EXPECT_EQ(renderer->height, 720);
    EXPECT_FALSE(renderer->buttonsShown);
    EXPECT_TRUE(screen->buttons()->isVisible());

    auto files = h.events("file", "name", LastScreen::kPhotoFile);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NEAR(files[0].t - pressed, 0.4, kFrame + 1e-6);
    auto shares = h.events("host", "method", "ShareImageJNI");
    ASSERT_EQ(shares.size(), 1u);
    // The host is told only after the file has been written: at least 0.01 s later, and no more
    // than one frame beyond that.
    EXPECT_GE(shares[0].t - files[0].t, 0.01);
    EXPECT_LE(shares[0].t - files[0].t, 0.01 + kFrame + 1e-6);
    EXPECT_TRUE(inputOn());

    engine::Image saved = engine::ImageCodec::decodeFile(photoPath());
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.width, 1280);
    EXPECT_EQ(saved.height, 720);
    // The picture on show is still the old one, 64 pixels wide, although the file on disk has been
    // replaced.
    EXPECT_EQ(photo->getTexture()->width(), 64);

    // Built again, the frame shows the new picture, fitted to the same place.
    enter();
    photo = screen->photoPicture();
    ASSERT_TRUE(photo->isVisible());
    ASSERT_EQ(photo->getTexture()->width(), 1280);
    const auto& px = photo->getTexture()->pixels();
    // JPEG changes colours slightly, so these are thresholds rather than exact values. The new
    // picture is painted with red 230 and blue 20, the old one with the reverse, so the two cannot
    // be confused.
    EXPECT_GT(px[0], 180);
    EXPECT_LT(px[2], 80);
    // The photos have different shapes, 4:3 and 16:9, yet must fill the same box, so width and
    // height are scaled separately.
    EXPECT_EQ(photo->getBoundingBox().size.width, photoBox.size.width);
    EXPECT_EQ(photo->getBoundingBox().size.height, photoBox.size.height);
}

TEST_F(LastScreenTest, AFailedSaveIsNotShared) {
    ASSERT_TRUE(engine::ImageCodec::writeJpeg(photoPath(), filled(64, 48, 20, 20, 230)));
    const auto before = engine::FileUtils::instance().readAll(photoPath());
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"the picture cannot be drawn", [this] { renderer->fail = true; }},
        // A folder in the file's place: the picture is drawn but cannot be written.
        {"the file cannot be written",
         [this] {
             // Both cases share one renderer, so the failure set by the first must be undone for
             // this one to get as far as writing.
             renderer->fail = false;
             std::filesystem::remove(photoPath());
             // The entry inside makes the folder non-empty, so a simple remove or rename cannot
             // clear it out of the way.
             std::filesystem::create_directories(photoPath() + "/keep");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enter();
        h.seconds(2);
        // Broken only after the screen is built, so the failure hits the share and not the loading
        // of the earlier photo.
        c.breakIt();
        h.clearEvents();
        press("BT_Share.png");
        h.seconds(1);
        EXPECT_EQ(renderer->calls, 1);
        // The same fake counts for both cases; without this the second would see two calls.
        renderer->calls = 0;
        EXPECT_TRUE(h.events("host", "method", "ShareImageJNI").empty());
        EXPECT_TRUE(h.events("file").empty());
        EXPECT_TRUE(h.logged("photo not shared"));
        EXPECT_TRUE(inputOn());
        EXPECT_TRUE(screen->buttons()->isVisible());
        // Only the drawing failure leaves the earlier file in place to compare. In the other case
        // a folder has taken its path.
        if (renderer->fail) {
            EXPECT_EQ(engine::FileUtils::instance().readAll(photoPath()), before);
        }
    }
}

TEST_F(LastScreenTest, WithoutAReadablePhotoTheFrameStaysEmpty) {
    for (const char* bytes : {"", "not a picture at all"}) {
        SCOPED_TRACE(bytes);
        // Clears what the screen or an earlier round may have left, so each round begins without a
        // photo file.
        std::filesystem::remove(photoPath());
        if (*bytes)
            std::ofstream(photoPath(), std::ios::binary) << bytes;
        h.clearEvents();
        ASSERT_NE(enter(), nullptr);
        EXPECT_FALSE(screen->photoPicture()->isVisible());
        EXPECT_TRUE(h.logged("no saved photo"));
        // Only the photo is hidden; the frame around it is still expected to show.
        EXPECT_TRUE(screen->frame()->isVisible());
    }
}

TEST_F(LastScreenTest, ButtonsRunTheirTasksAfterThePulse) {
    struct Case {
        const char* name;
        const char* picture;
        bool online, loadMoreGames;
        std::vector<std::string> calls;
    };
    // The expected arguments are built from the same build settings as one-element JSON arrays, so
    // changing a link does not break the test.
    const std::string search = std::string("[\"") + buildSettings::storeSearchLink + "\"]";
    const std::string game = std::string("[\"") + buildSettings::storeGameLink + "\"]";
    // Rating opens its link without asking about the connection. More games asks first: offline it
    // stops there, and online without a loaded list it falls back to the search link.
    const Case cases[] = {
        {"rate", "BT_Rate.png", false, false, {"showMoreApps " + game}},
        {"more games offline", "BT_Level_MoreApps.png", false, false, {"isConnected []"}},
        {"more games, no list",
         "BT_Level_MoreApps.png",
         true,
         false,
         {"isConnected []", "showMoreApps " + search}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->setConnected(c.online);
        isLoadMoreGames = c.loadMoreGames;
        enter();
        h.seconds(2);
        h.clearEvents();
        press(c.picture);
        // Just short of the 0.4 s pulse: the click has already sounded but no host call may have
        // gone out. The next tenth of a second carries it past that point.
        h.seconds(0.38);
        EXPECT_EQ(clicks(), 1u);
        EXPECT_TRUE(hostCalls().empty());
        h.seconds(0.1);
        EXPECT_EQ(hostCalls(), c.calls);
        EXPECT_TRUE(inputOn());
    }
}

TEST_F(LastScreenTest, MoreGamesOpensTheListOverTheScreenWhenItIsLoaded) {
    host->setConnected(true);
    isLoadMoreGames = true;
    enter();
    h.seconds(2);
    press("BT_Level_MoreApps.png");
    h.seconds(0.5);
    engine::Node* list = screen->getChildByTag(1001);
    // A fatal check, because the lines below use the pointer.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->className(), "RingAlert_MoreGame");
    EXPECT_EQ(list->getLocalZOrder(), 101);
    EXPECT_EQ(AlertIndex_MoreGame, RingAlert_MoreGame::kOpen);
    // The screen underneath must not react while the list lies over it.
    EXPECT_FALSE(inputOn());
}

TEST_F(LastScreenTest, HomeAndTheBackKeyLeadToTheTitleScreen) {
    enter();
    h.seconds(2);
    h.clearEvents();
    press("BT_Home.png");
    // Still inside the pulse, so the scene has not changed yet; the next wait completes it.
    h.seconds(0.3);
    EXPECT_TRUE(scenes().empty());
    h.seconds(0.2);
    EXPECT_EQ(scenes(), std::vector<std::string>{"Splash"});
    // Building this screen set indexScene to 1, so 0 shows that the way back updated it.
    EXPECT_EQ(indexScene, 0);

    enter();
    h.seconds(2);
    h.clearEvents();
    h.back();
    // Two frames are enough because the back key, unlike the Home button, does not wait for a
    // pulse.
    h.frames(2);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(scenes(), std::vector<std::string>{"Splash"});
}

TEST_F(LastScreenTest, TheBackKeyOnlyClicksWhileAPopUpIsUp) {
    enter();
    h.seconds(2);
    // Puts the screen in the state it has under a pop-up without having to open one.
    screen->TouchStatus(false);
    h.clearEvents();
    h.back();
    h.seconds(1);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_TRUE(scenes().empty());

    // The closing pop-up's signal gives the input back at the next check.
    RingIndex = 20;
    // Allows for the longest wait until the next check, half a second plus a frame. The check is
    // expected to consume the signal, setting RingIndex from 20 to 0, as well as turn the input
    // on.
    h.seconds(0.5 + kFrame);
    EXPECT_EQ(RingIndex, 0);
    EXPECT_TRUE(inputOn());
}

TEST_F(LastScreenTest, ACachedPosterIsShownAgainAtOneAndAHalfSeconds) {
    auto& settings = engine::SettingsStore::instance();
    // The number links three things: the last poster shown, its cached flag and the file name
    // below. All must say 2 for the poster to be found.
    settings.setInt("lastPosterWas", 2);
    settings.setBool("isWebPosterLoadedInCache2", true);
    ASSERT_TRUE(engine::ImageCodec::writePng(h.dataDir() + "/" + RingAlert::posterFileName(2),
                                             filled(100, 75, 10, 200, 10)));
    enter();
    // 1.45 s and then 1.55 s bracket the due time, so a poster that comes too early fails as well
    // as one that never comes.
    h.seconds(1.45);
    EXPECT_EQ(screen->getChildByTag(102), nullptr);
    h.seconds(0.1);
    engine::Node* poster = screen->getChildByTag(102);
    ASSERT_NE(poster, nullptr);
    EXPECT_EQ(poster->className(), "RingAlert");
    EXPECT_EQ(poster->getLocalZOrder(), 102);
    EXPECT_FALSE(inputOn());
    // The cached poster takes the place of the interstitial that is requested at the same moment
    // when nothing is cached.
    EXPECT_TRUE(h.events("host", "method", "loadChartboost").empty());
}

TEST_F(LastScreenTest, ACachedPosterWhoseFileIsGoneGivesTheInputBack) {
    auto& settings = engine::SettingsStore::instance();
    // The settings claim that poster 3 is cached, but no file is written for it, so the two
    // disagree on purpose.
    settings.setInt("lastPosterWas", 3);
    settings.setBool("isWebPosterLoadedInCache3", true);
    enter();
    h.seconds(1.5 + kFrame);
    EXPECT_EQ(screen->getChildByTag(102), nullptr);
    // The input comes back through the regular RingIndex check, so up to half a second is allowed.
    // The 0 below shows that no signal is left waiting.
    h.seconds(0.5);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(RingIndex, 0);
}

TEST_F(LastScreenTest, TouchesOnlyNoteThePointAndLogAMove) {
    enter();
    h.seconds(2);
    h.clearEvents();
    // A sideways drag across the screen must leave only a log line: no click, scene change or host
    // call.
    h.drag({300, 400}, {500, 400}, 0.2);
    h.frames(2);
    EXPECT_TRUE(h.logged("Move: X="));
    EXPECT_TRUE(clicks() == 0u);
    EXPECT_TRUE(scenes().empty());
    EXPECT_TRUE(hostCalls().empty());
}

} // namespace
