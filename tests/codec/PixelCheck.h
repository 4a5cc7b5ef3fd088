#pragma once
// One decoded pixel against the colour expected there: within tolerance for colour (lossy
// files), alpha exact.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/ImageCodec.h"
#include "support/PictureFiles.h"

namespace test {

inline void expectPixel(const engine::Image& image, int x, int y, Rgba c, int tolerance) {
    const unsigned char* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    EXPECT_LE(std::abs(p[0] - c.r), tolerance) << x << "," << y;
    EXPECT_LE(std::abs(p[1] - c.g), tolerance) << x << "," << y;
    EXPECT_LE(std::abs(p[2] - c.b), tolerance) << x << "," << y;
    EXPECT_EQ(p[3], c.a) << x << "," << y;
}

} // namespace test
