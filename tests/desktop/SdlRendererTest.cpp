#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlSoftwareCanvas.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/platform/Log.h"

namespace {

using engine::Color4;

// A 40 x 20 picture: left half red, right half green, held as heldWidth x heldWidth / 2 pixels
// (10 x 5 reduced, 80 x 40 as a copy saved at twice its size).
engine::TexturePtr halves(int heldWidth = 40) {
    const int w = heldWidth, h = heldWidth / 2;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgba[(y * w + x) * 4];
            p[0] = x < w / 2 ? 255 : 0;
            p[1] = x < w / 2 ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    return engine::Texture::fromReducedPixels("halves", 40, 20, w, h, std::move(rgba));
}

// Image rows run from the top, so y is turned round: in a 200 x 200 image the point (100, 115) is
// in row 84, at byte (84 * 200 + 100) * 4 = 67600. Alpha is left out, and the point must lie
// inside the image.
std::vector<int> at(const engine::Image& image, int x, int yUp) {
    const unsigned char* p = &image.rgba[(static_cast<size_t>(image.height - 1 - yUp) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

const std::vector<int> kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlack{0, 0, 0};

engine::Image draw(engine::SdlSoftwareCanvas& canvas, engine::Node& root) {
    engine::Image out;
    canvas.render(
        [&](engine::Renderer& r) {
            // The walk supplies each node with its world transform, so parents' positions and the
            // z order are already settled when a node draws.
            engine::Director::visitInDrawOrder(
                &root, true, [&](engine::Node* n, const engine::Affine& w) { n->draw(r, w); });
        },
        out);
    return out;
}

struct Pose {
    const char* name;
    float scaleX, scaleY, rotation;
    bool flipped;
    // Points (y up) and the colour expected there; the picture sits at (100, 100).
    std::vector<std::pair<engine::Vec2, std::vector<int>>> probes;
};

TEST(SdlRenderer, DrawsPosesOfAPicture) {
    const Pose poses[] = {
        {"plain", 1, 1, 0, false, {{{85, 100}, kRed}, {{115, 100}, kGreen}, {{100, 115}, kBlack}}},
        {"flipped", 1, 1, 0, true, {{{85, 100}, kGreen}, {{115, 100}, kRed}}},
        {"negative scale mirrors", -1, 1, 0, false, {{{85, 100}, kGreen}, {{115, 100}, kRed}}},
        {"scaled",
         2,
         2,
         0,
         false,
         {{{65, 100}, kRed}, {{135, 100}, kGreen}, {{90, 115}, kRed}, {{90, 125}, kBlack}}},
        // Clockwise: the left (red) half turns to the top.
        {"turned 90", 1, 1, 90, false, {{{100, 115}, kRed}, {{100, 85}, kGreen}, {{115, 100}, kBlack}}},
        {"turned 180", 1, 1, 180, false, {{{85, 100}, kGreen}, {{115, 100}, kRed}}},
        {"upside down", 1, -1, 0, false, {{{85, 100}, kRed}, {{115, 100}, kGreen}}},
    };
    engine::setLogToStderr(false);
    engine::SdlSoftwareCanvas canvas(200, 200, {200, 200});
    ASSERT_TRUE(canvas.ok());
    // A reduced picture, and one holding more pixels than its size, are drawn over their own
    // size as the full one is.
    const engine::TexturePtr textures[] = {halves(), halves(10), halves(80)};
    for (const auto& texture : textures)
        for (const auto& pose : poses) {
            SCOPED_TRACE(pose.name + (", held " + std::to_string(texture->pixelWidth()) + " wide"));
            auto root = engine::Node::create();
            auto sprite = engine::Sprite::createWithTexture(texture);
            sprite->setPosition(100, 100);
            sprite->setScale(pose.scaleX, pose.scaleY);
            sprite->setRotation(pose.rotation);
            sprite->setFlippedX(pose.flipped);
            root->addChild(sprite);
            engine::Image image = draw(canvas, *root);
            ASSERT_TRUE(image.ok());
            for (const auto& [p, colour] : pose.probes)
                EXPECT_EQ(at(image, static_cast<int>(p.x), static_cast<int>(p.y)), colour)
                    << p.x << "," << p.y;
        }
    // One SDL texture for each engine texture, however often it was drawn.
    EXPECT_EQ(canvas.renderer()->textureCount(), 3u);
}

TEST(SdlRenderer, AReducedPictureSkewedByItsParentDrawsAsTheFullOne) {
    // An unevenly scaled parent under a turned child takes the textured-triangle path.
    engine::SdlSoftwareCanvas canvas(200, 200, {200, 200});
    engine::Image images[2];
    for (bool reduced : {false, true}) {
        auto root = engine::Node::create();
        root->setScale(2, 1);
        auto sprite = engine::Sprite::createWithTexture(halves(reduced ? 10 : 40));
        sprite->setPosition(50, 100);
        sprite->setRotation(30);
        root->addChild(sprite);
        images[reduced] = draw(canvas, *root);
    }
    const engine::Vec2 probes[] = {{80, 108}, {120, 92}, {100, 100}, {100, 140}};
    for (const auto& p : probes)
        EXPECT_EQ(at(images[1], static_cast<int>(p.x), static_cast<int>(p.y)),
                  at(images[0], static_cast<int>(p.x), static_cast<int>(p.y)))
            << p.x << "," << p.y;
    EXPECT_EQ(at(images[0], 80, 108), kRed);
    EXPECT_EQ(at(images[0], 120, 92), kGreen);
}

// Both sprites cover x 30..70, and the probe at x 40 is in their left half: red for the plain one,
// green for the flipped one. The colour there tells which of them is on top.
TEST(SdlRenderer, OpacityDrawOrderAndChangedPixels) {
    engine::SdlSoftwareCanvas canvas(100, 100, {100, 100});
    auto texture = halves();
    auto root = engine::Node::create();
    auto under = engine::Sprite::createWithTexture(texture);
    under->setPosition(50, 50);
    auto over = engine::Sprite::createWithTexture(texture);
    over->setPosition(50, 50);
    over->setFlippedX(true);
    root->addChild(under);
    root->addChild(over); // later child on top
    EXPECT_EQ(at(draw(canvas, *root), 40, 50), kGreen);

    over->setOpacity(0);
    EXPECT_EQ(at(draw(canvas, *root), 40, 50), kRed);
    // Opaque again, so the red expected next can come only from the changed order.
    over->setOpacity(255);
    over->setLocalZOrder(-1);
    EXPECT_EQ(at(draw(canvas, *root), 40, 50), kRed);
    // The lower z order of the other sprite has put this one on top, so it blends over green: 255
    // * 128 / 255 = 128 red, and 255 * 127 / 255 = 127 green remains. The tolerance of 2 allows
    // for rounding.
    under->setOpacity(128);
    // Half red over the flipped picture's green.
    auto mixed = at(draw(canvas, *root), 40, 50);
    EXPECT_NEAR(mixed[0], 128, 2);
    EXPECT_NEAR(mixed[1], 127, 2);

    // New pixels in the same engine texture are uploaded again.
    under->setOpacity(255);
    // The size stays 40 x 20 with 4 bytes a pixel; all bytes at 255 make opaque white, a colour
    // that the old pixels could not give.
    texture->setPixels(std::vector<unsigned char>(40 * 20 * 4, 255));
    EXPECT_EQ(at(draw(canvas, *root), 40, 50), (std::vector<int>{255, 255, 255}));
}

TEST(SdlRenderer, FlatQuadsAndTheSceneVeil) {
    engine::SdlSoftwareCanvas canvas(100, 100, {100, 100});
    engine::Image out;
    canvas.render(
        [](engine::Renderer& r) {
            r.drawQuad({50, 100}, engine::Affine::identity(), Color4{0, 0, 255, 255});
            engine::Affine moved;
            // Moves the second quad to x 50..100, next to the blue one at 0..50, so each probe
            // sees one quad alone.
            moved.tx = 50;
            r.drawQuad({50, 100}, moved, Color4{255, 255, 255, 128});
        },
        out);
    EXPECT_EQ(at(out, 25, 50), (std::vector<int>{0, 0, 255}));
    // White at alpha 128 over the black background comes out as about 128.
    EXPECT_NEAR(at(out, 75, 50)[0], 128, 2);
}

} // namespace

#include "engine/backend/sdl/SdlOffscreenRenderer.h"

namespace {

// The sprite covers x 10..50 and y 10..30 of the 60 x 40 image, which leaves an empty border for
// the transparency check.
TEST(SdlOffscreenRenderer, DrawsASubtreeIntoAnImageOfItsOwnSize) {
    engine::SdlOffscreenRenderer offscreen;
    auto root = engine::Node::create();
    auto sprite = engine::Sprite::createWithTexture(halves());
    sprite->setPosition(30, 20);
    root->addChild(sprite);
    engine::Image out;
    ASSERT_TRUE(offscreen.renderToImage(root.get(), 60, 40, out));
    ASSERT_EQ(out.width, 60);
    ASSERT_EQ(out.height, 40);
    EXPECT_EQ(at(out, 15, 20), kRed);
    EXPECT_EQ(at(out, 45, 20), kGreen);
    EXPECT_EQ(out.rgba[3], 0); // nothing drawn at the corner: transparent
    // Without a root there is nothing to draw, and the call reports failure.
    EXPECT_FALSE(offscreen.renderToImage(nullptr, 60, 40, out));
}

} // namespace

// Clips its children to the left half of a 60 x 40 area.
class LeftHalfClip : public engine::Node {
  public:
    // The rectangle is in the node's own coordinates; this node stays at the origin as the root,
    // so they match the image's.
    bool childClipRect(engine::Rect& local) const override {
        local = engine::Rect(0, 0, 30, 40);
        return true;
    }
};

TEST(SdlOffscreenRenderer, ClipsAsTheScreenDoes) {
    engine::SdlOffscreenRenderer offscreen;
    auto root = engine::create<LeftHalfClip>();
    auto sprite = engine::Sprite::createWithTexture(halves());
    sprite->setPosition(40, 20); // red over x 20..40, green over 40..60
    root->addChild(sprite);
    engine::Image out;
    ASSERT_TRUE(offscreen.renderToImage(root.get(), 60, 40, out));
    EXPECT_EQ(at(out, 25, 20), kRed);
    const unsigned char* cut = &out.rgba[(static_cast<size_t>(40 - 1 - 20) * 60 + 35) * 4];
    EXPECT_EQ(cut[3], 0); // red right of the clip is not drawn
    EXPECT_EQ(out.rgba[(static_cast<size_t>(40 - 1 - 20) * 60 + 50) * 4 + 3], 0); // nor green
}

#include <chrono>
#include <thread>

#include "engine/core/RecordingRenderer.h"
#include "engine/fx/OffscreenRenderer.h"
#include "engine/fx/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/ImageCodec.h"
#include "support/Harness.h"

namespace {

// A half-transparent flat patch over its content size.
class Patch : public engine::Node {
  public:
    void draw(engine::Renderer& r, const engine::Affine& world) override {
        r.drawQuad(getContentSize(), world, Color4{0, 0, 255, 128});
    }
};

struct BackgroundCopyFixture : ::testing::Test {
    test::Harness h{engine::Size(120, 90)};
    std::shared_ptr<engine::Scene> scene = engine::Scene::create();
    std::shared_ptr<LeftHalfClip> poster = engine::create<LeftHalfClip>();
    BackgroundCopyFixture() {
        engine::setOffscreenRenderer(std::make_unique<engine::SdlOffscreenRenderer>());
        scene->addChild(poster);
        h.run(scene);
    }
    ~BackgroundCopyFixture() override { engine::setOffscreenRenderer(nullptr); }
    engine::Image saved(const std::string& name) const {
        return engine::ImageCodec::decodeFile(h.dataDir() + "/" + name);
    }
};

} // namespace

// Turned, skewed, reduced, from a file, flat and clipped (the clip is x 0..30): the copy drawn on
// the writer's thread is the picture drawn in the frame, while the frame keeps drawing the same
// textures on a renderer of its own.
TEST_F(BackgroundCopyFixture, TheCopyDrawnOffTheFrameIsThePictureDrawnInIt) {
    auto turned = engine::Sprite::createWithTexture(halves());
    turned->setPosition(20, 30);
    turned->setRotation(30);
    turned->setScale(1.5f, 1.5f);
    poster->addChild(turned);
    auto leaning = engine::Node::create();
    leaning->setPosition(25, 60);
    leaning->setRotation(40);
    auto squeezed = engine::Sprite::createWithTexture(halves(10));
    squeezed->setScale(1.4f, 0.6f); // under a turned parent: skewed
    leaning->addChild(squeezed);
    poster->addChild(leaning);
    const std::string file = h.dataDir() + "/stripes.png";
    const std::vector<unsigned char> png = engine::ImageCodec::encodePng(
        {.width = 2,
         .height = 2,
         .rgba = {255, 255, 0, 255, 0, 0, 255, 255, 0, 255, 255, 200, 9, 9, 9, 255}});
    ASSERT_TRUE(engine::FileUtils::instance().writeAtomically(file, png.data(), png.size()));
    auto fromFile = engine::Sprite::create(file);
    fromFile->setPosition(12, 15);
    fromFile->setScale(6, 6);
    poster->addChild(fromFile);
    auto patch = engine::create<Patch>();
    patch->setContentSize({40, 20});
    patch->setPosition(10, 40);
    patch->setRotation(-15);
    poster->addChild(patch);

    ASSERT_TRUE(engine::renderNodeToFile(poster.get(), 120, 90, "now.png"));
    bool done = false, written = false;
    ASSERT_TRUE(engine::renderNodeToFileInBackground(poster.get(), 120, 90, "later.png",
                                                     engine::ImageFormat::Png, [&](bool ok) {
                                                         done = true;
                                                         written = ok;
                                                     }));
    engine::SdlSoftwareCanvas window(120, 90, engine::Size(120, 90));
    for (int i = 0; i < 5000 && !done; ++i) {
        draw(window, *scene);
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(written);
    h.frames(1);
    const engine::Image now = saved("now.png"), later = saved("later.png");
    ASSERT_TRUE(now.ok());
    ASSERT_EQ(later.width, now.width);
    ASSERT_EQ(later.height, now.height);
    EXPECT_TRUE(later.rgba == now.rgba);
    EXPECT_EQ(at(later, 12, 15), (std::vector<int>{0, 0, 255})) << "the file texture is drawn";
    EXPECT_EQ(later.rgba[(static_cast<size_t>(90 - 1 - 30) * 120 + 60) * 4 + 3], 0) << "clipped";
    EXPECT_FALSE(h.logged("cannot draw image"));
}

// A file that cannot be decoded any more draws as nothing, and its warning is logged on the
// main thread, not by the writer.
TEST_F(BackgroundCopyFixture, WhatTheWriterCannotDrawIsSaidInTheFrame) {
    const std::string file = h.dataDir() + "/gone.png";
    const std::vector<unsigned char> png =
        engine::ImageCodec::encodePng({.width = 1, .height = 1, .rgba = {255, 0, 0, 255}});
    ASSERT_TRUE(engine::FileUtils::instance().writeAtomically(file, png.data(), png.size()));
    auto sprite = engine::Sprite::create(file);
    sprite->setPosition(10, 10);
    poster->addChild(sprite);
    const unsigned char junk[] = {1, 2, 3};
    ASSERT_TRUE(engine::FileUtils::instance().writeAtomically(file, junk, sizeof junk));
    bool written = false;
    ASSERT_TRUE(engine::renderNodeToFileInBackground(
        poster.get(), 20, 20, "copy.png", engine::ImageFormat::Png, [&](bool ok) { written = ok; }));
    engine::FileWriter::instance().finish();
    h.frames(1);
    EXPECT_TRUE(written);
    // Said once, on the main thread, with the reason: the writer's decode logs nothing itself.
    EXPECT_TRUE(h.logged("cannot draw image"));
    EXPECT_TRUE(h.logged("neither PNG nor JPEG"));
    EXPECT_FALSE(h.logged("cannot decode"));
    EXPECT_EQ(saved("copy.png").rgba[(static_cast<size_t>(20 - 1 - 10) * 20 + 10) * 4 + 3], 0);
}

// The host quits SDL once the renderer is gone: a drawing asked for later is refused.
TEST(SdlOffscreenRenderer, RasterisesNothingOnceItIsGone) {
    auto offscreen = std::make_unique<engine::SdlOffscreenRenderer>();
    engine::OffscreenRenderer::Rasterise rasterise = offscreen->rasteriser();
    engine::RecordingRenderer drawing;
    drawing.drawTexture(*halves(), engine::Rect(0, 0, 40, 20), {40, 20}, engine::Affine::identity(), 255,
                        false);
    engine::Image out;
    std::vector<std::string> warnings;
    ASSERT_TRUE(rasterise(drawing, 40, 20, out, warnings));
    EXPECT_EQ(at(out, 5, 5), kRed);
    EXPECT_TRUE(warnings.empty());
    offscreen.reset();
    EXPECT_FALSE(rasterise(drawing, 40, 20, out, warnings));
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(warnings.size(), 1u);
}

namespace {

// One colour at one alpha level, straight (not premultiplied).
struct Shade {
    unsigned char r, g, b, a;
};

// A picture of bands kBand pixels wide, one shade each, left to right.
constexpr int kBand = 6;
engine::TexturePtr bands(const std::vector<Shade>& shades) {
    const int w = kBand * static_cast<int>(shades.size()), h = kBand;
    std::vector<unsigned char> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Shade& s = shades[x / kBand];
            rgba.insert(rgba.end(), {s.r, s.g, s.b, s.a});
        }
    return engine::Texture::fromPixels("bands", w, h, std::move(rgba));
}

// A flat patch of one colour over its content size.
class Flat : public engine::Node {
  public:
    Color4 color;
    void draw(engine::Renderer& r, const engine::Affine& world) override {
        r.drawQuad(getContentSize(), world, color);
    }
};

// The same as the wanted straight colour within the rounding of an 8-bit target that holds it
// premultiplied, as SDL truncates: alpha within one level, and each channel, as much of it as
// shows (times its alpha), within two.
::testing::AssertionResult sameShade(const unsigned char* got, const double want[4]) {
    bool same = std::abs(got[3] - std::lround(want[3])) <= 1;
    for (int c = 0; c < 3; ++c)
        same = same && std::abs(got[c] * got[3] - want[c] * want[3]) / 255 <= 2;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << +got[0] << ", " << +got[1] << ", " << +got[2] << ", " << +got[3] << "), want ("
           << want[0] << ", " << want[1] << ", " << want[2] << ", " << want[3] << ")";
}

// Straight-alpha "over".
void over(const Shade& top, const Shade& under, double out[4]) {
    const double at = top.a / 255.0, au = under.a / 255.0;
    const double a = at + au * (1 - at);
    const unsigned char t[3] = {top.r, top.g, top.b}, u[3] = {under.r, under.g, under.b};
    for (int c = 0; c < 3; ++c)
        out[c] = a > 0 ? (t[c] * at + u[c] * au * (1 - at)) / a : 0;
    out[3] = a * 255;
}

const std::vector<Shade> kShades = {
    {255, 255, 255, 0},   {255, 255, 255, 1},   {255, 255, 255, 64},  {255, 255, 255, 128},
    {255, 255, 255, 192}, {255, 255, 255, 254}, {255, 255, 255, 255}, {200, 100, 50, 1},
    {200, 100, 50, 64},   {200, 100, 50, 128},  {200, 100, 50, 192},  {200, 100, 50, 254},
    {10, 20, 30, 128},    {0, 0, 0, 128},       {220, 30, 30, 255},
};

// How the bands are drawn: the ways the canvas blends.
struct BandPose {
    const char* name;
    float scale, rotation;
    bool flat; // each band a flat patch, not a picture
};
const BandPose kBandPoses[] = {
    {.name = "as sent", .scale = 1, .rotation = 0, .flat = false},
    {.name = "scaled", .scale = 2, .rotation = 0, .flat = false},
    {.name = "turned over", .scale = 1, .rotation = 180, .flat = false},
    {.name = "flat", .scale = 1, .rotation = 0, .flat = true},
};

// The bands placed in a node of their own, filling a picture of their size.
std::shared_ptr<engine::Node> placed(const std::vector<Shade>& shades, const BandPose& pose) {
    auto node = engine::Node::create();
    const float w = static_cast<float>(kBand * shades.size()) * pose.scale, h = kBand * pose.scale;
    if (!pose.flat) {
        auto sprite = engine::Sprite::createWithTexture(bands(shades));
        sprite->setPosition(w / 2, h / 2);
        sprite->setScale(pose.scale);
        sprite->setRotation(pose.rotation);
        node->addChild(sprite);
        return node;
    }
    for (size_t i = 0; i < shades.size(); ++i) {
        auto patch = engine::create<Flat>();
        patch->color = Color4{shades[i].r, shades[i].g, shades[i].b, shades[i].a};
        patch->setContentSize({kBand * pose.scale, h});
        patch->setPosition(static_cast<float>(i) * kBand * pose.scale, 0);
        node->addChild(patch);
    }
    return node;
}

// The middle pixel of band i in a picture of the pose's bands.
const unsigned char* bandMiddle(const engine::Image& image, size_t i, size_t count, const BandPose& pose) {
    const size_t band = pose.rotation == 180 ? count - 1 - i : i;
    const int x = static_cast<int>((static_cast<float>(band) + 0.5f) * kBand * pose.scale);
    return &image.rgba[(static_cast<size_t>(image.height / 2) * image.width + x) * 4];
}

} // namespace

// The file is drawn with the canvas's blending into a transparent target; it must still hold the
// picture's own straight colour, at once and by the file writer alike, so that the saved copy
// shows as the picture did.
TEST_F(BackgroundCopyFixture, APartlyTransparentPictureIsSavedInItsOwnColour) {
    for (const BandPose& pose : kBandPoses) {
        SCOPED_TRACE(pose.name);
        auto node = placed(kShades, pose);
        scene->addChild(node);
        const int w = static_cast<int>(kBand * kShades.size() * pose.scale),
                  hgt = static_cast<int>(kBand * pose.scale);
        ASSERT_TRUE(engine::renderNodeToFile(node.get(), w, hgt, "now.png"));
        ASSERT_TRUE(engine::renderNodeToFileInBackground(node.get(), w, hgt, "later.png",
                                                         engine::ImageFormat::Png, nullptr));
        engine::FileWriter::instance().finish();
        h.frames(1);
        const engine::Image now = saved("now.png"), later = saved("later.png");
        ASSERT_EQ(now.width, w);
        EXPECT_TRUE(later.rgba == now.rgba) << "the writer's copy is the frame's";
        for (size_t i = 0; i < kShades.size(); ++i) {
            const Shade& s = kShades[i];
            const double want[4] = {static_cast<double>(s.r), static_cast<double>(s.g),
                                    static_cast<double>(s.b), static_cast<double>(s.a)};
            EXPECT_TRUE(sameShade(bandMiddle(now, i, kShades.size(), pose), want)) << "band " << i;
        }
        node->removeFromParent();
    }
}

// One picture drawn over another: the file holds what straight-alpha "over" makes of the two.
TEST_F(BackgroundCopyFixture, APictureOverAnotherIsSavedAsTheirOverCompositing) {
    struct Layers {
        Shade under, top;
    };
    const Layers layers[] = {
        {.under = {0, 0, 255, 255}, .top = {255, 255, 255, 128}},
        {.under = {0, 0, 255, 128}, .top = {255, 255, 255, 128}},
        {.under = {200, 100, 50, 64}, .top = {10, 20, 30, 192}},
        {.under = {255, 0, 0, 192}, .top = {0, 255, 0, 64}},
        {.under = {255, 255, 255, 1}, .top = {0, 0, 0, 254}},
        {.under = {0, 255, 0, 128}, .top = {255, 0, 0, 0}},
        {.under = {0, 0, 0, 0}, .top = {200, 100, 50, 128}},
        {.under = {255, 255, 0, 254}, .top = {0, 0, 255, 1}},
        {.under = {255, 255, 255, 64}, .top = {255, 255, 255, 64}},
    };
    std::vector<Shade> unders, tops;
    for (const Layers& l : layers) {
        unders.push_back(l.under);
        tops.push_back(l.top);
    }
    for (const BandPose& pose : kBandPoses) {
        SCOPED_TRACE(pose.name);
        auto node = placed(unders, pose);
        node->addChild(placed(tops, pose)); // later child on top
        scene->addChild(node);
        const int w = static_cast<int>(kBand * unders.size() * pose.scale),
                  hgt = static_cast<int>(kBand * pose.scale);
        ASSERT_TRUE(engine::renderNodeToFile(node.get(), w, hgt, "layers.png"));
        const engine::Image file = saved("layers.png");
        ASSERT_EQ(file.width, w);
        for (size_t i = 0; i < unders.size(); ++i) {
            double want[4];
            over(tops[i], unders[i], want);
            EXPECT_TRUE(sameShade(bandMiddle(file, i, unders.size(), pose), want)) << "layer pair " << i;
        }
        node->removeFromParent();
    }
}
