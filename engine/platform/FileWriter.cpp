#include "engine/platform/FileWriter.h"

#include <algorithm>
#include <cerrno>
#include <exception>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/MemoryRelease.h"

namespace engine {

namespace {

// How far below the main thread the writer runs: it still gets some time on a busy core, so
// the end's wait is not spent waiting for a thread that never runs.
constexpr int kNiceSteps = 10;
constexpr int kNiceMost = 19;

// Nothing a write does is urgent, and on one core it would take the frame's time.
void lowerThisThread() {
#if defined(__linux__)
    // On Linux a nice value given for a thread id is that thread's alone. Where it cannot be
    // changed the writer runs as before.
    const auto self = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, self);
    if (errno == 0 && now < kNiceMost)
        ::setpriority(PRIO_PROCESS, self, std::min(now + kNiceSteps, kNiceMost));
#endif
}

} // namespace

FileWriter& FileWriter::instance() {
    // Never destroyed: a write given up may still be making its bytes when the program exits,
    // and its thread must find the writer (and the queue it posts to, as lasting) in place.
    static FileWriter* writer = new FileWriter;
    return *writer;
}

FileWriter::FileWriter() {
    MainQueue::instance();
}

void FileWriter::write(std::string path, Produce produce, Done done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(path), std::move(produce), std::move(done)});
        if (!thread_.joinable())
            thread_ = std::thread([this, generation = generation_] { run(generation); });
    }
    wake_.notify_one();
}

void FileWriter::run(unsigned generation) {
    lowerThisThread();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        runningPath_ = job.path;
        runningDone_ = std::move(job.done);
        lock.unlock();

        std::vector<unsigned char> bytes;
        std::string why;
        bool written = false;
        try {
            written = job.produce && job.produce(bytes, why);
        } catch (const std::exception& e) {
            // Out of memory for a large picture's encoding: that write fails, not the game.
            why = e.what();
            written = false;
        }
        job.produce = nullptr; // the picture it holds goes now, not with the next job
        lock.lock();
        // Given up while its bytes were being made: it is not written, and nobody waits for
        // this thread any more.
        if (generation != generation_)
            return;
        lock.unlock();
        if (written)
            written = FileUtils::replaceFile(job.path, bytes.data(), bytes.size(), why);
        const size_t size = bytes.size();
        bytes = {};
        lock.lock();
        if (generation != generation_)
            return; // given up while the file was being replaced; reported as not written
        busy_ = false;
        outcomes_.push_back({.path = std::move(job.path),
                             .bytes = size,
                             .written = written,
                             .why = std::move(why),
                             .done = std::move(runningDone_)});
        runningDone_ = nullptr;
        MainQueue::instance().post([] { FileWriter::instance().deliver(); });
        idle_.notify_all();
        if (jobs_.empty()) {
            lock.unlock();
            // A large picture's pixels and encoding would otherwise stay with this thread's heap.
            releaseFreedMemory();
            lock.lock();
        }
    }
}

bool FileWriter::finish(std::chrono::milliseconds wait) {
    bool complete = true;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        complete = idle_.wait_for(lock, wait, [this] { return jobs_.empty() && !busy_; });
        if (!complete) {
            if (busy_) {
                outcomes_.push_back({.path = runningPath_, .givenUp = true, .done = std::move(runningDone_)});
                runningDone_ = nullptr;
                busy_ = false;
                // The thread ends by itself once its bytes are made; a later write starts another.
                ++generation_;
                thread_.detach();
            }
            for (Job& job : jobs_)
                outcomes_.push_back(
                    {.path = std::move(job.path), .givenUp = true, .done = std::move(job.done)});
            jobs_.clear();
        }
    }
    deliver();
    return complete;
}

size_t FileWriter::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() + (busy_ ? 1 : 0) + outcomes_.size();
}

void FileWriter::deliver() {
    std::vector<Outcome> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(outcomes_);
    }
    FileUtils& files = FileUtils::instance();
    for (Outcome& outcome : ready) {
        if (outcome.written)
            files.recordWritten(outcome.path, outcome.bytes);
        else if (outcome.givenUp) // the game's own choice, not a fault
            logPrint(LogPriority::Warn, "files", "%s not written: the game ended first",
                     outcome.path.c_str());
        else
            logPrint(LogPriority::Error, "files", "cannot write %s: %s", outcome.path.c_str(),
                     outcome.why.c_str());
        if (outcome.done)
            outcome.done(outcome.written);
    }
}

} // namespace engine
