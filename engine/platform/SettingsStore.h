#pragma once
// The persisted key-value settings: a JSON object in one file, rewritten atomically on every
// set so nothing is lost on a crash. Values keep their type (bool, int, float, string); a read
// with a missing key or another type yields the default.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <variant>

namespace engine {

class SettingsStore {
  public:
    static SettingsStore& instance();

    // Loads path (a missing file is an empty store). A corrupt or unreadable file is renamed to
    // "<path>.corrupt-N" and kept; the store then starts empty. Later sets write to path.
    void open(const std::string& path);
    std::string path() const;

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    bool has(const std::string& key) const;

    // Each set rewrites the file. Keys must be non-empty UTF-8 text without NUL; string values
    // may hold any bytes. Non-finite floats are refused.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    // Sets are already on disk; kept for callers that flush.
    void flush() {}

    // Drops every value and detaches from the file (for tests). The file stays on disk unless
    // removeFile is true.
    void reset(bool removeFile = false);

  private:
    using Value = std::variant<bool, int, float, std::string>;

    template <typename T> T get(const std::string& key, T def) const;
    void set(const std::string& key, Value value);
    bool load(const std::string& text, std::string& why);
    bool save();
    void moveAside(const std::string& why);

    mutable std::mutex mutex_;
    std::string path_;
    bool writable_ = false;
    std::map<std::string, Value> values_;
    mutable std::set<std::string> typeWarned_;
};

} // namespace engine
