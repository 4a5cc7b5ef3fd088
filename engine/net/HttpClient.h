#pragma once
// HTTP GET on one transfer thread, every request in flight at once. Each finished response is
// handed to the main-thread queue in the order the transfers finished, after its request's
// prepare step if it has one (on the delivery line's thread); its callback runs there only
// while the request's owner is alive.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/net/DeliveryLine.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpTransport.h"

namespace engine {

class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;

    static HttpClient& instance();
    // The shared client if anything has asked for it, else null: a run that never used the
    // network starts no transfer library at its end.
    static HttpClient* existingInstance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Records "http" {url, tag}, and "http_done" {url, code, bytes, error (a failure's only)}
    // at the delivery. A request whose owner is already gone is dropped; a URL that is
    // not http/https or is too long fails without a transfer (the failure is still delivered).
    void get(HttpRequest request, Callback callback);

    // nullptr restores the libcurl transport. Requests already running finish on the old one.
    void setTransport(std::unique_ptr<HttpTransport> transport);
    void setTimeouts(long connectMs, long totalMs);
    HttpLimits limits() const;

    // Cancels the running transfers, drops queued requests and responses not yet delivered and
    // joins the threads; nothing of them is delivered. A response still being prepared is waited
    // for up to prepareWait, then given up (DeliveryLine::shutdown). Safe to call more than once;
    // a later get() starts the threads again.
    void shutdown(std::chrono::milliseconds prepareWait = DeliveryLine::kShutdownWait);

    // For tests: finished responses wait in the delivery line (in order) while held.
    void holdDeliveries(bool held) { line_.hold(held); }
    // Finished responses not yet handed to the main-thread queue.
    size_t deliveriesWaiting() const { return line_.waiting(); }

  private:
    struct Job {
        HttpRequest request;
        Callback callback;
    };
    struct Running {
        Job job;
        std::shared_ptr<HttpTransport> transport; // the one it was started on
    };

    void run();
    void finish(Job& job, HttpResponse response);
    static void deliver(HttpResponse response, Handle owner, Callback callback);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::thread thread_;
    bool stopping_ = false;
    std::shared_ptr<HttpTransport> transport_;
    HttpLimits limits_;
    DeliveryLine line_;
};

} // namespace engine
