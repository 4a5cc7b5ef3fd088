// The more-games list against the loopback server: document, icons in order, cache, failures.
#include "alerts/RingAlert_MoreGame.h"
#include "engine/ui/Label.h"
#include "web/WebFixture.h"

namespace {
const char* kMoreGamesPath = "/webservice/api/moregames/58";
}

// Each test starts with the list's document and sixteen square icons already served. A test that
// needs a different answer replaces a route before it opens the list. Icon i is 20 + i pixels
// wide, so icon 0 is 20 and icon 15 is 35.
class MoreGamesListTest : public WebFixture {
  public:
    void SetUp() override {
        WebFixture::SetUp();
        // Must come after the base SetUp, which resets the game state. With isSplash false the
        // list stops before it caches an icon, as the Play row below shows.
        isSplash = true;
        serveDocument(kMoreGamesPath, fixture("moregame.json"));
        // Sizes tell the icons apart.
        for (int i = 0; i < 16; ++i)
            serveImage("/icon/" + std::to_string(i) + ".png", 20 + i, 20 + i);
    }
    // Null when the pop-up built nothing to add. The raw pointer must not be used once the layer
    // has left the screen.
    RingAlert_MoreGame* openList() {
        return screen->open<RingAlert_MoreGame>(&AlertIndex_MoreGame, RingAlert_MoreGame::kOpen, 101, 1001);
    }
    // Takes the first direct child that is a Label. The fallback text makes a box without a label
    // fail the comparison with a readable value.
    static std::string labelOf(engine::Node* box) {
        for (auto& child : box->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child.get()))
                return label->getString();
        return "<none>";
    }
};

TEST_F(MoreGamesListTest, FillsBoxesAndIconsInOrderThenBuildsFromTheCacheOffline) {
    RingAlert_MoreGame* list = openList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitFor([] { return isLoadedAllImageFromServer == 1; }));
    EXPECT_EQ(savedFile("moregame.json"), fixture("moregame.json"));
    std::vector<std::string> order;
    for (const auto& e : h.events("http"))
        order.push_back(e.str("url"));
    // One document plus sixteen icons. This is an ASSERT because the loop below reads up to
    // order[16].
    ASSERT_EQ(order.size(), 17u);
    EXPECT_EQ(h.events("http")[0].str("tag"), "GET test1");
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        // Entry 0 is the document, so icon i is request i + 1; icon 15 is order[16], the last one.
        EXPECT_EQ(order[i + 1], server.url("/icon/" + std::to_string(i) + ".png"));
        EXPECT_EQ(webTexture[i]->width(), 20 + i);
        EXPECT_EQ(list->icon(i)->getTexture()->width(), 20 + i);
        EXPECT_EQ(list->box(i)->getTag(), i);
        EXPECT_EQ(labelOf(list->box(i)), "Game " + std::to_string(i));
    }
    EXPECT_TRUE(list->board()->isVisible());
    EXPECT_FLOAT_EQ(list->box(0)->getPositionY(), 956);
    EXPECT_FLOAT_EQ(list->box(15)->getPositionY(), 60);
    EXPECT_FLOAT_EQ(list->box(15)->getPositionX(), 621);

    // A box opens the link of its own tag.
    list->onwebMoreApp(list->box(7));
    // The recorded arguments are the text of a JSON array, hence the brackets and quotes.
    // Comparing the whole vector also proves that the link was opened once.
    EXPECT_EQ(hostLinks(), std::vector<std::string>{"[\"https://example.com/store/game7\"]"});
    list->onwebClose(nullptr);
    // The second close must add nothing: the signal count below stays at 1.
    list->onwebClose(nullptr);
    ASSERT_TRUE(waitFor([&] { return !h.findByClass("RingAlert_MoreGame"); }));
    // Gives the screen's update one more frame to see RingIndex at 20 and count the signal.
    h.frames(1);
    EXPECT_EQ(screen->signals, 1);
    EXPECT_EQ(AlertIndex_MoreGame, 0);
    EXPECT_EQ(isWebPosterLoaded, 2);

    // From the complete cache the list builds at once, without the network.
    host->setConnected(false);
    h.clearEvents();
    list = openList();
    ASSERT_TRUE(list);
    // No frame has run since the list was opened, so it must have been built completely inside
    // openList.
    EXPECT_TRUE(h.events("http").empty());
    // Compares the texture itself, not its size: the box has to show the cached object.
    EXPECT_EQ(list->icon(3)->getTexture(), webTexture[3]);
    EXPECT_EQ(labelOf(list->box(3)), "Game 3");
}

TEST_F(MoreGamesListTest, FailuresEndTheListQuietly) {
    struct Row {
        const char* name;
        std::function<void(MoreGamesListTest&)> setup;
        bool layerStays;    // the emptied layer stays until the screen goes
        int signals;        // board-closed signals raised
        int iconsCached;    // icons that arrived before the chain stopped
        bool documentSaved; // moregame.json holds the new bytes
    };
    // Makes a setup that swaps the whole address of icon i for the given text. The search includes
    // ".png", so icon 1 does not match icon 10. The address must occur in the document, or replace
    // throws.
    auto iconAt = [](int i, std::string path) {
        return [i, path](MoreGamesListTest& t) {
            std::string doc = t.fixture("moregame.json");
            std::string from = t.server.url("/icon/" + std::to_string(i) + ".png");
            doc.replace(doc.find(from), from.size(), path);
            t.serveDocument(kMoreGamesPath, doc);
        };
    };
    const Row rows[] = {
        {"404", [](MoreGamesListTest& t) { t.serveDocument(kMoreGamesPath, "no", 404); }, true, 1, 0, false},
        {"\"{}\"", [](MoreGamesListTest& t) { t.serveDocument(kMoreGamesPath, "{}"); }, false, 1, 0, true},
        {"wrong member types",
         [](MoreGamesListTest& t) { t.serveDocument(kMoreGamesPath, t.fixture("wrong-types.json")); }, false,
         1, 0, true},
        {"javascript: icon", iconAt(0, "javascript:alert(1)"), true, 0, 0, true},
        {"icon 5 does not decode", iconAt(5, "/bytes/64"), true, 0, 5, true},
        {"Play tapped during the download", [](MoreGamesListTest&) { isSplash = false; }, true, 1, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        resetGameState();
        deviceOrientation = 1;
        isSplash = true;
        // This document and the name "kept" are markers: if either changes, the row has
        // overwritten it.
        writeSaved("moregame.json", "{\"moregame\":[],\"previous\":1}");
        webStrName[0] = "kept";
        serveDocument(kMoreGamesPath, fixture("moregame.json"));
        // Runs after the defaults are in place, so that a row's own route or flag replaces them.
        row.setup(*this);
        // A new screen starts with no signals and without the layer that the previous row may have
        // left behind.
        freshScreen();
        h.clearEvents();
        ASSERT_TRUE(openList());
        // The result is ignored because the checks below decide. The counts can also match for a
        // moment between two requests, which is why settle follows and keeps stepping frames.
        waitFor(
            [&] { return screen->signals > 0 || h.events("http").size() == h.events("http_done").size(); },
            1.5);
        settle(0.2);
        EXPECT_EQ(h.findByClass("RingAlert_MoreGame") != nullptr, row.layerStays);
        EXPECT_EQ(screen->signals, row.signals);
        EXPECT_EQ(isLoadedAllImageFromServer, 0);
        int cached = 0;
        // Counts textures from the front and stops at the first gap; the bound is tested before
        // the index is used. When icon 5 fails, slots 0 to 4 are filled and the count is 5.
        while (cached < kWebListSize && webTexture[cached])
            ++cached;
        EXPECT_EQ(cached, row.iconsCached);
        EXPECT_EQ(savedFile("moregame.json") != "{\"moregame\":[],\"previous\":1}", row.documentSaved);
        // Selects the rows whose document was unusable: the 404 row through the first half, "{}"
        // and the wrong types through the second.
        if (!row.documentSaved || (row.signals == 1 && !row.layerStays)) {
            EXPECT_EQ(webStrName[0], "kept") << "a bad document assigns nothing";
        }
    }
}

TEST_F(MoreGamesListTest, OfHundredFiftyEntriesTheFirstHundredAreStoredAndSixteenShown) {
    std::string doc = "{\"moregame\":[";
    for (int i = 0; i < 150; ++i)
        doc += std::string(i ? "," : "") + "{\"icon\":\"" +
               server.url("/icon/" + std::to_string(i % 16) + ".png") +
               "\",\"ituneslink\":\"https://example.com/g" + std::to_string(i) + "\",\"appname\":\"G" +
               std::to_string(i) + "\"}";
    serveDocument(kMoreGamesPath, doc + "]}");
    RingAlert_MoreGame* list = openList();
    ASSERT_TRUE(waitFor([] { return isLoadedAllImageFromServer == 1; }));
    EXPECT_EQ(webStrName[99], "G99");
    EXPECT_EQ(webStrMoregameURL[99], "https://example.com/g99");
    EXPECT_EQ(list->box(16), nullptr);
    // Again one document and sixteen icons: entries that are stored but not shown cost no
    // download.
    EXPECT_EQ(h.events("http").size(), 17u);
}

TEST_F(MoreGamesListTest, OfflineWithAnIncompleteCacheItClosesAtOnceWithAMessage) {
    host->setConnected(false);
    EXPECT_EQ(openList(), nullptr);
    // The closing signal is raised even though no layer was added, and the screen needs a frame to
    // count it.
    h.frames(1);
    EXPECT_EQ(screen->signals, 1);
    EXPECT_EQ(isWebPosterLoaded, 2);
    auto boxes = h.events("message_box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].str("title"), "No connection to store");
}

TEST_F(MoreGamesListTest, OnEveryViewShapeTheListRestsCentredOverTheDimmerWithItsCloseButtonInView) {
    ASSERT_TRUE(openList());
    ASSERT_TRUE(waitFor([] { return isLoadedAllImageFromServer == 1; }));
    struct Row {
        engine::Size view;
    } rows[] = {
        {.view = {1024, 768}}, {.view = {1280, 720}}, {.view = {800, 800}},
        {.view = {768, 1024}}, {.view = {720, 1280}}, {.view = {2048, 1536}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.view.width)) + "x" +
                     std::to_string(static_cast<int>(row.view.height)));
        viewOf(row.view);
        freshScreen();
        RingAlert_MoreGame* list = openList(); // from the cache
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitFor([&] { return list->board()->getNumberOfRunningActions() == 0; }));
        const engine::Rect view(0, 0, row.view.width, row.view.height);
        const engine::Rect board = test::Harness::worldBox(list->board());
        EXPECT_NEAR(board.getMidX(), view.getMidX(), 0.01);
        EXPECT_NEAR(board.getMidY(), view.getMidY(), 0.01);
        // The portrait board is a little taller than its 1024-point stage: on a square view its
        // edge passes the view's by 3 points at most, its close button stays well inside.
        expectWithin(board, view, 3);
        expectWithin(test::Harness::worldBox(list->closeButtonNode()), view);
        engine::Node* dimmer = h.findByImage("black_screen.png", list);
        ASSERT_TRUE(dimmer);
        expectWithin(view, test::Harness::worldBox(dimmer));

        h.tap(test::Harness::worldCenter(list->closeButtonNode()));
        EXPECT_TRUE(waitFor([&] { return !h.findByClass("RingAlert_MoreGame"); }));
    }
}
