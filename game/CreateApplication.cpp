#include "game/CreateApplication.h"

#include <memory>

#include "engine/core/Director.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/SettingsStore.h"
#include "game/AppDelegate.h"
#include "shell/ShellHooks.h"

namespace game {

namespace {
// The one application object; a new one replaces (and destroys) the one held before.
std::unique_ptr<AppDelegate> application;
} // namespace

void createApplication() {
    application = std::make_unique<AppDelegate>();
    shell::setEndGameHandler([] { engine::Director::instance().end(); });
}

void destroyApplication() {
    // However the loop ended (the game's own end, a quit, a run's time up), this is where a save
    // under way is waited for, after the last frame and before the host's teardown, so its
    // outcome reaches the settings and the trace; then the settings are written, whatever set
    // them last.
    engine::FileWriter::instance().finish();
    application.reset();
    engine::SettingsStore::instance().flush();
}

} // namespace game
