/*
 * Registers a sink with the recorder for the object's lifetime and stores a copy of each event it
 * delivers. Every event is also turned into its JSON line and validated on arrival, while readers
 * get copies made under the same mutex that guards the sink's writes.
 */
#include "support/EventList.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace test {

bool isTraceLine(const std::string& line) {
    rapidjson::Document doc;
    // The iterative flag keeps deep nesting from using up the call stack.
    doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(line.data(),
                                                                                      line.size());
    return !doc.HasParseError() && doc.IsObject() && doc.HasMember("t") && doc["t"].IsNumber() &&
           doc.HasMember("ev") && doc["ev"].IsString();
}

EventList::EventList() {
    // The lambda holds this, so the object must stay at its address until the sink is removed.
    sink_ = engine::Recorder::instance().addSink([this](const engine::TraceEvent& e) {
        std::string line = e.toJson();
        // A bad line fails the test, but the event is still stored.
        if (!isTraceLine(line))
            ADD_FAILURE() << "not a valid trace line: " << line;
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(e);
    });
}

EventList::~EventList() {
    // Comes before the members are destroyed, as the sink writes to them.
    engine::Recorder::instance().removeSink(sink_);
}

std::vector<engine::TraceEvent> EventList::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

std::vector<engine::TraceEvent> EventList::events(const std::string& ev) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<engine::TraceEvent> out;
    for (const auto& e : events_)
        if (e.ev == ev)
            out.push_back(e);
    return out;
}

void EventList::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

} // namespace test
