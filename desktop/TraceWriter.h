#pragma once
// Streams every recorded event as one JSON line to a file or to standard output.
#include <cstdio>
#include <mutex>
#include <string>

namespace desktop {

class TraceWriter {
  public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // "-" is standard output. False with a reason when the file cannot be opened.
    bool open(const std::string& path, std::string& why);
    // Stops listening and closes the file.
    void close();
    bool isOpen() const { return file_ != nullptr; }

  private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    int sink_ = 0;
};

} // namespace desktop
