#include "engine/platform/Recorder.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {
std::string formatNumber(double v) {
    if (!std::isfinite(v))
        return "null";
    char buf[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
    } else {
        std::snprintf(buf, sizeof buf, "%.6g", v);
    }
    return buf;
}

void appendValue(std::string& out, const TraceValue& value) {
    if (auto b = std::get_if<bool>(&value)) {
        out += *b ? "true" : "false";
    } else if (auto i = std::get_if<long long>(&value)) {
        out += std::to_string(*i);
    } else if (auto d = std::get_if<double>(&value)) {
        out += formatNumber(*d);
    } else if (auto s = std::get_if<std::string>(&value)) {
        appendJsonString(out, *s);
    } else if (auto r = std::get_if<RawJson>(&value)) {
        out += r->text.empty() ? "null" : r->text;
    }
}
} // namespace

void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

const TraceValue* TraceEvent::find(const std::string& key) const {
    for (const auto& f : fields)
        if (f.key == key)
            return &f.value;
    return nullptr;
}

std::string TraceEvent::str(const std::string& key) const {
    const TraceValue* v = find(key);
    if (!v)
        return "";
    if (auto s = std::get_if<std::string>(v))
        return *s;
    if (auto r = std::get_if<RawJson>(v))
        return r->text;
    std::string out;
    appendValue(out, *v);
    return out;
}

double TraceEvent::num(const std::string& key, double fallback) const {
    const TraceValue* v = find(key);
    if (!v)
        return fallback;
    if (auto i = std::get_if<long long>(v))
        return static_cast<double>(*i);
    if (auto d = std::get_if<double>(v))
        return *d;
    if (auto b = std::get_if<bool>(v))
        return *b ? 1 : 0;
    return fallback;
}

bool TraceEvent::flag(const std::string& key) const {
    const TraceValue* v = find(key);
    if (!v)
        return false;
    if (auto b = std::get_if<bool>(v))
        return *b;
    return num(key) != 0;
}

std::string TraceEvent::toJson() const {
    std::string out = "{\"t\":";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", t);
    out += buf;
    out += ",\"ev\":";
    appendJsonString(out, ev);
    for (const auto& f : fields) {
        out += ',';
        appendJsonString(out, f.key);
        out += ':';
        appendValue(out, f.value);
    }
    out += '}';
    return out;
}

Recorder& Recorder::instance() {
    static Recorder recorder;
    return recorder;
}

void Recorder::record(std::string ev, std::vector<TraceField> fields) {
    TraceEvent event;
    event.ev = std::move(ev);
    event.fields = std::move(fields);
    std::vector<std::function<void(const TraceEvent&)>> sinks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        event.t = clock_ ? clock_() : 0.0;
        if (events_.size() >= capacity_)
            events_.erase(events_.begin(), events_.begin() + capacity_ / 2);
        events_.push_back(event);
        for (auto& s : sinks_)
            sinks.push_back(s.second);
    }
    for (auto& sink : sinks)
        sink(event);
}

std::vector<TraceEvent> Recorder::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

std::vector<TraceEvent> Recorder::events(const std::string& ev) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<TraceEvent> out;
    for (const auto& e : events_)
        if (e.ev == ev)
            out.push_back(e);
    return out;
}

void Recorder::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

void Recorder::setClock(std::function<double()> clock) {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::move(clock);
}

double Recorder::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clock_ ? clock_() : 0.0;
}

int Recorder::addSink(std::function<void(const TraceEvent&)> sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    sinks_.emplace_back(nextSink_, std::move(sink));
    return nextSink_++;
}

void Recorder::removeSink(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Recorder::setCapacity(size_t maxEvents) {
    std::lock_guard<std::mutex> lock(mutex_);
    capacity_ = maxEvents < 2 ? 2 : maxEvents;
}

} // namespace engine
