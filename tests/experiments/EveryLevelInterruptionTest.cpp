// Every level played twice to its conclusion board: once straight through, once with an
// interruption a child makes in the middle of a chain (the back key and the exit board closed
// again, the app sent to the background and back, sound off and on, the more-games list opened
// and closed). The interrupted play hears the same narrations in the same order, and every
// sound of every chain comes at the same time after the drop that started it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EveryLevelFixture.h"
#include "experiments/sequence/SequenceScene.h"
#include "experiments/sequence/TricksWithWater.h"
#include "experiments/tray/TrayExperiment.h"
#include "game/AppDelegate.h"

namespace {

enum class Interruption { BackKey, Background, SoundOffAndOn, MoreGamesList };

struct InterruptionCase {
    int level;
    Interruption what;
    const char* name;
};

void PrintTo(const InterruptionCase& c, std::ostream* os) {
    *os << test::levelInfo(c.level).name << " " << c.name;
}

class EveryLevelInterruption : public EveryLevelFixture,
                               public ::testing::WithParamInterface<InterruptionCase> {
  protected:
    EveryLevelInterruption() : EveryLevelFixture({1024, 768}) {}

    struct Run {
        std::vector<std::string> narrations;
        // Each sound of the game (clicks and the boards' own sounds aside) with its time after
        // the latest drop (or the materials board's close), in the order heard.
        std::vector<std::string> timeline;
        size_t placements = 0;
    };

    // Plays the level from its entry to its conclusion board; `after` runs after each drop.
    Run play(const std::function<void(size_t placement)>& after = {}) {
        Run run;
        h.clearEvents();
        enter(GetParam().level);
        if (!layer)
            return run;
        h.until([&] { return !boardUp(); }, 10);
        const double boardGone = h.now();
        // The level's own moves (taps, carries) start chains as drops do.
        std::vector<double> drops;
        test::ExperimentPlayer::Rules rules =
            test::levelMoves(info.number, h, [this] { return sceneLayer(); });
        if (auto own = rules.otherMove)
            rules.otherMove = [this, own, &drops] {
                // The move's first touch lands in the next frame.
                const double start = h.now() + kFrame / 2;
                if (!own())
                    return false;
                drops.push_back(start);
                return true;
            };
        moves = std::make_unique<test::ExperimentPlayer>(h, rules);
        h.frames(1);
        auto placed = moves->playToConclusion(200, [&](const test::ExperimentPlayer::Placement& p) {
            drops.push_back(p.releasedAt);
            if (after)
                after(drops.size());
        });
        EXPECT_TRUE(moves->conclusionShown()) << "stuck at " << h.now() << " s";
        run.placements = placed.size();
        run.narrations = narrations();
        for (const auto& e : h.events("effect")) {
            const std::string file = e.str("file");
            if (file == "playSound.mp3" || file.rfind("pop_up", 0) == 0)
                continue;
            double from = boardGone;
            for (double d : drops)
                if (d <= e.t + 1e-9)
                    from = std::max(from, d);
            run.timeline.push_back(file + " +" + std::to_string(std::lround((e.t - from) * 1000)) + " ms");
        }
        EXPECT_TRUE(closeToLevelSelect());
        return run;
    }
    bool barOn() const {
        if (auto* tray = dynamic_cast<TrayExperiment*>(layer))
            return tray->buttonBar->isEnabled();
        if (auto* tricks = dynamic_cast<TricksWithWater*>(layer); tricks && tricks->isPopupOpen())
            return false; // the cap-making board's guard keeps the bar still
        if (auto* sequence = dynamic_cast<SequenceScene*>(layer))
            return sequence->getButtonBar()->isEnabled();
        return false;
    }
    void tapShown(const std::string& image) {
        engine::Node* n = shown(image);
        ASSERT_NE(n, nullptr) << image;
        h.tap(test::Harness::worldCenter(n));
    }
    void interrupt(Interruption what) {
        switch (what) {
        case Interruption::BackKey:
            h.back();
            ASSERT_TRUE(h.until([&] { return shown("BT_Close.png") != nullptr; }, 2));
            h.seconds(0.5); // the board's pop
            tapShown("BT_Close.png");
            ASSERT_TRUE(h.until([&] { return h.findByClass("RingAlertExtra") == nullptr; }, 2));
            break;
        case Interruption::Background: {
            app.enterBackground();
            const double t = h.now();
            h.seconds(2);
            EXPECT_EQ(h.now(), t); // no game time passes in the background
            app.enterForeground();
            break;
        }
        case Interruption::SoundOffAndOn:
            tapShown("BT_Menu.png");
            h.seconds(0.25);
            tapShown(shown("BT_Mute.png") ? "BT_Mute.png" : "BT_Sound.png");
            h.seconds(0.45);
            tapShown(shown("BT_Mute.png") ? "BT_Mute.png" : "BT_Sound.png");
            h.seconds(0.45);
            tapShown("BT_Menu.png");
            h.seconds(0.25);
            break;
        case Interruption::MoreGamesList:
            tapShown("BT_Level_MoreApps.png");
            ASSERT_TRUE(h.until([&] { return shown("web_close.png") != nullptr; }, 2));
            h.seconds(0.5);
            tapShown("web_close.png");
            ASSERT_TRUE(h.until([&] { return h.findByClass("RingAlert_MoreGame") == nullptr; }, 2));
            break;
        }
    }

    AppDelegate app;
};

TEST_P(EveryLevelInterruption, LeavesTheNarrationsAndTheChainsTimingsAlone) {
    const InterruptionCase& c = GetParam();
    // The list opens only for the publisher's own account, online, once its icons are cached.
    isPlayGoogleAccountIndex = 1;
    isLoadMoreGames = true;
    isLoadedAllImageFromServer = 1;
    host->setConnected(true);

    const Run straight = play();
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(straight.placements, 0u);

    // In the middle of the level, as soon as the bar answers after a drop.
    const size_t middle = (straight.placements + 1) / 2;
    bool done = false;
    const Run interrupted = play([&](size_t placement) {
        if (done || placement < middle)
            return;
        h.frames(6);
        if (!h.until([&] { return barOn() && !boardUp(); }, 30))
            return;
        done = true;
        interrupt(c.what);
    });
    EXPECT_TRUE(done) << "the bar never answered after drop " << middle;
    EXPECT_EQ(interrupted.narrations, straight.narrations);
    EXPECT_EQ(interrupted.timeline, straight.timeline);
}

std::vector<InterruptionCase> cases() {
    std::vector<InterruptionCase> out;
    for (const auto& level : test::allLevels())
        for (auto [what, name] :
             {std::pair{Interruption::BackKey, "BackKey"}, std::pair{Interruption::Background, "Background"},
              std::pair{Interruption::SoundOffAndOn, "SoundOffAndOn"},
              std::pair{Interruption::MoreGamesList, "MoreGamesList"}})
            out.push_back({level.number, what, name});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelInterruption, ::testing::ValuesIn(cases()), [](const auto& info) {
    return std::string(test::levelInfo(info.param.level).name) + "_" + info.param.name;
});

} // namespace
