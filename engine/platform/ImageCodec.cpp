#include "engine/platform/ImageCodec.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/platform/FileUtils.h"
#include "engine/platform/JpegDecoder.h"
#include "engine/platform/Log.h"

// PNG only: JPEG goes to libjpeg-turbo (JpegDecoder), and the less travelled formats never
// see downloaded bytes.
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

namespace {

constexpr const char* kTag = "image";

Image decode(const void* data, size_t size, const char* name) {
    if (!data || size == 0 || size > size_t(INT_MAX)) {
        logPrint(LogPriority::Warn, kTag, "cannot decode %s: no data", name);
        return {};
    }
    if (JpegDecoder::looksLikeJpeg(data, size)) {
        Image image;
        std::string why;
        if (!JpegDecoder::decode(data, size, ImageCodec::kMaxImageSide, image.width, image.height, image.rgba,
                                 why)) {
            logPrint(LogPriority::Warn, kTag, "cannot decode %s: %s", name, why.c_str());
            return {};
        }
        return image;
    }
    const auto* bytes = static_cast<const stbi_uc*>(data);
    const int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    // Check the size before decoding so an oversized image is never allocated.
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) {
        logPrint(LogPriority::Warn, kTag, "cannot decode %s: %s", name, stbi_failure_reason());
        return {};
    }
    if (w <= 0 || h <= 0 || w > ImageCodec::kMaxImageSide || h > ImageCodec::kMaxImageSide) {
        logPrint(LogPriority::Warn, kTag, "cannot decode %s: size %dx%d outside 1..%d", name, w, h,
                 ImageCodec::kMaxImageSide);
        return {};
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
    if (!pixels) {
        logPrint(LogPriority::Warn, kTag, "cannot decode %s: %s", name, stbi_failure_reason());
        return {};
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return image;
}

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool writeEncoded(const std::string& path, const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) {
        logPrint(LogPriority::Warn, kTag, "cannot encode %s: no valid image", path.c_str());
        return false;
    }
    return FileUtils::instance().writeAtomically(path, bytes.data(), bytes.size());
}

} // namespace

bool Image::ok() const {
    return width > 0 && height > 0 && rgba.size() == size_t(width) * size_t(height) * 4;
}

bool ImageCodec::readImageSize(const std::string& path, int& width, int& height) {
    std::vector<unsigned char> bytes = FileUtils::instance().readAll(path);
    return readImageSizeFromMemory(bytes.data(), bytes.size(), width, height);
}

bool ImageCodec::readImageSizeFromMemory(const void* data, size_t size, int& width, int& height) {
    if (!data || size == 0 || size > size_t(INT_MAX))
        return false;
    if (JpegDecoder::looksLikeJpeg(data, size)) {
        std::string why;
        return JpegDecoder::readSize(data, size, width, height, why);
    }
    int channels = 0;
    return stbi_info_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &width, &height,
                                 &channels) != 0;
}

Image ImageCodec::decodeFile(const std::string& path) {
    std::vector<unsigned char> bytes = FileUtils::instance().readAll(path);
    if (bytes.empty()) {
        logPrint(LogPriority::Warn, kTag, "cannot read %s", path.c_str());
        return {};
    }
    return decode(bytes.data(), bytes.size(), path.c_str());
}

Image ImageCodec::decodeMemory(const void* data, size_t size) {
    return decode(data, size, "image data");
}

std::vector<unsigned char> ImageCodec::encodePng(const Image& image) {
    std::vector<unsigned char> out;
    if (!image.ok())
        return out;
    if (!stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        out.clear();
    return out;
}

std::vector<unsigned char> ImageCodec::encodeJpeg(const Image& image, int quality) {
    std::vector<unsigned char> out;
    if (!image.ok())
        return out;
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
