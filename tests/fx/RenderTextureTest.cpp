#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Sprite.h"
#include "engine/fx/OffscreenRenderer.h"
#include "engine/fx/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/ImageCodec.h"
#include "support/Harness.h"

using namespace engine;

namespace {

// Paints every pixel one colour, or fails, or answers with the wrong size.
class FakeOffscreen : public OffscreenRenderer {
  public:
    enum class Mode { Paint, Fail, WrongSize } mode = Mode::Paint;
    std::array<unsigned char, 4> paint{255, 0, 0, 255}; // straight colour, as a backend gives it
    Node* seen = nullptr;
    bool renderToImage(Node* node, int w, int h, Image& out) override {
        seen = node;
        if (mode == Mode::Fail)
            return false;
        out.width = mode == Mode::WrongSize ? w + 1 : w;
        out.height = h;
        out.rgba.clear();
        for (int i = 0; i < out.width * h; ++i)
            out.rgba.insert(out.rgba.end(), paint.begin(), paint.end());
        return true;
    }
};

struct RenderFixture : ::testing::Test {
    test::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    std::shared_ptr<Node> poster = Node::create();
    RenderFixture() {
        scene->addChild(poster);
        h.run(scene);
    }
    // Without this, a fake registered by one test would still be in place for the next, and the
    // test that expects a transparent picture would get a red one.
    ~RenderFixture() override { setOffscreenRenderer(nullptr); }
    std::string path(const std::string& name) const { return h.dataDir() + "/" + name; }
};

} // namespace

TEST_F(RenderFixture, WritesATransparentPictureOfTheAskedSizeWithoutABackend) {
    for (auto [name, format] :
         {std::pair{"poster.png", ImageFormat::Png}, std::pair{"photo.jpg", ImageFormat::Jpeg}}) {
        h.clearEvents();
        ASSERT_TRUE(renderNodeToFile(poster.get(), 64, 32, name, format)) << name;
        Image image = ImageCodec::decodeFile(path(name));
        ASSERT_TRUE(image.ok()) << name;
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(image.height, 32);
        // JPEG has no alpha channel, so transparency can be checked for the PNG alone.
        if (format == ImageFormat::Png) {
            EXPECT_EQ(image.rgba[3], 0);
        }
        auto files = h.events("file", "name", name);
        ASSERT_EQ(files.size(), 1u) << name;
        EXPECT_GT(files[0].num("bytes"), 0);
    }
}

TEST_F(RenderFixture, RefusesBadSizesAndUnsafeNamesWithoutWritingAnything) {
    struct Case {
        int w, h;
        const char* name;
    } cases[] = {{0, 10, "a.png"},      {10, 0, "a.png"},    {-5, -5, "a.png"},
                 {4097, 10, "a.png"},   {10, 4097, "a.png"}, {10, 10, "../a.png"},
                 {10, 10, "sub/a.png"}, {10, 10, ""},        {10, 10, ".."}};
    // A refusal must leave a log line but no file event. The cases at 4097 sit one above the
    // largest side accepted, which the 4096 by 1 picture at the end confirms.
    for (const auto& c : cases) {
        h.clearEvents();
        EXPECT_FALSE(renderNodeToFile(poster.get(), c.w, c.h, c.name)) << c.w << "x" << c.h << " " << c.name;
        EXPECT_TRUE(h.events("file").empty());
        EXPECT_FALSE(h.events("log").empty());
    }
    EXPECT_FALSE(FileUtils::instance().exists(path("a.png")));
    EXPECT_TRUE(renderNodeToFile(poster.get(), 4096, 1, "edge.png"));
}

TEST_F(RenderFixture, ARewrittenFileIsNotServedStaleFromTheTextureCache) {
    ASSERT_TRUE(renderNodeToFile(poster.get(), 40, 20, "share.png"));
    // This sprite stays alive through the second write, so the old picture is still in use when
    // the path is loaded again.
    auto first = Sprite::create(path("share.png"));
    EXPECT_EQ(first->getContentSize(), Size(40, 20));
    ASSERT_TRUE(renderNodeToFile(poster.get(), 16, 16, "share.png"));
    EXPECT_EQ(Sprite::create(path("share.png"))->getContentSize(), Size(16, 16));
}

TEST_F(RenderFixture, DrawsThroughTheRegisteredBackendAndReportsItsFailures) {
    auto fake = std::make_unique<FakeOffscreen>();
    // Ownership moves to the registry on the next line. The raw pointer is kept to switch modes
    // and read the node seen, and is good only while the fake stays registered.
    FakeOffscreen* backend = fake.get();
    setOffscreenRenderer(std::move(fake));

    ASSERT_TRUE(renderNodeToFile(poster.get(), 8, 4, "red.png"));
    EXPECT_EQ(backend->seen, poster.get());
    Image image = ImageCodec::decodeFile(path("red.png"));
    ASSERT_TRUE(image.ok());
    EXPECT_EQ((std::vector<int>{image.rgba[0], image.rgba[1], image.rgba[2], image.rgba[3]}),
              (std::vector<int>{255, 0, 0, 255}));

    // A picture of the wrong size counts as a failure just like a refusal: the call returns false,
    // no file is reported, and the log names the file.
    for (auto mode : {FakeOffscreen::Mode::Fail, FakeOffscreen::Mode::WrongSize}) {
        backend->mode = mode;
        h.clearEvents();
        EXPECT_FALSE(renderNodeToFile(poster.get(), 8, 4, "broken.png"));
        EXPECT_TRUE(h.events("file").empty());
        EXPECT_TRUE(h.logged("broken.png"));
    }
    // A null node means the running scene.
    backend->mode = FakeOffscreen::Mode::Paint;
    ASSERT_TRUE(renderNodeToFile(nullptr, 8, 4, "scene.png"));
    EXPECT_EQ(backend->seen, scene.get());
}

TEST_F(RenderFixture, InTheBackgroundTheFrameOnlyRendersAndTheOutcomeComesOnTheMainThread) {
    auto fake = std::make_unique<FakeOffscreen>();
    FakeOffscreen* backend = fake.get();
    setOffscreenRenderer(std::move(fake));
    std::vector<int> outcomes; // 1 written, 0 not
    auto note = [&](bool written) { outcomes.push_back(written); };

    // The cached picture of the file stays until the new one is there.
    ASSERT_TRUE(renderNodeToFile(poster.get(), 40, 20, "share.png"));
    EXPECT_EQ(Sprite::create(path("share.png"))->getContentSize(), Size(40, 20));
    h.clearEvents();
    ASSERT_TRUE(renderNodeToFileInBackground(poster.get(), 16, 16, "share.png", ImageFormat::Png, note));
    EXPECT_EQ(backend->seen, poster.get()) << "rendered in the asking frame";
    EXPECT_TRUE(h.events("file").empty());
    EXPECT_EQ(Sprite::create(path("share.png"))->getContentSize(), Size(40, 20));
    // The outcome comes with a frame's main-thread queue, once the writer is done.
    for (int i = 0; i < 5000 && outcomes.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h.frames(1);
    }
    EXPECT_EQ(outcomes, std::vector<int>{1});
    EXPECT_EQ(h.events("file", "name", "share.png").size(), 1u);
    EXPECT_EQ(Sprite::create(path("share.png"))->getContentSize(), Size(16, 16));

    // Nothing rendered: refused at once, no outcome. A write that fails: its outcome, a log line.
    backend->mode = FakeOffscreen::Mode::Fail;
    EXPECT_FALSE(renderNodeToFileInBackground(poster.get(), 8, 4, "broken.png", ImageFormat::Png, note));
    backend->mode = FakeOffscreen::Mode::Paint;
    std::filesystem::create_directories(path("taken.png") + "/inner");
    h.clearEvents();
    ASSERT_TRUE(renderNodeToFileInBackground(poster.get(), 8, 4, "taken.png", ImageFormat::Jpeg, note));
    FileWriter::instance().finish();
    EXPECT_EQ(outcomes, (std::vector<int>{1, 0}));
    EXPECT_TRUE(h.events("file").empty());
    EXPECT_TRUE(h.logged("taken.png"));
    EXPECT_TRUE(std::filesystem::is_directory(path("taken.png") + "/inner"));
}

// A JPEG keeps no alpha: what is partly transparent is saved over black, as the screen shows it,
// not at its colour's full strength; a PNG keeps the colour and its alpha. At once and by the
// file writer alike.
TEST_F(RenderFixture, AJpegHoldsWhatIsPartlyTransparentOverBlack) {
    auto fake = std::make_unique<FakeOffscreen>();
    FakeOffscreen* backend = fake.get();
    setOffscreenRenderer(std::move(fake));
    struct Row {
        std::array<unsigned char, 4> drawn;
        std::array<int, 3> inJpeg;
    };
    const Row rows[] = {
        {.drawn = {255, 255, 255, 128}, .inJpeg = {128, 128, 128}},
        {.drawn = {200, 100, 50, 64}, .inJpeg = {50, 25, 13}},
        {.drawn = {255, 255, 255, 0}, .inJpeg = {0, 0, 0}},
        {.drawn = {220, 30, 30, 255}, .inJpeg = {220, 30, 30}},
    };
    for (const Row& row : rows) {
        backend->paint = row.drawn;
        ASSERT_TRUE(renderNodeToFile(poster.get(), 16, 16, "photo.jpg", ImageFormat::Jpeg));
        ASSERT_TRUE(
            renderNodeToFileInBackground(poster.get(), 16, 16, "later.jpg", ImageFormat::Jpeg, nullptr));
        ASSERT_TRUE(renderNodeToFile(poster.get(), 16, 16, "poster.png"));
        FileWriter::instance().finish();
        for (const char* name : {"photo.jpg", "later.jpg"}) {
            const Image jpeg = ImageCodec::decodeFile(path(name));
            ASSERT_TRUE(jpeg.ok()) << name;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(jpeg.rgba[c], row.inJpeg[c], 3)
                    << name << " channel " << c << " of alpha " << +row.drawn[3];
        }
        const Image png = ImageCodec::decodeFile(path("poster.png"));
        ASSERT_TRUE(png.ok());
        EXPECT_TRUE(std::equal(row.drawn.begin(), row.drawn.end(), png.rgba.begin()));
    }
}
