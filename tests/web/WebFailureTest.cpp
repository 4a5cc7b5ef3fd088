// What the network can do wrong, one row each: nothing crashes, the poster ends quietly, and
// the files saved before stay whole.
#include "alerts/RingAlert.h"
#include "web/WebFixture.h"

namespace {

const char* kBannerPath = "/webservice/api/banner/58";

enum class Outcome {
    GivesUp,      // document failed: selector 0, one signal, pop-up gone, saved document untouched
    GivesUpSaved, // the document arrived but is unusable: as above, the new bytes saved
    StaysHidden,  // the picture failed: nothing shown, no signal
    Dropped,      // the owner was gone: nothing written at all
};

// Builds a document with one entry for turn 1. The address is pasted in unescaped, so it must not
// contain a quote or a backslash.
std::string banner(const std::string& landscapeUrl) {
    return "{\"banner1\":[{\"bannerlandscape\":\"" + landscapeUrl +
           "\",\"bannerportrait\":\"x\",\"ituneslink\":\"https://example.com/store/new\"}]}";
}

} // namespace

class WebFailureTest : public WebFixture {
  public:
    struct Row {
        const char* name;
        std::function<void(WebFailureTest&)> serve;
        Outcome outcome;
        // Called straight after the poster opens, before a frame is stepped, so no response has
        // been delivered yet.
        std::function<void(WebFailureTest&, RingAlert*)> afterOpen = nullptr;
        // An address that must not be requested; empty means that the row has none to check.
        std::string refusedUrl = "";

        friend void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
    };

    void prepareRow() {
        resetGameState();
        deviceOrientation = 1;
        isSplash = true;
        webPosterURL = "prev-url";
        webPosterGameLink = "prev-link";
        // Turn 1 ties together the "banner1" array, webPoster1.png and the settings that end in 1.
        // A change of turn would make the checks look at the wrong names.
        settings().setInt("getPosterTurnIndex", 1);
        settings().setString("webPosterGameLink1", "https://example.com/store/old");
        settings().setBool("isWebPosterLoadedInCache1", false);
        writeSaved("bannerFile.json", previousDocument);
        writeSaved("webPoster1.png", previousPoster);
        // Set for each row because some rows point the client at a different base address.
        CrossPromoWebClient::setBaseUrl(server.url(""));
        serveDocument(kBannerPath, banner(server.url("/img/poster1.png")));
        serveImage("/img/poster1.png", 920, 690);
        freshScreen();
        h.clearEvents();
    }

    void check(const Row& row) {
        SCOPED_TRACE(row.name);
        prepareRow();
        // Has to follow prepareRow, whose working routes it replaces.
        row.serve(*this);
        RingAlert* poster = screen->open<RingAlert>(&AlertIndex, RingAlert::kFetchPoster, 102, 102);
        ASSERT_TRUE(poster);
        if (row.afterOpen)
            row.afterOpen(*this, poster);
        // Until every exchange sent has been delivered (dropped ones never are).
        waitFor(
            [&] { return screen->signals > 0 || h.events("http").size() == h.events("http_done").size(); },
            1.5);
        settle(0.2);

        // These hold for every outcome: a failed poster must not replace the saved picture or use
        // up its turn.
        EXPECT_EQ(savedFile("webPoster1.png"), previousPoster);
        EXPECT_EQ(settings().getInt("getPosterTurnIndex"), 1) << "the turn never advances";
        EXPECT_NE(isWebPosterLoaded, 1);
        if (!row.refusedUrl.empty()) {
            EXPECT_EQ(requestsTo(row.refusedUrl), 0);
        }
        switch (row.outcome) {
        case Outcome::GivesUp:
        case Outcome::GivesUpSaved:
            EXPECT_EQ(h.findByClass("RingAlert"), nullptr);
            EXPECT_EQ(AlertIndex, 0);
            EXPECT_EQ(screen->signals, 1);
            EXPECT_EQ(webPosterURL, "prev-url");
            EXPECT_EQ(webPosterGameLink, "prev-link");
            EXPECT_EQ(settings().getString("webPosterGameLink1"), "https://example.com/store/old");
            if (row.outcome == Outcome::GivesUp)
                EXPECT_EQ(savedFile("bannerFile.json"), previousDocument);
            else
                EXPECT_NE(savedFile("bannerFile.json"), previousDocument);
            break;
        case Outcome::StaysHidden:
            // Checked before `poster` is used, since the pointer is no good if the pop-up has
            // gone.
            ASSERT_NE(h.findByClass("RingAlert"), nullptr);
            EXPECT_FALSE(poster->posterNode()->isVisible());
            EXPECT_EQ(screen->signals, 0);
            EXPECT_EQ(h.events("file", "name", "webPoster1.png").size(), 0u);
            break;
        case Outcome::Dropped:
            EXPECT_EQ(savedFile("bannerFile.json"), previousDocument);
            EXPECT_EQ(webPosterURL, "prev-url");
            // Catches a signal at both stages: raised but not yet taken leaves RingIndex at 20,
            // and taken leaves it at 0 with one signal counted.
            EXPECT_EQ(RingIndex + screen->signals, 0) << "no signal from a dropped response";
            break;
        }
    }

    const std::string previousDocument = "{\"banner1\":[],\"note\":\"the copy saved before\"}";
    // A real PNG, made once for each test object. Its 4 by 4 pixels with four bytes each give the
    // 64 bytes filled in below.
    const std::string previousPoster = [] {
        engine::Image image;
        image.width = image.height = 4;
        image.rgba.assign(64, 9);
        auto bytes = engine::ImageCodec::encodePng(image);
        return std::string(bytes.begin(), bytes.end());
    }();
};

// One test per row, so the rows run side by side.
class WebFailureRows : public WebFailureTest, public ::testing::WithParamInterface<WebFailureTest::Row> {};

namespace {

std::vector<WebFailureTest::Row> rows() {
    using Row = WebFailureTest::Row;
    auto base = [](const std::string& url) {
        return [url](WebFailureTest&) { CrossPromoWebClient::setBaseUrl(url); };
    };
    auto baseOnServer = [](const std::string& path) {
        return [path](WebFailureTest& t) { CrossPromoWebClient::setBaseUrl(t.server.url(path)); };
    };
    auto document = [](std::function<std::string(WebFailureTest&)> body) {
        return [body](WebFailureTest& t) { t.serveDocument(kBannerPath, body(t)); };
    };
    auto text = [](std::string s) { return [s](WebFailureTest&) { return s; }; };
    auto fromFixture = [](const char* name) { return [name](WebFailureTest& t) { return t.fixture(name); }; };
    auto pictureAt = [](std::string path) {
        return [path](WebFailureTest& t) { t.serveDocument(kBannerPath, banner(t.server.url(path))); };
    };

    const Row rows[] = {
        {"server down", base("http://127.0.0.1:1"), Outcome::GivesUp},
        {"404", [](WebFailureTest& t) { t.serveDocument(kBannerPath, "missing", 404); }, Outcome::GivesUp},
        {"500", [](WebFailureTest& t) { t.serveDocument(kBannerPath, "{\"banner1\":[]}", 500); },
         Outcome::GivesUp},
        {"stall past the timeout", baseOnServer("/stall#"), Outcome::GivesUp},
        {"truncated body", baseOnServer("/truncated#"), Outcome::GivesUp},
        {"body over 1 MiB", baseOnServer("/bytes/1048577#"), Outcome::GivesUp},
        {"empty object \"{}\"", document(text("{}")), Outcome::GivesUpSaved},
        {"not JSON", document(fromFixture("not-json.txt")), Outcome::GivesUpSaved},
        {"root is an array", document(text("[{\"banner1\":[]}]")), Outcome::GivesUpSaved},
        {"missing arrays", document(fromFixture("missing-arrays.json")), Outcome::GivesUpSaved},
        {"wrong member types", document(fromFixture("wrong-types.json")), Outcome::GivesUpSaved},
        {"nested 100000 deep", document(text("{\"banner1\":" + std::string(100000, '['))),
         Outcome::GivesUpSaved},
        {"file:// address",
         [](WebFailureTest& t) { t.serveDocument(kBannerPath, banner("file:///etc/passwd")); },
         Outcome::StaysHidden, nullptr, "file:///etc/passwd"},
        {"javascript: address", document(fromFixture("hostile-addresses.json")), Outcome::StaysHidden,
         nullptr, "javascript:alert(1)"},
        {"picture that does not decode",
         [](WebFailureTest& t) { t.server.route("/img/poster1.png", 200, "GIF89a not really", "image/png"); },
         Outcome::StaysHidden},
        {"picture wider than 4096 pixels",
         [](WebFailureTest& t) { t.serveImage("/img/poster1.png", 5000, 2); }, Outcome::StaysHidden},
        {"picture over 8 MiB", pictureAt("/bytes/8388609"), Outcome::StaysHidden},
        {"picture redirected to file://", pictureAt("/to-file"), Outcome::StaysHidden},
        {"picture 404", pictureAt("/status/404"), Outcome::StaysHidden},
        {"response after the screen was replaced", [](WebFailureTest&) {}, Outcome::Dropped,
         [](WebFailureTest& t, RingAlert*) { t.freshScreen(0.5f); }},
        {"response after the pop-up closed", [](WebFailureTest&) {}, Outcome::Dropped,
         [](WebFailureTest&, RingAlert* poster) {
             poster->removeFromParent();
             AlertIndex = 0;
         }},
    };
    return std::vector<Row>(std::begin(rows), std::end(rows));
}

} // namespace

TEST_P(WebFailureRows, EachFaultEndsThePosterQuietlyAndKeepsTheSavedFiles) {
    engine::HttpClient::instance().setTimeouts(300, 600);
    check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, WebFailureRows, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return test::caseName(info.param.name); });
