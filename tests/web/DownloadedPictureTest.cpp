// Downloaded pictures by size and format against what their owner holds and where it shows
// them, the owner rules while a picture waits for its decode, and the budget they share.
#include <algorithm>
#include <optional>
#include <thread>

#include "alerts/RingAlert.h"
#include "alerts/RingAlert_MoreGame.h"
#include "codec/PixelCheck.h"
#include "engine/platform/Log.h"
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
        bool copySaved = false;                      // the poster's re-rendered copy is written
        std::optional<test::JpegCoding> coding = {}; // a JPEG of this coding, 4:2:0 (else format's)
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
        {.name = "progressive poster at the size a poster is held at",
         .holder = Holder::Poster,
         .format = PictureFormat::Jpeg,
         .sent = {3680, 2760},
         .held = {3680, 2760},
         .copySaved = true,
         .coding = test::JpegCoding::Progressive},
        {.name = "progressive new-game icon of the largest side",
         .holder = Holder::NewGameIcon,
         .format = PictureFormat::Jpeg,
         .sent = {4096, 4096},
         .held = {440, 440},
         .coding = test::JpegCoding::Progressive},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startRow(row.orientation);
        EXPECT_EQ(picturesHeld(), 0u) << "nothing is kept once its holders have gone";
        std::string url;
        if (row.coding) {
            server.route("/img/picture.jpg", 200,
                         test::codedJpeg(*row.coding, row.sent.width, row.sent.height, {200, 40, 40, 255},
                                         {40, 40, 200, 255}, test::JpegSampling::Quarter),
                         "image/jpeg");
            url = server.url("/img/picture.jpg");
        } else {
            url = servePicture("/img/picture.png", row.format, row.sent.width, row.sent.height);
        }
        auto shown = open(row.holder, url);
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
        undecoded(server.url("/img/poster.png"),
                  "its pixels take 2.43 MiB and the downloaded pictures already hold 63 MiB of their 64 MiB"),
        1u);

    // Once that picture has gone there is room again.
    taken = {};
    startRow(1);
    shown = open(Holder::Poster, server.url("/img/poster.png"));
    ASSERT_TRUE(waitFor([&] { return isWebPosterLoaded == 1; }));
    EXPECT_TRUE(shown()->isVisible());
}

TEST_F(DownloadedPictureTest, ADecodersWorkingMemoryComesFromItsOwnAllowanceAndAShortFileGetsNone) {
    // A few hundred bytes claiming a progressive 4096 x 4096 would take 96 MiB of coefficients.
    server.route("/img/claim.jpg", 200, test::hostilePicture(test::Hostile::ProgressiveJpeg).bytes,
                 "image/jpeg");
    open(Holder::NewGameIcon, server.url("/img/claim.jpg"));
    ASSERT_TRUE(waitFor([&] { return h.events("http_done").size() == 2; }));
    settle(0.1);
    EXPECT_FALSE(isNewGameTextureLoaded);
    const auto lines = h.events("log");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& e) {
        return e.str("text").find(
                   "cannot hold the scans of the 4096x4096 picture its header declares (96 MiB "
                   "of coefficients)") != std::string::npos;
    }));
    EXPECT_EQ(picturesHeld(), 0u);

    // A real progressive icon of 1000 x 700 needs 4 MiB of them beside its pixels: decoded while
    // other pictures hold all but 1 MiB of the budget, and once decoded only its pixels are held.
    server.route(
        "/img/progressive.jpg", 200,
        test::codedJpeg(test::JpegCoding::Progressive, 1000, 700, {200, 40, 40, 255}, {40, 40, 200, 255}),
        "image/jpeg");
    engine::PixelBudget& budget = CrossPromoWebClient::pictureBudget();
    startRow(1);
    auto taken = budget.reserve(budget.limit() - (1u << 20));
    auto shown = open(Holder::NewGameIcon, server.url("/img/progressive.jpg"));
    ASSERT_TRUE(waitFor([&] { return isNewGameTextureLoaded; }));
    const engine::TexturePtr& texture = shown()->getTexture();
    EXPECT_EQ(texture->pixelWidth(), 440);
    EXPECT_EQ(picturesHeld(),
              budget.limit() - (1u << 20) + bytesOf(texture->pixelWidth(), texture->pixelHeight()));
    EXPECT_EQ(CrossPromoWebClient::decoderAllowance().used(), 0u);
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

// Every kind of well-formed JPEG up to the largest side, decoded as the poster and as an icon
// while the other pictures hold what they hold at their largest: the decoder's coefficients
// never come out of the pictures' budget.
TEST(DownloadedPictureKinds, EveryWellFormedJpegUpToTheLargestSideIsHeldAsPosterAndAsIcon) {
    using test::JpegCoding;
    using test::JpegSampling;
    engine::setLogToStderr(false);
    deviceOrientation = 1;
    const struct Row {
        const char* name;
        JpegCoding coding;
        JpegSampling sampling;
        int width, height;
    } rows[] = {
        {"baseline 4:2:0", JpegCoding::Baseline, JpegSampling::Quarter, 4096, 4096},
        {"baseline 4:4:4", JpegCoding::Baseline, JpegSampling::Full, 4096, 3072},
        {"progressive 4:4:4", JpegCoding::Progressive, JpegSampling::Full, 3000, 2250},
        {"progressive 4:2:0 at the poster's size", JpegCoding::Progressive, JpegSampling::Quarter, 3680,
         2760},
        {"progressive 4:4:4", JpegCoding::Progressive, JpegSampling::Full, 4096, 3072},
        {"progressive 4:4:4 of the largest side", JpegCoding::Progressive, JpegSampling::Full, 4096, 4096},
        {"progressive grey", JpegCoding::Progressive, JpegSampling::Grey, 4096, 4096},
        {"arithmetic 4:2:0", JpegCoding::Arithmetic, JpegSampling::Quarter, 4096, 4096},
        {"arithmetic progressive 4:4:4", JpegCoding::ArithmeticProgressive, JpegSampling::Full, 4096, 4096},
        {"arithmetic progressive grey", JpegCoding::ArithmeticProgressive, JpegSampling::Grey, 3000, 2250},
        {"a scan per component 4:2:0", JpegCoding::MultiScan, JpegSampling::Quarter, 4096, 4096},
    };
    const test::Rgba corner{200, 40, 40, 255}, field{40, 40, 200, 255};
    struct Holder {
        const char* name;
        const CrossPromoWebClient::Owner& owner;
        size_t othersHold; // the poster's and the icons' pixels at their largest, but its own
    };
    const size_t poster = bytesOf(3680, 2760), icon = bytesOf(440, 440);
    const Holder holders[] = {{"poster", CrossPromoWebClient::kPoster, 17 * icon},
                              {"list icon", CrossPromoWebClient::kMoreGames, poster + 16 * icon}};
    engine::PixelBudget& budget = CrossPromoWebClient::pictureBudget();
    for (const Row& row : rows) {
        const std::string file =
            test::codedJpeg(row.coding, row.width, row.height, corner, field, row.sampling);
        const std::vector<char> body(file.begin(), file.end());
        for (const Holder& holder : holders) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.width) + "x" +
                         std::to_string(row.height) + " as the " + holder.name);
            const engine::PixelBudget::Lease others = budget.reserve(holder.othersHold);
            ASSERT_TRUE(others.held());
            int boxWidth = 0, boxHeight = 0, heldWidth = 0, heldHeight = 0;
            CrossPromoWebClient::pictureBox(holder.owner, boxWidth, boxHeight);
            engine::ImageCodec::fitWithin(row.width, row.height, boxWidth, boxHeight, heldWidth, heldHeight);
            std::string why;
            const engine::TexturePtr texture =
                CrossPromoWebClient::decodePicture(body, "picture", boxWidth, boxHeight, why);
            ASSERT_TRUE(texture) << why;
            EXPECT_EQ(texture->width(), row.width);
            EXPECT_EQ(texture->height(), row.height);
            ASSERT_EQ(texture->pixelWidth(), heldWidth);
            ASSERT_EQ(texture->pixelHeight(), heldHeight);
            EXPECT_EQ(budget.used(), holder.othersHold + bytesOf(heldWidth, heldHeight));
            engine::Image pixels;
            pixels.width = heldWidth;
            pixels.height = heldHeight;
            pixels.rgba = texture->pixels();
            const bool grey = row.sampling == JpegSampling::Grey;
            test::expectPixel(pixels, heldWidth / 4, heldHeight / 4,
                              grey ? test::Rgba{200, 200, 200, 255} : corner, 10);
            test::expectPixel(pixels, 3 * heldWidth / 4, 3 * heldHeight / 4,
                              grey ? test::Rgba{40, 40, 40, 255} : field, 10);
        }
        EXPECT_EQ(CrossPromoWebClient::decoderAllowance().used(), 0u);
    }
}

TEST(DownloadedPictureKinds, DecodesThatNeedTheAllowanceTakeTurnsAndNoneIsRefused) {
    engine::setLogToStderr(false);
    deviceOrientation = 1;
    const std::string file =
        test::codedJpeg(test::JpegCoding::Progressive, 1000, 700, {200, 40, 40, 255}, {40, 40, 200, 255});
    const std::vector<char> body(file.begin(), file.end());
    int boxWidth = 0, boxHeight = 0;
    CrossPromoWebClient::pictureBox(CrossPromoWebClient::kMoreGames, boxWidth, boxHeight);

    // Another decode holds all of it: this one waits for its turn, then decodes.
    engine::PixelBudget& allowance = CrossPromoWebClient::decoderAllowance();
    engine::PixelBudget::Lease other = allowance.reserve(allowance.limit());
    ASSERT_TRUE(other.held());
    engine::TexturePtr texture;
    std::string why;
    std::thread decode(
        [&] { texture = CrossPromoWebClient::decodePicture(body, "icon", boxWidth, boxHeight, why); });
    while (allowance.waiting() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(texture);
    other = {};
    decode.join();
    ASSERT_TRUE(texture) << why;
    EXPECT_EQ(texture->pixelWidth(), 440);
    EXPECT_EQ(allowance.used(), 0u);

    // Beyond the allowance nothing waits: the most a picture within the largest side needs fits it.
    EXPECT_FALSE(allowance.awaitTurn(allowance.limit() + 1).held());
}
