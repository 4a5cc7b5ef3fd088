#pragma once
// The recorded output: every observable effect of the game (sounds, host calls, settings,
// files, logs, scene changes, HTTP traffic) as events stamped with game time, handed to the
// listeners attached (the desktop host's trace file, a test's list). The recorder keeps
// nothing itself: with nobody listening an event costs one check.
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A JSON fragment that is inserted as it stands (arrays, nested objects); one that does not
// parse is written as a string instead.
struct RawJson {
    std::string text;
};

using TraceValue = std::variant<bool, long long, double, std::string, RawJson>;

struct TraceField {
    std::string key;
    TraceValue value;
    TraceField(std::string k, bool v) : key(std::move(k)), value(v) {}
    TraceField(std::string k, int v) : key(std::move(k)), value(static_cast<long long>(v)) {}
    TraceField(std::string k, unsigned v) : key(std::move(k)), value(static_cast<long long>(v)) {}
    TraceField(std::string k, long v) : key(std::move(k)), value(static_cast<long long>(v)) {}
    TraceField(std::string k, long long v) : key(std::move(k)), value(v) {}
    TraceField(std::string k, unsigned long v) : key(std::move(k)), value(static_cast<long long>(v)) {}
    TraceField(std::string k, float v) : key(std::move(k)), value(static_cast<double>(v)) {}
    TraceField(std::string k, double v) : key(std::move(k)), value(v) {}
    TraceField(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
    TraceField(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
    TraceField(std::string k, RawJson v) : key(std::move(k)), value(std::move(v)) {}
};

struct TraceEvent {
    double t = 0;   // game seconds
    std::string ev; // event kind: "effect", "music", "host", "setting", "log", ...
    std::vector<TraceField> fields;

    const TraceValue* find(const std::string& key) const;
    // Field as text ("" when absent); numbers and booleans are formatted as in JSON.
    std::string str(const std::string& key) const;
    double num(const std::string& key, double fallback = 0) const;
    bool flag(const std::string& key) const;
    // One JSON object: {"t":1.234,"ev":"...",...}; it always parses (invalid UTF-8 in a
    // text is replaced).
    std::string toJson() const;
};

class Recorder {
  public:
    using Sink = std::function<void(const TraceEvent&)>;

    static Recorder& instance();

    // Safe from any thread; the time stamp is the game time at the call. Listeners are called
    // one event at a time, in the order the events were stamped.
    void record(std::string ev, std::vector<TraceField> fields = {});
    // Whether anyone listens: callers may skip building costly fields when nobody does.
    bool listening() const { return listeners_.load(std::memory_order_relaxed) > 0; }

    // Where the game clock comes from (the director installs it).
    void setClock(std::function<double()> clock);
    double now() const;

    // A listener sees every event recorded from now on. Returns an id for removal; once
    // removeSink returns, the listener is not called again.
    int addSink(Sink sink);
    void removeSink(int id);

  private:
    using SinkList = std::vector<std::pair<int, Sink>>;

    // Held while stamping and delivering, so that a listener sees events in stamp order and
    // is never called after its removal; recursive, as a listener may record.
    mutable std::recursive_mutex mutex_;
    std::function<double()> clock_;
    // Replaced, never changed in place: a delivery in progress keeps the list it started with.
    std::shared_ptr<const SinkList> sinks_ = std::make_shared<SinkList>();
    std::atomic<int> listeners_{0};
    int nextSink_ = 1;
};

} // namespace engine
