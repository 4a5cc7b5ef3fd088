#pragma once
// The recorded output: every observable effect of the game (sounds, host calls, settings,
// files, logs, scene changes, HTTP traffic) as a list of events stamped with game time.
// Tests read it; the desktop host streams it as the JSON Lines trace.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A JSON fragment that is inserted as it stands (arrays, nested objects).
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
    // One JSON object: {"t":1.234,"ev":"...",...}
    std::string toJson() const;
};

// Appends a JSON string literal (with quotes) for text to out.
void appendJsonString(std::string& out, const std::string& text);

class Recorder {
  public:
    static Recorder& instance();

    // Safe from any thread; the time stamp is the game time at the call.
    void record(std::string ev, std::vector<TraceField> fields = {});

    std::vector<TraceEvent> events() const;
    std::vector<TraceEvent> events(const std::string& ev) const;
    void clear();

    // Where the game clock comes from (the director installs it).
    void setClock(std::function<double()> clock);
    double now() const;

    // A sink sees every event as it is recorded (the trace writer). Returns an id for removal.
    int addSink(std::function<void(const TraceEvent&)> sink);
    void removeSink(int id);

    // Bounds memory in long runs: only the newest events are kept in the list (sinks see all).
    void setCapacity(size_t maxEvents);

  private:
    mutable std::mutex mutex_;
    std::vector<TraceEvent> events_;
    std::function<double()> clock_;
    std::vector<std::pair<int, std::function<void(const TraceEvent&)>>> sinks_;
    int nextSink_ = 1;
    size_t capacity_ = 200000;
};

} // namespace engine
