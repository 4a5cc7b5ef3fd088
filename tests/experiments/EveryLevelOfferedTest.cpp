// Every level in the game's list can be reached and finished as the game offers it: its switching
// operation builds its scene, its level-select card opens it (only level 5 has none), its
// conclusion board knows the length of its voice-over (and the placeholder pack's voice-over lasts
// that long), and the developer launcher has a label that opens it. The fixture checks that the
// pack held every file these asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "LevelFixture.h"
#include "LevelMoves.h"
#include "alerts/RingAlertExtra.h"
#include "assets/generator/Manifest.h"
#include "experiments/sequence/TempFile.h"
#include "screens/LevelSelect.h"
#include "shell/Levels.h"
#include "shell/ScreenManager.h"

namespace {

class EveryLevelOffered : public LevelFixture, public ::testing::WithParamInterface<test::LevelInfo> {
  protected:
    EveryLevelOffered() : LevelFixture({1024, 768}) {}

    const levels::Level& level() const { return GetParam(); }
    static const assetpack::Manifest& manifest() {
        static const assetpack::Manifest manifest = assetpack::Manifest::load(KB_ASSET_MANIFEST_PATH);
        return manifest;
    }

    // The scene `act` switches to within `seconds` ("" for none), once its fade has ended.
    std::string switchedTo(const std::function<void()>& act, double seconds) {
        h.clearEvents();
        act();
        if (!h.until([&] { return !h.events("scene").empty(); }, seconds))
            return "";
        const std::string name = h.events("scene").front().str("name");
        h.until([&] { return !h.director().isInTransition(); }, 2);
        return name;
    }
};

TEST_P(EveryLevelOffered, HasItsSceneCardVoiceOverLengthAndLauncherLabel) {
    const levels::Level& row = level();
    ASSERT_NE(row.open, nullptr) << "no switching operation";
    h.run(engine::Scene::create());
    h.frames(1);

    // Its scene.
    EXPECT_EQ(switchedTo(
                  [&] {
                      LevelNumber = row.number;
                      row.open();
                  },
                  0),
              row.name);

    // Its card: centred, tapped, and the level two seconds later.
    if (row.card == 0) {
        EXPECT_EQ(row.number, 5) << "only level 5 is left off level select";
    } else {
        LevelMaintain = row.card;
        ASSERT_EQ(switchedTo(ScreenManager::onLevelSelect, 0), "LevelSelect");
        engine::Node* card = h.findByImage("BT_select" + std::to_string(row.card) + ".png");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(switchedTo([&] { h.tap(test::Harness::worldCenter(card)); }, 3), row.name) << "card";
        EXPECT_EQ(LevelNumber, row.number);
    }

    // Its label in the developer launcher.
    ASSERT_EQ(switchedTo(ScreenManager::ontemp, 0), "TempFile");
    auto* launcher = dynamic_cast<TempFile*>(h.findByClass("TempFile"));
    ASSERT_NE(launcher, nullptr);
    ASSERT_TRUE(h.until([&] { return launcher->isInputOn(); }, 2));
    engine::Label* label = nullptr;
    for (int i = 0; i < TempFile::kExperimentCount; ++i)
        if (launcher->label(i)->getString() == row.name)
            label = launcher->label(i);
    ASSERT_NE(label, nullptr) << "no launcher label";
    LevelNumber = 0;
    EXPECT_EQ(switchedTo([&] { h.tap(test::Harness::worldCenter(label)); }, 0), row.name) << "launcher";
    EXPECT_EQ(LevelNumber, row.number);

    // Its placeholder voice-over lasts as long as the board waits: the manifest's length is the row's.
    const std::string vocal = "exp" + std::to_string(row.number) + "_vocal.mp3";
    const assetpack::ManifestEntry* sound = manifest().find(vocal);
    ASSERT_NE(sound, nullptr) << vocal << " is not in assets/manifest";
    EXPECT_FLOAT_EQ(static_cast<float>(std::atof(sound->option("secs", "0").c_str())), row.vocalSeconds)
        << "secs= of " << vocal << " in assets/manifest against the row's vocalSeconds";

    // Its conclusion board waits out its voice-over, then brings the music and the close button back.
    auto screen = engine::Scene::create();
    auto layer = engine::Layer::create();
    screen->addChild(layer);
    h.run(screen);
    h.frames(1);
    h.clearEvents();
    LevelNumber = row.number;
    isLevelDone = true;
    AlertIndexEx = RingAlertExtra::kExperimentBoard;
    layer->addChild(RingAlertExtra::create(), 55, 10);
    const double opened = h.now() + kFrame;
    EXPECT_FALSE(h.logged("no voice-over length"));
    ASSERT_TRUE(h.until([&] { return !h.events("music", "file", "bg_Zorbine.mp3").empty(); }, 40));
    EXPECT_NEAR(h.now() - opened, 3.7 + row.vocalSeconds + 1, kWithinFrame);
    auto music = h.events("music", "op", "play");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0].str("file"), "exp" + std::to_string(row.number) + "_vocal.mp3");
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelOffered, ::testing::ValuesIn(test::allLevels()),
                         test::levelCaseName);

} // namespace
