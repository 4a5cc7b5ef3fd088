#pragma once
// PNG and JPEG in and out. Decoded pixels are RGBA, 8 bits per channel, rows top to bottom.
// A side over kMaxImageSide is refused so that a hostile header cannot make us allocate
// gigabytes; every failure is an empty Image plus one log line.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba; // width * height * 4 bytes
    bool ok() const;
};

// A picture decoded to fit a box: its pixels, and the size the picture itself has.
struct BoundedImage {
    Image pixels;
    int width = 0, height = 0;
    bool ok() const { return pixels.ok(); }
    bool reduced() const { return pixels.width != width || pixels.height != height; }
};

class ImageCodec {
  public:
    static constexpr int kMaxImageSide = 4096;
    // The most working memory a decode of a picture within kMaxImageSide needs beside its
    // pixels: a JPEG of three components at full resolution, each side's 512 blocks rounded up
    // to its sampling (at most 4), 128 bytes a block. Some 97 MiB.
    static constexpr size_t kMostWorkingBytes = size_t(3) * (512 + 3) * (512 + 3) * 128;

    // Reads only the header; reports sizes beyond the decode limit as they are.
    static bool readImageSize(const std::string& path, int& width, int& height);
    static bool readImageSizeFromMemory(const void* data, size_t size, int& width, int& height);

    static Image decodeFile(const std::string& path);
    static Image decodeMemory(const void* data, size_t size);
    // The same decode, logging nothing: why says what failed. For threads other than the main
    // one, which hand what they would say back to it.
    static Image decodeFile(const std::string& path, std::string& why);

    // The pixel size a picture of width x height is held at within a box of maxWidth x
    // maxHeight: its own when it fits, else scaled down to fit, keeping its shape (each side
    // at least 1).
    static void fitWithin(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight);
    // The memory a decode holds beside the pixels it makes, for the whole picture: a
    // progressive or multi-scan JPEG keeps every coefficient of the picture at its own size
    // (2 to 6 bytes a pixel) however small it is decoded; other files need only rows (0).
    // 0 when the decode would be refused before it starts: the header cannot be read, or the
    // file is too short to hold the scans its header declares.
    static size_t workingBytesFromMemory(const void* data, size_t size);
    // Decodes a picture to at most maxWidth x maxHeight pixels (fitWithin); one that fits is
    // decoded as decodeMemory does. The full-size pixels of a larger one are never held, and a
    // picture whose working memory is over maxWorkingBytes is refused. Logs nothing, so that it
    // may run on any thread: a failure is an empty result and why.
    static BoundedImage decodeMemoryWithin(const void* data, size_t size, int maxWidth, int maxHeight,
                                           size_t maxWorkingBytes, std::string& why);

    // Encoded bytes; empty when the image is not valid.
    static std::vector<unsigned char> encodePng(const Image& image);
    static std::vector<unsigned char> encodeJpeg(const Image& image, int quality = 90);

    // Written to a temporary file beside path, then renamed over it, so a failed write never
    // leaves a torn file under path.
    static bool writePng(const std::string& path, const Image& image);
    static bool writeJpeg(const std::string& path, const Image& image, int quality = 90);
};

} // namespace engine
