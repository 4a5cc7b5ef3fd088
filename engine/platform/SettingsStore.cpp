#include "engine/platform/SettingsStore.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Recorder.h"

namespace engine {

namespace {
const char* const kTag = "settings";

// Keys end up as JSON object names, so they must be text: valid UTF-8, no NUL.
bool isValidKey(const std::string& key) {
    if (key.empty() || key.find('\0') != std::string::npos)
        return false;
    // The output is thrown away; the writer is used only for its encoding check, which fails on
    // invalid UTF-8.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteValidateEncodingFlag>
        writer(buffer);
    return writer.String(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

// Looks at the entry itself without following a link, so a dangling symlink counts as present:
// open does not take it for a first run, and moveAside does not pick its name.
bool pathEntryExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}
} // namespace

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

std::string SettingsStore::path() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

SettingsStore::~SettingsStore() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (dirty_ && writable_)
        save(false);
}

void SettingsStore::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    flushLocked();
    values_.clear();
    typeWarned_.clear();
    path_ = path;
    writable_ = !path.empty();
    if (path.empty() || !pathEntryExists(path))
        return; // first run

    FileUtils& files = FileUtils::instance();
    long long size = files.fileSize(path);
    if (size < 0)
        return moveAside("not a regular file");
    if (size == 0)
        return moveAside("empty file");
    if (static_cast<unsigned long long>(size) > SettingsFile::kMaxBytes)
        return moveAside("larger than " + std::to_string(SettingsFile::kMaxBytes) + " bytes");
    std::vector<unsigned char> data = files.readAll(path);
    if (data.empty())
        return moveAside("unreadable");
    std::string why;
    if (!SettingsFile::read(reinterpret_cast<const char*>(data.data()), data.size(), values_, why))
        moveAside(why);
}

// Called with mutex_ held. Takes the first free name: if ".corrupt-1" exists, the file becomes
// ".corrupt-2". After a successful rename writable_ stays true, and the next save creates a new
// file at path_.
void SettingsStore::moveAside(const std::string& why) {
    std::string aside;
    for (int n = 1; n < 100000; ++n) {
        aside = path_ + ".corrupt-" + std::to_string(n);
        if (!pathEntryExists(aside))
            break;
    }
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        // Never overwrite a file we could not keep: stay in memory only.
        writable_ = false;
        logPrint(
            LogPriority::Error, kTag,
            "settings file %s is corrupt (%s) and cannot be moved aside (%s); starting empty, not saving",
            path_.c_str(), why.c_str(), ec.message().c_str());
        return;
    }
    logPrint(LogPriority::Warn, kTag, "settings file %s is corrupt (%s); kept as %s, starting empty",
             path_.c_str(), why.c_str(), aside.c_str());
}

bool SettingsStore::save(bool recorded) {
    if (!writable_)
        return true;
    std::string text, why;
    if (!SettingsFile::write(values_, text, why)) {
        // Half a file would read as corrupt next time: keep the last good one.
        if (recorded)
            logPrint(LogPriority::Error, kTag, "settings not saved, %s kept as it was: %s", path_.c_str(),
                     why.c_str());
        return false;
    }
    if (!recorded) // at exit the trace and the log may be gone already
        return FileUtils::replaceFile(path_, text.data(), text.size(), why);
    return FileUtils::instance().writeAtomically(path_, text.data(), text.size());
}

void SettingsStore::flushLocked() {
    if (!dirty_)
        return;
    // Tried once: a folder that cannot be written is not retried every frame.
    dirty_ = false;
    save(); // a failed save is logged; the values stay in memory
}

void SettingsStore::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    flushLocked();
}

bool SettingsStore::dirty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dirty_;
}

// T must be the exact stored type, as nothing is converted: an int 5 read through getFloat gives
// the default. This also holds for a file that spells a float setting as 1 instead of 1.0.
template <typename T> T SettingsStore::get(const std::string& key, T def) const {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end())
        return def;
    if (auto v = std::get_if<T>(&it->second))
        return *v;
    // Warns once per key, so a getter called every frame does not flood the log; set and open
    // allow the warning again.
    if (typeWarned_.insert(key).second) {
        const char* stored = SettingsFile::typeName(it->second);
        // Logging can run recorder listeners, and one that reads a setting would deadlock on this
        // mutex. After this point the iterator must not be used; stored points to a static name
        // and stays valid.
        lock.unlock();
        logPrint(LogPriority::Warn, kTag, "setting \"%s\" holds a %s, read as %s: using the default",
                 key.c_str(), stored, SettingsFile::typeName(Value(std::in_place_type<T>)));
    }
    return def;
}

bool SettingsStore::getBool(const std::string& key, bool def) const {
    return get<bool>(key, def);
}
int SettingsStore::getInt(const std::string& key, int def) const {
    return get<int>(key, def);
}
float SettingsStore::getFloat(const std::string& key, float def) const {
    return get<float>(key, def);
}
std::string SettingsStore::getString(const std::string& key, const std::string& def) const {
    return get<std::string>(key, def);
}

// True for a value of any type, including one kept as raw text, for which every typed getter
// returns its default.
bool SettingsStore::has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.count(key) != 0;
}

void SettingsStore::set(const std::string& key, Value value) {
    if (!isValidKey(key)) {
        logPrint(LogPriority::Warn, kTag, "refused setting with a key that is not UTF-8 text");
        return;
    }
    TraceValue traced = std::visit(
        [](const auto& v) -> TraceValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>)
                return static_cast<long long>(v);
            else if constexpr (std::is_same_v<T, float>)
                return static_cast<double>(v);
            else if constexpr (std::is_same_v<T, SettingsFile::Raw>)
                return v.json;
            else
                return v;
        },
        value);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        values_[key] = std::move(value);
        typeWarned_.erase(key);
        dirty_ = writable_;
    }
    TraceField field("value", false);
    field.value = std::move(traced);
    Recorder::instance().record("setting", {{"key", key}, std::move(field)});
}

void SettingsStore::setBool(const std::string& key, bool value) {
    set(key, value);
}
void SettingsStore::setInt(const std::string& key, int value) {
    set(key, value);
}
void SettingsStore::setFloat(const std::string& key, float value) {
    // JSON has no infinity or NaN: one such value would make SettingsFile::write fail and block
    // saving of all the settings.
    if (!std::isfinite(value)) {
        logPrint(LogPriority::Warn, kTag, "refused non-finite value for setting \"%s\"", key.c_str());
        return;
    }
    set(key, value);
}
void SettingsStore::setString(const std::string& key, const std::string& value) {
    set(key, value);
}

void SettingsStore::reset(bool removeFile) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (removeFile && !path_.empty()) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    } else {
        flushLocked();
    }
    dirty_ = false;
    values_.clear();
    typeWarned_.clear();
    path_.clear();
    writable_ = false;
}

} // namespace engine
