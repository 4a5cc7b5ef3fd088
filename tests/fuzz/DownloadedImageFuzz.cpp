// libFuzzer target: downloaded bytes on their way to a texture, as the web client takes them:
// the size bound, then the header check and decode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/net/HttpRequest.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false); // a log line per rejected input would drown the fuzzer's own
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > engine::HttpRequest::kImageBytes)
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
