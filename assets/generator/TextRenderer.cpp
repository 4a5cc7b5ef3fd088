/*
 * Lays out and draws a name with stb_truetype. A font has to be loaded first; drawing then tries
 * pixel heights from large to small, wraps the text for each, and draws the first layout that
 * fits, centred line by line. Measuring and drawing advance the pen by the same rule, which the
 * centring relies on. The private helpers use the font unchecked, since drawFitted returns early
 * without one.
 */
#include "assets/generator/TextRenderer.h"

#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace assetpack {

// The stb info keeps pointers into data, so both live in one heap object and the bytes must not
// change after stbtt_InitFont.
struct TextRenderer::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Defined here, where Font is complete, because unique_ptr needs the full type to delete it.
TextRenderer::TextRenderer() = default;
TextRenderer::~TextRenderer() = default;

// Fills a local Font and hands it over only at the end, so a failed load leaves an earlier font in
// use.
bool TextRenderer::load(const std::string& fontPath) {
    std::ifstream in(fontPath, std::ios::binary);
    if (!in)
        return false;
    auto font = std::make_unique<Font>();
    font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset))
        return false;
    // These are unscaled font units; descent is normally negative, hence the subtraction when the
    // line height is computed.
    stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
    font_ = std::move(font);
    return true;
}

float TextRenderer::width(const std::string& text, float scale) const {
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // One byte is one code point; the cast keeps bytes above 127 from becoming negative.
        int cp = static_cast<unsigned char>(text[i]);
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font_->info, cp, &advance, &lsb);
        w += advance * scale;
        if (i + 1 < text.size())
            w += scale *
                 stbtt_GetCodepointKernAdvance(&font_->info, cp, static_cast<unsigned char>(text[i + 1]));
    }
    return w;
}

// Greedy: "cup_red.png" splits into "cup_", "red." and "png", and each joins the current line
// while it fits. No character is dropped, so the lines joined together give the text again.
std::vector<std::string> TextRenderer::wrap(const std::string& text, float scale, float maxWidth) const {
    // Pieces end after a break character; a piece wider than the line is split by characters.
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        piece += c;
        if (c == '_' || c == '-' || c == ' ' || c == '.') {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);

    std::vector<std::string> lines;
    std::string line;
    for (const auto& p : pieces) {
        if (width(line + p, scale) <= maxWidth) {
            line += p;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        line.clear();
        // The piece starts on a fresh line. If it fits there, this loop simply copies it;
        // otherwise it breaks wherever the next character would be too wide.
        for (char c : p) {
            // The check for an empty line puts at least one character on each line, even when that
            // character alone exceeds maxWidth.
            if (!line.empty() && width(line + c, scale) > maxWidth) {
                lines.push_back(line);
                line.clear();
            }
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void TextRenderer::drawLine(Image& image, const std::string& text, float scale, float x, int baseline,
                            Rgba colour) const {
    std::vector<unsigned char> glyph;
    for (size_t i = 0; i < text.size(); ++i) {
        int cp = static_cast<unsigned char>(text[i]);
        int x0, y0, x1, y1;
        // The box is relative to the pen on the baseline, so y0 is usually negative, above it.
        stbtt_GetCodepointBitmapBox(&font_->info, cp, scale, scale, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box: nothing to draw, but the pen still advances below.
        if (gw > 0 && gh > 0) {
            glyph.assign(static_cast<size_t>(gw) * gh, 0);
            stbtt_MakeCodepointBitmap(&font_->info, glyph.data(), gw, gh, gw, scale, scale, cp);
            // Only the drawing position is rounded; x keeps its fraction, so errors do not add up
            // along the line.
            int ox = static_cast<int>(std::lround(x)) + x0;
            for (int gy = 0; gy < gh; ++gy) {
                for (int gx = 0; gx < gw; ++gx) {
                    unsigned char cov = glyph[static_cast<size_t>(gy) * gw + gx];
                    if (cov)
                        image.blend(ox + gx, baseline + y0 + gy, colour, cov / 255.0f);
                }
            }
        }
        int advance = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font_->info, cp, &advance, &lsb);
        x += advance * scale;
        if (i + 1 < text.size())
            x += scale *
                 stbtt_GetCodepointKernAdvance(&font_->info, cp, static_cast<unsigned char>(text[i + 1]));
    }
}

void TextRenderer::drawFitted(Image& image, const std::string& text, int x, int y, int w, int h,
                              Rgba colour) const {
    if (!font_ || w <= 0 || h <= 0 || text.empty())
        return;
    constexpr int kMinPixels = 7;
    // A fifth of the box height within 7 to 15: height 50 starts at 10 pixels, height 200 at 15.
    int startPixels = std::clamp(h / 5, kMinPixels, 15);
    for (int pixels = startPixels; pixels >= kMinPixels; --pixels) {
        float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(pixels));
        int lineHeight =
            static_cast<int>(std::ceil((font_->ascent - font_->descent + font_->lineGap) * scale));
        std::vector<std::string> lines = wrap(text, scale, static_cast<float>(w));
        // At least one line counts as fitting, even in a box lower than the line height.
        int fitting = std::max(1, h / std::max(lineHeight, 1));
        bool fits = static_cast<int>(lines.size()) <= fitting;
        if (!fits && pixels > kMinPixels)
            continue;
        // Reached only at the smallest size; the last lines go. With height 30 and line height 8,
        // three of five lines remain.
        if (!fits)
            lines.resize(static_cast<size_t>(fitting));
        int total = lineHeight * static_cast<int>(lines.size());
        // The 24 pixels of those three lines leave 6, so the block starts 3 below y.
        int top = y + (h - total) / 2;
        for (size_t i = 0; i < lines.size(); ++i) {
            float lw = width(lines[i], scale);
            // Glyphs are placed by baseline, so the scaled ascent is added to the top of the line.
            int baseline =
                top + static_cast<int>(i) * lineHeight + static_cast<int>(std::lround(font_->ascent * scale));
            drawLine(image, lines[i], scale, x + (w - lw) / 2.0f, baseline, colour);
        }
        return;
    }
}

} // namespace assetpack
