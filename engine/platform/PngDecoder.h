#pragma once
// PNG decoding through libpng's simplified reader. Every failure is false with a reason;
// nothing is printed.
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
};

} // namespace engine
