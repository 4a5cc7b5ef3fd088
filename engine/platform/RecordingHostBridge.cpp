#include "engine/platform/RecordingHostBridge.h"

#include <algorithm>
#include <cstring>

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
    secrets.erase(std::remove(secrets.begin(), secrets.end(), std::string()), secrets.end());
    std::lock_guard<std::mutex> lock(mutex_);
    secrets_ = std::move(secrets);
}

void RecordingHostBridge::record(const char* method, const std::vector<std::string>& args) {
    std::string json = "[";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < args.size(); ++i) {
            if (i)
                json += ',';
            bool secret = std::find(secrets_.begin(), secrets_.end(), args[i]) != secrets_.end();
            appendJsonString(json, secret ? std::string("<redacted>") : args[i]);
        }
    }
    json += ']';
    Recorder::instance().record("host",
                                {{"method", method ? method : ""}, {"args", RawJson{std::move(json)}}});
}

} // namespace engine
