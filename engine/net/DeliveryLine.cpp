#include "engine/net/DeliveryLine.h"

namespace engine {

DeliveryLine::DeliveryLine() : state_(std::make_shared<State>()) {}

DeliveryLine::~DeliveryLine() {
    shutdown();
}

void DeliveryLine::push(HttpResponse response, Handle owner, Prepare prepare, Post post) {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    // Posting under the lock keeps it in order with what the line's thread posts.
    if (s.items.empty() && !s.busy && !s.held && !prepare) {
        post(std::move(response));
        return;
    }
    s.items.push_back({std::move(response), std::move(owner), std::move(prepare), std::move(post)});
    if (!thread_.joinable())
        thread_ = std::thread([state = state_, generation = s.generation] { run(state, generation); });
    s.wake.notify_one();
}

bool DeliveryLine::shutdown(std::chrono::milliseconds wait) {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.items.clear();
    if (!thread_.joinable())
        return true;
    s.stopping = true;
    s.wake.notify_all();
    if (!s.idle.wait_for(lock, wait, [&s] { return !s.busy; })) {
        // The step cannot be stopped; its thread holds the state it needs and ends by itself.
        ++s.generation;
        s.busy = false;
        s.stopping = false;
        thread_.detach();
        return false;
    }
    std::thread stopped = std::move(thread_);
    lock.unlock();
    stopped.join();
    lock.lock();
    s.stopping = false;
    return true;
}

void DeliveryLine::hold(bool held) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->held = held;
    }
    state_->wake.notify_all();
}

size_t DeliveryLine::waiting() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->items.size() + (state_->busy ? 1 : 0);
}

void DeliveryLine::run(const std::shared_ptr<State>& state, unsigned generation) {
    State& s = *state;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&s] { return s.stopping || (!s.held && !s.items.empty()); });
        if (s.stopping)
            return;
        Item item = std::move(s.items.front());
        s.items.pop_front();
        s.busy = true;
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
        // Given up by shutdown while it prepared: the item goes with this thread.
        if (generation != s.generation)
            return;
        s.busy = false;
        s.idle.notify_all();
        if (s.stopping)
            return;
        // Held during the work: it waits at the head of the line.
        if (s.held) {
            s.items.push_front(std::move(item));
            s.items.front().prepare = nullptr;
            continue;
        }
        item.post(std::move(item.response));
    }
}

} // namespace engine
