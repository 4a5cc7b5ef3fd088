/*
 * Recognises PNG data, reads its dimensions and decodes it to RGBA bytes in memory. The size query
 * parses the fixed header bytes by hand, while decoding goes through libpng's png_image, whose
 * message becomes the reason on failure.
 */
#include "engine/platform/PngDecoder.h"

#include <png.h>

#include <cstring>

namespace engine {

namespace {

// On success the image holds libpng state that the caller must release, through
// png_image_finish_read or png_image_free.
bool begin(png_image& image, const void* data, size_t size, std::string& why) {
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        why = image.message;
        return false;
    }
    return true;
}

} // namespace

bool PngDecoder::looksLikePng(const void* data, size_t size) {
    return data && size >= 8 && png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) == 0;
}

bool PngDecoder::readSize(const void* data, size_t size, int& width, int& height, std::string& why) {
    // The first chunk must be IHDR; libpng's reader would want the file up to its pixel data.
    const auto* b = static_cast<const unsigned char*>(data);
    // The signature takes 8 bytes, then come the chunk length (4), its type at 12, the width at 16
    // and the height at 20, hence at least 24 bytes. looksLikePng goes first because it rejects
    // null data before b is read.
    if (!looksLikePng(data, size) || size < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) {
        why = "no PNG header";
        return false;
    }
    const png_uint_32 w = png_get_uint_32(b + 16), h = png_get_uint_32(b + 20);
    // Dimensions up to PNG_UINT_31_MAX also fit the int results.
    if (w == 0 || h == 0 || w > PNG_UINT_31_MAX || h > PNG_UINT_31_MAX) {
        why = "size " + std::to_string(w) + "x" + std::to_string(h) + " in the header";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool PngDecoder::decode(const void* data, size_t size, int maxSide, int& width, int& height,
                        std::vector<unsigned char>& rgba, std::string& why) {
    png_image image;
    if (!begin(image, data, size, why))
        return false;
    if (image.width == 0 || image.height == 0 || image.width > unsigned(maxSide) ||
        image.height > unsigned(maxSide)) {
        why = "size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " outside 1.." +
              std::to_string(maxSide);
        // Leaving before png_image_finish_read, so the read state must be freed here.
        png_image_free(&image);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which derives the buffer size from it: 10x5 pixels at 4
    // bytes each give 200.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) { // frees the image itself
        why = image.message;
        rgba.clear();
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

} // namespace engine
