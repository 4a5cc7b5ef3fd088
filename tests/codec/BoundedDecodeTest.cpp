// Pictures decoded to fit a box: untouched when they fit, else reduced (shape kept) without
// holding the full-size pixels, and their own size kept beside the pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "codec/PixelCheck.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"
#include "engine/platform/RowReducer.h"
#include "support/PictureFiles.h"

using engine::BoundedImage;
using engine::ImageCodec;
using test::PictureFormat;
using test::Rgba;

namespace {

constexpr Rgba kCorner{220, 30, 40, 255};
constexpr Rgba kField{20, 60, 200, 255};

} // namespace

TEST(BoundedDecode, PicturesByFormatAndSizeAgainstTheirBox) {
    engine::setLogToStderr(false);
    struct Row {
        const char* name;
        PictureFormat format;
        int width, height;       // the picture
        int boxWidth, boxHeight; // at most this many pixels
        int heldWidth, heldHeight;
    };
    const Row rows[] = {
        {"PNG inside the box", PictureFormat::Png, 300, 200, 440, 440, 300, 200},
        {"JPEG inside the box", PictureFormat::Jpeg, 300, 200, 440, 440, 300, 200},
        {"PNG exactly the box", PictureFormat::Png, 440, 440, 440, 440, 440, 440},
        {"PNG wider than the box", PictureFormat::Png, 1000, 500, 440, 440, 440, 220},
        {"JPEG taller than the box", PictureFormat::Jpeg, 500, 1000, 440, 440, 220, 440},
        {"PNG of the largest side", PictureFormat::Png, 4096, 4096, 440, 440, 440, 440},
        {"interlaced PNG of the largest side", PictureFormat::InterlacedPng, 4096, 4096, 440, 440, 440, 440},
        {"JPEG of the largest side, poster box", PictureFormat::Jpeg, 4096, 4096, 3680, 2760, 2760, 2760},
        {"interlaced PNG a little too large", PictureFormat::InterlacedPng, 45, 30, 40, 40, 40, 27},
        {"a line of the largest side", PictureFormat::Png, 4096, 1, 440, 440, 440, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = test::quarteredPicture(row.format, row.width, row.height, kCorner, kField);
        ASSERT_FALSE(file.empty());
        std::string why;
        BoundedImage image = ImageCodec::decodeMemoryWithin(file.data(), file.size(), row.boxWidth,
                                                            row.boxHeight, SIZE_MAX, why);
        ASSERT_TRUE(image.ok()) << why;
        EXPECT_EQ(image.width, row.width);
        EXPECT_EQ(image.height, row.height);
        EXPECT_EQ(image.pixels.width, row.heldWidth);
        EXPECT_EQ(image.pixels.height, row.heldHeight);
        EXPECT_EQ(image.reduced(), row.heldWidth != row.width);
        if (!image.reduced()) {
            EXPECT_EQ(image.pixels.rgba, ImageCodec::decodeMemory(file.data(), file.size()).rgba)
                << "a picture that fits is decoded as it always was";
        }
        // The quarter stays where it was: up to the middle for PNG, well inside it for JPEG.
        const bool lossy = row.format == PictureFormat::Jpeg;
        const int w = image.pixels.width, h = image.pixels.height;
        test::expectPixel(image.pixels, w - 1, h - 1, kField, lossy ? 10 : 0);
        if (h >= 8) {
            test::expectPixel(image.pixels, 0, 0, kCorner, lossy ? 10 : 0);
            if (lossy) {
                test::expectPixel(image.pixels, w / 4, h / 4, kCorner, 10);
                test::expectPixel(image.pixels, 3 * w / 4, 3 * h / 4, kField, 10);
            } else {
                test::expectPixel(image.pixels, w / 2 - 1, h / 2 - 1, kCorner, 0);
                test::expectPixel(image.pixels, w / 2, h / 2, kField, 0);
            }
        }
    }
}

TEST(BoundedDecode, ASmallFileOfTheLargestSideStaysSmallAndOneBeyondItIsRefused) {
    engine::setLogToStderr(false);
    const std::string bomb = test::solidPicture(PictureFormat::Png, 4096, 4096, kField);
    EXPECT_LT(bomb.size(), 100u * 1024) << "the hostile case: a small file of 64 MB of pixels";

    // A baseline file whose frame header says its samples have 12 bits.
    std::string twelveBit = test::codedJpeg(test::JpegCoding::Baseline, 16, 16, kCorner, kField);
    const size_t frame = twelveBit.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    twelveBit[frame + 1] = '\xC1'; // extended sequential, where 12 bits are allowed
    twelveBit[frame + 4] = 12;
    const struct {
        const char* name;
        std::string file;
        const char* says; // in why
    } refused[] = {
        {"a side over the largest", test::solidPicture(PictureFormat::Png, 4097, 16, kField), "size 4097x16"},
        {"a JPEG side over the largest", test::solidPicture(PictureFormat::Jpeg, 16, 4097, kField),
         "size 16x4097"},
        {"cut short", bomb.substr(0, bomb.size() / 2), "file ends early"},
        {"not a picture", "<html>no</html>", "neither PNG nor JPEG"},
        {"a 12-bit JPEG", twelveBit, "a 12-bit JPEG: only 8-bit samples are decoded"},
        {"a CMYK JPEG",
         test::codedJpeg(test::JpegCoding::Progressive, 64, 64, kCorner, kField, test::JpegSampling::Inks),
         "a CMYK JPEG: only grey and colour (RGB, YCbCr) ones are decoded"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        std::string why;
        BoundedImage image =
            ImageCodec::decodeMemoryWithin(row.file.data(), row.file.size(), 440, 440, SIZE_MAX, why);
        EXPECT_FALSE(image.ok());
        EXPECT_TRUE(image.pixels.rgba.empty());
        EXPECT_NE(why.find(row.says), std::string::npos) << why;
    }
}

TEST(BoundedDecode, AveragesWeighColourByAlpha) {
    // Two pixels to one: an opaque red and a transparent green make a half-covered red.
    engine::RowReducer reducer(2, 1, 1, 1);
    const unsigned char row[] = {255, 0, 0, 255, 0, 255, 0, 0};
    reducer.addRow(row);
    ASSERT_TRUE(reducer.done());
    EXPECT_EQ(reducer.pixels(), (std::vector<unsigned char>{255, 0, 0, 128}));

    // Uneven bins: three rows to two, the first two rows in the first, every row counted once.
    engine::RowReducer rows(1, 3, 1, 2);
    const unsigned char grey[] = {10, 10, 10, 255}, white[] = {250, 250, 250, 255};
    rows.addRow(grey);
    rows.addRow(white);
    rows.addRow(white);
    EXPECT_EQ(rows.pixels(), (std::vector<unsigned char>{130, 130, 130, 255, 250, 250, 250, 255}));
}
