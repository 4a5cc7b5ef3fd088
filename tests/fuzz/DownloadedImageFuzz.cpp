// libFuzzer target: downloaded bytes on their way to a texture, as the web client takes them:
// the size bound, then the header check and the decode to fit a box (a small one, so that most
// inputs take the reducing paths, and an icon's) within the working memory the header asks
// for while the web client's allowance for decoders holds it, and the plain decode of saved
// pictures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/net/HttpRequest.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"

namespace {

// The web client's allowance for a decoder's working memory: it begins no decode over it.
constexpr size_t kAllowanceBytes = engine::ImageCodec::kMostWorkingBytes;

void checkWithin(const uint8_t* data, size_t size, int boxWidth, int boxHeight, size_t working) {
    std::string why;
    const engine::BoundedImage image =
        engine::ImageCodec::decodeMemoryWithin(data, size, boxWidth, boxHeight, working, why);
    if (!image.ok()) {
        if (!image.pixels.rgba.empty() || why.empty())
            std::abort(); // a failed decode hands out no pixels, and says why
        return;
    }
    const int side = engine::ImageCodec::kMaxImageSide;
    if (image.width > side || image.height > side || image.pixels.width > boxWidth ||
        image.pixels.height > boxHeight || image.pixels.width > image.width ||
        image.pixels.height > image.height)
        std::abort();
    if (image.reduced() != (image.width > boxWidth || image.height > boxHeight))
        std::abort(); // only a picture larger than the box is reduced
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false); // a log line per rejected input would drown the fuzzer's own
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > engine::HttpRequest::kImageBytes)
        return 0;
    const size_t working = engine::ImageCodec::workingBytesFromMemory(data, size);
    const size_t granted = working <= kAllowanceBytes ? working : 0;
    checkWithin(data, size, 16, 12, granted);
    checkWithin(data, size, 440, 440, granted);
    if (working > 0) {
        std::string why;
        if (engine::ImageCodec::decodeMemoryWithin(data, size, 16, 12, working - 1, why).ok())
            std::abort(); // a decode that needs more than it may take is refused
    }
    // Saved pictures are the game's own files, never a download's bytes: one whose decoder would
    // need more than a download is granted stops at the refusals above, for decoding it whole
    // takes some 300 ms and a run would do little else.
    if (working > kAllowanceBytes)
        return 0;
    const engine::Image image = engine::ImageCodec::decodeMemory(data, size);
    if (image.ok()) {
        if (image.width > engine::ImageCodec::kMaxImageSide ||
            image.height > engine::ImageCodec::kMaxImageSide)
            std::abort();
    } else if (!image.rgba.empty()) {
        std::abort(); // a failed decode hands out no pixels
    }
    return 0;
}
