// Every screen built headless on the generated pack: every file the game asks for must be
// listed in the manifest (and so be in the pack). The experiments come from the developer
// launcher's table of all fifteen, so a placeholder that gets its content is checked without
// an edit here; an experiment with content is also played as far as the shared player gets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "assets/generator/Manifest.h"
#include "engine/AssetPackPath.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Sprite.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/RecordingHostBridge.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Label.h"
#include "screens/LevelSelect.h"
#include "screens/LoadingScreen.h"
#include "shell/GameState.h"
#include "shell/Levels.h"
#include "shell/ScreenManager.h"
#include "support/AssetRequests.h"
#include "support/ExperimentPlayer.h"
#include "support/Harness.h"

namespace {

// Experiments whose play to the conclusion board is part of this check.
const std::set<std::string> kMustConclude = {"Blow_Ballon"};

struct Screen {
    std::string name;
    int level = 0; // LevelNumber before the switch
    std::function<void()> open;
    double seconds = 8; // run this long after the switch
    // More of the screen after the run: taps, keys, a play to the end.
    std::function<void(test::Harness&)> more;
};

std::string testName(const testing::TestParamInfo<Screen>& info) {
    return info.param.name;
}
void PrintTo(const Screen& screen, std::ostream* os) {
    *os << screen.name;
}

// Plays an experiment with content as far as the shared player gets; closes its conclusion
// board when it gets there (the board's close leads back to level select).
void playExperiment(test::Harness& h, const std::string& name) {
    engine::Scene* scene = h.scene();
    ASSERT_NE(scene, nullptr);
    const bool placeholder =
        scene->getChildren().empty() || scene->getChildren().front()->getChildren().empty();
    if (placeholder)
        return;
    test::ExperimentPlayer player(h);
    player.playToConclusion(90);
    const bool concluded = player.conclusionShown();
    if (kMustConclude.count(name)) {
        EXPECT_TRUE(concluded) << name << " did not reach its conclusion board";
    }
    if (concluded && player.closeConclusion(60))
        h.seconds(3);
}

std::vector<Screen> screens() {
    std::vector<Screen> out;
    out.push_back(
        {"LoadingScreen", 0, [] { ScreenManager::goToScene(LoadingScreen::createScene()); }, 5, {}});
    // The title's intro runs for about thirteen seconds; the back key then opens the exit board.
    out.push_back({"Splash", 0, ScreenManager::onSplash, 16, [](test::Harness& h) {
                       h.back();
                       h.seconds(4);
                   }});
    out.push_back({"LevelSelect", 0, ScreenManager::onLevelSelect, 6, [](test::Harness& h) {
                       for (int i = 0; i < LevelSelect::kCardCount; ++i) {
                           h.tap({950, 384}); // the next arrow
                           h.seconds(0.8);
                       }
                   }});
    // A tap on each card: its spark, its voice and the experiment it opens.
    for (int card = 1; card <= LevelSelect::kCardCount; ++card)
        out.push_back({"LevelSelectCard" + std::to_string(card), 0,
                       [card] {
                           LevelMaintain = card;
                           ScreenManager::onLevelSelect();
                       },
                       1.5,
                       [](test::Harness& h) {
                           h.tap({512, 384});
                           h.seconds(5);
                       }});
    out.push_back({"Photo", 0, ScreenManager::onPhoto, 5, {}});
    out.push_back({"DeveloperLauncher", 0, ScreenManager::ontemp, 5, {}});
    for (const auto& level : levels::kAll) {
        const std::string name = level.name;
        out.push_back(
            {name, level.number, level.open, 8, [name](test::Harness& h) { playExperiment(h, name); }});
    }
    return out;
}

// What a run asked for that the pack cannot give.
struct Findings {
    std::vector<std::string> unlisted; // not in the manifest
    std::vector<std::string> broken;   // listed, yet not loaded: the pack is stale or the file bad
};

Findings check(const std::vector<engine::TraceEvent>& events, const assetpack::Manifest& manifest) {
    test::AssetRequests asked;
    asked.collect(events);
    std::vector<std::string> names(asked.notLoaded.begin(), asked.notLoaded.end());
    names.insert(names.end(), asked.sounds.begin(), asked.sounds.end());
    Findings f;
    f.unlisted = manifest.missing(names);
    for (const auto& n : asked.notLoaded)
        if (manifest.contains(n))
            f.broken.push_back(n);
    return f;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += "\n  \"" + n + "\"";
    return out;
}

class MissingAssetsBase : public testing::Test {
  protected:
    void SetUp() override {
        resetGameState();
        engine::MainQueue::instance().clear();
        engine::HostBridge::set(std::make_unique<engine::RecordingHostBridge>());
        // As the launch leaves things on a first run: sound on, ads on, banner at the bottom.
        engine::SettingsStore::instance().setBool(settingsKeys::isSound, true);
        isAdActive = true;
        bannerAdLocation = 2;
        deviceOrientation = 1;
        ASSERT_TRUE(manifest.ok()) << manifest.errors().front();
    }
    void TearDown() override {
        engine::HostBridge::set(nullptr);
        engine::MainQueue::instance().clear();
        resetGameState();
    }

    test::Harness h{{1024, 768}, KB_DEFAULT_ASSET_DIR};
    const assetpack::Manifest manifest = assetpack::Manifest::load(KB_ASSET_MANIFEST_PATH);
};

// The check itself: each kind of request it reads is caught.
TEST_F(MissingAssetsBase, ReportsEveryKindOfFileThePackLacks) {
    auto scene = engine::Scene::create();
    scene->addChild(engine::Sprite::create("e2e_no_such_picture.png"));
    scene->addChild(engine::Sprite::create("BT_Menu.png")); // listed: not reported
    scene->addChild(engine::ParticleSystem::create("e2e_no_such_particles.plist"));
    scene->addChild(engine::Label::createWithTTF("x", "e2e_no_such_font.ttf", 12));
    h.run(scene);
    engine::AudioEngine::instance().playEffect("e2e_no_such_sound.mp3", false, 1, 0, 1);
    engine::AudioEngine::instance().playEffect("playSound.mp3", false, 1, 0, 1); // listed
    engine::AudioEngine::instance().playBackgroundMusic("e2e_no_such_music.mp3", true);
    h.frames(2);

    Findings f = check(h.events(), manifest);
    EXPECT_EQ(f.unlisted, (std::vector<std::string>{"e2e_no_such_font.ttf", "e2e_no_such_particles.plist",
                                                    "e2e_no_such_picture.png", "e2e_no_such_music.mp3",
                                                    "e2e_no_such_sound.mp3"}));
    EXPECT_EQ(f.broken, std::vector<std::string>{});
}

class MissingAssets : public MissingAssetsBase, public testing::WithParamInterface<Screen> {};

TEST_P(MissingAssets, EveryFileTheScreenAsksForIsInTheManifest) {
    const Screen& screen = GetParam();
    // Switched to from a running screen, as the game does.
    h.run(engine::Scene::create());
    h.frames(1);
    h.clearEvents();
    LevelNumber = screen.level;
    screen.open();
    h.seconds(screen.seconds);
    if (screen.more)
        screen.more(h);

    Findings f = check(h.events(), manifest);
    EXPECT_EQ(f.unlisted, std::vector<std::string>{})
        << screen.name << " asked for files the manifest does not list:" << joined(f.unlisted);
    EXPECT_EQ(f.broken, std::vector<std::string>{}) << screen.name << " could not load:" << joined(f.broken);
}

INSTANTIATE_TEST_SUITE_P(Screens, MissingAssets, testing::ValuesIn(screens()), testName);

} // namespace
