// Each tray level's numbered sound requests, as its own table gives them: the looped pour
// sounds only where the level pours, level 9's explanation, the narration format and counter.
// The levels' numbers come from the game's list and their scenes from its catalogue, and a tray
// level the game offers without a row here fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "LevelMoves.h"
#include "TrayFixture.h"
#include "shell/SceneCatalogue.h"

namespace {

const char* kPour = "pour_milk.mp3";
const char* kPowder = "add_powder.mp3";

// What requests 1, 2 and 3 play ("" for nothing); 1 and 2 loop, 3 does not.
struct SoundCase {
    const char* level = ""; // its name in the game's list of levels
    std::string request1 = "", request2 = "", request3 = "";
};

void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.level;
}

const std::vector<SoundCase>& soundCases() {
    static const std::vector<SoundCase> cases = {
        {.level = "Glass_Candle", .request1 = kPour},
        {.level = "Blow_Ballon", .request1 = kPour, .request2 = kPowder},
        {.level = "Lemon_Bettery"},
        {.level = "Ice_Magic", .request2 = kPowder},
        {.level = "Pencil_Bettery"},
        {.level = "Megnet_Lamp", .request1 = kPour, .request2 = kPowder},
        {.level = "Mix_OilWater", .request1 = kPour, .request2 = kPowder, .request3 = "exp9_6.mp3"},
        {.level = "Object_Density", .request1 = kPour},
        {.level = "CD_Hovercraft"},
    };
    return cases;
}

const levels::Level* levelNamed(const std::string& name) {
    for (const levels::Level& level : test::allLevels())
        if (level.name == name)
            return &level;
    return nullptr;
}

// The level's scene as the game builds it; its layer is the tray experiment, or null.
std::shared_ptr<engine::Scene> buildLevel(const levels::Level& level, TrayExperiment*& tray) {
    LevelNumber = level.number;
    const SceneCatalogue::Factory create = SceneCatalogue::findLevel(level.number);
    auto scene = create ? create() : nullptr;
    tray = scene && !scene->getChildren().empty()
               ? dynamic_cast<TrayExperiment*>(scene->getChildren().front().get())
               : nullptr;
    return scene;
}

class TraySoundTable : public TrayFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(TraySoundTable, RequestsPlayTheLevelsOwnSounds) {
    const SoundCase& c = GetParam();
    const levels::Level* row = levelNamed(c.level);
    ASSERT_NE(row, nullptr) << "the game has no level named " << c.level;
    TrayExperiment* level = nullptr;
    auto scene = buildLevel(*row, level);
    ASSERT_NE(level, nullptr) << c.level << " is not a tray level";
    h.run(scene);
    h.frames(1);

    const std::string expected[] = {c.request1, c.request2, c.request3};
    for (int n = 1; n <= 3; ++n) {
        h.clearEvents();
        level->DelaySound(n);
        auto effects = h.events("effect");
        const std::string& want = expected[n - 1];
        if (want.empty()) {
            EXPECT_TRUE(effects.empty()) << "request " << n << " played " << effects.front().str("file");
            continue;
        }
        ASSERT_EQ(effects.size(), 1u) << "request " << n;
        EXPECT_EQ(effects[0].str("file"), want) << "request " << n;
        EXPECT_EQ(effects[0].flag("loop"), n != 3) << "request " << n;
    }
    h.clearEvents();
    for (int n : {0, 4, 7, 11, 98})
        level->DelaySound(n);
    EXPECT_TRUE(h.events("effect").empty());

    level->DelaySound(10);
    auto narration = h.events("effect");
    ASSERT_EQ(narration.size(), 1u);
    EXPECT_EQ(narration[0].str("file"), "exp" + std::to_string(row->number) + "_1.mp3");
    EXPECT_FALSE(narration[0].flag("loop"));
    level->DelaySound(99);
    EXPECT_EQ(h.events("effects_stop_all").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels, TraySoundTable, ::testing::ValuesIn(soundCases()),
                         [](const auto& info) { return std::string(info.param.level); });

// A tray level left out of the table above would have its sounds go untested.
using TraySoundRows = TrayFixture;

TEST_F(TraySoundRows, OneForEveryTrayLevelTheGameOffers) {
    for (const levels::Level& level : test::allLevels()) {
        TrayExperiment* tray = nullptr;
        auto scene = buildLevel(level, tray);
        ASSERT_NE(scene, nullptr) << level.name;
        const bool listed = std::any_of(soundCases().begin(), soundCases().end(), [&](const SoundCase& c) {
            return c.level == std::string(level.name);
        });
        EXPECT_EQ(listed, tray != nullptr) << level.name
                                           << (listed ? " has a row in soundCases() but is no tray level"
                                                      : " is a tray level without a row in soundCases()");
    }
}

} // namespace
