#include "desktop/TraceWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/Recorder.h"

namespace desktop {

namespace {

constexpr auto kWriteEvery = std::chrono::seconds(1);
// A busy run writes in blocks of about this size between the timed writes.
constexpr size_t kPendingLimit = 64 * 1024;

} // namespace

TraceWriter::~TraceWriter() {
    close();
}

bool TraceWriter::open(const std::string& path, std::string& why) {
    close();
    const bool toStdout = path == "-";
    name_ = toStdout ? "to standard output" : "\"" + path + "\"";
    madePath_.clear();
    int fd = STDOUT_FILENO;
    if (!toStdout) {
        // Not O_TRUNC: the file is emptied only once the run is taken (start).
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                madePath_ = path;
            else if (errno == EEXIST) // made meanwhile, or a dangling link: written through as before
                fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        }
    }
    if (fd < 0) {
        why = "cannot write the trace " + name_ + ": " + std::strerror(errno);
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    fd_ = fd;
    ownsFd_ = !toStdout;
    failure_.clear();
    pending_.clear();
    return true;
}

void TraceWriter::start() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fd_ < 0 || sink_)
            return;
        madePath_.clear();
        lastWrite_ = Clock::now();
        // Only a plain file is emptied, as O_TRUNC would have: a pipe or a device is written as it is.
        struct stat st {};
        if (ownsFd_ && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd_, 0) != 0)
            failure_ = "cannot write the trace " + name_ + ": " + std::strerror(errno);
    }
    // Events may be recorded on other threads (HTTP transfers, host calls).
    sink_ = engine::Recorder::instance().addSink([this](const engine::TraceEvent& e) { add(e.toJson()); });
}

void TraceWriter::add(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ < 0 || !failure_.empty())
        return;
    pending_ += line;
    pending_ += '\n';
    if (!ownsFd_ || pending_.size() >= kPendingLimit || Clock::now() - lastWrite_ >= kWriteEvery)
        writePending();
}

void TraceWriter::writePending() {
    lastWrite_ = Clock::now();
    size_t done = 0;
    while (done < pending_.size() && failure_.empty()) {
        ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            failure_ = "cannot write the trace " + name_ + ": " + std::strerror(n < 0 ? errno : EIO);
    }
    pending_.clear();
}

void TraceWriter::flushIfDue() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ >= 0 && failure_.empty() && !pending_.empty() && Clock::now() - lastWrite_ >= kWriteEvery)
        writePending();
}

void TraceWriter::close() {
    if (sink_)
        engine::Recorder::instance().removeSink(sink_);
    sink_ = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ < 0)
        return;
    if (failure_.empty())
        writePending();
    // A file system may report a failed write only when the file is closed.
    if (ownsFd_ && ::close(fd_) != 0 && failure_.empty())
        failure_ = "cannot write the trace " + name_ + ": " + std::strerror(errno);
    fd_ = -1;
    // Never started: the run was refused, and leaves no file of its own behind.
    if (!madePath_.empty())
        ::unlink(madePath_.c_str());
    madePath_.clear();
}

bool TraceWriter::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fd_ >= 0;
}

std::string TraceWriter::failure() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

} // namespace desktop
