#include "game/CreateApplication.h"

#include <memory>

#include "engine/core/Director.h"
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
    application.reset();
}

} // namespace game
