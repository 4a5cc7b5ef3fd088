#include "engine/platform/MainQueue.h"

namespace engine {

MainQueue& MainQueue::instance() {
    // Never destroyed: a background thread given up at the end (a write, a decode) may still
    // post to it while the program exits.
    static MainQueue* queue = new MainQueue;
    return *queue;
}

void MainQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The tasks run after the lock is released, so a task may itself call post or clear
        // without deadlocking.
        batch.swap(tasks_);
    }
    for (auto& task : batch)
        if (task)
            task();
}

void MainQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.clear();
}

size_t MainQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

} // namespace engine
