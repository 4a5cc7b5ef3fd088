#pragma once
// The scene each switching operation builds: the screens and the experiments, entered into
// the catalogue scene switching reads.

namespace game {

// Fills every entry; calling it again changes nothing.
void registerScenes();

} // namespace game
