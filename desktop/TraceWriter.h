#pragma once
// Streams every recorded event as one JSON line to a file or to standard output. Lines are
// written whole; a file gets what is pending at least once a second (it can be followed with
// tail -f), standard output (often a pipe read as the run goes) every line at once. The first
// write that fails is kept as the writer's failure, and nothing more is written.
#include <chrono>
#include <mutex>
#include <string>

namespace desktop {

class TraceWriter {
  public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // "-" is standard output. Opens the file for writing, making it when it is missing, but
    // neither empties it nor writes to it: a run refused after this leaves the file as it was.
    // False with a reason when the file cannot be opened.
    bool open(const std::string& path, std::string& why);
    // The run is taken: a plain file is emptied, and every recorded event is written from now on.
    void start();
    // Writes what is pending when the last write is a second old or more.
    void flushIfDue();
    // Stops listening, writes what is pending and closes the file. Closed before start, a file
    // that open made is removed again.
    void close();
    bool isOpen() const;
    // Why the trace is incomplete ("" while every write has gone through).
    std::string failure() const;

  private:
    using Clock = std::chrono::steady_clock;

    void add(const std::string& line);
    void writePending();

    mutable std::mutex mutex_;
    int fd_ = -1;
    bool ownsFd_ = false;
    std::string madePath_; // the file open made, until start
    std::string name_;     // for messages
    std::string pending_;
    Clock::time_point lastWrite_;
    std::string failure_;
    int sink_ = 0;
};

} // namespace desktop
