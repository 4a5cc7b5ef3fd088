#include "engine/core/PixelBudget.h"

namespace engine {

PixelBudget::Lease& PixelBudget::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        release();
        state_ = std::move(other.state_);
        bytes_ = other.bytes_;
        other.bytes_ = 0;
    }
    return *this;
}

void PixelBudget::Lease::release() {
    if (state_) {
        state_->used.fetch_sub(bytes_);
        // Taken after the change, so a waiter that saw too little room is already waiting.
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->freed.notify_all();
    }
    state_.reset();
    bytes_ = 0;
}

PixelBudget::Lease PixelBudget::reserve(size_t bytes) {
    size_t used = state_->used.load();
    do {
        if (bytes > state_->limit || used > state_->limit - bytes)
            return {};
    } while (!state_->used.compare_exchange_weak(used, used + bytes));
    return Lease(state_, bytes);
}

PixelBudget::Lease PixelBudget::awaitTurn(size_t bytes) {
    if (bytes > state_->limit)
        return {};
    std::unique_lock<std::mutex> lock(state_->mutex);
    ++state_->waiting;
    Lease lease;
    state_->freed.wait(lock, [&] { return (lease = reserve(bytes)).held(); });
    --state_->waiting;
    return lease;
}

size_t PixelBudget::waiting() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->waiting;
}

} // namespace engine
