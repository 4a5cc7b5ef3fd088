#include "engine/platform/ImageCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/platform/FileUtils.h"
#include "engine/platform/JpegDecoder.h"
#include "engine/platform/Log.h"
#include "engine/platform/PngDecoder.h"

// Reading goes through libpng and libjpeg-turbo, which hold up against hostile files; the
// packaged stb decoder does not (it writes past its tables on a damaged JPEG Huffman header).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

namespace {

constexpr const char* kTag = "image";

// The decoder for the bytes' format, or why there is none.
template <class Png, class Jpeg>
bool byFormat(const void* data, size_t size, std::string& why, Png png, Jpeg jpeg) {
    if (!data || size == 0) {
        why = "no data";
        return false;
    }
    if (PngDecoder::looksLikePng(data, size))
        return png();
    if (JpegDecoder::looksLikeJpeg(data, size))
        return jpeg();
    why = "neither PNG nor JPEG";
    return false;
}

Image decodeQuietly(const void* data, size_t size, std::string& why) {
    Image image;
    const int side = ImageCodec::kMaxImageSide;
    const bool ok = byFormat(
        data, size, why,
        [&] { return PngDecoder::decode(data, size, side, image.width, image.height, image.rgba, why); },
        [&] {
            return JpegDecoder::decode(data, size, side, SIZE_MAX, image.width, image.height, image.rgba,
                                       why);
        });
    // Returned by name, so the pixels are moved, never copied.
    if (!ok)
        return {};
    return image;
}

bool readSize(const void* data, size_t size, int& width, int& height, std::string& why) {
    return byFormat(
        data, size, why, [&] { return PngDecoder::readSize(data, size, width, height, why); },
        [&] { return JpegDecoder::readSize(data, size, width, height, why); });
}

Image decode(const void* data, size_t size, const char* name) {
    std::string why;
    Image image = decodeQuietly(data, size, why);
    if (!image.ok())
        logPrint(LogPriority::Warn, kTag, "cannot decode %s: %s", name, why.c_str());
    return image;
}

// stb may deliver one encoded picture in several pieces, so each call appends to the vector passed
// as context.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Both encoders report failure as empty bytes. Stopping here leaves an existing file at path as it
// was.
bool writeEncoded(const std::string& path, const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) {
        logPrint(LogPriority::Warn, kTag, "cannot encode %s: no valid image", path.c_str());
        return false;
    }
    return FileUtils::instance().writeAtomically(path, bytes.data(), bytes.size());
}

} // namespace

bool Image::ok() const {
    // The product is computed in size_t because int could overflow: 40000 x 40000 x 4 is 6.4
    // billion. A 2 x 3 image needs exactly 24 bytes.
    return width > 0 && height > 0 && rgba.size() == size_t(width) * size_t(height) * 4;
}

// Loads the whole file first. A missing or empty one gives no bytes, which byFormat() rejects, so
// the result is false.
bool ImageCodec::readImageSize(const std::string& path, int& width, int& height) {
    std::vector<unsigned char> bytes = FileUtils::instance().readAll(path);
    return readImageSizeFromMemory(bytes.data(), bytes.size(), width, height);
}

bool ImageCodec::readImageSizeFromMemory(const void* data, size_t size, int& width, int& height) {
    std::string why;
    return readSize(data, size, width, height, why);
}

Image ImageCodec::decodeFile(const std::string& path) {
    std::vector<unsigned char> bytes = FileUtils::instance().readAll(path);
    // Caught here so that the log says the file could not be read, not that its format was wrong.
    // A zero-length file takes this path too.
    if (bytes.empty()) {
        logPrint(LogPriority::Warn, kTag, "cannot read %s", path.c_str());
        return {};
    }
    return decode(bytes.data(), bytes.size(), path.c_str());
}

Image ImageCodec::decodeFile(const std::string& path, std::string& why) {
    std::vector<unsigned char> bytes = FileUtils::instance().readAll(path);
    if (bytes.empty()) {
        why = "cannot read it";
        return {};
    }
    return decodeQuietly(bytes.data(), bytes.size(), why);
}

Image ImageCodec::decodeMemory(const void* data, size_t size) {
    return decode(data, size, "image data");
}

void ImageCodec::fitWithin(int width, int height, int maxWidth, int maxHeight, int& outWidth,
                           int& outHeight) {
    outWidth = width;
    outHeight = height;
    if (width <= maxWidth && height <= maxHeight)
        return;
    const int64_t w = width, h = height;
    maxWidth = std::max(1, maxWidth);
    maxHeight = std::max(1, maxHeight);
    if (w * maxHeight <= h * maxWidth) {
        // The height binds.
        outHeight = maxHeight;
        outWidth = static_cast<int>(std::max<int64_t>(1, (w * maxHeight + h / 2) / h));
    } else {
        outWidth = maxWidth;
        outHeight = static_cast<int>(std::max<int64_t>(1, (h * maxWidth + w / 2) / w));
    }
}

size_t ImageCodec::workingBytesFromMemory(const void* data, size_t size) {
    size_t bytes = 0;
    std::string why;
    if (JpegDecoder::looksLikeJpeg(data, size) && !JpegDecoder::workingBytes(data, size, bytes, why))
        return 0;
    return bytes;
}

BoundedImage ImageCodec::decodeMemoryWithin(const void* data, size_t size, int maxWidth, int maxHeight,
                                            size_t maxWorkingBytes, std::string& why) {
    BoundedImage out;
    Image& image = out.pixels;
    const int side = kMaxImageSide;
    int width = 0, height = 0;
    if (!readSize(data, size, width, height, why))
        return {};
    if (width > side || height > side) {
        why = "size " + std::to_string(width) + "x" + std::to_string(height) + " outside 1.." +
              std::to_string(side);
        return {};
    }
    int heldWidth = 0, heldHeight = 0;
    fitWithin(width, height, maxWidth, maxHeight, heldWidth, heldHeight);
    const bool whole = heldWidth == width && heldHeight == height;
    const bool ok = byFormat(
        data, size, why,
        [&] {
            return whole
                       ? PngDecoder::decode(data, size, side, image.width, image.height, image.rgba, why)
                       : PngDecoder::decodeReduced(data, size, side, heldWidth, heldHeight, image.rgba, why);
        },
        [&] {
            return whole ? JpegDecoder::decode(data, size, side, maxWorkingBytes, image.width, image.height,
                                               image.rgba, why)
                         : JpegDecoder::decodeReduced(data, size, side, maxWorkingBytes, heldWidth,
                                                      heldHeight, image.rgba, why);
        });
    if (!ok)
        return {};
    if (!whole) {
        image.width = heldWidth;
        image.height = heldHeight;
    }
    if (!image.ok() || (whole && (image.width != width || image.height != height))) {
        why = "the pixels do not match the header";
        return {};
    }
    out.width = width;
    out.height = height;
    return out;
}

std::vector<unsigned char> ImageCodec::encodePng(const Image& image) {
    std::vector<unsigned char> out;
    if (!image.ok())
        return out;
    // The last argument is the row stride in bytes, 4 per pixel with no padding. Clearing on
    // failure drops any partial output.
    if (!stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        out.clear();
    return out;
}

std::vector<unsigned char> ImageCodec::encodeJpeg(const Image& image, int quality) {
    std::vector<unsigned char> out;
    if (!image.ok())
        return out;
    // JPEG has no alpha, so stb ignores the fourth channel. Quality is clamped: 0 becomes 1 and
    // 250 becomes 100.
    if (!stbi_write_jpg_to_func(appendBytes, &out, image.width, image.height, 4, image.rgba.data(),
                                std::clamp(quality, 1, 100)))
        out.clear();
    return out;
}

bool ImageCodec::writePng(const std::string& path, const Image& image) {
    return writeEncoded(path, encodePng(image));
}

bool ImageCodec::writeJpeg(const std::string& path, const Image& image, int quality) {
    return writeEncoded(path, encodeJpeg(image, quality));
}

} // namespace engine
