#pragma once
// PNG decoding through libpng, to 8-bit RGBA as the file's samples are (no colour management:
// colour hints and profiles are passed over unread with every other chunk the pixels do not
// need). Every failure is false with a reason; nothing is printed.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class PngDecoder {
  public:
    static bool looksLikePng(const void* data, size_t size);
    // Size from the header alone.
    static bool readSize(const void* data, size_t size, int& width, int& height, std::string& why);
    // RGBA pixels, rows top to bottom; refused before decoding when a side is over maxSide.
    static bool decode(const void* data, size_t size, int maxSide, int& width, int& height,
                       std::vector<unsigned char>& rgba, std::string& why);
    // RGBA pixels reduced to outWidth x outHeight (at most the picture's own size, which the
    // caller has read from the header), read row by row so that the full picture is never
    // held: averaged, or for an interlaced file taken from the source pixel nearest each
    // output pixel's centre. Refused like decode() beyond maxSide.
    static bool decodeReduced(const void* data, size_t size, int maxSide, int outWidth, int outHeight,
                              std::vector<unsigned char>& rgba, std::string& why);
};

} // namespace engine
