/*
 * Keeps one process-wide backend behind a mutex and creates a recording one on first use if
 * needed.
 */
#include "engine/platform/HostBridge.h"

#include <mutex>

#include "engine/platform/RecordingHostBridge.h"

namespace engine {

namespace {
std::mutex bridgeMutex;
std::unique_ptr<HostBridge> installed;
} // namespace

void HostBridge::set(std::unique_ptr<HostBridge> bridge) {
    // Declared before the lock, so the previous backend is destroyed after the mutex is released.
    std::unique_ptr<HostBridge> old;
    std::lock_guard<std::mutex> lock(bridgeMutex);
    old = std::move(installed);
    installed = bridge ? std::move(bridge) : std::make_unique<RecordingHostBridge>();
}

HostBridge& HostBridge::get() {
    std::lock_guard<std::mutex> lock(bridgeMutex);
    if (!installed)
        installed = std::make_unique<RecordingHostBridge>();
    return *installed;
}

} // namespace engine
