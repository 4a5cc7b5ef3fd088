#pragma once
// Wires the engine's services together for one run: asset and writable folders, the
// settings file, texture and sound look-ups, and the per-frame audio clock.
#include <string>

#include "engine/core/Geometry.h"

namespace engine {

struct RuntimeConfig {
    std::string assetDir;    // pictures, particles, sounds, fonts
    std::string writableDir; // settings and downloaded files
    Size visibleSize{1024, 768};
};

// The settings file in the writable folder.
inline constexpr const char* kSettingsFileName = "settings.json";

void startRuntime(const RuntimeConfig& config);
// Waits for the background writes (FileWriter::finish), then drops scenes, actions, timers,
// textures, sounds, settings (written first) and recorded events.
void resetRuntime();

} // namespace engine
