#pragma once
// A host that only records: every call becomes a "host" {method, args} event, with args a
// JSON array of the string arguments. Strings marked secret (the ad configuration) are
// recorded as "<redacted>". The connectivity answer is set from outside (default offline).
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/HostBridge.h"

namespace engine {

class RecordingHostBridge : public HostBridge {
  public:
    void callVoid(const char* method) override;
    void callVoidString(const char* method, const std::string& arg) override;
    void callVoidStrings(const char* method, const std::vector<std::string>& args) override;
    // Answers "isConnected" from the connected flag; any other query answers false.
    bool callBool(const char* method) override;

    void setConnected(bool connected) { connected_.store(connected); }
    bool connected() const { return connected_.load(); }
    // Arguments equal to one of these are recorded as "<redacted>" (empty strings are ignored).
    void setRedacted(std::vector<std::string> secrets);

  private:
    void record(const char* method, const std::vector<std::string>& args);

    std::atomic<bool> connected_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> secrets_;
};

} // namespace engine
