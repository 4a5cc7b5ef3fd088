// Each tray level's numbered sound requests, as its own table gives them: the looped pour
// sounds only where the level pours, level 9's explanation, the narration format and counter.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TrayFixture.h"
#include "experiments/tray/Blow_Ballon.h"
#include "experiments/tray/CD_Hovercraft.h"
#include "experiments/tray/Glass_Candle.h"
#include "experiments/tray/Ice_Magic.h"
#include "experiments/tray/Lemon_Bettery.h"
#include "experiments/tray/Megnet_Lamp.h"
#include "experiments/tray/Mix_OilWater.h"
#include "experiments/tray/Object_Density.h"
#include "experiments/tray/Pencil_Bettery.h"

namespace {

// One row per level. The level text serves only as the name of the test case.
struct SoundCase {
    const char* level;
    int number;
    // A function, not a finished scene: the rows are made before any test runs, while a scene has
    // to be built inside the test, after the fixture has set up its harness.
    std::function<std::shared_ptr<engine::Scene>()> create;
    // What requests 1, 2 and 3 play ("" for nothing); 1 and 2 loop, 3 does not.
    std::string request1, request2, request3;
    std::string firstNarration; // request 10 before any step
};

const char* kPour = "pour_milk.mp3";
const char* kPowder = "add_powder.mp3";

class TraySoundTable : public TrayFixture, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(TraySoundTable, RequestsPlayTheLevelsOwnSounds) {
    const SoundCase& c = GetParam();
    // Replaces the 2 that SetUp() stored, before the scene is built.
    LevelNumber = c.number;
    auto scene = c.create();
    // This local hides the fixture's Blow_Ballon pointer. The base type lets one test body serve
    // all the levels.
    auto* level = dynamic_cast<TrayExperiment*>(scene->getChildren().front().get());
    ASSERT_NE(level, nullptr);
    h.run(scene);
    h.frames(1);

    const std::string expected[] = {c.request1, c.request2, c.request3};
    for (int n = 1; n <= 3; ++n) {
        h.clearEvents();
        level->DelaySound(n);
        auto effects = h.events("effect");
        // Requests count from 1 and the array from 0.
        const std::string& want = expected[n - 1];
        if (want.empty()) {
            // The message is evaluated only when the check fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(effects.empty()) << "request " << n << " played " << effects.front().str("file");
            continue;
        }
        ASSERT_EQ(effects.size(), 1u) << "request " << n;
        EXPECT_EQ(effects[0].str("file"), want) << "request " << n;
        EXPECT_EQ(effects[0].flag("loop"), n != 3) << "request " << n;
    }
    h.clearEvents();
    // Numbers without a sound are ignored without an error, 98 among them although 99 has a
    // meaning.
    for (int n : {0, 4, 7, 11, 98})
        level->DelaySound(n);
    EXPECT_TRUE(h.events("effect").empty());

    // No tool has been placed yet, so this gives the first narration, for example exp9_1.mp3 on
    // level 9.
    level->DelaySound(10);
    auto narration = h.events("effect");
    ASSERT_EQ(narration.size(), 1u);
    EXPECT_EQ(narration[0].str("file"), c.firstNarration);
    EXPECT_FALSE(narration[0].flag("loop"));
    // Requests 1 and 2 loop, so something has to end them: 99 stops all effects.
    level->DelaySound(99);
    EXPECT_EQ(h.events("effects_stop_all").size(), 1u);
}

// Turns the static createScene() of each class into the same function type, whatever scene pointer
// it returns, as long as that converts to the base scene.
template <class T> std::function<std::shared_ptr<engine::Scene>()> maker() {
    return [] { return T::createScene(); };
}

// Level 9 is the single row with a request 3, and its file comes from the same numbered series as
// its narrations.
INSTANTIATE_TEST_SUITE_P(
    Levels, TraySoundTable,
    ::testing::Values(SoundCase{"Glass_Candle", 1, maker<Glass_Candle>(), kPour, "", "", "exp1_1.mp3"},
                      SoundCase{"Blow_Ballon", 2, maker<Blow_Ballon>(), kPour, kPowder, "", "exp2_1.mp3"},
                      SoundCase{"Lemon_Bettery", 3, maker<Lemon_Bettery>(), "", "", "", "exp3_1.mp3"},
                      SoundCase{"Ice_Magic", 6, maker<Ice_Magic>(), "", kPowder, "", "exp6_1.mp3"},
                      SoundCase{"Pencil_Bettery", 7, maker<Pencil_Bettery>(), "", "", "", "exp7_1.mp3"},
                      SoundCase{"Megnet_Lamp", 8, maker<Megnet_Lamp>(), kPour, kPowder, "", "exp8_1.mp3"},
                      SoundCase{"Mix_OilWater", 9, maker<Mix_OilWater>(), kPour, kPowder, "exp9_6.mp3",
                                "exp9_1.mp3"},
                      SoundCase{"Object_Density", 14, maker<Object_Density>(), kPour, "", "", "exp14_1.mp3"},
                      SoundCase{"CD_Hovercraft", 15, maker<CD_Hovercraft>(), "", "", "", "exp15_1.mp3"}),
    [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.level); });

} // namespace
