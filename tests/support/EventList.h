#pragma once
// A test's own list of recorded events: listens from construction to destruction. Each event
// is also written as its trace line, and a line that does not parse as JSON (UTF-8 checked)
// fails the running test.
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/Recorder.h"

namespace test {

class EventList {
  public:
    EventList();
    ~EventList();
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    std::vector<engine::TraceEvent> events() const;
    std::vector<engine::TraceEvent> events(const std::string& ev) const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<engine::TraceEvent> events_;
    int sink_ = 0;
};

// Whether line is one JSON object with "t" and "ev", its strings valid UTF-8.
bool isTraceLine(const std::string& line);

} // namespace test
