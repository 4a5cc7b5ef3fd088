#include "shell/SceneCatalogue.h"

#include <array>

#include "engine/platform/Log.h"
#include "shell/Levels.h"

namespace {

constexpr std::array<const char*, SceneCatalogue::kOperations> kNames = {
    "Splash",
    "LevelSelect",
    "Photo",
    "temp",
};

std::array<SceneCatalogue::Factory, SceneCatalogue::kOperations> factories{};
std::array<SceneCatalogue::Factory, levels::kCount> levelFactories{};

// The 19 operations have indexes 0 to 18; a cast value of 19 or -4 gives -1.
int indexOf(SceneCatalogue::Operation operation) {
    int index = static_cast<int>(operation);
    return index >= 0 && index < SceneCatalogue::kOperations ? index : -1;
}

SceneCatalogue::Factory found(SceneCatalogue::Factory factory, const char* name) {
    if (!factory)
        engine::log("ScreenManager: no scene registered for %s", name);
    return factory;
}

} // namespace

void SceneCatalogue::set(Operation operation, Factory factory) {
    int index = indexOf(operation);
    if (index >= 0)
        factories[index] = factory;
}

SceneCatalogue::Factory SceneCatalogue::find(Operation operation) {
    int index = indexOf(operation);
    return found(index >= 0 ? factories[index] : nullptr,
                 index >= 0 ? kNames[index] : "an unknown operation");
}

void SceneCatalogue::setLevel(int level, Factory factory) {
    if (levels::find(level))
        levelFactories[static_cast<size_t>(level - 1)] = factory;
}

SceneCatalogue::Factory SceneCatalogue::findLevel(int level) {
    const levels::Level* row = levels::find(level);
    return found(row ? levelFactories[static_cast<size_t>(level - 1)] : nullptr,
                 row ? row->name : "an unknown level");
}
