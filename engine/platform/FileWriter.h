#pragma once
// Writes that would stall a frame (a picture to encode, then save) run on one background thread,
// started with the first of them, one at a time in the order they were asked for. The thread
// runs below the main thread's priority and gives its memory back after each write. The file is
// replaced atomically, as every write is. The outcome comes back through the main-thread queue:
// the `file` event or the log line, then the caller's done, so the trace keeps game order.
// The game's teardown waits for what is under way (finish), for a bounded time.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class FileWriter {
  public:
    // Makes the bytes to write, on the writer's thread: touches no game state and logs nothing.
    // False, with why, when there is nothing to write. It may still be running when the program
    // exits (a write given up), so it refers to nothing that static destruction takes away.
    using Produce = std::function<bool(std::vector<unsigned char>& bytes, std::string& why)>;
    // Runs on the main thread: true when the file holds the new bytes. Whatever it refers to may
    // be gone by then; it checks that itself (a Handle).
    using Done = std::function<void(bool written)>;

    // How long the game's end waits for writes under way.
    static constexpr std::chrono::milliseconds kEndWait{5000};

    // Never destroyed (see instance()).
    static FileWriter& instance();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Main thread. path is a full path (FileUtils::writableFile).
    void write(std::string path, Produce produce, Done done);
    // Main thread: waits up to wait for every write asked for so far, gives up the rest (they
    // are not written, or not reported as written), then runs all outcomes here. False when
    // something was given up. A write given up is never waited for again, here or at exit: its
    // thread is left to end by itself, and later writes get a thread of their own.
    bool finish(std::chrono::milliseconds wait = kEndWait);
    // Writes asked for whose outcome has not been run yet.
    size_t pending() const;

  private:
    FileWriter();
    ~FileWriter() = default;

    struct Job {
        std::string path;
        Produce produce;
        Done done{};
    };
    struct Outcome {
        std::string path;
        size_t bytes = 0;
        bool written = false;
        bool givenUp = false;
        std::string why{};
        Done done{};
    };

    // The thread of one generation; it ends once a later generation has replaced it.
    void run(unsigned generation);
    // Main thread: the outcomes that are in, in the order the writes were asked for.
    void deliver();

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    std::vector<Outcome> outcomes_;
    // The write being made by the current thread; its done stays here so that a give-up can
    // report it.
    bool busy_ = false;
    std::string runningPath_;
    Done runningDone_;
    // Raised when a write under way is given up: that thread is left to itself.
    unsigned generation_ = 0;
    std::thread thread_;
};

} // namespace engine
