#pragma once
// The six build-time ad configuration strings, and a recording host that keeps them secret.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/RecordingHostBridge.h"

namespace shell {

// In the order "loadApp" takes them.
std::vector<std::string> adConfigurationStrings();

// A recording host bridge that traces the ad configuration strings as "<redacted>"; the one
// to install wherever calls are traced (desktop host, tests).
std::unique_ptr<engine::RecordingHostBridge> makeRecordingHostBridge();

} // namespace shell
