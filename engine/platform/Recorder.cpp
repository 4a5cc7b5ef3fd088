/*
 * Stamps events with the game clock and delivers them synchronously, on the recording thread, to
 * the attached sinks. record first tests an atomic listener count, then takes the mutex that the
 * clock, the sink list and delivery share. Adding or removing a sink publishes a new list and
 * updates the count. TraceEvent offers lenient typed reads of its fields and turns itself into
 * JSON.
 */
#include "engine/platform/Recorder.h"

#include "engine/platform/JsonWriter.h"

namespace engine {

namespace {
void writeValue(JsonWriter& out, const TraceValue& value) {
    if (auto b = std::get_if<bool>(&value))
        out.boolean(*b);
    else if (auto i = std::get_if<long long>(&value))
        out.integer(*i);
    else if (auto d = std::get_if<double>(&value))
        out.number(*d);
    else if (auto s = std::get_if<std::string>(&value))
        out.string(*s);
    else if (auto r = std::get_if<RawJson>(&value))
        out.raw(r->text);
}
} // namespace

// Linear search; with duplicate keys the first field wins.
const TraceValue* TraceEvent::find(const std::string& key) const {
    for (const auto& f : fields)
        if (f.key == key)
            return &f.value;
    return nullptr;
}

// Strings and raw JSON come back without added quotes or escaping; the remaining types go through
// the JSON writer.
std::string TraceEvent::str(const std::string& key) const {
    const TraceValue* v = find(key);
    if (!v)
        return "";
    if (auto s = std::get_if<std::string>(v))
        return *s;
    if (auto r = std::get_if<RawJson>(v))
        return r->text;
    JsonWriter out;
    writeValue(out, *v);
    return out.text();
}

// A boolean counts as 1 or 0. Text is not parsed, so a string field holding "5" gives the
// fallback.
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
    // Numbers are true when non-zero; text falls to num's default of 0 and so reads as false.
    return num(key) != 0;
}

std::string TraceEvent::toJson() const {
    JsonWriter out;
    out.beginObject().key("t").fixed(t, 3).key("ev").string(ev);
    for (const auto& f : fields) {
        out.key(f.key);
        writeValue(out, f.value);
    }
    out.endObject();
    return out.text();
}

Recorder& Recorder::instance() {
    static Recorder recorder;
    return recorder;
}

void Recorder::record(std::string ev, std::vector<TraceField> fields) {
    // A cheap check without the lock; the list is looked at again under it, since the last sink
    // may have gone in between.
    if (!listening())
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Holding this pointer keeps the list alive if a sink adds or removes sinks while it is being
    // iterated.
    std::shared_ptr<const SinkList> sinks = sinks_;
    if (sinks->empty())
        return;
    TraceEvent event;
    event.t = clock_ ? clock_() : 0.0;
    event.ev = std::move(ev);
    event.fields = std::move(fields);
    for (const auto& sink : *sinks)
        sink.second(event);
}

void Recorder::setClock(std::function<double()> clock) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    clock_ = std::move(clock);
}

double Recorder::now() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return clock_ ? clock_() : 0.0;
}

int Recorder::addSink(Sink sink) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Changes go into a copy, as a delivery further up this thread's stack may be iterating the
    // current list.
    auto sinks = std::make_shared<SinkList>(*sinks_);
    sinks->emplace_back(nextSink_, std::move(sink));
    sinks_ = std::move(sinks);
    // Must follow every change of the list, or record would skip events or lock for nothing.
    listeners_.store(static_cast<int>(sinks_->size()), std::memory_order_relaxed);
    return nextSink_++;
}

void Recorder::removeSink(int id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto sinks = std::make_shared<SinkList>(*sinks_);
    // An unknown id removes nothing.
    std::erase_if(*sinks, [id](const auto& s) { return s.first == id; });
    sinks_ = std::move(sinks);
    listeners_.store(static_cast<int>(sinks_->size()), std::memory_order_relaxed);
}

} // namespace engine
