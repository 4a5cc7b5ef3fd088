#pragma once
// The persisted key-value settings: a JSON object in one file, rewritten atomically on every
// set so nothing is lost on a crash. Values keep their type (bool, int, float, string); a read
// with a missing key or another type yields the default. A value from the file that none of
// these types can hold is kept as written and saved back unchanged.
#include <mutex>
#include <set>
#include <string>

#include "engine/platform/SettingsFile.h"

namespace engine {

class SettingsStore {
  public:
    static SettingsStore& instance();

    // Loads path (a missing file is an empty store). A file that is not exactly one JSON object,
    // or cannot be read, is renamed to "<path>.corrupt-N" and kept; the store then starts empty.
    // Later sets write to path.
    void open(const std::string& path);
    std::string path() const;

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    bool has(const std::string& key) const;

    // Each set rewrites the file; when the text cannot be written whole the old file stays and an
    // error is logged. Keys must be non-empty UTF-8 text without NUL; string values may hold any
    // bytes. Non-finite floats are refused.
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
    using Value = SettingsFile::Value;

    template <typename T> T get(const std::string& key, T def) const;
    void set(const std::string& key, Value value);
    bool save();
    void moveAside(const std::string& why);

    mutable std::mutex mutex_;
    std::string path_;
    bool writable_ = false;
    SettingsFile::Values values_;
    mutable std::set<std::string> typeWarned_;
};

} // namespace engine
