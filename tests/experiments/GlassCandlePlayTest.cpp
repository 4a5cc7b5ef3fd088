// Level 1 played by the experiment player from the materials board to the conclusion board
// and back to level select, with the pour, the lighting and the glass's timings.
#include <gtest/gtest.h>

#include "TrayFixture.h"
#include "experiments/tray/Glass_Candle.h"
#include "shell/ScreenManager.h"

using engine::Vec2;

namespace {

// Plays level 1 on the real scene and checks its chains of animation, sound and input against the
// moment each tool is let go. The player drags the tools, watch runs the game and notes when each
// named condition first holds, and the event log supplies the sounds. Before a drop the log is
// cleared, so index 0 or a count refers to that drop alone. The tests call enter first, since
// everything after it works through candle, and the steps must follow the level's order because
// each tool unlocks the next.
class GlassCandlePlayTest : public TrayFixture {
  protected:
    using TrayFixture::TrayFixture;

    void SetUp() override {
        TrayFixture::SetUp();
        // The level number is a global of the game, set here before enter builds the scene.
        LevelNumber = 1;
    }
    void enter() {
        candle = enterLevel<Glass_Candle>(ScreenManager::onGlass_Candle);
        ASSERT_NE(candle, nullptr);
    }
    // Input has to be on before the tool is dragged, so the wait condition is passed along with
    // the image of the tool that should be next.
    test::ExperimentPlayer::Placement placeNext(const std::string& expectedTool) {
        return LevelFixture::placeNext(
            player, [&] { return candle->isTouchOn(); }, expectedTool);
    }
    // Counts only since the last clearEvents, so a result of 0 means not heard in this step, not
    // never heard in the level.
    int effects(const std::string& file) const {
        return static_cast<int>(h.events("effect", "file", file).size());
    }

    Glass_Candle* candle = nullptr;
};

TEST_F(GlassCandlePlayTest, PlaysFromTheMaterialsBoardToTheConclusionBoardAndBackToLevelSelect) {
    enter();
    EXPECT_EQ(h.events("scene").back().str("name"), "Glass_Candle");
    EXPECT_NE(h.findByImage("exp1_materials.png"), nullptr);

    // The board closes by itself: narration 1, the plate ready.
    ASSERT_TRUE(player.waitForReadyTool(10));
    EXPECT_EQ(effects("exp1_1.mp3"), 1);

    // Plate and candle: the next tool at once, input back 0.3 s later.
    const char* firstTwo[] = {"exp1_plate.png", "exp1_candle.png"};
    // Placing tool n brings narration n + 1 and lights tool n + 1: the plate (step 1) leads to
    // exp1_2.mp3 and tools[2], the candle (step 2) to exp1_3.mp3 and tools[3].
    for (int step = 1; step <= 2; ++step) {
        h.clearEvents();
        auto p = placeNext(firstTwo[step - 1]);
        const double t0 = p.releasedAt;
        EXPECT_NEAR(effectTimes("common_put.mp3", t0).at(0), 0, kWithinFrame);
        EXPECT_NEAR(effectTimes("particle.mp3", t0).at(0), 0, kWithinFrame);
        EXPECT_NEAR(effectTimes("exp1_" + std::to_string(step + 1) + ".mp3", t0).at(0), 0, kWithinFrame);
        EXPECT_EQ(candle->tools[step + 1]->getOpacity(), 255);
        auto w = watch(t0, 0.5, {{"input", [&] { return candle->isTouchOn(); }}});
        EXPECT_NEAR(w["input"], 0.3, kWithinFrame);
    }

    // The glass of water tips over the plate for 3 s; the lighter grows into the tray.
    h.clearEvents();
    // The lighter and the glass start at zero width, so they cannot be seen in the tray until
    // their turn comes.
    EXPECT_EQ(candle->tools[4]->getScaleX(), 0.0f);
    EXPECT_EQ(candle->tools[5]->getScaleX(), 0.0f);
    auto water = placeNext("exp1_glasswater1.png");
    double t0 = water.releasedAt;
    auto* glass = candle->shadows[3].get();
    // The window of 4.6 s reaches just past the last expected change, the glass leaving at 4.4 s.
    auto w3 = watch(t0, 4.6,
                    {{"tipped", [&] { return glass->imageName() == "exp1_glasswater2.png"; }},
                     {"stream", [&] { return candle->pourStream->isVisible(); }},
                     {"stream off",
                      [&] {
                          // A hidden stream proves nothing by itself, since it is hidden before
                          // the pour too, even with the glass already tipped. The full plate water
                          // marks the time after the pour.
                          return glass->getRotation() == -120 && !candle->pourStream->isVisible() &&
                                 candle->plateWater->getOpacity() == 255;
                      }},
                     {"input", [&] { return candle->isTouchOn(); }},
                     {"lighter ready", [&] { return candle->tools[4]->getOpacity() == 255; }},
                     {"lighter grown", [&] { return candle->tools[4]->getScale() == 0.7f; }},
                     {"upright",
                      [&, tipped = false]() mutable {
                          // The glass also stands upright before it tips, so the closure remembers
                          // having seen it tipped; without that memory this condition would hold
                          // from the start.
                          if (glass->imageName() == "exp1_glasswater2.png")
                              tipped = true;
                          return tipped && glass->getRotation() == 0 &&
                                 glass->imageName() == "exp1_glasswater1.png";
                      }},
                     {"gone", [&] { return glass->getPosition() == Vec2(1709, 668); }}});
    EXPECT_NEAR(w3["tipped"], 0.2, kWithinFrame);
    EXPECT_NEAR(w3["stream"], 0.5, kWithinFrame);
    EXPECT_NEAR(w3["stream off"], 3.5, kWithinFrame);
    // Input and the lighter come back as the stream ends, 0.4 s before the glass is upright and
    // 0.9 s before it is gone. The next tool can therefore be placed while this chain is still
    // running.
    EXPECT_NEAR(w3["input"], 3.5, kWithinFrame);
    EXPECT_NEAR(w3["lighter ready"], 3.5, kWithinFrame);
    EXPECT_NEAR(w3["lighter grown"], 3.7, kWithinFrame);
    EXPECT_NEAR(w3["upright"], 3.9, kWithinFrame);
    EXPECT_NEAR(w3["gone"], 4.4, kWithinFrame);
    auto pour = h.events("effect", "file", "pour_milk.mp3");
    ASSERT_EQ(pour.size(), 1u);
    // The pouring sound loops, so it goes on until something stops it; the stop at 3.5 s matches
    // the end of the stream.
    EXPECT_TRUE(pour[0].flag("loop"));
    EXPECT_NEAR(pour[0].t - t0, 0.5, kWithinFrame);
    EXPECT_NEAR(eventTimes("effects_stop_all", t0).at(0), 3.5, kWithinFrame);
    EXPECT_NEAR(effectTimes("exp1_4.mp3", t0).at(0), 3.5, kWithinFrame);
    // Only the lighter has grown by now; the covering glass waits for the candle to be lit.
    EXPECT_EQ(candle->tools[5]->getScaleX(), 0.0f);

    // The lighter lights the candle and leaves; the glass grows into the tray.
    h.clearEvents();
    auto lighter = placeNext("exp10_lighter.png");
    t0 = lighter.releasedAt;
    // The spark is transparent before the lighting as well as after it, so its going out is
    // recognised together with the flame, which appears at 0.3 s.
    auto w4 =
        watch(t0, 1.5,
              {{"spark", [&] { return candle->lighterSpark->getOpacity() == 255; }},
               {"spark out",
                [&] { return candle->lighterSpark->getOpacity() == 0 && candle->candleFlame->isVisible(); }},
               {"flame", [&] { return candle->candleFlame->isVisible(); }},
               {"lit", [&] { return candle->shadows[2]->imageName() == "exp1_candle_on.png"; }},
               {"lighter gone", [&] { return candle->shadows[4]->getPosition() == Vec2(1525, 675); }},
               {"glass ready", [&] { return candle->tools[5]->getOpacity() == 255; }},
               {"glass grown", [&] { return candle->tools[5]->getScale() == 0.5f; }},
               {"input", [&] { return candle->isTouchOn(); }}});
    EXPECT_NEAR(w4["spark"], 0.3, kWithinFrame);
    EXPECT_NEAR(w4["spark out"], 0.4, kWithinFrame);
    EXPECT_NEAR(w4["flame"], 0.3, kWithinFrame);
    EXPECT_NEAR(w4["lit"], 0.3, kWithinFrame);
    EXPECT_NEAR(w4["lighter gone"], 0.9, kWithinFrame);
    EXPECT_NEAR(w4["glass ready"], 0.9, kWithinFrame);
    // Growing takes 0.2 s from the moment the glass is ready, and here input waits for the end of
    // it, unlike after the water, where it came back before the lighter had grown.
    EXPECT_NEAR(w4["glass grown"], 1.1, kWithinFrame);
    EXPECT_NEAR(w4["input"], 1.1, kWithinFrame);
    EXPECT_NEAR(effectTimes("exp1_5.mp3", t0).at(0), 0.9, kWithinFrame);

    // The glass: the flame dies, the water inside rises in four frames, the board follows.
    h.clearEvents();
    auto cover = placeNext("exp1_glass.png");
    t0 = cover.releasedAt;
    // The placed glass is swapped at once for a back and a front sprite, while the water sprites
    // stay hidden until the first frame at 1.0 s.
    EXPECT_FALSE(candle->shadows[5]->isVisible());
    EXPECT_TRUE(candle->backGlass->isVisible());
    EXPECT_TRUE(candle->frontGlass->isVisible());
    EXPECT_FALSE(candle->waterBehind->isVisible());
    // Builds the condition for one frame of the rising water, which needs the back and front
    // sprites to agree: for 2 they show exp1_water2.png and exp1_water2_1.png. The inner lambda
    // copies n because it is called after this one has returned, when a reference to the parameter
    // would dangle.
    auto frameIs = [&](int n) {
        return [&, n] {
            return candle->waterBehind->isVisible() &&
                   candle->waterBehind->imageName() == "exp1_water" + std::to_string(n) + ".png" &&
                   candle->waterInFront->imageName() == "exp1_water" + std::to_string(n) + "_1.png";
        };
    };
    auto w5 = watch(t0, 4.5,
                    {{"tray gone", [&] { return candle->tray->getPosition() == Vec2(512, 1500); }},
                     {"frame 1", frameIs(1)},
                     {"frame 2", frameIs(2)},
                     {"frame 3", frameIs(3)},
                     {"frame 4", frameIs(4)},
                     {"flame out", [&] { return !candle->candleFlame->isVisible(); }},
                     {"plate water", [&] { return candle->plateWater->getScale() == 0.9f; }},
                     {"done", [&] { return isLevelDone; }},
                     {"board", [&] { return boardUp(); }},
                     {"input", [&] { return candle->isTouchOn(); }}});
    EXPECT_NEAR(w5["tray gone"], 0.5, kWithinFrame);
    // The frames are 0.08 s apart, so the fourth comes at 1.0 + 3 × 0.08 = 1.24 s, just before the
    // flame goes out at 1.3 s.
    EXPECT_NEAR(w5["frame 1"], 1.0, kWithinFrame);
    EXPECT_NEAR(w5["frame 2"], 1.08, kWithinFrame);
    EXPECT_NEAR(w5["frame 3"], 1.16, kWithinFrame);
    EXPECT_NEAR(w5["frame 4"], 1.24, kWithinFrame);
    EXPECT_NEAR(w5["flame out"], 1.3, kWithinFrame);
    EXPECT_NEAR(w5["plate water"], 1.3, kWithinFrame);
    EXPECT_NEAR(w5["done"], 1.3, kWithinFrame);
    // The board comes 3 s after the level is marked done.
    EXPECT_NEAR(w5["board"], 4.3, kWithinFrame);
    // A condition that never held during the window is reported as -1.
    EXPECT_EQ(w5["input"], -1); // no step turns input back on after the glass
    EXPECT_EQ(candle->levelCounter, 4);
    // The last tool brings no narration, so none of the five is heard after the log was cleared.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(effects("exp1_" + std::to_string(n) + ".mp3"), 0) << n;
    EXPECT_TRUE(player.conclusionShown());
    EXPECT_NE(h.findByImage("exp1_conclusion.png"), nullptr);

    // With the log emptied, any scene event that appears afterwards must come from closing the
    // board.
    h.clearEvents();
    ASSERT_TRUE(player.closeConclusion(40));
    ASSERT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 2));
    EXPECT_EQ(h.events("scene").back().str("name"), "LevelSelect");
}

// The glass of water's turn back runs on the step it was queued for: a lighter put before the
// glass has stood up again still sends it off standing, not pouring.
TEST_F(GlassCandlePlayTest, AQuickLighterLeavesTheGlassOfWaterStanding) {
    enter();
    placeNext("exp1_plate.png");
    placeNext("exp1_candle.png");
    auto water = placeNext("exp1_glasswater1.png");
    // Input returns at 3.5 s, so this wait ends while the glass of water is still tipped, which is
    // the overlap the test needs.
    ASSERT_TRUE(h.until([&] { return candle->isTouchOn() && player.readyTool(); }, 5));
    test::ExperimentPlayer::Placement lighter;
    // An attempt that finds nothing to place returns no value and is tried again for up to 0.3 s.
    // The lambda hands the placement out through lighter, because until reports only success.
    ASSERT_TRUE(h.until(
        [&] {
            auto p = player.placeReadyTool();
            if (p)
                lighter = *p;
            return p.has_value();
        },
        0.3));
    ASSERT_TRUE(lighter.placed);
    // Makes sure the lighter really was let go before 3.9 s, when the glass stands up; a later
    // drop would pass the checks below without testing the overlap.
    ASSERT_LT(lighter.releasedAt - water.releasedAt, 3.9);
    auto* glass = candle->shadows[3].get();
    ASSERT_TRUE(h.until([&] { return glass->getPosition() == Vec2(1709, 668); }, 2));
    // The glass has reached its place off the table, so its image and angle show whether the turn
    // back ran although another step had begun.
    EXPECT_EQ(glass->imageName(), "exp1_glasswater1.png");
    EXPECT_EQ(glass->getRotation(), 0);
    EXPECT_EQ(candle->shadows[2]->imageName(), "exp1_candle_on.png");

    auto rest = player.playToConclusion(30);
    // Only the covering glass is left, so the overlap has neither skipped a step nor asked for one
    // twice.
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].tool, "exp1_glass.png");
    EXPECT_TRUE(player.conclusionShown());
}

class GlassCandleWideTest : public GlassCandlePlayTest {
  protected:
    GlassCandleWideTest() : GlassCandlePlayTest({2048, 768}) {}
};

// The play itself at other view shapes is in the table over every level.
TEST_F(GlassCandleWideTest, TableObjectsCarryTheMarginOnAWideView) {
    enter();
    // The view is 1024 points wider than the 1024-point layout, and half of that, 512, is added on
    // the left: 485 becomes 997. The height is 768 in both, so y stays 313.
    EXPECT_EQ(candle->backGlass->getPosition(), Vec2(485 + 512, 313));
}

} // namespace
