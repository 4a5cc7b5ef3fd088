#pragma once
// The files the game asked for during a run, read from the recorded output: pictures,
// particle files and fonts that could not be loaded (their log lines), and every sound
// played (the "effect" and "music" events: the headless sound backend opens no file).
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Recorder.h"

namespace test {

struct AssetRequests {
    std::set<std::string> notLoaded; // pictures, particle files and fonts that failed to load
    std::set<std::string> sounds;

    void collect(const std::vector<engine::TraceEvent>& events);
};

// Names a run on the generated pack asked for that the pack's manifest does not list, or
// that it lists but could not load; empty when the pack had everything.
std::vector<std::string> assetsThePackLacks(const std::vector<engine::TraceEvent>& events);

} // namespace test
