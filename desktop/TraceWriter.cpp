#include "desktop/TraceWriter.h"

#include <cerrno>
#include <cstring>

#include "engine/platform/Recorder.h"

namespace desktop {

TraceWriter::~TraceWriter() {
    close();
}

bool TraceWriter::open(const std::string& path, std::string& why) {
    close();
    std::FILE* f = path == "-" ? stdout : std::fopen(path.c_str(), "w");
    if (!f) {
        why = "cannot write the trace \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    file_ = f;
    ownsFile_ = path != "-";
    // Events may be recorded on other threads (HTTP transfers, host calls).
    sink_ = engine::Recorder::instance().addSink([this](const engine::TraceEvent& e) {
        std::string line = e.toJson();
        line += '\n';
        std::lock_guard<std::mutex> lock(mutex_);
        if (!file_)
            return;
        std::fwrite(line.data(), 1, line.size(), file_);
        // Standard output is read as the run goes (a pipe); a file is flushed at the end.
        if (!ownsFile_)
            std::fflush(file_);
    });
    return true;
}

void TraceWriter::close() {
    if (sink_)
        engine::Recorder::instance().removeSink(sink_);
    sink_ = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_)
        return;
    if (ownsFile_)
        std::fclose(file_);
    else
        std::fflush(file_);
    file_ = nullptr;
}

} // namespace desktop
