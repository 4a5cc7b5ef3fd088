#pragma once
// The persisted key-value settings: a JSON object in one file, rewritten atomically (so a kill
// leaves a whole file) once for all the sets since the last flush. The director flushes at the
// end of every frame and the game's ends do before they go on, so the sets of one frame cost
// one write. Reads see a set at once. Values keep their type (bool, int, float, string); a read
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

    // Flushes the file open so far, then loads path (a missing file is an empty store). A file
    // that is not exactly one JSON object, or cannot be read, is renamed to "<path>.corrupt-N"
    // and kept; the store then starts empty. Later flushes write to path.
    void open(const std::string& path);
    std::string path() const;

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    bool has(const std::string& key) const;

    // Each set is recorded at once and written at the next flush. Keys must be non-empty UTF-8
    // text without NUL; string values may hold any bytes. Non-finite floats are refused.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    // Writes the file once when anything was set since the last flush; when the text cannot be
    // written whole the old file stays and an error is logged (the values stay in memory, and
    // the next set writes them all again). Main thread.
    void flush();
    // Sets not yet written.
    bool dirty() const;

    // Flushes, then drops every value and detaches from the file (for tests). With removeFile
    // the file is deleted instead, unwritten sets and all.
    void reset(bool removeFile = false);

    SettingsStore() = default;
    // What is left unwritten at the process's exit is written then, without its `file` event.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

  private:
    using Value = SettingsFile::Value;

    template <typename T> T get(const std::string& key, T def) const;
    void set(const std::string& key, Value value);
    // Caller holds mutex_. recorded: with its `file` event and failure lines (not at exit).
    bool save(bool recorded = true);
    void flushLocked();
    void moveAside(const std::string& why);

    mutable std::mutex mutex_;
    std::string path_;
    bool writable_ = false;
    bool dirty_ = false;
    SettingsFile::Values values_;
    mutable std::set<std::string> typeWarned_;
};

} // namespace engine
