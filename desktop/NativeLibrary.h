#pragma once
// The desktop host's side of the native library: its start entry and the native methods
// the host calls by name.
#include <memory>
#include <string>

#include "engine/core/Application.h"

namespace desktop {

// Runs the native start entry, which makes the application object. While the game makes
// none, a built-in demo application stands in; it is returned so the caller owns it.
// Afterwards engine::Application::instance() is the application either way.
std::unique_ptr<engine::Application> startNativeLibrary();

// The host calls one of the native methods (myCppFunction, ..., endGame); each records a
// "native" {method} event. False for an unknown name.
bool callNativeMethod(const std::string& name);

} // namespace desktop
