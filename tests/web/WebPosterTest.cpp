// The web poster against the loopback server: download, show, save, cache, and the turn rules.
#include "alerts/RingAlert.h"
#include "game/CreateApplication.h"
#include "shell/NativeMethods.h"
#include "shell/ShellHooks.h"
#include "web/WebFixture.h"

using engine::Vec2;

namespace {
const char* kBannerPath = "/webservice/api/banner/58";
}

class WebPosterTest : public WebFixture {
  protected:
    void SetUp() override {
        WebFixture::SetUp();
        isSplash = true;
        settings().setInt("getPosterTurnIndex", 1);
        serveDocument(kBannerPath, fixture("bannerFile.json"));
        // The placeholder poster's size, so the close button sits on screen.
        posterUrl = serveImage("/img/poster1.png", 920, 690);
    }
    RingAlert* openPoster() {
        return screen->open<RingAlert>(&AlertIndex, RingAlert::kFetchPoster, 102, 102);
    }
    RingAlert* shownPoster() {
        RingAlert* poster = openPoster();
        EXPECT_TRUE(poster);
        EXPECT_TRUE(waitFor([&] { return poster->posterNode()->isVisible(); }));
        return poster;
    }
    void closePoster(RingAlert* poster) {
        // After the entrance and its re-render.
        EXPECT_TRUE(waitFor([&] { return poster->posterNode()->getNumberOfRunningActions() == 0; }));
        h.tap(test::Harness::worldCenter(poster->closeButtonNode()));
        EXPECT_TRUE(waitFor([&] { return !h.findByClass("RingAlert"); }));
        h.frames(1); // the screen takes the signal
        EXPECT_TRUE(writesDone());
    }
    // Steps to the frame that re-renders the poster at the entrance's end (0.8 s): its copy is
    // then being written, and its outcome cannot have come yet.
    void untilRerendered() {
        const double shown = h.now();
        ASSERT_TRUE(h.until([] { return engine::FileWriter::instance().pending() > 0; }, 2));
        EXPECT_NEAR(h.now() - shown, 0.8, 0.02);
    }
    // Turn 1 shown from a download, its saved copy and mark gone; its write fails when asked.
    RingAlert* showTurnOneAfresh(bool failingWrite) {
        std::filesystem::remove_all(h.dataDir() + "/webPoster1.png");
        if (failingWrite)
            blockPosterFile(1);
        settings().setInt("getPosterTurnIndex", 1);
        settings().setBool("isWebPosterLoadedInCache1", false);
        freshScreen();
        h.clearEvents();
        return shownPoster();
    }
    // The turn's file holds the whole poster at its on-screen size.
    void expectWholeCopy(int turn) {
        engine::Image copy =
            engine::ImageCodec::decodeFile(h.dataDir() + "/" + RingAlert::posterFileName(turn));
        EXPECT_EQ(copy.width, 920);
        EXPECT_EQ(copy.height, 690);
    }
    // A folder where the turn's file goes: its write fails (as in an unwritable folder, which
    // a test running as root cannot make).
    void blockPosterFile(int turn) {
        std::filesystem::create_directories(h.dataDir() + "/" + RingAlert::posterFileName(turn) +
                                            "/in-the-way");
    }
    // The next visit reads what the last one left: the settings as their file holds them and
    // the saved pictures. A new run also starts from fresh globals.
    void nextVisit(bool newRun) {
        if (newRun) {
            resetGameState();
            deviceOrientation = 1;
            isSplash = true;
        }
        settings().open(settings().path());
        freshScreen();
        h.clearEvents();
    }
    std::string posterUrl;
};

TEST_F(WebPosterTest, FirstVisitDownloadsShowsSavesAndMarksTheTurnNextVisitUsesTheSavedCopy) {
    RingAlert* poster = shownPoster();
    EXPECT_EQ(isWebPosterLoaded, 1);
    EXPECT_EQ(webPosterURL, posterUrl) << "the last entry of the turn's array wins";
    EXPECT_EQ(webPosterGameLink, "https://example.com/store/poster1");
    EXPECT_EQ(savedFile("bannerFile.json"), fixture("bannerFile.json"));
    auto tagged = h.events("http", "url", server.url(kBannerPath));
    // An assert rather than an expect, because the next line indexes the first element.
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_EQ(tagged[0].str("tag"), "GET test1");
    EXPECT_EQ(h.events("http", "url", posterUrl)[0].str("tag"), "") << "image requests carry no tag";

    // The re-render follows the 0.8 s entrance.
    ASSERT_TRUE(waitFor([&] { return savedFile("webPoster1.png") != "<missing>"; }));
    int w = 0, hgt = 0;
    ASSERT_TRUE(engine::ImageCodec::readImageSize(h.dataDir() + "/webPoster1.png", w, hgt));
    EXPECT_EQ(w, 920);
    EXPECT_EQ(hgt, 690);

    // A tap on the poster opens its link; the pop-up stays.
    AlertIndexEx = 31;
    h.tap(test::Harness::worldCenter(poster->posterNode()) + Vec2(0, -60));
    EXPECT_EQ(AlertIndexEx, 0);
    EXPECT_EQ(hostLinks(), std::vector<std::string>{"[\"https://example.com/store/poster1\"]"});

    closePoster(poster);
    EXPECT_TRUE(settings().getBool("isWebPosterLoadedInCache1"));
    EXPECT_EQ(settings().getInt("lastPosterWas"), 1);
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 2);
    EXPECT_EQ(isWebPosterLoaded, 2);
    EXPECT_EQ(AlertIndex, 0);
    EXPECT_EQ(screen->signals, 1);

    // The close moved the turn to 2, so it is put back to 1 to revisit the poster that was saved.
    // The 3 below differs from the 1 set on showing and the 2 set on closing, so each write can be
    // seen.
    settings().setInt("getPosterTurnIndex", 1);
    isWebPosterLoaded = 3;
    // Drops the first visit's requests, which would otherwise be counted against the second.
    h.clearEvents();
    poster = shownPoster();
    EXPECT_EQ(requestsTo(posterUrl), 0) << "same link, turn cached: the saved copy is shown";
    EXPECT_EQ(poster->posterNode()->getTexture()->width(), 920);
    EXPECT_EQ(isWebPosterLoaded, 1);
    // One second outlasts the 0.8 s entrance, so a re-render would have happened by now.
    settle(1.0);
    EXPECT_TRUE(h.events("file", "name", "webPoster1.png").empty()) << "no re-render of a saved copy";
}

TEST_F(WebPosterTest, AChangedLinkClearsTheTurnsFlagBeforeItsDownloadSoAFailureShowsNothingOld) {
    closePoster(shownPoster());
    ASSERT_TRUE(settings().getBool("isWebPosterLoadedInCache1"));

    std::string doc = fixture("bannerFile.json");
    // Both strings are 13 characters long, so only the game link changes and the image address
    // stays the same.
    doc.replace(doc.find("store/poster1"), 13, "store/changed");
    serveDocument(kBannerPath, doc);
    server.route("/img/poster1.png", 404, "gone");
    settings().setInt("getPosterTurnIndex", 1);
    isWebPosterLoaded = 3;
    RingAlert* poster = openPoster();
    ASSERT_TRUE(waitFor([&] { return h.events("http_done", "url", posterUrl).size() > 0; }));
    settle();
    EXPECT_FALSE(settings().getBool("isWebPosterLoadedInCache1"));
    // The new link is stored even though its picture failed, so on the next visit the links match.
    // Only the cleared flag then forces a download.
    EXPECT_EQ(settings().getString("webPosterGameLink1"), "https://example.com/store/changed");
    EXPECT_FALSE(poster->posterNode()->isVisible());
    EXPECT_EQ(isWebPosterLoaded, 3) << "1 only once a picture is shown";

    // The next visit of that turn downloads again instead of showing the old picture.
    poster->removeFromParent();
    h.clearEvents();
    settings().setInt("getPosterTurnIndex", 1);
    openPoster();
    ASSERT_TRUE(waitFor([&] { return requestsTo(posterUrl) == 1; }));
}

TEST_F(WebPosterTest, TheTurnIsReadOnceAndAStoredTurnOutOfRangeReadsAsOne) {
    // Turns run from 1 to 5. The 9 falls back to 1 and is not clamped to 5.
    settings().setInt("getPosterTurnIndex", 9);
    RingAlert* poster = shownPoster();
    EXPECT_EQ(poster->turn(), 1);
    // A later change of the stored turn moves neither the saved file nor the close.
    settings().setInt("getPosterTurnIndex", 4);
    ASSERT_TRUE(waitFor([&] { return savedFile("webPoster1.png") != "<missing>"; }));
    closePoster(poster);
    EXPECT_EQ(savedFile("webPoster4.png"), "<missing>");
    EXPECT_EQ(settings().getInt("lastPosterWas"), 1);
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 2);
}

TEST_F(WebPosterTest, TurnFiveWrapsToOneAndAStoreSchemeLinkIsHandedOver) {
    settings().setInt("getPosterTurnIndex", 5);
    // JPEG data under a .png path, so the decoder cannot go by the extension.
    serveImage("/img/poster5.png", 920, 690, /*jpeg=*/true);
    RingAlert* poster = shownPoster();
    EXPECT_EQ(poster->posterNode()->getTexture()->width(), 920) << "JPEG posters decode too";
    closePoster(poster);
    EXPECT_EQ(settings().getInt("lastPosterWas"), 5);
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 1);

    // Overrides the wrapped turn 1 to reach the poster whose link has the market scheme.
    settings().setInt("getPosterTurnIndex", 2);
    serveImage("/img/poster2.png", 920, 690);
    poster = shownPoster();
    h.tap(test::Harness::worldCenter(poster->posterNode()));
    EXPECT_EQ(hostLinks(), std::vector<std::string>{"[\"market://details?id=poster2\"]"});
}

TEST_F(WebPosterTest, ACloseButtonPressedTwiceClosesOnce) {
    RingAlert* poster = shownPoster();
    // Called directly with no frame in between, so the second press lands before the first close
    // has finished. A second close would give turn 3, two signals and two sounds.
    poster->onwebClose(nullptr);
    poster->onwebClose(nullptr);
    EXPECT_TRUE(waitFor([&] { return !h.findByClass("RingAlert"); }));
    settle(0.2);
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 2);
    EXPECT_EQ(screen->signals, 1);
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 1u);
}

TEST_F(WebPosterTest, OfflineTheFetchVariantAddsNothingAndSendsNothing) {
    host->setConnected(false);
    RingAlert* poster = openPoster();
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->getChildrenCount(), 0u);
    // Leaves time for a late request to show up in the log.
    settle(0.1);
    EXPECT_TRUE(h.events("http").empty());
}

TEST_F(WebPosterTest, TheSavedVariantShowsTheLastClosedPosterOrClosesAtOnce) {
    // Nothing has been saved yet, so open returns null, yet the screen still gets its signal and
    // AlertIndex ends at 0.
    EXPECT_EQ(screen->open<RingAlert>(&AlertIndex, RingAlert::kSavedPoster, 102, 102), nullptr);
    h.frames(1);
    EXPECT_EQ(screen->signals, 1);
    EXPECT_EQ(AlertIndex, 0);

    RingAlert* first = shownPoster();
    // The file is written after the entrance, and the saved variant needs it, so wait for it
    // before closing.
    ASSERT_TRUE(waitFor([&] { return savedFile("webPoster1.png") != "<missing>"; }));
    closePoster(first);
    isWebPosterLoaded = 3;
    h.clearEvents();
    RingAlert* saved = screen->open<RingAlert>(&AlertIndex, RingAlert::kSavedPoster, 102, 102);
    ASSERT_TRUE(saved);
    // Checked without waiting: the saved picture is already up when open returns.
    EXPECT_TRUE(saved->posterNode()->isVisible());
    EXPECT_TRUE(h.events("http").empty());
    saved->onwebClose(nullptr);
    EXPECT_TRUE(waitFor([&] { return !h.findByClass("RingAlert"); }));
    EXPECT_EQ(isWebPosterLoaded, 3) << "a 202 close leaves it unchanged";
    // The 2 comes from the first poster's close; another advance would make it 3.
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 2) << "and does not advance the turn";
}

TEST_F(WebPosterTest, ACloseDuringTheEntranceLetsItFinishSoItsPictureIsSavedForTheNextVisit) {
    RingAlert* poster = shownPoster();
    h.frames(30); // half-way in: the close button is on screen
    ASSERT_GT(poster->posterNode()->getNumberOfRunningActions(), 0u);
    engine::Button* close = poster->closeButtonNode();
    h.down(test::Harness::worldCenter(close));
    h.up(test::Harness::worldCenter(close)); // the poster moves on between the two
    const double closedAt = h.now();
    EXPECT_TRUE(settings().getBool("isWebPosterLoadedInCache1"));
    EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 2);
    EXPECT_EQ(savedFile("webPoster1.png"), "<missing>") << "the re-render ends the entrance";

    ASSERT_TRUE(h.until([&] { return !h.findByClass("RingAlert"); }, 2));
    EXPECT_NEAR(h.now() - closedAt, 1.0, 0.02);
    ASSERT_TRUE(writesDone());
    EXPECT_EQ(h.events("file", "name", "webPoster1.png").size(), 1u);
    int w = 0, hgt = 0;
    ASSERT_TRUE(engine::ImageCodec::readImageSize(h.dataDir() + "/webPoster1.png", w, hgt));
    EXPECT_EQ(w, 920);
    EXPECT_EQ(savedFile("webPoster2.png"), "<missing>")
        << "saved for the turn shown, not the one stored since";

    nextVisit(/*newRun=*/true);
    settings().setInt("getPosterTurnIndex", 1);
    poster = shownPoster();
    EXPECT_EQ(requestsTo(posterUrl), 0) << "the saved copy, not a second download";
    EXPECT_EQ(poster->posterNode()->getTexture()->width(), 920);
}

TEST_F(WebPosterTest, ATurnWhoseArrayIsEmptyGoesOnWithTheValuesReadBefore) {
    // Turn 2 is read and closed; the fixture's "banner3" is empty.
    settings().setInt("getPosterTurnIndex", 2);
    const std::string poster2 = serveImage("/img/poster2.png", 920, 690);
    closePoster(shownPoster());
    ASSERT_EQ(settings().getInt("getPosterTurnIndex"), 3);

    nextVisit(/*newRun=*/false);
    RingAlert* poster = shownPoster();
    EXPECT_EQ(poster->turn(), 3);
    EXPECT_EQ(settings().getString("webPosterGameLink3"), "market://details?id=poster2");
    EXPECT_EQ(requestsTo(poster2), 1) << "the turn's stored link differed";
    ASSERT_TRUE(waitFor([&] { return savedFile("webPoster3.png") != "<missing>"; }));
    closePoster(poster);
    EXPECT_TRUE(settings().getBool("isWebPosterLoadedInCache3"));

    nextVisit(/*newRun=*/false);
    settings().setInt("getPosterTurnIndex", 3);
    shownPoster();
    EXPECT_EQ(requestsTo(poster2), 0) << "same link, turn saved: the saved copy";

    // A new run has read nothing before: no address, so no picture, and no crash or signal.
    nextVisit(/*newRun=*/true);
    settings().setInt("getPosterTurnIndex", 3);
    poster = openPoster();
    ASSERT_TRUE(waitFor([&] { return h.logged("image address refused"); }));
    settle(0.2);
    EXPECT_EQ(h.events("http").size(), 1u) << "the document only";
    EXPECT_FALSE(poster->posterNode()->isVisible());
    EXPECT_EQ(screen->signals, 0);
}

TEST_F(WebPosterTest, AChangedPosterClosedDuringItsEntranceButNotSavedIsDownloadedAgain) {
    closePoster(shownPoster());
    const std::string oldPicture = savedFile("webPoster1.png");

    std::string doc = fixture("bannerFile.json");
    doc.replace(doc.find("store/poster1"), 13, "store/changed");
    serveDocument(kBannerPath, doc);
    // 1100 pixels at a fit of 4 is past the largest picture the re-render writes.
    h.director().setView({4096, 3072});
    serveImage("/img/poster1.png", 1100, 825);
    nextVisit(/*newRun=*/false);
    settings().setInt("getPosterTurnIndex", 1);
    RingAlert* poster = shownPoster();
    poster->onwebClose(nullptr);
    ASSERT_TRUE(waitFor([&] { return !h.findByClass("RingAlert"); }));
    EXPECT_TRUE(h.logged("poster not saved"));
    EXPECT_EQ(savedFile("webPoster1.png"), oldPicture);
    EXPECT_FALSE(settings().getBool("isWebPosterLoadedInCache1")) << "the old picture must not pass for it";

    nextVisit(/*newRun=*/false);
    settings().setInt("getPosterTurnIndex", 1);
    shownPoster();
    EXPECT_EQ(requestsTo(posterUrl), 1);
}

TEST_F(WebPosterTest, TheCopyIsWrittenAfterItsFrameAndAFailedWriteTakesBackTheTurnsMark) {
    // When the close comes, against the copy's write: the close marks the turn while the copy is
    // to come or under way, and its failure unmarks it, the pop-up standing or not.
    enum class Close { DuringTheEntrance, BeforeTheOutcome, AfterTheOutcome, Never };
    struct Row {
        const char* label;
        Close close;
        bool screenReplaced; // before the outcome, so the pop-up is gone when it comes
        bool failing;
    } rows[] = {
        {.label = "closed during the entrance, the write fails",
         .close = Close::DuringTheEntrance,
         .screenReplaced = false,
         .failing = true},
        {.label = "closed before the outcome, the write fails",
         .close = Close::BeforeTheOutcome,
         .screenReplaced = false,
         .failing = true},
        {.label = "closed after a failed write",
         .close = Close::AfterTheOutcome,
         .screenReplaced = false,
         .failing = true},
        {.label = "closed during the entrance, screen replaced, the write fails",
         .close = Close::DuringTheEntrance,
         .screenReplaced = true,
         .failing = true},
        {.label = "never closed, screen replaced, written",
         .close = Close::Never,
         .screenReplaced = true,
         .failing = false},
        {.label = "never closed, screen replaced, the write fails",
         .close = Close::Never,
         .screenReplaced = true,
         .failing = true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        RingAlert* poster = showTurnOneAfresh(row.failing);
        if (row.close == Close::DuringTheEntrance)
            poster->onwebClose(nullptr);
        untilRerendered();
        EXPECT_TRUE(h.events("file", "name", "webPoster1.png").empty())
            << "the render's frame writes nothing";
        if (row.close == Close::BeforeTheOutcome)
            poster->onwebClose(nullptr);
        if (row.screenReplaced)
            freshScreen();
        ASSERT_TRUE(writesDone());
        if (row.close == Close::AfterTheOutcome)
            poster->onwebClose(nullptr);
        settle(0.1);

        const bool closed = row.close != Close::Never;
        EXPECT_EQ(settings().getBool("isWebPosterLoadedInCache1"), !row.failing && closed);
        int marks = 0;
        for (const auto& e : h.events("setting", "key", "isWebPosterLoadedInCache1"))
            marks += e.flag("value");
        EXPECT_EQ(marks, closed && row.close != Close::AfterTheOutcome ? 1 : 0)
            << "marked at the close while the copy was to come or under way";
        EXPECT_EQ(settings().getInt("getPosterTurnIndex"), closed ? 2 : 1);
        EXPECT_EQ(h.events("file", "name", "webPoster1.png").size(), row.failing ? 0u : 1u);
        EXPECT_EQ(h.logged("cannot write"), row.failing);
        if (!row.failing)
            expectWholeCopy(1);
    }
}

TEST_F(WebPosterTest, TheGamesEndStopsTheLoopInItsFrameAndItsTeardownWaitsForTheCopy) {
    // endGame as the host asks for it (handed to the main thread, it ends the game loop), and a
    // run that simply stops (a quit): the teardown is the same.
    shell::setEndGameHandler([] { engine::Director::instance().end(); });
    struct Row {
        const char* label;
        bool endGame;
        bool failing;
    } rows[] = {
        {.label = "endGame, written", .endGame = true, .failing = false},
        {.label = "endGame, the write fails", .endGame = true, .failing = true},
        {.label = "quit, written", .endGame = false, .failing = false},
        {.label = "quit, the write fails", .endGame = false, .failing = true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        h.director().startAnimation(); // after the row before ended the game
        RingAlert* poster = showTurnOneAfresh(row.failing);
        poster->onwebClose(nullptr); // marks the turn on the strength of the copy to come
        untilRerendered();
        if (row.endGame) {
            shell::native::endGame();
            const long long before = h.director().getFrameCount();
            h.frames(3);
            ASSERT_TRUE(h.director().hasEnded());
            EXPECT_EQ(h.director().getFrameCount(), before) << "the frame that takes the call is the last";
        }

        // The teardown: once it is over, the copy is whole on disk, or the turn unmarked.
        game::destroyApplication();
        EXPECT_EQ(engine::FileWriter::instance().pending(), 0u);
        EXPECT_EQ(settings().getBool("isWebPosterLoadedInCache1"), !row.failing);
        settings().open(settings().path());
        EXPECT_EQ(settings().getBool("isWebPosterLoadedInCache1"), !row.failing) << "and so says its file";
        EXPECT_EQ(h.events("file", "name", "webPoster1.png").size(), row.failing ? 0u : 1u);
        if (!row.failing)
            expectWholeCopy(1);
    }
    shell::setEndGameHandler(nullptr);
}

TEST_F(WebPosterTest, OnEveryViewShapeThePosterRestsInViewOverTheDimmerAndItsSavedCopyShowsAsTheDownload) {
    struct Row {
        engine::Size view;
    } rows[] = {
        {.view = {1024, 768}}, {.view = {1280, 720}}, {.view = {800, 800}},
        {.view = {768, 1024}}, {.view = {720, 1280}}, {.view = {2048, 1536}},
    };
    struct Seen {
        engine::Rect poster, close;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.view.width)) + "x" +
                     std::to_string(static_cast<int>(row.view.height)));
        viewOf(row.view);
        const bool wide = deviceOrientation == 1;
        // Pictures of the placeholder's size, as the publisher's posters are.
        serveImage(wide ? "/img/poster1.png" : "/img/poster1-p.png", wide ? 920 : 690, wide ? 690 : 920);
        std::filesystem::remove(h.dataDir() + "/webPoster1.png");
        settings().setBool("isWebPosterLoadedInCache1", false);
        const engine::Rect view(0, 0, row.view.width, row.view.height);

        // Where a visit leaves the poster once its entrance is over; the dimmer covers the view.
        auto atRest = [&](RingAlert* poster) {
            EXPECT_TRUE(waitFor([&] { return poster->posterNode()->getNumberOfRunningActions() == 0; }));
            Seen seen{test::Harness::worldBox(poster->posterNode()),
                      test::Harness::worldBox(poster->closeButtonNode())};
            expectWithin(seen.poster, view);
            expectWithin(seen.close, seen.poster);
            EXPECT_NEAR(seen.poster.getMidX(), view.getMidX(), 0.01);
            EXPECT_NEAR(seen.poster.getMidY(), view.getMidY(), 0.01);
            engine::Node* dimmer = h.findByImage("black_screen.png", poster);
            EXPECT_TRUE(dimmer);
            if (dimmer)
                expectWithin(view, test::Harness::worldBox(dimmer));
            return seen;
        };
        auto sameAs = [](const Seen& seen, const Seen& downloaded) {
            for (auto [a, b] : {std::pair{seen.poster, downloaded.poster}, {seen.close, downloaded.close}}) {
                EXPECT_NEAR(a.getMinX(), b.getMinX(), 1);
                EXPECT_NEAR(a.getMinY(), b.getMinY(), 1);
                EXPECT_NEAR(a.size.width, b.size.width, 1);
                EXPECT_NEAR(a.size.height, b.size.height, 1);
            }
        };

        settings().setInt("getPosterTurnIndex", 1);
        freshScreen();
        h.clearEvents();
        RingAlert* poster = shownPoster();
        EXPECT_LT(test::Harness::worldBox(poster->posterNode()).getMaxY(), 0) << "it comes up from below";
        float highest = 0;
        EXPECT_TRUE(waitFor([&] {
            highest = std::max(highest, test::Harness::worldCenter(poster->posterNode()).y);
            return poster->posterNode()->getNumberOfRunningActions() == 0;
        }));
        const Seen downloaded = atRest(poster);
        EXPECT_GT(highest, downloaded.poster.getMidY() + 1) << "and overshoots its rest";
        closePoster(poster); // by a tap on its close button
        ASSERT_TRUE(settings().getBool("isWebPosterLoadedInCache1"));

        // The next visit shows the saved copy; its close button is tapped again.
        settings().setInt("getPosterTurnIndex", 1);
        freshScreen();
        h.clearEvents();
        poster = shownPoster();
        EXPECT_EQ(requestsTo(server.url(wide ? "/img/poster1.png" : "/img/poster1-p.png")), 0);
        sameAs(atRest(poster), downloaded);
        closePoster(poster);
        EXPECT_EQ(screen->signals, 1);

        // The photo screen's re-show of the last closed poster.
        freshScreen();
        poster = screen->open<RingAlert>(&AlertIndex, RingAlert::kSavedPoster, 102, 102);
        ASSERT_TRUE(poster);
        sameAs(atRest(poster), downloaded);
        poster->onwebClose(nullptr);
        EXPECT_TRUE(waitFor([&] { return !h.findByClass("RingAlert"); }));
    }
}
