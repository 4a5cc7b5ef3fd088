#pragma once
// JPEG decoding through libjpeg-turbo. Every failure is false with a reason; nothing is printed.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class JpegDecoder {
  public:
    // Starts like a JPEG file (SOI marker followed by another marker).
    static bool looksLikeJpeg(const void* data, size_t size);
    // Size from the header alone.
    static bool readSize(const void* data, size_t size, int& width, int& height, std::string& why);
    // RGBA pixels, rows top to bottom; refused before decoding when a side is over maxSide.
    static bool decode(const void* data, size_t size, int maxSide, int& width, int& height,
                       std::vector<unsigned char>& rgba, std::string& why);
    // RGBA pixels reduced to outWidth x outHeight (at most the picture's own size): scaled
    // down by the decoder itself as far as eighths allow, then averaged row by row, so that
    // the full picture is never held. Refused like decode() beyond maxSide.
    static bool decodeReduced(const void* data, size_t size, int maxSide, int outWidth, int outHeight,
                              std::vector<unsigned char>& rgba, std::string& why);
};

} // namespace engine
