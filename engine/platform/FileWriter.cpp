#include "engine/platform/FileWriter.h"

#include <exception>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainQueue.h"

namespace engine {

FileWriter& FileWriter::instance() {
    static FileWriter writer;
    return writer;
}

// The queue the thread posts to is made first, so that it is destroyed after the writer.
FileWriter::FileWriter() {
    MainQueue::instance();
}

FileWriter::~FileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        jobs_.clear();
        abandoned_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void FileWriter::write(std::string path, Produce produce, Done done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(path), std::move(produce), std::move(done)});
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void FileWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_)
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        abandoned_ = false;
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
        // A write given up before it began is not made; one already being made cannot be
        // stopped, but it was reported as not written.
        const bool start = written && !abandoned_;
        lock.unlock();
        if (start)
            written = FileUtils::replaceFile(job.path, bytes.data(), bytes.size(), why);
        lock.lock();

        busy_ = false;
        if (!abandoned_) {
            outcomes_.push_back({.path = std::move(job.path),
                                 .bytes = bytes.size(),
                                 .written = written,
                                 .why = std::move(why),
                                 .done = std::move(runningDone_)});
            MainQueue::instance().post([] { FileWriter::instance().deliver(); });
        }
        runningDone_ = nullptr;
        idle_.notify_all();
    }
}

bool FileWriter::finish(std::chrono::milliseconds wait) {
    bool complete = true;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A write given up earlier that is still being made is not waited for again.
        complete = idle_.wait_for(lock, wait, [this] { return jobs_.empty() && (!busy_ || abandoned_); });
        if (!complete) {
            if (busy_ && !abandoned_) {
                abandoned_ = true;
                outcomes_.push_back({.path = runningPath_, .givenUp = true, .done = std::move(runningDone_)});
                runningDone_ = nullptr;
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
    return jobs_.size() + (busy_ && !abandoned_ ? 1 : 0) + outcomes_.size();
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
