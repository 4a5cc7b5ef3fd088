/*
 * Checks the image codec by encoding pictures built in memory, decoding them again from memory and
 * from files, and feeding it damaged bytes. The helpers at the top make predictable pixels and a
 * hand-built PNG header, so that sizes and contents can be compared with known values. The fixture
 * gives each test an empty folder and a record of log events, which shows that a refused image is
 * reported and that a failed write leaves nothing behind.
 */
#include "engine/platform/ImageCodec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/platform/Log.h"
#include "support/EventList.h"

using engine::Image;
using engine::ImageCodec;

namespace {

namespace fs = std::filesystem;

// Byte i is (i * 37 + 11) mod 256, so the first pixel is 11, 48, 85, 122. As 37 is odd, the values
// repeat only after 256 bytes, and swapped channels or rows show up in a comparison. Alpha varies
// too.
Image pattern(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = static_cast<unsigned char>((i * 37 + 11) & 0xff);
    return image;
}

// Starts from pattern() only to get the size and buffer; every byte is then overwritten, with
// alpha opaque.
Image solid(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    Image image = pattern(w, h);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
    return image;
}

// The CRC that PNG chunks carry, worked out bit by bit. 0u - (crc & 1u) is all ones when the low
// bit is set and zero otherwise, so the polynomial is mixed in without a branch.
uint32_t crc32(const unsigned char* data, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Most significant byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D.
void putBe32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// A PNG signature and a valid IHDR chunk claiming the given size, with no pixel data.
std::vector<unsigned char> pngHeader(uint32_t w, uint32_t h) {
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length counts the data alone: 4 + 4 bytes for the sides and 5 for the format. The CRC
    // covers the chunk type and data but not this length, so `chunk` is taken after it.
    putBe32(out, 13);
    const size_t chunk = out.size();
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    putBe32(out, w);
    putBe32(out, h);
    out.insert(out.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    putBe32(out, crc32(out.data() + chunk, out.size() - chunk));
    return out;
}

class ImageCodecTest : public ::testing::Test {
  protected:
    test::EventList recorded;
    void SetUp() override {
        engine::setLogToStderr(false);
        recorded.clear();
        // The process id and test name keep tests that run at the same time in separate processes
        // out of each other's folders.
        dir_ = fs::temp_directory_path() / ("kb_codec_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    // The stream is a temporary, closed at the end of the statement, so the bytes are written out
    // before the caller decodes the file.
    static void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    size_t imageLogLines() const { return countLogs("image"); }
    size_t countLogs(const std::string& tag) const {
        size_t n = 0;
        // The comparison adds 1 or 0, so only events with exactly this tag count.
        for (const auto& e : recorded.events("log"))
            n += e.str("tag") == tag;
        return n;
    }

    size_t filesInDir() const {
        return size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

TEST_F(ImageCodecTest, PngRoundTripsExactly) {
    const Image original = pattern(3, 2);
    const auto bytes = ImageCodec::encodePng(original);
    ASSERT_FALSE(bytes.empty());
    const Image fromMemory = ImageCodec::decodeMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(fromMemory.ok());
    EXPECT_EQ(fromMemory.width, 3);
    EXPECT_EQ(fromMemory.height, 2);
    EXPECT_EQ(fromMemory.rgba, original.rgba);

    const std::string path = file("shot.png");
    ASSERT_TRUE(ImageCodec::writePng(path, original));
    EXPECT_EQ(filesInDir(), 1u) << "no temporary file is left behind";
    const Image fromFile = ImageCodec::decodeFile(path);
    EXPECT_EQ(fromFile.rgba, original.rgba);
    int w = 0, h = 0;
    ASSERT_TRUE(ImageCodec::readImageSize(path, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(imageLogLines(), 0u);
}

TEST_F(ImageCodecTest, JpegDecodesWithItsSize) {
    const std::string path = file("photo.jpg");
    ASSERT_TRUE(ImageCodec::writeJpeg(path, solid(16, 8, 200, 40, 90), 95));
    const Image image = ImageCodec::decodeFile(path);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 8);
    // JPEG is lossy, so colours may be off by up to 8. It stores no alpha, which therefore must
    // come back as 255.
    EXPECT_NEAR(image.rgba[0], 200, 8);
    EXPECT_NEAR(image.rgba[1], 40, 8);
    EXPECT_NEAR(image.rgba[2], 90, 8);
    EXPECT_EQ(image.rgba[3], 255);
}

TEST_F(ImageCodecTest, BadInputFailsCleanlyWithALogLine) {
    const auto png = ImageCodec::encodePng(pattern(32, 32));
    std::vector<unsigned char> random(4096);
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (auto& b : random)
        b = static_cast<unsigned char>(rng());
    std::vector<unsigned char> corrupt = png;
    // The signature and the IHDR chunk take 8 + 25 = 33 bytes and stay whole, as do the last 12,
    // the IEND chunk.
    for (size_t i = 40; i < corrupt.size() - 12; ++i)
        corrupt[i] ^= 0x5a; // header intact, data scrambled

    // A Huffman table header whose sixteen code counts add up to far more than 256 symbols.
    std::vector<unsigned char> huffman = ImageCodec::encodeJpeg(solid(8, 8, 1, 2, 3));
    // FF C4 starts the table segment. Two length bytes and one table id byte follow, so the
    // sixteen counts lie at i + 5 to i + 20. Set to 255 each, they add up to 4080. The loop bound
    // keeps the fill inside the buffer.
    for (size_t i = 0; i + 21 < huffman.size(); ++i)
        if (huffman[i] == 0xFF && huffman[i + 1] == 0xC4) {
            std::fill(huffman.begin() + long(i) + 5, huffman.begin() + long(i) + 21, 0xFF);
            break;
        }

    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"truncated png", std::vector<unsigned char>(png.begin(), png.begin() + long(png.size() / 2))},
        {"png cut inside its header", std::vector<unsigned char>(png.begin(), png.begin() + 20)},
        {"scrambled png data", corrupt},
        {"random bytes", random},
        {"png signature only", pngHeader(4, 4)},
        {"zero width", pngHeader(0, 4)},
        {"jpeg Huffman counts over 256", huffman},
        {"jpeg start marker only", {0xFF, 0xD8, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the two lines expected below are one from the memory decode
        // and one from the file decode.
        recorded.clear();
        const Image fromMemory = ImageCodec::decodeMemory(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(fromMemory.ok());
        EXPECT_TRUE(fromMemory.rgba.empty());
        writeBytes(file("bad.png"), c.bytes);
        EXPECT_FALSE(ImageCodec::decodeFile(file("bad.png")).ok());
        EXPECT_EQ(imageLogLines(), 2u);
    }
    EXPECT_FALSE(ImageCodec::decodeMemory(nullptr, 0).ok());
    EXPECT_FALSE(ImageCodec::decodeFile(file("missing.png")).ok());
}

TEST_F(ImageCodecTest, SidesOverTheLimitAreRefusedButTheirSizeIsReported) {
    const struct {
        int w, h;
        // 4096 is the longest side that still decodes; one pixel more in either direction is
        // refused.
        bool decodes;
    } cases[] = {{4096, 1, true}, {4097, 1, false}, {1, 4097, false}};
    for (const auto& c : cases)
        for (bool jpeg : {false, true}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (jpeg ? " jpeg" : " png"));
            const Image source = solid(c.w, c.h, 1, 2, 3);
            const auto bytes = jpeg ? ImageCodec::encodeJpeg(source) : ImageCodec::encodePng(source);
            const Image image = ImageCodec::decodeMemory(bytes.data(), bytes.size());
            EXPECT_EQ(image.ok(), c.decodes);
            int w = 0, h = 0;
            // The size is read even where the decode was refused, so a caller can still tell how
            // large the picture is.
            ASSERT_TRUE(ImageCodec::readImageSizeFromMemory(bytes.data(), bytes.size(), w, h));
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }

    // A header alone claiming 5000 x 5000: never decoded, so nothing that size is allocated.
    const auto header = pngHeader(5000, 5000);
    EXPECT_FALSE(ImageCodec::decodeMemory(header.data(), header.size()).ok());
    writeBytes(file("huge.png"), header);
    EXPECT_FALSE(ImageCodec::decodeFile(file("huge.png")).ok());
    int w = 0, h = 0;
    ASSERT_TRUE(ImageCodec::readImageSize(file("huge.png"), w, h));
    EXPECT_EQ(w, 5000);
    EXPECT_EQ(h, 5000);
}

TEST_F(ImageCodecTest, FailedWriteLeavesTheOldFileAlone) {
    const std::string path = file("keep.png");
    ASSERT_TRUE(ImageCodec::writePng(path, pattern(2, 2)));
    const auto before = fs::file_size(path);

    // A 4 x 4 picture needs 64 bytes of pixels; with 10 the buffer no longer matches its sides.
    Image mismatched = pattern(4, 4);
    mismatched.rgba.resize(10);
    EXPECT_FALSE(ImageCodec::writePng(path, mismatched));
    // Aimed at the same path on purpose, so that a write which opened the file before checking the
    // picture would be seen below.
    EXPECT_FALSE(ImageCodec::writeJpeg(path, Image{}));
    EXPECT_TRUE(ImageCodec::encodePng(Image{}).empty());
    EXPECT_EQ(fs::file_size(path), before);
    EXPECT_EQ(ImageCodec::decodeFile(path).rgba, pattern(2, 2).rgba);

    EXPECT_FALSE(ImageCodec::writePng(file("no/such/folder/x.png"), pattern(2, 2)));
    // Still only keep.png: the failed writes left no partial or temporary file in the folder.
    EXPECT_EQ(filesInDir(), 1u);

    // A good write replaces the file whole.
    ASSERT_TRUE(ImageCodec::writePng(path, pattern(5, 1)));
    EXPECT_EQ(ImageCodec::decodeFile(path).width, 5);
}

} // namespace
