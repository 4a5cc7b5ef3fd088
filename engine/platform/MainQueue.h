#pragma once
// Work handed to the main thread: posted from any thread, run at the start of each frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainQueue {
  public:
    static MainQueue& instance();

    void post(std::function<void()> task);
    // Runs what was posted before the call; tasks posted while running wait for the next drain.
    void drain();
    void clear();
    size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

} // namespace engine
