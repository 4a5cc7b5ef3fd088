#include "engine/net/HttpClient.h"

#include <exception>

#include "engine/net/CurlTransport.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/WebUrl.h"

namespace engine {

namespace {
const char* const kTag = "http";
}

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : transport_(std::make_shared<CurlTransport>()) {
    // Constructed first, so they outlive the transfer thread at exit.
    MainQueue::instance();
    Recorder::instance();
}

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::get(HttpRequest request, Callback callback) {
    if (!request.owner.alive()) {
        logPrint(LogPriority::Debug, kTag, "request dropped, its owner is gone: %s", request.url.c_str());
        return;
    }
    Recorder::instance().record("http", {{"url", request.url}, {"tag", request.tag}});
    std::string why;
    if (!isWebUrl(request.url, &why)) {
        logPrint(LogPriority::Warn, kTag, "request refused: %s", why.c_str());
        HttpResponse response;
        response.error = why;
        response.url = request.url;
        response.tag = request.tag;
        deliver(std::move(response), request.owner, std::move(callback));
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({std::move(request), std::move(callback)});
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    wake_.notify_one();
}

void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    std::shared_ptr<HttpTransport> next =
        transport ? std::shared_ptr<HttpTransport>(std::move(transport)) : std::make_shared<CurlTransport>();
    std::lock_guard<std::mutex> lock(mutex_);
    transport_ = std::move(next);
}

void HttpClient::setTimeouts(long connectMs, long totalMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    limits_.connectTimeoutMs = connectMs;
    limits_.totalTimeoutMs = totalMs;
}

HttpLimits HttpClient::limits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return limits_;
}

void HttpClient::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.clear();
        if (!thread_.joinable())
            return;
        stopping_ = true;
    }
    cancel_.store(true);
    wake_.notify_all();
    thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
    cancel_.store(false);
}

void HttpClient::run() {
    for (;;) {
        Job job;
        std::shared_ptr<HttpTransport> transport;
        HttpLimits limits;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            transport = transport_;
            limits = limits_;
        }
        // Nobody is left to read it: skip the transfer.
        if (!job.request.owner.alive())
            continue;

        HttpResponse response;
        try {
            response = transport->fetch(job.request, limits, cancel_);
        } catch (const std::exception& e) {
            response = HttpResponse{};
            response.error = std::string("transport failed: ") + e.what();
        }
        if (cancel_.load())
            return; // shutting down: nothing more is delivered
        if (!response.succeeded && response.error.empty())
            response.error = "request failed";
        response.url = job.request.url;
        response.tag = job.request.tag;
        deliver(std::move(response), job.request.owner, std::move(job.callback));
    }
}

void HttpClient::deliver(HttpResponse response, Handle owner, Callback callback) {
    MainQueue::instance().post([response = std::move(response), owner, callback = std::move(callback)] {
        if (!owner.alive()) {
            logPrint(LogPriority::Debug, kTag, "response dropped, its owner is gone: %s",
                     response.url.c_str());
            return;
        }
        Recorder::instance().record("http_done", {{"url", response.url},
                                                  {"code", response.code},
                                                  {"bytes", static_cast<long long>(response.body.size())}});
        if (callback)
            callback(response);
    });
}

} // namespace engine
