#pragma once
#include <cstddef>
#include <string>

#include "engine/platform/Handle.h"

namespace engine {

struct HttpRequest {
    static constexpr size_t kDocumentBytes = 1u << 20; // default body limit
    static constexpr size_t kImageBytes = 8u << 20;

    std::string url;
    std::string tag; // handed back in the response
    Handle owner;    // the callback runs only while this is alive
    size_t maxBytes = kDocumentBytes;
};

} // namespace engine
