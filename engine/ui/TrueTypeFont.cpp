/*
 * Loads TrueType files through stb_truetype and turns strings of code points into sizes and 8-bit
 * coverage bitmaps. load remembers each font weakly by path, so a font lives only as long as some
 * caller holds it. measure and rasterize split lines the same way and share scale, advances and
 * kerning, so a bitmap sized by measure matches the pen path rasterize follows. Both only read the
 * face that load filled in.
 */
#include "engine/ui/TrueTypeFont.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/platform/FileUtils.h"

// Static, so the engine's copy never clashes with another library's.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

// info keeps a pointer into bytes, so bytes must outlive it and must not be resized once the font
// is initialised. The three metrics are in unscaled font units, with descent normally negative.
struct TrueTypeFont::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

struct Lines {
    std::vector<std::pair<size_t, size_t>> ranges;
};

// Ranges are half open and leave out the newline. The loop runs one step past the end to close the
// last line: "a\nb" gives (0,1) and (2,3). Empty text still gives (0,0), so there is at least one
// range and measure can subtract one from the count.
Lines splitLines(const std::u32string& text) {
    Lines lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            lines.ranges.emplace_back(start, i);
            start = i + 1;
        }
    }
    return lines;
}

} // namespace

TrueTypeFont::TrueTypeFont() : face_(std::make_unique<Face>()) {}
TrueTypeFont::~TrueTypeFont() = default;

std::shared_ptr<TrueTypeFont> TrueTypeFont::load(const std::string& path) {
    // Weak pointers let an unused font be freed; its stale entry stays until the next load of that
    // path overwrites it.
    static std::map<std::string, std::weak_ptr<TrueTypeFont>> loaded;
    if (auto it = loaded.find(path); it != loaded.end())
        if (auto font = it->second.lock())
            return font;
    std::vector<unsigned char> bytes = FileUtils::instance().readAll(path);
    if (bytes.empty())
        return nullptr;
    std::shared_ptr<TrueTypeFont> font(new TrueTypeFont());
    // The bytes move in before their address is taken, because stbtt_InitFont stores that address.
    font->face_->bytes = std::move(bytes);
    const unsigned char* data = font->face_->bytes.data();
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&font->face_->info, data, offset))
        return nullptr;
    stbtt_GetFontVMetrics(&font->face_->info, &font->face_->ascent, &font->face_->descent,
                          &font->face_->lineGap);
    // Reached only after a successful start, so a path that failed is read again on the next call.
    loaded[path] = font;
    return font;
}

// Kerning is added only between two characters of the same range, so none is applied across a line
// break.
float TrueTypeFont::lineWidth(const std::u32string& text, size_t from, size_t to, float scale) const {
    float width = 0;
    for (size_t i = from; i < to; ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face_->info, static_cast<int>(text[i]), &advance, &bearing);
        width += advance * scale;
        if (i + 1 < to)
            width += scale * stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(text[i]),
                                                           static_cast<int>(text[i + 1]));
    }
    return width;
}

Size TrueTypeFont::measure(const std::u32string& text, float pixelHeight) const {
    float scale = stbtt_ScaleForPixelHeight(&face_->info, pixelHeight);
    Lines lines = splitLines(text);
    float width = 0;
    for (auto [from, to] : lines.ranges)
        width = std::max(width, lineWidth(text, from, to, scale));
    // Subtracting the negative descent adds it. With ascent 1500, descent -500, gap 200 and a
    // pixel height of 20, the scale is 0.01 and a line step is 22, so two lines measure 20 + 22 =
    // 42.
    float lineHeight = (face_->ascent - face_->descent + face_->lineGap) * scale;
    float height =
        (face_->ascent - face_->descent) * scale + lineHeight * static_cast<float>(lines.ranges.size() - 1);
    return Size(std::ceil(width), std::ceil(height));
}

std::vector<unsigned char> TrueTypeFont::rasterize(const std::u32string& text, float pixelHeight, int width,
                                                   int height) const {
    // Clamped first, since a negative size turned into size_t would ask for a huge buffer.
    std::vector<unsigned char> coverage(static_cast<size_t>(std::max(0, width)) * std::max(0, height), 0);
    if (width <= 0 || height <= 0)
        return coverage;
    float scale = stbtt_ScaleForPixelHeight(&face_->info, pixelHeight);
    float lineHeight = (face_->ascent - face_->descent + face_->lineGap) * scale;
    Lines lines = splitLines(text);
    float baseline = face_->ascent * scale;
    for (auto [from, to] : lines.ranges) {
        float x = 0;
        for (size_t i = from; i < to; ++i) {
            int cp = static_cast<int>(text[i]);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&face_->info, cp, &advance, &bearing);
            // The pen's fraction goes into the glyph's rendering and its floor into the placement:
            // x = 10.25 draws with shift 0.25 from column 10 + ox.
            float shift = x - std::floor(x);
            int gw = 0, gh = 0, ox = 0, oy = 0;
            unsigned char* glyph = stbtt_GetCodepointBitmapSubpixel(&face_->info, scale, scale, shift, 0, cp,
                                                                    &gw, &gh, &ox, &oy);
            int left = static_cast<int>(std::floor(x)) + ox;
            int top = static_cast<int>(std::lround(baseline)) + oy;
            for (int gy = 0; gy < gh; ++gy) {
                int py = top + gy;
                if (py < 0 || py >= height)
                    continue;
                for (int gx = 0; gx < gw; ++gx) {
                    int px = left + gx;
                    if (px < 0 || px >= width)
                        continue;
                    unsigned char& dst = coverage[static_cast<size_t>(py) * width + px];
                    // Taking the larger value keeps overlapping neighbours from erasing each other
                    // or overflowing the byte.
                    dst = std::max(dst, glyph[gy * gw + gx]);
                }
            }
            stbtt_FreeBitmap(glyph, nullptr);
            x += advance * scale;
            if (i + 1 < to)
                x += scale * stbtt_GetCodepointKernAdvance(&face_->info, cp, static_cast<int>(text[i + 1]));
        }
        baseline += lineHeight;
    }
    return coverage;
}

} // namespace engine
