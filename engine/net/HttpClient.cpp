#include "engine/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>

#include "engine/net/CurlTransport.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/Recorder.h"
#include "engine/platform/WebUrl.h"

namespace engine {

namespace {
const char* const kTag = "http";
// Set once the client is made, so that an end can leave alone one that never was.
std::atomic<bool> instanceMade{false};
} // namespace

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient* HttpClient::existingInstance() {
    return instanceMade.load(std::memory_order_acquire) ? &instance() : nullptr;
}

HttpClient::HttpClient() : transport_(std::make_shared<CurlTransport>()) {
    instanceMade.store(true, std::memory_order_release);
    // Constructed first, so they outlive the transfer thread at exit.
    MainQueue::instance();
    Recorder::instance();
}

HttpClient::~HttpClient() {
    shutdown();
}

// A request whose owner is gone ends silently. A refused URL is still answered, and through the
// queue like other responses, so the callback does not run inside this call.
void HttpClient::get(HttpRequest request, Callback callback) {
    if (!request.owner.alive()) {
        logPrint(LogPriority::Debug, kTag, "request dropped, its owner is gone: %s", request.url.c_str());
        return;
    }
    Recorder::instance().record("http", {{"url", request.url}, {"tag", request.tag}});
    std::string why;
    if (!isWebUrl(request.url, &why)) {
        logPrint(LogPriority::Warn, kTag, "request refused: %s", why.c_str());
        Job refused{std::move(request), std::move(callback)};
        HttpResponse response;
        response.error = why;
        finish(refused, std::move(response));
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({std::move(request), std::move(callback)});
    // True for the first request and again after shutdown() has joined the thread.
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    // An idle worker sleeps on wake_, a busy one inside the transport, so both are signalled.
    wake_.notify_one();
    transport_->wake();
}

// Affects only requests not yet started: each running transfer shares ownership of its transport,
// so a replaced one lives on until its last transfer ends. Null selects a new CurlTransport.
void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    std::shared_ptr<HttpTransport> next =
        transport ? std::shared_ptr<HttpTransport>(std::move(transport)) : std::make_shared<CurlTransport>();
    std::lock_guard<std::mutex> lock(mutex_);
    transport_ = std::move(next);
}

// The worker copies the limits when it picks up jobs, so transfers already started keep their old
// ones.
void HttpClient::setTimeouts(long connectMs, long totalMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    limits_.connectTimeoutMs = connectMs;
    limits_.totalTimeoutMs = totalMs;
}

HttpLimits HttpClient::limits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return limits_;
}

void HttpClient::shutdown(std::chrono::milliseconds prepareWait) {
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.clear();
        running = thread_.joinable();
        if (running) {
            stopping_ = true;
            transport_->wake();
        }
    }
    if (running) {
        wake_.notify_all();
        thread_.join();
    }
    // What the transfers finished and is still on its way goes too.
    line_.shutdown(prepareWait);
    if (running) {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
    }
}

void HttpClient::run() {
    // Longest wait for progress; new requests and shutdown wake the transport sooner. A transport
    // that was replaced gets no wake-ups, and while two are busy neither may sleep long, so then
    // they are looked at in short slices.
    constexpr int kWaitMs = 100;
    constexpr int kReplacedWaitMs = 10;

    std::map<HttpTransport::Id, Running> running;
    HttpTransport::Id lastId = 0;
    for (;;) {
        std::deque<Job> fresh;
        std::shared_ptr<HttpTransport> current;
        HttpLimits limits;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Waits here only when nothing is in progress, as running transfers would stall. The
            // predicate also covers a job queued before the wait began.
            if (running.empty())
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                break;
            // Everything shared is copied out under the lock, and the transport is then used
            // without it, so get() is not blocked during network work.
            fresh.swap(jobs_);
            current = transport_;
            limits = limits_;
        }
        for (Job& job : fresh) {
            // Nobody is left to read it: skip the transfer.
            if (!job.request.owner.alive())
                continue;
            // Counted here and not per transport, so an id stays unique even while two transports
            // are busy.
            HttpTransport::Id id = ++lastId;
            try {
                current->start(id, job.request, limits);
                // The job is moved only after start() returned, so the catch below still has it
                // whole when start() throws.
                running.emplace(id, Running{std::move(job), current});
            } catch (const std::exception& e) {
                HttpResponse failed;
                failed.error = std::string("transport failed: ") + e.what();
                finish(job, std::move(failed));
            }
        }

        // These shared pointers keep a transport alive through its turn, even when its last entry
        // in running is erased.
        std::vector<std::shared_ptr<HttpTransport>> busy;
        for (const auto& [id, r] : running)
            if (std::find(busy.begin(), busy.end(), r.transport) == busy.end())
                busy.push_back(r.transport);
        for (const auto& transport : busy) {
            std::vector<HttpTransport::Finished> finished;
            try {
                // A lone current transport may sleep for 100 ms. With an old and a new one busy,
                // each gets 10 ms, so neither holds up the other for long.
                finished =
                    transport->run(busy.size() == 1 && transport == current ? kWaitMs : kReplacedWaitMs);
            } catch (const std::exception& e) {
                // Its transfers are in an unknown state: give each up with the reason.
                for (auto it = running.begin(); it != running.end();) {
                    if (it->second.transport != transport) {
                        ++it;
                        continue;
                    }
                    transport->cancel(it->first);
                    HttpResponse failed;
                    failed.error = std::string("transport failed: ") + e.what();
                    finish(it->second.job, std::move(failed));
                    it = running.erase(it);
                }
                continue;
            }
            for (auto& done : finished) {
                auto it = running.find(done.id);
                // No job waits under this id, so the result is dropped.
                if (it == running.end())
                    continue;
                finish(it->second.job, std::move(done.response));
                running.erase(it);
            }
        }
    }
    // Shutting down: nothing more is delivered.
    for (auto& [id, r] : running)
        r.transport->cancel(id);
}

void HttpClient::finish(Job& job, HttpResponse response) {
    if (!response.succeeded && response.error.empty())
        response.error = "request failed";
    response.url = job.request.url;
    response.tag = job.request.tag;
    line_.push(std::move(response), job.request.owner, std::move(job.request.prepare),
               [owner = job.request.owner, callback = std::move(job.callback)](HttpResponse done) mutable {
                   deliver(std::move(done), std::move(owner), std::move(callback));
               });
}

void HttpClient::deliver(HttpResponse response, Handle owner, Callback callback) {
    MainQueue::instance().post([response = std::move(response), owner, callback = std::move(callback)] {
        if (!owner.alive()) {
            logPrint(LogPriority::Debug, kTag, "response dropped, its owner is gone: %s",
                     response.url.c_str());
            return;
        }
        // A failed response may still carry the status that came before the failure (a body that
        // timed out after a 200): its error tells it from an empty success.
        std::vector<TraceField> fields = {{"url", response.url},
                                          {"code", response.code},
                                          {"bytes", static_cast<long long>(response.body.size())}};
        if (!response.succeeded)
            fields.emplace_back("error", response.error);
        Recorder::instance().record("http_done", std::move(fields));
        if (callback)
            callback(response);
    });
}

} // namespace engine
