/*
 * Turns each host call into a "host" event instead of carrying it out. All four call forms end in
 * record, which builds the argument array and masks secrets under the mutex. The connectivity flag
 * is a separate atomic and needs no lock.
 */
#include "engine/platform/RecordingHostBridge.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/JsonWriter.h"
#include "engine/platform/Recorder.h"

namespace engine {

void RecordingHostBridge::callVoid(const char* method) {
    record(method, {});
}

void RecordingHostBridge::callVoidString(const char* method, const std::string& arg) {
    record(method, {arg});
}

void RecordingHostBridge::callVoidStrings(const char* method, const std::vector<std::string>& args) {
    record(method, args);
}

bool RecordingHostBridge::callBool(const char* method) {
    record(method, {});
    return method && std::strcmp(method, "isConnected") == 0 && connected_.load();
}

void RecordingHostBridge::setRedacted(std::vector<std::string> secrets) {
    // An empty secret would match every empty argument and mask it.
    secrets.erase(std::remove(secrets.begin(), secrets.end(), std::string()), secrets.end());
    std::lock_guard<std::mutex> lock(mutex_);
    secrets_ = std::move(secrets);
}

void RecordingHostBridge::record(const char* method, const std::vector<std::string>& args) {
    Recorder& recorder = Recorder::instance();
    if (!recorder.listening())
        return;
    JsonWriter json;
    json.beginArray();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& arg : args) {
            // Only a whole argument equal to a secret is masked, not one that merely contains it.
            bool secret = std::find(secrets_.begin(), secrets_.end(), arg) != secrets_.end();
            json.string(secret ? std::string_view("<redacted>") : std::string_view(arg));
        }
    }
    json.endArray();
    // Sent after the mutex is released, so a listener may call back into this bridge. A call
    // without arguments records "[]".
    recorder.record("host", {{"method", method ? method : ""}, {"args", RawJson{json.text()}}});
}

} // namespace engine
