/*
 * Holds the one end-game handler behind a mutex, so it can be set on one thread and run on
 * another.
 */
#include "shell/ShellHooks.h"

#include <mutex>

#include "engine/platform/Log.h"

namespace shell {

namespace {
std::mutex handlerMutex;
std::function<void()> endGameHandler;
} // namespace

void setEndGameHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(handlerMutex);
    endGameHandler = std::move(handler);
}

void runEndGame() {
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> lock(handlerMutex);
        // The copy is called after the lock is released; a handler that itself called
        // setEndGameHandler would otherwise block on the mutex.
        handler = endGameHandler;
    }
    if (handler) {
        handler();
    } else {
        engine::log("endGame: no end-game handler installed");
    }
}

} // namespace shell
