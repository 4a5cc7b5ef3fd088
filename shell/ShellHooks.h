#pragma once
// Seams between the native entry points and the rest of the game.
#include <functional>

namespace shell {

// What ending the game does (the director's end of the game loop). Runs on the main thread.
void setEndGameHandler(std::function<void()> handler);
// Runs the end-game handler; a log line when none is installed.
void runEndGame();

} // namespace shell
