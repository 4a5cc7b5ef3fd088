#pragma once
// HTTP GET on one transfer thread. Each finished response is handed to the main-thread queue;
// its callback runs there only while the request's owner is alive.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpTransport.h"

namespace engine {

class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;

    static HttpClient& instance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Records "http" {url, tag}. A request whose owner is already gone is dropped; a URL that is
    // not http/https or is too long fails without a transfer (the failure is still delivered).
    void get(HttpRequest request, Callback callback);

    // nullptr restores the libcurl transport. Requests already running finish on the old one.
    void setTransport(std::unique_ptr<HttpTransport> transport);
    void setTimeouts(long connectMs, long totalMs);
    HttpLimits limits() const;

    // Cancels the running transfer, drops queued requests and joins the thread. Safe to call
    // more than once; a later get() starts the thread again.
    void shutdown();

  private:
    struct Job {
        HttpRequest request;
        Callback callback;
    };

    void run();
    static void deliver(HttpResponse response, Handle owner, Callback callback);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::thread thread_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::shared_ptr<HttpTransport> transport_;
    HttpLimits limits_;
};

} // namespace engine
