/*
 * Runs the game's start entry and falls back to a demo application, and passes native method names
 * on to the shell.
 */
#include "desktop/NativeLibrary.h"

#include "desktop/DemoApplication.h"
#include "engine/platform/Log.h"
#include "game/CreateApplication.h"
#include "shell/NativeMethods.h"

namespace desktop {

std::unique_ptr<engine::Application> startNativeLibrary() {
    // What the device's library load runs, without the JNI part.
    game::createApplication();
    // The game's application registers itself as the instance; null then tells the caller it has
    // nothing to own.
    if (engine::Application::instance())
        return nullptr;
    engine::logPrint(engine::LogPriority::Info, "host", "no application object: running the demo scene");
    return std::make_unique<DemoApplication>();
}

bool callNativeMethod(const std::string& name) {
    return shell::native::callByName(name);
}

} // namespace desktop
