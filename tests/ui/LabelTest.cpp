/*
 * Checks how a label measures and draws its text, with and without a usable font file. When the
 * file is missing, sizes come from a fixed advance and the problem is logged once. The other tests
 * copy a system font into the harness's asset folder, compare sizes with each other instead of
 * with exact numbers, and inspect the texture handed to a recording renderer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/ui/Label.h"
#include "support/Harness.h"
#include "ui/RecordingRenderer.h"

using namespace engine;

namespace {
// The only path tried: tests that need a real font are skipped on a machine without this file.
const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct LabelFixture : ::testing::Test {
    test::Harness h;
    std::shared_ptr<Scene> scene = Scene::create();
    LabelFixture() { h.run(scene); }
    // Copies a real font into the asset folder; false when the machine has none.
    bool addFont(const std::string& name) {
        std::ifstream in(kSystemFont, std::ios::binary);
        if (!in)
            return false;
        std::stringstream bytes;
        bytes << in.rdbuf();
        h.addFile(name, bytes.str());
        return true;
    }
};
} // namespace

// Each character is 0.6 of the font size wide and each line one font size high. "Hello" at 20 is 5
// * 12 = 60 wide; "ab\ncdef" at 10 takes its longer line, 4 * 6 = 24, and two lines make it 20
// high.
TEST_F(LabelFixture, WithoutTheFontFileTextIsMeasuredWithAFixedAdvance) {
    struct Case {
        const char* text;
        float size;
        Size expected;
    } cases[] = {
        {"Hello", 20, {60, 20}},    {"h\xC3\xA9llo", 20, {60, 20}}, // UTF-8: five characters
        {"", 18, {0, 18}},          {"Level 12", 50, {240, 50}},
        {"ab\ncdef", 10, {24, 20}}, {"\xFF\xFE", 10, {12, 10}}, // malformed bytes count as one character each
    };
    for (const auto& c : cases) {
        auto label = Label::createWithTTF(c.text, "missing.ttf", c.size);
        EXPECT_EQ(label->getContentSize(), c.expected) << c.text;
        EXPECT_FALSE(label->hasFont());
    }
    // Six labels asked for the same missing file, yet it is reported once.
    EXPECT_EQ(h.events("log").size(), 1u);
    EXPECT_TRUE(h.logged("missing.ttf"));
}

TEST_F(LabelFixture, FontMetricsAreStableAndFollowTheText) {
    if (!addFont("font.ttf"))
        GTEST_SKIP() << "no system font";
    auto a = Label::createWithTTF("Hello", "font.ttf", 18);
    auto b = Label::createWithTTF("Hello", "font.ttf", 18);
    ASSERT_TRUE(a->hasFont());
    EXPECT_EQ(a->getContentSize(), b->getContentSize());
    EXPECT_GT(a->getContentSize().width, 20);
    EXPECT_NEAR(a->getContentSize().height, 18, 3);
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));

    auto longer = Label::createWithTTF("Hello, world", "font.ttf", 18);
    EXPECT_GT(longer->getContentSize().width, a->getContentSize().width);
    auto bigger = Label::createWithTTF("Hello", "font.ttf", 50);
    EXPECT_GT(bigger->getContentSize().width, a->getContentSize().width * 2);

    // The size is read straight after the change, with no frame or draw between, so measuring
    // cannot wait for rasterising.
    a->setString("Hello, world");
    EXPECT_EQ(a->getContentSize(), longer->getContentSize());
    EXPECT_EQ(a->getString(), "Hello, world");
    EXPECT_TRUE(h.events("log").empty());
}

TEST_F(LabelFixture, DrawsItsRasterisedTextTintedByItsColour) {
    if (!addFont("font.ttf"))
        GTEST_SKIP() << "no system font";
    auto label = Label::createWithTTF("Wo", "font.ttf", 24);
    // Black separates tint from glyphs: the draw call must carry 0 while the texture's own pixels
    // stay 255.
    label->setTextColor(Color4{0, 0, 0, 255});
    label->setPosition(100, 100);
    scene->addChild(label);

    // Draws the scene anew on each call and drops flat quads, which have no texture.
    auto texturedCalls = [] {
        std::vector<test::DrawCall> out;
        for (auto& c : test::RecordingRenderer::frame())
            if (c.texture)
                out.push_back(c);
        return out;
    };
    auto calls = texturedCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The draw call only borrows this texture, so everything needed from it is read before
    // setString below changes the text.
    const Texture* texture = calls[0].texture;
    Size size = label->getContentSize();
    EXPECT_EQ(texture->width(), static_cast<int>(size.width));
    EXPECT_EQ(texture->height(), static_cast<int>(size.height));
    EXPECT_EQ(calls[0].quad, size);
    EXPECT_EQ(calls[0].color.r, 0);
    int inked = 0;
    // Pixels are RGBA, so alpha sits at index 3 and every fourth byte after it; those above 128
    // count as ink.
    for (size_t i = 3; i < texture->pixels().size(); i += 4)
        inked += texture->pixels()[i] > 128;
    EXPECT_GT(inked, 20);
    EXPECT_EQ(texture->pixels()[0], 255); // white glyphs; the colour is the tint

    // A new text is rasterised afresh at the next draw.
    label->setString("Wow");
    auto again = texturedCalls();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].texture->width(), static_cast<int>(label->getContentSize().width));
    EXPECT_GT(label->getContentSize().width, size.width);
}
