#pragma once
// Finished responses on their way to the main-thread queue, in the order their transfers
// finished. A response whose request has a prepare step (a picture's decode) is prepared first,
// on the line's own thread, and every response behind it waits for it: the main thread gets
// the responses in finishing order, as it would without the step, and no frame waits for it.
// A response with nothing ahead of it and nothing to prepare is posted at once.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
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

    DeliveryLine() = default;
    ~DeliveryLine();
    DeliveryLine(const DeliveryLine&) = delete;
    DeliveryLine& operator=(const DeliveryLine&) = delete;

    // Any thread.
    void push(HttpResponse response, Handle owner, Prepare prepare, Post post);
    // Drops what waits and waits for the response being prepared, which is dropped too.
    // A later push starts the line again.
    void shutdown();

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
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Item> items_;
    std::thread thread_;
    bool busy_ = false; // an item is being prepared
    bool held_ = false;
    bool stopping_ = false;
};

} // namespace engine
