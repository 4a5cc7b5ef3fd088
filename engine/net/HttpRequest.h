#pragma once
#include <any>
#include <cstddef>
#include <functional>
#include <string>

#include "engine/platform/Handle.h"

namespace engine {

struct HttpResponse;

struct HttpRequest {
    static constexpr size_t kDocumentBytes = 1u << 20; // default body limit
    static constexpr size_t kImageBytes = 8u << 20;

    std::string url;
    std::string tag; // handed back in the response
    Handle owner;    // the callback runs only while this is alive
    size_t maxBytes = kDocumentBytes;
    // Work on a successful response that must not hold up a frame (a picture's decode). It
    // runs off the main thread before delivery, only while the owner is alive; its result is
    // the response's `prepared`. It must not touch the game, and logs nothing (the trace's
    // lines come from the main thread).
    using Prepare = std::function<std::any(const HttpResponse&)>;
    Prepare prepare;
};

} // namespace engine
