#pragma once
// How requests are carried out. The default uses libcurl; tests install their own. Transfers
// run side by side: the client starts each one and then drives them all through run() on its
// one transfer thread.
#include <cstddef>
#include <cstdint>
#include <vector>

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
    using Id = std::uint64_t;
    struct Finished {
        Id id = 0;
        HttpResponse response;
    };

    virtual ~HttpTransport() = default;

    // Transfer thread only. The URL has already passed the scheme and length checks; the id is
    // new. A transfer that cannot start is reported as finished, with its error, by run().
    virtual void start(Id id, const HttpRequest& request, const HttpLimits& limits) = 0;
    // Transfer thread only: ends a running transfer at once; it is never reported.
    virtual void cancel(Id id) = 0;
    // Transfer thread only: moves every transfer on, waiting at most waitMs for progress (less
    // after wake()), and returns those that finished.
    virtual std::vector<Finished> run(int waitMs) = 0;
    // Any thread: a run() waiting now, or the next one, returns soon.
    virtual void wake() = 0;
};

} // namespace engine
