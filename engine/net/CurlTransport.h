#pragma once
#include "engine/net/HttpTransport.h"

namespace engine {

// libcurl, one easy transfer per request; redirects and body size bounded by the limits.
class CurlTransport : public HttpTransport {
  public:
    CurlTransport();
    HttpResponse fetch(const HttpRequest& request, const HttpLimits& limits,
                       const std::atomic<bool>& cancel) override;
};

} // namespace engine
