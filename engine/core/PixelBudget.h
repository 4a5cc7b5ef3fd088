#pragma once
// A ceiling on the bytes that a group of pictures holds together: the downloaded ones' pixels,
// or what their decodes hold beside them while they run. A lease is taken before the bytes are
// made, on any thread, and goes back when its holder (the picture's texture, the decode) goes;
// leases may outlive the budget.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace engine {

class PixelBudget {
    struct State {
        explicit State(size_t limit) : limit(limit) {}
        const size_t limit;
        std::atomic<size_t> used{0};
        // For those that wait for room.
        std::mutex mutex;
        std::condition_variable freed;
        size_t waiting = 0;
    };

  public:
    class Lease {
      public:
        Lease() = default;
        Lease(Lease&& other) noexcept : state_(std::move(other.state_)), bytes_(other.bytes_) {
            other.bytes_ = 0;
        }
        Lease& operator=(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { release(); }

        bool held() const { return state_ != nullptr; }
        size_t bytes() const { return bytes_; }

      private:
        friend class PixelBudget;
        Lease(std::shared_ptr<State> state, size_t bytes) : state_(std::move(state)), bytes_(bytes) {}
        void release();
        std::shared_ptr<State> state_;
        size_t bytes_ = 0;
    };

    explicit PixelBudget(size_t limitBytes) : state_(std::make_shared<State>(limitBytes)) {}

    // A held lease of bytes, or an empty one when they would take the total over the limit.
    Lease reserve(size_t bytes);
    // A held lease of bytes once the others' leases leave room for it, waiting for them: its
    // turn. An empty one at once only when bytes are over the limit.
    Lease awaitTurn(size_t bytes);
    size_t used() const { return state_->used.load(); }
    // Callers of awaitTurn still waiting.
    size_t waiting() const;
    size_t limit() const { return state_->limit; }

  private:
    std::shared_ptr<State> state_;
};

} // namespace engine
