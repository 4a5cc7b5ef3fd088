// When the settings reach their file: the sets of one frame in one write at its end (a host
// call's too, with the loop stopped), each recorded as it is made and read back at once; and
// every way the game ends writes what was set since the last frame before it goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Director.h"
#include "engine/core/Runtime.h"
#include "engine/platform/SettingsFile.h"
#include "engine/platform/SettingsStore.h"
#include "game/CreateApplication.h"
#include "shell/GameState.h"
#include "shell/NativeMethods.h"
#include "support/Harness.h"

namespace {

engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}

// The values the settings file holds now.
engine::SettingsFile::Values onDisk(const test::Harness& h) {
    std::ifstream in(h.dataDir() + "/" + engine::kSettingsFileName, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    engine::SettingsFile::Values values;
    std::string why;
    engine::SettingsFile::read(text.str().data(), text.str().size(), values, why);
    return values;
}

size_t settingsWrites(const test::Harness& h) {
    return h.events("file", "name", engine::kSettingsFileName).size();
}

} // namespace

TEST(SettingsWrites, TheSetsOfAFrameAreWrittenOnceAtItsEnd) {
    resetGameState();
    test::Harness h;
    auto scene = engine::Scene::create();
    int frame = 0;
    std::vector<int> readBack;
    scene->scheduleUpdate([&](float) {
        if (++frame != 3)
            return;
        store().setInt("getPosterTurnIndex", 2);
        store().setBool("isSound", true);
        store().setInt("getPosterTurnIndex", 3);
        readBack.push_back(store().getInt("getPosterTurnIndex"));
        readBack.push_back(static_cast<int>(settingsWrites(h)));
    });
    h.run(scene);
    h.frames(5);

    EXPECT_EQ(readBack, (std::vector<int>{3, 0})) << "read at once, written later";
    EXPECT_EQ(h.events("setting").size(), 3u) << "each set is recorded as it is made";
    ASSERT_EQ(settingsWrites(h), 1u);
    EXPECT_EQ(onDisk(h)["getPosterTurnIndex"], engine::SettingsFile::Value(3));
    EXPECT_EQ(onDisk(h)["isSound"], engine::SettingsFile::Value(true));

    // A host call handed over while the loop is stopped (in the background) is set and
    // written in the frame that runs it.
    h.director().stopAnimation();
    shell::native::myCppFunction();
    h.frames(1);
    EXPECT_EQ(settingsWrites(h), 2u);
    EXPECT_EQ(onDisk(h)["V4VC_VideoAdd"], engine::SettingsFile::Value(true));
    h.frames(3);
    EXPECT_EQ(settingsWrites(h), 2u) << "frames that set nothing write nothing";
    h.director().startAnimation();
    resetGameState();
}

// Each end, right after a set made outside any frame: the file holds it by the time the end is
// done (for the director's end, already when its handler runs, as a host may exit there).
TEST(SettingsWrites, EveryEndWritesWhatWasSetSinceTheLastFrame) {
    struct Row {
        const char* name;
        std::function<void(test::Harness&, bool& heldAtHandler)> end;
    };
    const Row rows[] = {
        {"the game loop ends",
         [](test::Harness& h, bool& held) {
             h.director().setEndHandler([&] { held = onDisk(h).count("lastPosterWas") != 0; });
             h.director().end();
         }},
        {"the application is torn down", [](test::Harness&, bool&) { game::destroyApplication(); }},
        {"the runtime is reset", [](test::Harness&, bool&) { engine::resetRuntime(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::Harness h;
        h.frames(1);
        store().setInt("lastPosterWas", 4);
        bool heldAtHandler = true;
        row.end(h, heldAtHandler);
        EXPECT_TRUE(heldAtHandler);
        EXPECT_EQ(onDisk(h)["lastPosterWas"], engine::SettingsFile::Value(4));
        EXPECT_EQ(settingsWrites(h), 1u);
    }
}
