#pragma once
// Everything about a session that is not input, made from its seed: the view, the
// connectivity at start, its length, what is in place of the settings file, the web answers
// and whether (and when) the data folder stops being writable.
#include <cstdint>
#include <optional>
#include <string>

#include "MonkeyServer.h"

namespace monkey {

struct SessionPlan {
    uint64_t seed = 0;
    int width = 1024, height = 768;
    bool online = false;
    double seconds = 60;      // host time; the session quits then
    double persistence = 0.3; // how likely a tap goes where the last one went
    size_t settings = 0;      // row of DamagedSettings::table()
    bool useServer = false;
    WebPlan web;
    // Host time at which the data folder is swapped for a regular file.
    std::optional<double> folderLostAt;
    // Level-select card (1 to 14) the session heads for from the title before playing at
    // random; 0 for none. Far cards take many arrow taps in a row, which random play rarely makes.
    int targetCard = 0;

    static SessionPlan fromSeed(uint64_t seed);
    // Comment lines (each starting with "# ") for the head of the session's script.
    std::string describe() const;
};

} // namespace monkey
