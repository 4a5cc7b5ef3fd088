// The title screen's web content over a stand-in title: the visits in turn, the new-game icon
// from "singlegame.json" and the more-games rule.
#include "screens/SplashWebContent.h"
#include "alerts/RingAlert.h"
#include "alerts/RingAlert_MoreGame.h"
#include "shell/BuildSettings.h"
#include "web/WebFixture.h"

namespace {
const char* kSingleGamePath = "/webservice/api/singlegame/58";
}

class SplashWebContentTest : public WebFixture {
  public:
    void SetUp() override {
        WebFixture::SetUp();
        web = std::make_unique<SplashWebContent>(*screen, 1.0f, 1.0f, 1.0f);
        serveDocument(kSingleGamePath, fixture("singlegame.json"));
        iconUrl = serveImage("/img/new-game.png", 51, 51);
        serveImage("/img/new-game-first.png", 30, 30);
    }
    void TearDown() override {
        // The web content was built on the screen and may have requests under way, so it goes
        // before the base shuts down the HTTP client and the host bridge.
        web.reset();
        WebFixture::TearDown();
    }
    // A title of a fresh run, online, asking for the new-game icon that `document` names.
    void freshTitleAsking(const std::string& document) {
        // The reset comes first because it would undo the flags set after it. The connection is
        // switched back on because an earlier row may have left the host offline. Events are
        // cleared last, so that a test counts just what the request causes.
        resetGameState();
        host->setConnected(true);
        isSplash = true;
        serveDocument(kSingleGamePath, document);
        web = std::make_unique<SplashWebContent>(*screen, 1.0f, 1.0f, 1.0f);
        h.clearEvents();
        web->requestNewGameIconWeb({85, 550});
    }
    // Records each value the gate is called with, in order. The list grows until a test clears it.
    SplashWebContent::TouchGate gate() {
        return [this](bool on) { gateCalls.push_back(on); };
    }
    std::unique_ptr<SplashWebContent> web;
    std::vector<bool> gateCalls;
    std::string iconUrl;
};

TEST_F(SplashWebContentTest, VisitsAlternateBetweenThePosterAndTheHostsInterstitial) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        resetGameState();
        host->setConnected(online);
        h.clearEvents();
        for (int visit = 0; visit < 3; ++visit) {
            web->webVisit();
            // Takes the poster away so that the next visit starts without one.
            screen->removeChildByTag(SplashWebContent::kPosterTag);
        }
        // The turns are poster, interstitial, poster, so three visits load one interstitial.
        // Online the log shows two posters; offline it shows none, but the interstitial's turn
        // still comes.
        EXPECT_EQ(h.events("host", "method", "loadChartboost").size(), 1u);
        EXPECT_EQ(h.events("log", "text", "web poster").size(), online ? 2u : 0u);
        EXPECT_EQ(isLoadChartBoost, true) << "three visits: poster, interstitial, poster";
    }
}

TEST_F(SplashWebContentTest, TheNewGameIconComesFromTheLastEntryAndIsCachedForTheRun) {
    // The last entry wins however long the array: no cap of the more-games list's 100 here.
    std::string longDocument = "{\"singlegame\":[";
    // A hundred entries with the other picture, then the wanted one as number 101, just past the
    // limit that the more-games list has.
    for (int i = 0; i < 100; ++i)
        longDocument += "{\"icon\":\"" + server.url("/img/new-game-first.png") +
                        "\",\"ituneslink\":\"https://example.com/store/first\"},";
    longDocument += "{\"icon\":\"" + iconUrl + "\",\"ituneslink\":\"https://example.com/store/new-game\"}]}";
    const struct {
        const char* name;
        std::string document;
    } rows[] = {{"two entries", fixture("singlegame.json")}, {"101 entries", longDocument}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        freshTitleAsking(row.document);
        // No frame has run since the request, so nothing can have arrived and the frame must still
        // be hidden.
        EXPECT_FALSE(web->newGameFrame()->isVisible());
        ASSERT_TRUE(waitFor([] { return isNewGameTextureLoaded; }));
        EXPECT_TRUE(web->newGameFrame()->isVisible());
        EXPECT_EQ(web->newGameIcon()->getTexture()->width(), 51);
        EXPECT_EQ(webIconLink_Stable, "https://example.com/store/new-game");
        EXPECT_EQ(savedFile("singlegame.json"), row.document);
        // The earlier entries must not even be fetched, let alone shown.
        EXPECT_EQ(requestsTo(server.url("/img/new-game-first.png")), 0);
        EXPECT_EQ(h.events("http", "url", server.url(kSingleGamePath))[0].str("tag"), "");

        EXPECT_TRUE(web->onNewGameIconTouch(test::Harness::worldCenter(web->newGameFrame().get())));
        EXPECT_EQ(hostLinks(), std::vector<std::string>{"[\"https://example.com/store/new-game\"]"});

        // A later visit shows it at once, offline too.
        host->setConnected(false);
        h.clearEvents();
        // A second object with a frame of its own. It can show the icon without a request because
        // the loaded texture and its flag outlive the object that fetched them.
        SplashWebContent next(*screen, 1, 1, 1);
        next.requestNewGameIconWeb({85, 550});
        EXPECT_TRUE(next.newGameFrame()->isVisible());
        EXPECT_TRUE(h.events("http").empty());
    }
}

TEST_F(SplashWebContentTest, ABadSingleGameDocumentOrALateIconShowsNothingAndAssignsNothing) {
    struct Row {
        const char* name;
        std::string document;
        bool playTapped = false;
    };
    const Row rows[] = {
        {"\"{}\"", "{}"},
        {"not JSON", fixture("not-json.txt")},
        {"wrong member types", fixture("wrong-types.json")},
        {"file:// icon, javascript: link", fixture("hostile-addresses.json")},
        {"empty array and nothing earlier", "{\"singlegame\":[]}"},
        {"icon arriving after Play", fixture("singlegame.json"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshTitleAsking(row.document);
        // The request was sent while isSplash was still true. Clearing the flag before a frame is
        // stepped means that the answer finds it already false.
        if (row.playTapped)
            isSplash = false;
        waitFor([&] { return h.events("http").size() == h.events("http_done").size(); }, 1.5);
        settle(0.1);
        EXPECT_FALSE(web->newGameFrame()->isVisible());
        EXPECT_FALSE(isNewGameTextureLoaded);
        // A touch in the middle of the hidden frame must be refused, and the check on hostLinks
        // below makes sure that it opened nothing.
        EXPECT_FALSE(web->onNewGameIconTouch(test::Harness::worldCenter(web->newGameFrame().get())));
        if (!row.playTapped) {
            EXPECT_EQ(h.events("http").size(), 1u) << "the document only: no image request";
        }
        if (!row.playTapped && std::string(row.name).rfind("file", 0) != 0) {
            EXPECT_EQ(webIconLink_Stable, "") << "a bad document assigns nothing";
        }
        EXPECT_TRUE(hostLinks().empty());
    }
}

TEST_F(SplashWebContentTest, AResponseAfterTheTitleWasLeftIsDropped) {
    web->requestNewGameIconWeb({85, 550});
    // No frame runs between the request and this call, so the answer can arrive only once the
    // replacement has begun. From here on `screen` is the new screen, while `web` still belongs to
    // the old one.
    freshScreen(0.5f); // the stand-in title fades out, still alive
    settle(0.3);
    // "<missing>" is what savedFile returns when there is no file, so the document was not even
    // saved.
    EXPECT_EQ(savedFile("singlegame.json"), "<missing>");
    EXPECT_FALSE(isNewGameTextureLoaded);
    EXPECT_EQ(webIconLink_Stable, "");
}

TEST_F(SplashWebContentTest, TheMoreGamesRuleOpensTheListOnlyFromACompleteCacheAndALongEnoughDocument) {
    struct Row {
        const char* name;
        long long documentBytes; // -1: no file
        int cacheComplete;
        bool opensList;
    };
    const Row rows[] = {
        {"no document", -1, 1, false},
        {"15 bytes", 15, 1, false},
        {"16 bytes, cache complete", 16, 1, true},
        {"16 bytes, cache incomplete", 16, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resetGameState();
        // The file would otherwise carry over from one row to the next. Removing a file that does
        // not exist is no error here.
        std::filesystem::remove(h.dataDir() + "/moregame.json");
        if (row.documentBytes >= 0)
            writeSaved("moregame.json", std::string(static_cast<size_t>(row.documentBytes), ' '));
        // Set after the reset, which would otherwise overwrite the row's value.
        isLoadedAllImageFromServer = row.cacheComplete;
        h.clearEvents();
        gateCalls.clear();
        web->moreGamesOnline(gate());
        auto* list = screen->getChildByTag(SplashWebContent::kMoreGamesTag);
        EXPECT_EQ(list != nullptr, row.opensList);
        EXPECT_EQ(isLoadMoreGames, row.opensList);
        // Opening the list calls the gate once, with false. When the list stays closed the gate is
        // not called and the store search opens instead.
        EXPECT_EQ(gateCalls, row.opensList ? std::vector<bool>{false} : std::vector<bool>{});
        std::vector<std::string> search{std::string("[\"") + buildSettings::storeSearchLink + "\"]"};
        EXPECT_EQ(hostLinks(), row.opensList ? std::vector<std::string>{} : search);
        // The rows share one screen, so a list left here would be found by its tag in the next
        // row.
        if (list)
            list->removeFromParent();
    }
}

TEST_F(SplashWebContentTest, ThePreloadIsHiddenAndFillsTheIconCache) {
    isSplash = true;
    serveDocument("/webservice/api/moregames/58", fixture("moregame.json"));
    for (int i = 0; i < 16; ++i)
        serveImage("/icon/" + std::to_string(i) + ".png", 8, 8);
    web->ForMoreAlert(gate());
    auto* list = screen->getChildByTag(SplashWebContent::kMoreGamesTag);
    ASSERT_NE(list, nullptr);
    // The list is on the screen and working, but at scale 0 nothing of it can be seen.
    EXPECT_EQ(list->getScale(), 0);
    EXPECT_EQ(gateCalls, std::vector<bool>{false});
    ASSERT_TRUE(waitFor([] { return isLoadedAllImageFromServer == 1; }));

    // On a visit without the poster the first icon makes the list give up.
    resetGameState();
    isSplash = false;
    // Drops the hidden list and starts the signal count at 0. The web content has to be rebuilt
    // afterwards, because the old one still refers to the previous screen.
    freshScreen();
    web = std::make_unique<SplashWebContent>(*screen, 1.0f, 1.0f, 1.0f);
    web->ForMoreAlert(gate());
    ASSERT_TRUE(waitFor([&] { return screen->signals == 1; }));
    EXPECT_EQ(AlertIndex_MoreGame, 0);
    EXPECT_EQ(isLoadedAllImageFromServer, 0);
}
