#pragma once
// The levels as a child plays them: the game's own list of levels, and each level's own moves
// where dragging the ready tool onto the outline of its name is not enough (taps on placed
// pieces, a switch, a fold, outlines of other names). The per-level play tests and the tables
// over every level take their levels and moves from here.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/Node.h"
#include "shell/Levels.h"
#include "support/ExperimentPlayer.h"
#include "support/Harness.h"

namespace test {

// A level's row in the game's list: its number, its scene's class (as the trace names it), its
// switch operation (the caller sets LevelNumber first), its card and its launcher place.
using LevelInfo = levels::Level;

// Every level of the game, by number.
constexpr const auto& allLevels() {
    return levels::kAll;
}
const LevelInfo& levelInfo(int number);
// A table over levels names each case by its level's name.
std::string levelCaseName(const ::testing::TestParamInfo<LevelInfo>& info);

// The shared player's rules for level `number`; `layer` gives the level's layer (or null)
// whenever a move is considered.
ExperimentPlayer::Rules levelMoves(int number, Harness& h, std::function<engine::Node*()> layer);

// The level's touch input is on (either skeleton).
bool levelInputOn(const engine::Node* layer);

} // namespace test

namespace levels {

// A level as a parameter prints as its name.
void PrintTo(const Level& level, std::ostream* os);

} // namespace levels
