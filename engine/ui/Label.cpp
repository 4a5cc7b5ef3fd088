/*
 * Measures text whenever it or its size changes, and builds its picture only when it is next
 * drawn. relayout sets the content size and marks the texture dirty; draw then rasterises once and
 * reuses the result until the next change. Without a font the label still has a size but draws
 * nothing. Colour and opacity are applied at draw time, so changing them needs no new texture.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/ui/TrueTypeFont.h"
#include "engine/ui/Utf8.h"

namespace engine {

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float size) {
    auto label = engine::create<Label>();
    label->fontFile_ = fontFile;
    label->font_ = TrueTypeFont::load(FileUtils::instance().fullAssetPath(fontFile));
    if (!label->font_) {
        // Shared by all labels, so many labels naming the same missing file give one warning.
        static std::set<std::string> reported;
        if (reported.insert(fontFile).second)
            logPrint(LogPriority::Warn, "label", "missing font \"%s\"", fontFile.c_str());
    }
    label->text_ = text;
    // A size that is zero, negative or not finite falls back to 12 here, whereas setFontSize
    // ignores such a value and keeps the old one.
    label->size_ = std::isfinite(size) && size > 0 ? size : 12;
    label->relayout();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    relayout();
}

void Label::setFontSize(float size) {
    if (!std::isfinite(size) || size <= 0 || size == size_)
        return;
    size_ = size;
    relayout();
}

void Label::relayout() {
    std::u32string codepoints = decodeUtf8(text_);
    textureDirty_ = true;
    if (font_) {
        setContentSize(font_->measure(codepoints, size_));
        return;
    }
    // Counts from one line, so empty text is one line high and has no width. For "ab\ncde" at size
    // 20 this gives 2 lines with a longest of 3, hence a box of 36 by 40.
    size_t lines = 1, longest = 0, current = 0;
    for (char32_t c : codepoints) {
        if (c == U'\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    // In double and rounded, so 0.6 x 20 x 5 is exactly 60.
    double width = std::round(kFallbackAdvance * size_ * static_cast<double>(longest) * 1000) / 1000;
    setContentSize(Size(static_cast<float>(width), size_ * static_cast<float>(lines)));
}

void Label::draw(Renderer& renderer, const Affine& world) {
    if (!font_)
        return;
    Size size = getContentSize();
    // The bitmap needs whole pixels, so fractions are dropped, and a box less than one pixel wide
    // or high is not drawn.
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (w <= 0 || h <= 0)
        return;
    if (textureDirty_ || !texture_) {
        std::vector<unsigned char> coverage = font_->rasterize(decodeUtf8(text_), size_, w, h);
        // Every byte starts at 255 and only alpha takes the glyph coverage, which leaves white
        // pixels for color_ to tint.
        std::vector<unsigned char> rgba(coverage.size() * 4, 255);
        for (size_t i = 0; i < coverage.size(); ++i)
            rgba[i * 4 + 3] = coverage[i];
        texture_ = Texture::fromPixels("label:" + fontFile_, w, h, std::move(rgba));
        textureDirty_ = false;
    }
    renderer.drawTexture(*texture_, Rect(0, 0, size.width, size.height), size, world, getOpacity(), false,
                         color_);
}

} // namespace engine
