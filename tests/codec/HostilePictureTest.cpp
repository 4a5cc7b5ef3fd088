// Small files that would cost a decoder far more than their pixels: chunks that inflate to
// megabytes each, pixel data that inflates on far past the rows, and JPEGs whose decoder would
// keep every coefficient of a picture they claim but cannot hold. Each decode is measured by the
// resident memory it adds at its peak.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "codec/PixelCheck.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"
#include "support/PictureFiles.h"

using engine::BoundedImage;
using engine::ImageCodec;
using test::expectPixel;
using test::Hostile;
using test::JpegCoding;
using test::PngChunk;
using test::Rgba;

namespace {

constexpr size_t kMiB = size_t(1) << 20;
// What a decode may add beyond its pixels and the working memory it was allowed: rows, tables,
// the allocator's own (more under the sanitizers).
constexpr size_t kSlack = 4 * kMiB;
// ThreadSanitizer keeps shadow memory beside every byte the program touches, which shows in
// the resident memory some five times over.
#if defined(__SANITIZE_THREAD__)
constexpr size_t kTouched = 6;
#else
constexpr size_t kTouched = 1;
#endif

// The most a decode may add at its peak.
size_t allowed(size_t pixels, size_t working) {
    return kTouched * (pixels + working) + kSlack;
}
constexpr Rgba kCorner{220, 30, 40, 255};
constexpr Rgba kField{20, 60, 200, 128};

size_t statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoul(line.substr(std::string(field).size()));
    return 0;
}

// The resident memory call adds at its peak: the high-water mark is first set back to what is
// resident now.
size_t peakAddedBytes(const std::function<void()>& call) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const size_t before = statusKb("VmHWM:");
    call();
    const size_t after = statusKb("VmHWM:");
    return (after > before ? after - before : 0) * 1024;
}

class HostilePictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        // Measures nothing where the kernel cannot set the high-water mark back.
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        reset.flush();
        ASSERT_TRUE(reset.good()) << "/proc/self/clear_refs cannot be written";
    }
};

} // namespace

TEST_F(HostilePictureTest, AHostileFileCostsNoMoreThanItsPixelsOrIsRefused) {
    const struct Row {
        Hostile kind;
        int box;               // an icon's box (440) or a poster's (3680)
        size_t maxWorking;     // what the decode may take beside its pixels
        const char* refusedAs; // nullptr: the picture decodes
    } rows[] = {
        {.kind = Hostile::TextChunks, .box = 440, .maxWorking = 0, .refusedAs = nullptr},
        {.kind = Hostile::ManyTextChunks, .box = 3680, .maxWorking = 0, .refusedAs = nullptr},
        {.kind = Hostile::ColourProfile, .box = 440, .maxWorking = 0, .refusedAs = nullptr},
        {.kind = Hostile::UnknownChunks, .box = 440, .maxWorking = 0, .refusedAs = nullptr},
        // Given all a decode may take, or none: a file this short cannot hold the picture.
        {.kind = Hostile::ProgressiveJpeg,
         .box = 440,
         .maxWorking = ImageCodec::kMostWorkingBytes,
         .refusedAs =
             "cannot hold the scans of the 4096x4096 picture its header declares (96 MiB of coefficients)"},
        {.kind = Hostile::ArithmeticJpeg,
         .box = 3680,
         .maxWorking = ImageCodec::kMostWorkingBytes,
         .refusedAs = "cannot hold the scans of the 4096x4096 picture"},
        {.kind = Hostile::MultiScanJpeg, .box = 440, .maxWorking = 0, .refusedAs = "cannot hold the scans"},
        {.kind = Hostile::DataPastRows, .box = 440, .maxWorking = 0, .refusedAs = nullptr},
    };
    for (const Row& row : rows) {
        const test::HostilePicture file = test::hostilePicture(row.kind);
        SCOPED_TRACE(file.what + " in a box of " + std::to_string(row.box));
        ASSERT_LE(file.bytes.size(), size_t(8) << 20) << "within the download limit";
        std::string why;
        BoundedImage image;
        const size_t added = peakAddedBytes([&] {
            image = ImageCodec::decodeMemoryWithin(file.bytes.data(), file.bytes.size(), row.box, row.box,
                                                   row.maxWorking, why);
        });
        const size_t pixels = image.pixels.rgba.size();
        EXPECT_LE(added, allowed(pixels, row.maxWorking)) << "pixels " << pixels;
        if (row.refusedAs) {
            EXPECT_FALSE(image.ok());
            EXPECT_NE(why.find(row.refusedAs), std::string::npos) << why;
        } else {
            ASSERT_TRUE(image.ok()) << why;
            EXPECT_FALSE(image.reduced());
            ASSERT_EQ(image.pixels.width, 100);
            expectPixel(image.pixels, 0, 0, test::kHostileCorner, 0);
            expectPixel(image.pixels, 99, 99, test::kHostileField, 0);
            // The plain decode of a saved copy passes them over too.
            EXPECT_LE(peakAddedBytes([&] { ImageCodec::decodeMemory(file.bytes.data(), file.bytes.size()); }),
                      allowed(2 * pixels, 0));
        }
    }
}

TEST_F(HostilePictureTest, APngIsReadUpToItsLastRowWhateverFollows) {
    // Data past the rows is never read: when it is cut short, and so cannot be inflated to its
    // end, the picture is still whole.
    for (bool interlaced : {false, true}) {
        const std::string whole = test::pngWithDataPastRows(size_t(4) << 20, interlaced);
        const struct {
            const char* label;
            std::string file;
        } files[] = {
            {"inflating on to 4 MB", whole},
            {"cut short inside what follows the rows", whole.substr(0, whole.size() * 3 / 4)},
        };
        for (const auto& row : files) {
            SCOPED_TRACE(std::string(interlaced ? "interlaced, " : "") + row.label);
            for (int box : {100, 30}) {
                std::string why;
                const BoundedImage image =
                    ImageCodec::decodeMemoryWithin(row.file.data(), row.file.size(), box, box, 0, why);
                ASSERT_TRUE(image.ok()) << why;
                ASSERT_EQ(image.pixels.width, box);
                expectPixel(image.pixels, 0, 0, test::kHostileCorner, 0);
                expectPixel(image.pixels, box - 1, box - 1, test::kHostileField, 0);
                if (box == 100) {
                    EXPECT_EQ(ImageCodec::decodeMemory(row.file.data(), row.file.size()).rgba,
                              image.pixels.rgba);
                }
            }
        }
    }
}

TEST_F(HostilePictureTest, AJpegOfMoreThanOneScanDecodesWithinTheWorkingMemoryItsHeaderAsksFor) {
    const struct {
        const char* label;
        JpegCoding coding;
    } codings[] = {
        {"progressive", JpegCoding::Progressive},
        {"arithmetic-coded progressive", JpegCoding::ArithmeticProgressive},
        {"a scan per component", JpegCoding::MultiScan},
        {"baseline", JpegCoding::Baseline},
    };
    for (const auto& row : codings) {
        const std::string file = test::codedJpeg(row.coding, 1000, 700, kCorner, {20, 60, 200, 255});
        SCOPED_TRACE(row.label);
        const size_t working = ImageCodec::workingBytesFromMemory(file.data(), file.size());
        if (row.coding == JpegCoding::Baseline) {
            EXPECT_EQ(working, 0u) << "one scan is decoded a row of blocks at a time";
        } else {
            // 125 x 88 blocks of 128 bytes for each of three components.
            EXPECT_EQ(working, size_t(125) * 88 * 128 * 3);
        }
        for (int box : {1000, 250}) {
            std::string why;
            BoundedImage image;
            const size_t added = peakAddedBytes([&] {
                image = ImageCodec::decodeMemoryWithin(file.data(), file.size(), box, box, working, why);
            });
            ASSERT_TRUE(image.ok()) << why;
            EXPECT_LE(added, allowed(image.pixels.rgba.size(), working));
            const int w = image.pixels.width, h = image.pixels.height;
            EXPECT_EQ(w, box);
            expectPixel(image.pixels, w / 4, h / 4, kCorner, 10);
            expectPixel(image.pixels, 3 * w / 4, 3 * h / 4, {20, 60, 200, 255}, 10);
            if (working > 0) {
                EXPECT_FALSE(
                    ImageCodec::decodeMemoryWithin(file.data(), file.size(), box, box, working - 1, why)
                        .ok());
                EXPECT_NE(why.find("beside its pixels"), std::string::npos) << why;
            }
        }
    }
}

TEST_F(HostilePictureTest, ChunksThePixelsDoNotNeedChangeNoPixel) {
    const std::vector<PngChunk> chunks = {
        test::plainTextChunk("Title", "a poster"),
        test::compressedTextChunk("Comment", 5000),
        test::colourProfileChunk(3000),
        {"gAMA", std::string("\0\1\x86\xa0", 4)}, // linear: no conversion follows from it
        {"prVt", std::string(100, 'u')},
    };
    const struct {
        const char* label;
        std::string file;
    } pictures[] = {
        {"RGBA", test::quarteredPicture(test::PictureFormat::Png, 64, 48, kCorner, kField)},
        {"interlaced", test::quarteredPicture(test::PictureFormat::InterlacedPng, 45, 30, kCorner, kField)},
        {"palette with transparency", test::palettePicture(40, 20, kCorner, kField)},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.label);
        const std::string withChunks = test::withChunks(picture.file, chunks);
        for (int box : {64, 16}) {
            std::string why;
            const BoundedImage plain =
                ImageCodec::decodeMemoryWithin(picture.file.data(), picture.file.size(), box, box, 0, why);
            const BoundedImage chunked =
                ImageCodec::decodeMemoryWithin(withChunks.data(), withChunks.size(), box, box, 0, why);
            ASSERT_TRUE(plain.ok());
            ASSERT_TRUE(chunked.ok()) << why;
            EXPECT_EQ(chunked.pixels.rgba, plain.pixels.rgba);
            if (!plain.reduced()) {
                expectPixel(plain.pixels, 0, 0, kCorner, 0);
                expectPixel(plain.pixels, plain.pixels.width - 1, plain.pixels.height - 1, kField, 0);
            }
        }
    }

    // The cap on a chunk leaves the pixel data alone: here one data chunk of some 360 KB.
    engine::Image noise;
    noise.width = noise.height = 300;
    noise.rgba.resize(size_t(300) * 300 * 4);
    uint32_t state = 7;
    for (unsigned char& byte : noise.rgba)
        byte = static_cast<unsigned char>((state = state * 1664525u + 1013904223u) >> 24);
    const std::vector<unsigned char> file = ImageCodec::encodePng(noise);
    ASSERT_GT(file.size(), size_t(256) << 10);
    EXPECT_EQ(ImageCodec::decodeMemory(file.data(), file.size()).rgba, noise.rgba);
}
