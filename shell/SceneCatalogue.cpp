/*
 * Keeps one factory per operation in a fixed array, indexed by the enum value. Both set and find
 * go through indexOf, so a value outside the enum is ignored on writing and gives null on reading.
 */
#include "shell/SceneCatalogue.h"

#include <array>

#include "engine/platform/Log.h"

namespace {

// The names must stay in enum order, because find uses one index for both the name in its log line
// and the factory.
constexpr std::array<const char*, SceneCatalogue::kOperations> kNames = {
    "Splash",          "LevelSelect",    "Photo",         "Glass_Candle",   "Blow_Ballon",
    "Lemon_Bettery",   "volcano",        "MilkToPalstic", "Ice_Magic",      "Pencil_Bettery",
    "Megnet_Lamp",     "Mix_OilWater",   "InvisibleInk",  "EascapingWater", "FloatingOrange",
    "TricksWithWater", "Object_Density", "CD_Hovercraft", "temp",
};

std::array<SceneCatalogue::Factory, SceneCatalogue::kOperations> factories{};

// The 19 operations have indexes 0 to 18; a cast value of 19 or -4 gives -1.
int indexOf(SceneCatalogue::Operation operation) {
    int index = static_cast<int>(operation);
    return index >= 0 && index < SceneCatalogue::kOperations ? index : -1;
}

} // namespace

void SceneCatalogue::set(Operation operation, Factory factory) {
    int index = indexOf(operation);
    if (index >= 0)
        factories[index] = factory;
}

SceneCatalogue::Factory SceneCatalogue::find(Operation operation) {
    int index = indexOf(operation);
    Factory factory = index >= 0 ? factories[index] : nullptr;
    if (!factory)
        engine::log("ScreenManager: no scene registered for %s",
                    index >= 0 ? kNames[index] : "an unknown operation");
    return factory;
}
