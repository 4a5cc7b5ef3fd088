#pragma once
// The files the game asked for during a run, read from the recorded output: pictures,
// particle files and fonts that could not be loaded (their log lines), and every sound
// played (the "effect" and "music" events: the headless sound backend opens no file).
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Recorder.h"

namespace e2e {

struct AssetRequests {
    std::set<std::string> notLoaded; // pictures, particle files and fonts that failed to load
    std::set<std::string> sounds;

    void collect(const std::vector<engine::TraceEvent>& events);
};

} // namespace e2e
