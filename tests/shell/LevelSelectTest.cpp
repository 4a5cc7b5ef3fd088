#include <gtest/gtest.h>

#include "alerts/RingAlert_MoreGame.h"
#include "engine/AssetPackPath.h"
#include "engine/core/Director.h"
#include "engine/core/Texture.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/RecordingHostBridge.h"
#include "engine/platform/SettingsStore.h"
#include "screens/LevelSelect.h"
#include "shell/BuildSettings.h"
#include "shell/GameState.h"
#include "support/Harness.h"

using engine::Vec2;

namespace {

constexpr double kFrame = engine::Director::kFrameSeconds;
constexpr int kLastCard = LevelSelect::kCardCount;

class LevelSelectTest : public ::testing::Test {
  protected:
    // The view is 1024 x 768, so its centre is (512, 384), the exact point centred() compares card
    // positions with.
    LevelSelectTest() : h({1024, 768}, KB_DEFAULT_ASSET_DIR) {}

    void SetUp() override {
        resetGameState();
        auto bridge = std::make_unique<engine::RecordingHostBridge>();
        // The pointer is taken before the move gives the bridge away. It is borrowed, so use it
        // only until TearDown replaces the bridge.
        host = bridge.get();
        engine::HostBridge::set(std::move(bridge));
    }
    void TearDown() override {
        engine::HostBridge::set(nullptr);
        resetGameState();
    }

    LevelSelect* enter(int centred) {
        // Set before the scene is built, because the screen chooses its centre card from this
        // global.
        LevelMaintain = centred;
        h.run(LevelSelect::createScene());
        h.frames(1);
        // Entering records events of its own, such as ad calls and a setting, which would spoil
        // the counts made afterwards.
        h.clearEvents();
        // The cast is unchecked and relies on the lookup by class name. When no such node exists
        // the result is null.
        return static_cast<LevelSelect*>(h.findByClass("LevelSelect"));
    }
    engine::Node* card(int n) const { return h.findByImage("BT_select" + std::to_string(n) + ".png"); }
    engine::Node* next() const { return h.findByImage("BT_select_next.png"); }
    engine::Node* back() const { return h.findByImage("BT_select_back.png"); }
    void tapOn(const engine::Node* node) { h.tap(test::Harness::worldCenter(node)); }
    size_t clicks() const { return h.events("effect", "file", "playSound.mp3").size(); }
    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        for (const auto& e : h.events("scene"))
            out.push_back(e.str("name"));
        return out;
    }
    // The card in the centre, or 0.
    int centred() const {
        // Becomes -1 once a second card sits in the centre: with cards 3 and 5 both there it goes
        // 0, 3, -1, so a comparison with any card number fails.
        int found = 0;
        for (int n = 1; n <= LevelSelect::kCardCount; ++n)
            if (card(n)->getPosition() == Vec2(512, 384))
                found = found ? -1 : n;
        return found;
    }

    test::Harness h;
    engine::RecordingHostBridge* host = nullptr;
};

TEST_F(LevelSelectTest, EachCardOpensItsExperimentTwoSecondsAfterTheTap) {
    // The fourteen cards the game started with, in their order.
    struct Case {
        int card, level;
        const char* scene;
    };
    const Case cases[] = {
        {1, 4, "volcano"},          {2, 8, "Megnet_Lamp"},      {3, 10, "InvisibleInk"},
        {4, 11, "EascapingWater"},  {5, 1, "Glass_Candle"},     {6, 9, "Mix_OilWater"},
        {7, 2, "Blow_Ballon"},      {8, 3, "Lemon_Bettery"},    {9, 13, "TricksWithWater"},
        {10, 12, "FloatingOrange"}, {11, 15, "CD_Hovercraft"},  {12, 6, "Ice_Magic"},
        {13, 7, "Pencil_Bettery"},  {14, 14, "Object_Density"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(LevelSelect::levelOfCard(c.card), c.level);
        enter(c.card);
        ASSERT_EQ(centred(), c.card);
        tapOn(card(c.card));
        double tapped = h.now() - kFrame;
        EXPECT_EQ(clicks(), 1u);
        EXPECT_EQ(h.events("effect", "file", "particle.mp3").size(), 1u);
        EXPECT_EQ(h.events("effect", "file", "level_" + std::to_string(c.card) + ".mp3").size(), 1u);
        EXPECT_NE(h.findByClass("ParticleSystem", card(c.card)), nullptr);
        ASSERT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 3));
        EXPECT_NEAR(h.now() - tapped, 2.0, kFrame + 1e-6);
        EXPECT_EQ(scenes(), std::vector<std::string>{c.scene});
        EXPECT_EQ(LevelNumber, c.level);
        EXPECT_EQ(indexScene, 1);
        h.seconds(0.6); // the fade ends
    }
    EXPECT_EQ(LevelSelect::levelOfCard(0), 0);
    EXPECT_EQ(LevelSelect::levelOfCard(kLastCard + 1), 0);
}

TEST_F(LevelSelectTest, EntersOnTheCardLevelMaintainNames) {
    struct Case {
        int centred;
        int nextOpacity, backOpacity;
        float centredScale; // of fitScale 1
    };
    for (Case c : {Case{1, 255, 150, 1.0f}, Case{7, 255, 255, 0.9f}, Case{kLastCard, 150, 255, 0.9f}}) {
        SCOPED_TRACE(c.centred);
        enter(c.centred);
        EXPECT_EQ(centred(), c.centred);
        EXPECT_EQ(next()->getOpacity(), c.nextOpacity);
        EXPECT_EQ(back()->getOpacity(), c.backOpacity);
        EXPECT_FLOAT_EQ(card(c.centred)->getScale(), c.centredScale);
        for (int n = 1; n <= LevelSelect::kCardCount; ++n) {
            if (n == c.centred)
                continue;
            EXPECT_EQ(card(n)->getPositionX(), n < c.centred ? -1500 : 2000) << n;
        }
    }
    enter(0); // not a card: card 1
    EXPECT_EQ(centred(), 1);
    EXPECT_EQ(LevelMaintain, 1);
}

TEST_F(LevelSelectTest, ArrowsStepTheCarouselAndLockItWhileTheBackgroundMoves) {
    enter(1);
    for (int n = 2; n <= kLastCard; ++n) {
        tapOn(next());
        h.seconds(0.75);
        EXPECT_EQ(LevelMaintain, n);
        EXPECT_EQ(centred(), n);
        EXPECT_FLOAT_EQ(card(n)->getScale(), 1.0f);
        EXPECT_EQ(card(n - 1)->getPositionX(), -1500);
    }
    const size_t slides = kLastCard - 1;
    EXPECT_EQ(next()->getOpacity(), 150);
    EXPECT_EQ(clicks(), slides);
    tapOn(next()); // dimmed: no click, no move
    EXPECT_EQ(clicks(), slides);
    EXPECT_EQ(LevelMaintain, kLastCard);

    // Two taps within the slide move it once; a card tap right after an arrow does nothing.
    tapOn(back());
    tapOn(back());
    tapOn(card(kLastCard - 1));
    h.seconds(0.75);
    EXPECT_EQ(LevelMaintain, kLastCard - 1);
    EXPECT_EQ(clicks(), slides + 1);
    EXPECT_EQ(next()->getOpacity(), 255);
    EXPECT_EQ(card(kLastCard)->getPositionX(), 2000);
    EXPECT_FLOAT_EQ(card(kLastCard)->getScale(), 1.0f);
    h.seconds(2.5);
    EXPECT_TRUE(h.events("scene").empty());
}

TEST_F(LevelSelectTest, BackArrowFromCardTwoBringsCardOneAndDimsItself) {
    enter(2);
    tapOn(back());
    h.seconds(0.75);
    EXPECT_EQ(LevelMaintain, 1);
    EXPECT_EQ(centred(), 1);
    EXPECT_EQ(back()->getOpacity(), 150);
    // The arrow is dimmed by now, so this tap neither moves the carousel nor adds to the single
    // click counted below.
    tapOn(back());
    h.seconds(0.75);
    EXPECT_EQ(LevelMaintain, 1);
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(LevelSelectTest, HomeAndBackKeyLeadToTheTitleScreen) {
    enter(1);
    h.tap({68, 671});
    EXPECT_EQ(scenes(), std::vector<std::string>{"Splash"});
    // The home button stops the running effects, whereas the back key further down reaches the
    // same screen without doing so.
    EXPECT_EQ(h.events("effects_stop_all").size(), 1u);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(indexScene, 0);

    // Lets the fade to the title end before the screen is entered a second time.
    h.seconds(0.5);
    enter(1);
    h.back();
    EXPECT_EQ(scenes(), std::vector<std::string>{"Splash"});
    EXPECT_TRUE(h.events("effects_stop_all").empty());
}

TEST_F(LevelSelectTest, AfterACardTapNothingElseActs) {
    enter(1);
    tapOn(card(1));
    // Drops the click of the card tap, so the zero below speaks for the later inputs alone.
    h.clearEvents();
    tapOn(next());
    h.tap({68, 671});
    h.back();
    EXPECT_EQ(clicks(), 0u);
    EXPECT_TRUE(h.events("scene").empty());
    // The switch already under way is not cancelled by the ignored inputs and still arrives after
    // its two seconds.
    h.seconds(2);
    EXPECT_EQ(scenes(), std::vector<std::string>{"volcano"});
}

TEST_F(LevelSelectTest, StoresFirstScrollOnceAndStartsTheAds) {
    isAdActive = true;
    // Runs the scene directly, because enter() would clear the very events this test looks at.
    h.run(LevelSelect::createScene());
    auto settings = h.events("setting", "key", "FisttimeScroll");
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("FisttimeScroll"));
    std::vector<std::string> calls;
    for (const auto& e : h.events("host"))
        calls.push_back(e.str("method"));
    // The comparison fixes both the order and the number of host calls: the ad is shown first,
    // then loaded, and nothing else is asked.
    EXPECT_EQ(calls, (std::vector<std::string>{"showAd", "loadAdmob"}));
    EXPECT_FALSE(AdManage);
    EXPECT_NE(h.findByTag(500), nullptr);

    // On a second visit the key is already stored, so it must not be written again.
    h.clearEvents();
    h.run(LevelSelect::createScene());
    EXPECT_TRUE(h.events("setting", "key", "FisttimeScroll").empty());
}

TEST_F(LevelSelectTest, APendingSignalSwitchesTheInputBackOn) {
    LevelSelect* screen = enter(1);
    screen->TouchStatus(false);
    RingIndex = 20; // raised by a pop-up of the screen before
    // The screen takes the signal in its next frame and sets it back to 0, so it acts once.
    h.frames(1);
    EXPECT_EQ(RingIndex, 0);
    // The key press proves the input is on again, since with the input off it would lead nowhere.
    h.back();
    EXPECT_EQ(scenes(), std::vector<std::string>{"Splash"});
}

TEST_F(LevelSelectTest, MoreGamesButtonFollowsConnectivityAndTheListFlag) {
    struct Case {
        const char* name;
        bool online, listLoaded;
        bool opensSearch, opensList;
    };
    const Case cases[] = {
        {"offline", false, false, false, false},
        {"online, list never opened", true, false, true, false},
        {"online, list cached", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list flag and the icon data are globals that would otherwise carry over from one
        // case to the next.
        resetGameState();
        host->setConnected(c.online);
        isLoadMoreGames = c.listLoaded;
        if (c.listLoaded) {
            // Every icon cached: the list builds at once, without the network.
            isLoadedAllImageFromServer = 1;
            for (int i = 0; i < CallCount; ++i) {
                webStrName[i] = "Game " + std::to_string(i);
                webTexture[i] =
                    std::make_shared<engine::Texture>("icon" + std::to_string(i), "icon.png", 4, 4);
            }
        }
        enter(1);
        h.tap({956, 671});
        auto opened = h.events("host", "method", "showMoreApps");
        ASSERT_EQ(opened.size(), c.opensSearch ? 1u : 0u);
        if (c.opensSearch) {
            // Arguments are recorded as the text of a JSON array, so the single link is expected
            // in quotes and brackets.
            EXPECT_EQ(opened[0].str("args"), std::string("[\"") + buildSettings::storeSearchLink + "\"]");
        }
        // The button clicks even when it is offline and opens nothing.
        EXPECT_EQ(clicks(), 1u);
        if (c.opensList) {
            auto* list = dynamic_cast<RingAlert_MoreGame*>(h.findByTag(1001));
            // The cast gives null for a missing node and for one of another type. Either must stop
            // the test before the pointer is used.
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->getLocalZOrder(), 101);
            EXPECT_EQ(AlertIndex_MoreGame, RingAlert_MoreGame::kOpen);
            EXPECT_TRUE(h.events("http").empty());
            h.back(); // the button bar is off while the list is open
            EXPECT_TRUE(h.events("scene").empty());
            h.seconds(0.8); // the board has grown
            tapOn(list->closeButtonNode());
            ASSERT_TRUE(h.until([&] { return !h.findByTag(1001); }, 2));
            h.frames(1); // the screen takes the board-closed signal
            EXPECT_EQ(RingIndex, 0);
        }
        EXPECT_EQ(AlertIndex_MoreGame, 0);
        // In all three cases the back key has to work at the end, which also shows that closing
        // the list restored the input.
        h.back();
        EXPECT_EQ(scenes(), std::vector<std::string>{"Splash"});
        h.seconds(0.3); // the fade ends
    }
}

} // namespace
