#pragma once
// Every level of the game, one row each. Level select's cards, the conclusion board's
// voice-over waits, the developer launcher's list and the scene catalogue's experiment entries
// are all read from here, so a level is added by adding its row (and its scene, its switching
// operation and its catalogue entry; README, "Adding a level").
#include <array>

#include "shell/ScreenManager.h"

namespace levels {

struct Level {
    int number = 0;           // LevelNumber while it runs; the rows run 1, 2, 3, ...
    const char* name = "";    // its scene class, also its label in the developer launcher
    void (*open)() = nullptr; // its switching operation (the caller sets LevelNumber first)
    float vocalSeconds = 0;   // the length of "exp<number>_vocal.mp3", which the conclusion board waits
    int card = 0;             // its level-select card ("BT_select<card>.png"), 0 when it has none
    int launcherPlace = 0;    // its place in the developer launcher's list, from 0
};

// clang-format off
inline constexpr auto kAll = std::to_array<Level>({
    {.number = 1,  .name = "Glass_Candle",    .open = &ScreenManager::onGlass_Candle,    .vocalSeconds = 15.18f, .card = 5,  .launcherPlace = 5},
    {.number = 2,  .name = "Blow_Ballon",     .open = &ScreenManager::onBlow_Ballon,     .vocalSeconds = 15.88f, .card = 7,  .launcherPlace = 6},
    {.number = 3,  .name = "Lemon_Bettery",   .open = &ScreenManager::onLemon_Bettery,   .vocalSeconds = 19.93f, .card = 8,  .launcherPlace = 0},
    {.number = 4,  .name = "volcano",         .open = &ScreenManager::onvolcano,         .vocalSeconds = 13.19f, .card = 1,  .launcherPlace = 14},
    // Only the developer launcher opens level 5.
    {.number = 5,  .name = "MilkToPalstic",   .open = &ScreenManager::onMilkToPalstic,   .vocalSeconds = 18.83f, .card = 0,  .launcherPlace = 9},
    {.number = 6,  .name = "Ice_Magic",       .open = &ScreenManager::onIce_Magic,       .vocalSeconds = 19.98f, .card = 12, .launcherPlace = 8},
    {.number = 7,  .name = "Pencil_Bettery",  .open = &ScreenManager::onPencil_Bettery,  .vocalSeconds = 12.04f, .card = 13, .launcherPlace = 1},
    {.number = 8,  .name = "Megnet_Lamp",     .open = &ScreenManager::onMegnet_Lamp,     .vocalSeconds = 11.83f, .card = 2,  .launcherPlace = 2},
    {.number = 9,  .name = "Mix_OilWater",    .open = &ScreenManager::onMix_OilWater,    .vocalSeconds = 21.55f, .card = 6,  .launcherPlace = 3},
    {.number = 10, .name = "InvisibleInk",    .open = &ScreenManager::onInvisibleInk,    .vocalSeconds = 9.46f,  .card = 3,  .launcherPlace = 10},
    {.number = 11, .name = "EascapingWater",  .open = &ScreenManager::onEascapingWater,  .vocalSeconds = 19.91f, .card = 4,  .launcherPlace = 12},
    {.number = 12, .name = "FloatingOrange",  .open = &ScreenManager::onFloatingOrange,  .vocalSeconds = 15.80f, .card = 10, .launcherPlace = 11},
    {.number = 13, .name = "TricksWithWater", .open = &ScreenManager::onTricksWithWater, .vocalSeconds = 7.52f,  .card = 9,  .launcherPlace = 13},
    {.number = 14, .name = "Object_Density",  .open = &ScreenManager::onObject_Density,  .vocalSeconds = 8.10f,  .card = 14, .launcherPlace = 7},
    {.number = 15, .name = "CD_Hovercraft",   .open = &ScreenManager::onCD_Hovercraft,   .vocalSeconds = 15.91f, .card = 11, .launcherPlace = 4},
});
// clang-format on

inline constexpr int kCount = static_cast<int>(kAll.size());

// The row of level `number`, or null.
constexpr const Level* find(int number) {
    return number >= 1 && number <= kCount ? &kAll[static_cast<size_t>(number - 1)] : nullptr;
}

constexpr int countCards() {
    int cards = 0;
    for (const Level& level : kAll)
        cards += level.card != 0 ? 1 : 0;
    return cards;
}
inline constexpr int kCardCount = countCards();

// The level behind card `card`, or null.
constexpr const Level* onCard(int card) {
    for (const Level& level : kAll)
        if (card != 0 && level.card == card)
            return &level;
    return nullptr;
}

// The level at place `place` of the developer launcher's list, or null.
constexpr const Level* atLauncherPlace(int place) {
    for (const Level& level : kAll)
        if (level.launcherPlace == place)
            return &level;
    return nullptr;
}

constexpr bool rowsAreComplete() {
    for (int i = 0; i < kCount; ++i) {
        const Level& level = kAll[static_cast<size_t>(i)];
        if (level.number != i + 1 || level.vocalSeconds <= 0 || !level.name[0])
            return false;
    }
    return true;
}

// Each value from `first` to `last` is held by exactly one row.
constexpr bool eachOnce(int Level::*field, int first, int last) {
    for (int value = first; value <= last; ++value) {
        int rows = 0;
        for (const Level& level : kAll)
            rows += level.*field == value ? 1 : 0;
        if (rows != 1)
            return false;
    }
    return true;
}

// A row left half filled in fails the build here rather than in play.
static_assert(rowsAreComplete(), "levels are numbered 1, 2, 3, ... in row order, each with its name "
                                 "and voice-over length");
static_assert(eachOnce(&Level::card, 1, kCardCount), "the cards run 1, 2, 3, ... with one level on each");
static_assert(eachOnce(&Level::launcherPlace, 0, kCount - 1),
              "the launcher places run 0, 1, 2, ... with one level at each");

} // namespace levels
