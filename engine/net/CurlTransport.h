#pragma once
#include <map>
#include <memory>

#include "engine/net/HttpTransport.h"

namespace engine {

// libcurl's multi interface: every started transfer runs side by side on the calling thread;
// redirects and body size are bounded by the limits.
class CurlTransport : public HttpTransport {
  public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void start(Id id, const HttpRequest& request, const HttpLimits& limits) override;
    void cancel(Id id) override;
    std::vector<Finished> run(int waitMs) override;
    void wake() override;

  private:
    struct Transfer;

    void collect(std::vector<Finished>& finished);
    void failAll(const std::string& error, std::vector<Finished>& finished);
    void end(Transfer& transfer);

    void* multi_ = nullptr; // CURLM*, kept out of this header
    std::map<Id, std::unique_ptr<Transfer>> transfers_;
    std::vector<Finished> unstarted_; // failed in start(), reported by the next run()
};

} // namespace engine
