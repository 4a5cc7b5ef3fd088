/*
 * Holds a pixel buffer that starts fully transparent and is drawn on by blending one pixel at a
 * time. Colour channels are stored without being multiplied by alpha, so blend() weights them by
 * alpha and divides by the resulting alpha.
 */
#pragma once
// A straight-alpha RGBA picture being drawn by the generator.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace assetpack {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // rows top to bottom, 4 bytes a pixel

    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

    // Does no bounds check; x and y must lie inside the image.
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }

    // Source-over with coverage in [0, 1].
    void blend(int x, int y, Rgba c, float coverage) {
        if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f)
            return;
        uint8_t* p = at(x, y);
        float sa = c.a / 255.0f * std::min(coverage, 1.0f);
        float da = p[3] / 255.0f;
        float oa = sa + da * (1.0f - sa);
        if (oa <= 0.0f)
            return;
        // Example: 200 at half coverage over an opaque 100 gives (100 + 50) / 1 + 0.5, stored as
        // 150.
        auto mix = [&](uint8_t s, uint8_t d) {
            return static_cast<uint8_t>(
                std::clamp((s * sa + d * da * (1.0f - sa)) / oa + 0.5f, 0.0f, 255.0f));
        };
        p[0] = mix(c.r, p[0]);
        p[1] = mix(c.g, p[1]);
        p[2] = mix(c.b, p[2]);
        p[3] = static_cast<uint8_t>(oa * 255.0f + 0.5f);
    }
};

} // namespace assetpack
