#pragma once
// Finished responses on their way to the main-thread queue, in the order their transfers
// finished. A response whose request has a prepare step (a picture's decode) is prepared first,
// on the line's own thread, and every response behind it waits for it: the main thread gets
// the responses in finishing order, as it would without the step, and no frame waits for it.
// A response with nothing ahead of it and nothing to prepare is posted at once.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

class DeliveryLine {
  public:
    using Prepare = HttpRequest::Prepare;
    // Hands the (prepared) response to the main-thread queue.
    using Post = std::function<void(HttpResponse)>;

    // How long shutdown waits, by default, for a response being prepared.
    static constexpr std::chrono::milliseconds kShutdownWait{5000};

    DeliveryLine();
    ~DeliveryLine();
    DeliveryLine(const DeliveryLine&) = delete;
    DeliveryLine& operator=(const DeliveryLine&) = delete;

    // Any thread.
    void push(HttpResponse response, Handle owner, Prepare prepare, Post post);
    // Drops what waits and waits up to wait for the response being prepared, which is dropped
    // too. One still being prepared then is given up: its thread ends by itself once the step
    // returns, delivers nothing and is never waited for again. A later push starts a new thread.
    // True when nothing was given up.
    bool shutdown(std::chrono::milliseconds wait = kShutdownWait);

    // For tests: while held, nothing leaves the line (the order is kept when it is let go).
    void hold(bool held);
    // Responses in the line, the one being prepared included.
    size_t waiting() const;

  private:
    struct Item {
        HttpResponse response;
        Handle owner;
        Prepare prepare;
        Post post;
    };
    // Shared with the threads, so that one given up may outlive the line.
    struct State {
        std::mutex mutex;
        std::condition_variable wake, idle;
        std::deque<Item> items;
        bool busy = false; // the current thread prepares an item
        bool held = false;
        bool stopping = false;
        // Raised when a thread is given up: that one ends without touching the items.
        unsigned generation = 0;
    };
    static void run(const std::shared_ptr<State>& state, unsigned generation);

    std::shared_ptr<State> state_;
    std::thread thread_; // guarded by state_->mutex
};

} // namespace engine
