#include "engine/net/DeliveryLine.h"

namespace engine {

DeliveryLine::~DeliveryLine() {
    shutdown();
}

void DeliveryLine::push(HttpResponse response, Handle owner, Prepare prepare, Post post) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Posting under the lock keeps it in order with what the line's thread posts.
    if (items_.empty() && !busy_ && !held_ && !prepare) {
        post(std::move(response));
        return;
    }
    items_.push_back({std::move(response), std::move(owner), std::move(prepare), std::move(post)});
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    wake_.notify_one();
}

void DeliveryLine::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.clear();
        if (!thread_.joinable())
            return;
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    thread_ = std::thread();
    stopping_ = false;
}

void DeliveryLine::hold(bool held) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = held;
    }
    wake_.notify_all();
}

size_t DeliveryLine::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size() + (busy_ ? 1 : 0);
}

void DeliveryLine::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!held_ && !items_.empty()); });
        if (stopping_)
            return;
        Item item = std::move(items_.front());
        items_.pop_front();
        busy_ = true;
        lock.unlock();
        // Nobody would read the work of an owner that has gone.
        if (item.prepare && item.response.succeeded && item.owner.alive()) {
            try {
                item.response.prepared = item.prepare(item.response);
            } catch (...) {
                item.response.prepared.reset(); // prepared as nothing: the owner sees no result
            }
        }
        lock.lock();
        busy_ = false;
        if (stopping_)
            return;
        // Held during the work: it waits at the head of the line.
        if (held_) {
            items_.push_front(std::move(item));
            items_.front().prepare = nullptr;
            continue;
        }
        item.post(std::move(item.response));
    }
}

} // namespace engine
