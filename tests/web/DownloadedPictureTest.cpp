// Downloaded pictures by size and format against what their owner holds and where it shows
// them, the owner rules while a picture waits for its decode, and the budget they share.
#include "alerts/RingAlert.h"
#include "alerts/RingAlert_MoreGame.h"
#include "screens/SplashWebContent.h"
#include "support/PictureFiles.h"
#include "web/WebFixture.h"

using test::PictureFormat;

namespace {

const char* kBannerPath = "/webservice/api/banner/58";
const char* kMoreGamesPath = "/webservice/api/moregames/58";
const char* kSingleGamePath = "/webservice/api/singlegame/58";

enum class Holder { Poster, NewGameIcon, ListIcon };

std::string holderName(Holder holder) {
    switch (holder) {
    case Holder::Poster:
        return "Poster";
    case Holder::NewGameIcon:
        return "NewGameIcon";
    case Holder::ListIcon:
        return "ListIcon";
    }
    return "";
}

void PrintTo(Holder holder, std::ostream* os) {
    *os << holderName(holder);
}

size_t bytesOf(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

} // namespace

class DownloadedPictureFixture : public WebFixture {
  public:
    void SetUp() override {
        WebFixture::SetUp();
        startRow(1);
        for (int i = 1; i < 16; ++i)
            serveImage("/icon/" + std::to_string(i) + ".png", 20, 20);
    }
    void TearDown() override {
        engine::HttpClient::instance().holdDeliveries(false);
        web.reset();
        WebFixture::TearDown();
    }

    // A fresh run's state and screen.
    void startRow(int orientation) {
        web.reset();
        freshScreen();
        h.frames(1);
        std::filesystem::remove(h.dataDir() + "/webPoster1.png");
        resetGameState();
        deviceOrientation = orientation;
        isSplash = true;
        settings().setInt("getPosterTurnIndex", 1);
        h.clearEvents();
    }
    std::string servePicture(const std::string& path, PictureFormat format, int width, int height) {
        server.route(path, 200,
                     test::quarteredPicture(format, width, height, {200, 40, 40, 255}, {40, 40, 200, 255}),
                     format == PictureFormat::Jpeg ? "image/jpeg" : "image/png");
        return server.url(path);
    }
    // Opens the holder, whose picture comes from url; what it returns finds the sprite that
    // shows the picture.
    std::function<engine::Sprite*()> open(Holder holder, const std::string& url) {
        switch (holder) {
        case Holder::Poster: {
            serveDocument(kBannerPath, "{\"banner1\":[{\"bannerlandscape\":\"" + url +
                                           "\",\"bannerportrait\":\"" + url +
                                           "\",\"ituneslink\":\"https://example.com/store/p\"}]}");
            RingAlert* poster = screen->open<RingAlert>(&AlertIndex, RingAlert::kFetchPoster, 102, 102);
            return [poster] { return poster->posterNode(); };
        }
        case Holder::NewGameIcon:
            serveDocument(kSingleGamePath, "{\"singlegame\":[{\"icon\":\"" + url +
                                               "\",\"ituneslink\":\"https://example.com/store/n\"}]}");
            web = std::make_unique<SplashWebContent>(*screen, 1.0f, 1.0f, 1.0f);
            web->requestNewGameIconWeb({85, 550});
            return [this] { return web->newGameIcon().get(); };
        case Holder::ListIcon: {
            std::string doc = "{\"moregame\":[";
            for (int i = 0; i < 16; ++i)
                doc += std::string(i ? "," : "") + "{\"icon\":\"" +
                       (i == 0 ? url : server.url("/icon/" + std::to_string(i) + ".png")) +
                       "\",\"ituneslink\":\"https://example.com/g\",\"appname\":\"G\"}";
            serveDocument(kMoreGamesPath, doc + "]}");
            RingAlert_MoreGame* list =
                screen->open<RingAlert_MoreGame>(&AlertIndex_MoreGame, RingAlert_MoreGame::kOpen, 101, 1001);
            return [list] { return list->icon(0); };
        }
        }
        return {};
    }
    static bool arrived(Holder holder) {
        switch (holder) {
        case Holder::Poster:
            return isWebPosterLoaded == 1;
        case Holder::NewGameIcon:
            return isNewGameTextureLoaded;
        case Holder::ListIcon:
            return isLoadedAllImageFromServer == 1;
        }
        return false;
    }
    static size_t picturesHeld() { return CrossPromoWebClient::pictureBudget().used(); }
    // Log lines saying that the picture from url was not decoded, and why.
    size_t undecoded(const std::string& url, const std::string& why) {
        return h.events("log", "text", "image from " + url + " could not be decoded: " + why).size();
    }

    std::unique_ptr<SplashWebContent> web;
};

class DownloadedPictureTest : public DownloadedPictureFixture {};

TEST_F(DownloadedPictureTest, APictureHoldsAtMostItsDrawnSizeOnTheLargestViewAndKeepsItsOwnSizeForLayout) {
    struct Sides {
        int width, height;
    };
    struct Row {
        const char* name;
        Holder holder;
        PictureFormat format;
        Sides sent, held; // the picture's size, the pixels kept
        int orientation = 1;
        bool copySaved = false; // the poster's re-rendered copy is written
    };
    const Row rows[] = {
        {.name = "poster inside its drawn size",
         .holder = Holder::Poster,
         .format = PictureFormat::Png,
         .sent = {920, 690},
         .held = {920, 690},
         .copySaved = true},
        {.name = "poster larger than the view",
         .holder = Holder::Poster,
         .format = PictureFormat::Jpeg,
         .sent = {2000, 1500},
         .held = {2000, 1500},
         .copySaved = true},
        {.name = "poster of the largest side, a small file",
         .holder = Holder::Poster,
         .format = PictureFormat::Png,
         .sent = {4096, 4096},
         .held = {2760, 2760}},
        {.name = "poster on a tall view",
         .holder = Holder::Poster,
         .format = PictureFormat::Png,
         .sent = {4096, 2048},
         .held = {2760, 1380},
         .orientation = 2},
        {.name = "new-game icon inside its drawn size",
         .holder = Holder::NewGameIcon,
         .format = PictureFormat::Png,
         .sent = {51, 51},
         .held = {51, 51}},
        {.name = "new-game icon of the largest side",
         .holder = Holder::NewGameIcon,
         .format = PictureFormat::Jpeg,
         .sent = {4096, 4096},
         .held = {440, 440}},
        {.name = "list icon inside its drawn size",
         .holder = Holder::ListIcon,
         .format = PictureFormat::Png,
         .sent = {100, 100},
         .held = {100, 100}},
        {.name = "list icon of the largest side, interlaced",
         .holder = Holder::ListIcon,
         .format = PictureFormat::InterlacedPng,
         .sent = {4096, 4096},
         .held = {440, 440}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startRow(row.orientation);
        EXPECT_EQ(picturesHeld(), 0u) << "nothing is kept once its holders have gone";
        auto shown =
            open(row.holder, servePicture("/img/picture.png", row.format, row.sent.width, row.sent.height));
        ASSERT_TRUE(waitFor([&] { return arrived(row.holder); }, 30));
        engine::Sprite* sprite = shown();
        ASSERT_TRUE(sprite);
        EXPECT_TRUE(sprite->isVisible());
        const engine::TexturePtr& texture = sprite->getTexture();
        EXPECT_EQ(texture->pixelWidth(), row.held.width);
        EXPECT_EQ(texture->pixelHeight(), row.held.height);
        EXPECT_EQ(texture->width(), row.sent.width);
        EXPECT_EQ(texture->height(), row.sent.height);
        EXPECT_EQ(sprite->getContentSize(), engine::Size(row.sent.width, row.sent.height))
            << "laid out at its own size";
        const size_t others = row.holder == Holder::ListIcon ? 15 * bytesOf(20, 20) : 0;
        EXPECT_EQ(picturesHeld(), bytesOf(row.held.width, row.held.height) + others);
        if (row.holder == Holder::Poster) {
            // Where the entrance leaves it, at its full size.
            ASSERT_TRUE(waitFor([&] { return sprite->getNumberOfRunningActions() == 0; }));
            engine::Rect box = test::Harness::worldBox(sprite);
            // The view's centre, on either orientation's stage.
            EXPECT_NEAR(box.getMidX(), 512, 0.01);
            EXPECT_NEAR(box.getMidY(), 384, 0.01);
            EXPECT_NEAR(box.size.width, row.sent.width, 0.01);
            EXPECT_NEAR(box.size.height, row.sent.height, 0.01);
            // The re-render at the end of the entrance holds no more than a downloaded poster may.
            ASSERT_TRUE(writesDone());
            EXPECT_EQ(savedFile("webPoster1.png") != "<missing>", row.copySaved);
        }
    }
}

TEST_F(DownloadedPictureTest, APictureThatWouldPassTheBudgetIsRefusedLikeOneThatDoesNotDecode) {
    // Another picture holds all but 1 MiB.
    engine::PixelBudget& budget = CrossPromoWebClient::pictureBudget();
    auto taken = budget.reserve(budget.limit() - (1u << 20));
    ASSERT_TRUE(taken.held());
    auto shown = open(Holder::Poster, servePicture("/img/poster.png", PictureFormat::Png, 920, 690));
    ASSERT_TRUE(waitFor([&] { return h.events("http_done").size() == 2; }));
    settle(0.1);
    EXPECT_FALSE(shown()->isVisible());
    EXPECT_NE(isWebPosterLoaded, 1);
    EXPECT_EQ(
        undecoded(server.url("/img/poster.png"), "the downloaded pictures already hold 63 MiB of their 64"),
        1u);

    // Once that picture has gone there is room again.
    taken = {};
    startRow(1);
    shown = open(Holder::Poster, server.url("/img/poster.png"));
    ASSERT_TRUE(waitFor([&] { return isWebPosterLoaded == 1; }));
    EXPECT_TRUE(shown()->isVisible());
}

TEST_F(DownloadedPictureTest, ADecodersWholePictureBuffersAreTakenFromTheBudgetWhileItRuns) {
    // A few hundred bytes claiming a progressive 4096 x 4096: 96 MiB of coefficients for an icon.
    server.route("/img/claim.jpg", 200, test::hostilePicture(test::Hostile::ProgressiveJpeg).bytes,
                 "image/jpeg");
    open(Holder::NewGameIcon, server.url("/img/claim.jpg"));
    ASSERT_TRUE(waitFor([&] { return h.events("http_done").size() == 2; }));
    settle(0.1);
    EXPECT_FALSE(isNewGameTextureLoaded);
    EXPECT_EQ(undecoded(server.url("/img/claim.jpg"),
                        "decoding it takes 96 MiB, over the 64 MiB of all downloaded pictures"),
              1u);
    EXPECT_EQ(picturesHeld(), 0u);

    // A real progressive icon of 1000 x 700 needs 4 MiB of them beside its pixels: not while
    // another picture holds all but 1 MiB, and once decoded only its pixels are held.
    server.route(
        "/img/progressive.jpg", 200,
        test::codedJpeg(test::JpegCoding::Progressive, 1000, 700, {200, 40, 40, 255}, {40, 40, 200, 255}),
        "image/jpeg");
    engine::PixelBudget& budget = CrossPromoWebClient::pictureBudget();
    for (bool crowded : {true, false}) {
        SCOPED_TRACE(crowded ? "crowded budget" : "free budget");
        startRow(1);
        auto taken = crowded ? budget.reserve(budget.limit() - (1u << 20)) : engine::PixelBudget::Lease();
        auto shown = open(Holder::NewGameIcon, server.url("/img/progressive.jpg"));
        ASSERT_TRUE(waitFor([&] { return h.events("http_done").size() == 2; }));
        settle(0.1);
        EXPECT_EQ(isNewGameTextureLoaded, !crowded);
        EXPECT_EQ(undecoded(server.url("/img/progressive.jpg"),
                            "the downloaded pictures already hold 63 MiB of their 64"),
                  crowded ? 1u : 0u);
        if (!crowded) {
            const engine::TexturePtr& texture = shown()->getTexture();
            EXPECT_EQ(texture->pixelWidth(), 440);
            EXPECT_EQ(picturesHeld(), bytesOf(texture->pixelWidth(), texture->pixelHeight()));
        }
    }
}

class PictureOwnerTest : public DownloadedPictureFixture, public ::testing::WithParamInterface<Holder> {};

TEST_P(PictureOwnerTest, AScreenGoneBeforeItsPictureIsDecodedGetsNothingAndNothingIsKept) {
    const std::string url = servePicture("/held/picture.png", PictureFormat::Png, 4096, 4096);
    open(GetParam(), url);
    // The picture's transfer finishes into a held delivery line: its decode has not begun.
    ASSERT_TRUE(waitFor([&] { return server.hits("/held/picture.png") == 1; }));
    engine::HttpClient& client = engine::HttpClient::instance();
    client.holdDeliveries(true);
    server.release();
    ASSERT_TRUE(waitFor([&] { return client.deliveriesWaiting() == 1; }));

    startRow(1); // the screen and its pop-ups go
    client.holdDeliveries(false);
    ASSERT_TRUE(waitFor([&] { return client.deliveriesWaiting() == 0; }));
    settle(0.1);
    EXPECT_TRUE(h.events("http_done", "url", url).empty());
    EXPECT_EQ(picturesHeld(), 0u);
    EXPECT_FALSE(arrived(GetParam()));
    EXPECT_EQ(webTexture[0], nullptr);
    EXPECT_EQ(webNewGameTexture, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Holders, PictureOwnerTest,
                         ::testing::Values(Holder::Poster, Holder::NewGameIcon, Holder::ListIcon),
                         [](const auto& info) { return holderName(info.param); });
