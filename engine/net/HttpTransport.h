#pragma once
// How a request is carried out. The default uses libcurl; tests and the offline desktop host
// install their own.
#include <atomic>
#include <cstddef>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

struct HttpLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    long maxRedirects = 3;
};

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    // Runs on the transfer thread, one request at a time. The URL has already passed the
    // scheme and length checks. Should return soon after cancel turns true.
    virtual HttpResponse fetch(const HttpRequest& request, const HttpLimits& limits,
                               const std::atomic<bool>& cancel) = 0;
};

} // namespace engine
