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
    // What the decoder holds beside the pixels for the whole picture while it decodes, from the
    // header: a file of more than one scan (progressive, or a scan per component) keeps every
    // coefficient, 2 to 6 bytes a pixel of the picture's own size; a single-scan file nothing.
    // False, and why, for a file that is refused before decoding: colours other than grey and
    // colour, or too few bytes to hold the scans of the picture its header declares.
    static bool workingBytes(const void* data, size_t size, size_t& bytes, std::string& why);
    // RGBA pixels, rows top to bottom; refused before decoding when a side is over maxSide, as
    // workingBytes() refuses, or when the working memory is over maxWorkingBytes (SIZE_MAX: no
    // limit).
    static bool decode(const void* data, size_t size, int maxSide, size_t maxWorkingBytes, int& width,
                       int& height, std::vector<unsigned char>& rgba, std::string& why);
    // RGBA pixels reduced to outWidth x outHeight (at most the picture's own size): scaled
    // down by the decoder itself as far as eighths allow, then averaged row by row, so that
    // the full picture is never held. Refused like decode().
    static bool decodeReduced(const void* data, size_t size, int maxSide, size_t maxWorkingBytes,
                              int outWidth, int outHeight, std::vector<unsigned char>& rgba,
                              std::string& why);
};

} // namespace engine
