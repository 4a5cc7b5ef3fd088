#pragma once
// The fifteen levels as a child plays them: entered the way level select enters them, and each
// level's own moves where dragging the ready tool onto the outline of its name is not enough
// (taps on placed pieces, a switch, a fold, outlines of other names). The per-level play tests
// and the tables over every level take their moves from here.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "support/ExperimentPlayer.h"
#include "support/Harness.h"

namespace test {

struct LevelInfo {
    int number = 0;
    const char* name = "";    // the scene's class, as the trace names it
    void (*open)() = nullptr; // its switch operation (the caller sets LevelNumber first)
    bool sequence = false;    // on the sequence skeleton, else on the tray skeleton
};

// Every level, by number.
const std::vector<LevelInfo>& allLevels();
const LevelInfo& levelInfo(int number);

// The shared player's rules for level `number`; `layer` gives the level's layer (or null)
// whenever a move is considered.
ExperimentPlayer::Rules levelMoves(int number, Harness& h, std::function<engine::Node*()> layer);

// The level's touch input is on (either skeleton).
bool levelInputOn(const engine::Node* layer);

} // namespace test
