// Level 14 played by the experiment player from the materials board to the conclusion board,
// with the timings of its pours and of its sinking objects.
#include <gtest/gtest.h>

#include "TrayFixture.h"
#include "experiments/tray/Object_Density.h"
#include "shell/ScreenManager.h"

using engine::Vec2;

namespace {

// Drives the level at two speeds: one test leaves everything to the player and looks at the end
// state, the others place single tools and time what follows. A test enters the level, usually
// waits for the materials board to close, brings the level to the step it needs and then measures
// from the release of the next tool. The tools go in a fixed order, and `stepCount` tells how many
// have been placed. Bottles pour and leave the stage, while the three objects sink and stay in the
// beaker.
class ObjectDensityPlayTest : public TrayFixture {
  protected:
    using TrayFixture::TrayFixture;

    // The level number is set after the base set-up, which therefore cannot replace it.
    void SetUp() override {
        TrayFixture::SetUp();
        LevelNumber = 14;
    }
    // Enters the level the way level select does, from a running screen.
    void enter() {
        density = enterLevel<Object_Density>(ScreenManager::onObject_Density);
        ASSERT_NE(density, nullptr);
    }
    void enterAndWaitForBoardClose() {
        // An `ASSERT` inside `enter` returns only from `enter`. This check leaves the helper as
        // well, so the touch test below is not run on a null `density`.
        ASSERT_NO_FATAL_FAILURE(enter());
        waitForBoardClose([&] { return density->isTouchOn(); });
    }
    // Clears the events just before the placement, so a test sees only the placement's own.
    test::ExperimentPlayer::Placement placeNext(const std::string& expectedTool) {
        // Waits first, so that the tail of the previous step falls before the clearing and not
        // into the new record.
        waitToPlace(
            player, [&] { return density->isTouchOn(); }, expectedTool);
        h.clearEvents();
        return checkPlaced(player.placeReadyTool(), expectedTool);
    }
    // Places the tools up to and including tool `last`, waiting out each chain.
    void placeUpTo(int last) {
        // The empty first entry shifts the list so that `names[i]` belongs to tool `i`.
        static const char* names[] = {"",
                                      "exp14_beaker.png",
                                      "exp14_sugar.png",
                                      "exp8_water1.png",
                                      "exp14_oil.png",
                                      "exp14_bolt.png",
                                      "exp14_fruit.png",
                                      "exp14_tomato.png"};
        // Starts after the tools already placed: with `stepCount` at 5, a call with 6 places the
        // fruit alone. If `last` has been reached already, nothing happens. The highest valid
        // value is 7.
        for (int i = density->stepCount + 1; i <= last; ++i)
            placeNext(names[i]);
    }
    double firstEffect(const std::string& file, double t0) const {
        auto times = effectTimes(file, t0);
        // -1 stands for a sound that was not played, which lies outside the tolerance of the times
        // expected here; `front()` on an empty list would be undefined.
        return times.empty() ? -1 : times.front();
    }

    Object_Density* density = nullptr;
};

TEST_F(ObjectDensityPlayTest, PlaysFromTheMaterialsBoardToTheConclusionBoardAndBackToLevelSelect) {
    enter();
    EXPECT_EQ(h.events("scene").back().str("name"), "Object_Density");
    EXPECT_NE(h.findByImage("exp14_materials.png"), nullptr);
    EXPECT_FALSE(density->isTouchOn());

    auto placed = player.playToConclusion(90);
    // Has to be an `ASSERT`, because the loop below uses the number of placements as an index into
    // the seven names.
    ASSERT_EQ(placed.size(), 7u);
    const char* order[] = {"exp14_beaker.png", "exp14_sugar.png", "exp8_water1.png", "exp14_oil.png",
                           "exp14_bolt.png",   "exp14_fruit.png", "exp14_tomato.png"};
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].tool, order[i]);
        EXPECT_TRUE(placed[i].placed) << order[i];
    }
    EXPECT_TRUE(player.conclusionShown());
    EXPECT_NE(h.findByImage("exp14_conclusion.png"), nullptr);
    // Each narration must be heard exactly once, so both a skipped and a repeated one fail; `n` is
    // printed to tell which.
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(h.events("effect", "file", "exp14_" + std::to_string(n) + ".mp3").size(), 1u) << n;
    EXPECT_TRUE(h.events("effect", "file", "exp14_8.mp3").empty());

    // The layers are full, the bottles gone off stage, the objects at rest in the beaker.
    EXPECT_EQ(density->sugarLayer->getOpacity(), 255);
    EXPECT_EQ(density->waterLayer->getOpacity(), 255);
    EXPECT_EQ(density->oilLayer->getOpacity(), 255);
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(density->shadows[i]->getPosition(), Vec2(1696, 458)) << i;
    // y grows upwards, so the three resting places lie above each other: the bolt lowest at 185,
    // the fruit at 237 and the tomato at 285.
    EXPECT_EQ(density->shadows[5]->getPosition(), Vec2(541, 185));
    EXPECT_EQ(density->shadows[6]->getPosition(), Vec2(443, 237));
    EXPECT_EQ(density->shadows[7]->getPosition(), Vec2(559, 285));
    EXPECT_EQ(density->shadows[7]->imageName(), "exp14_tomato1.png");

    h.clearEvents();
    ASSERT_TRUE(player.closeConclusion(40));
    ASSERT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 2));
    EXPECT_EQ(h.events("scene").back().str("name"), "LevelSelect");
}

TEST_F(ObjectDensityPlayTest, BeakerThenABottlePourTiltsPoursAndLeaves) {
    enterAndWaitForBoardClose();
    EXPECT_EQ(h.events("effect", "file", "exp14_1.mp3").size(), 1u);
    EXPECT_EQ(density->tools[1]->getOpacity(), 255);
    EXPECT_EQ(density->tools[5]->getScaleX(), 0.0f); // unseen until the oil has poured

    auto beaker = placeNext("exp14_beaker.png");
    double t0 = beaker.releasedAt;
    // The beaker stands there in the frame of the drop, without a chain; only touch is held back,
    // for 0.3 s.
    EXPECT_TRUE(density->beakerBack->isVisible());
    EXPECT_TRUE(density->beakerFront->isVisible());
    EXPECT_NEAR(firstEffect("exp14_2.mp3", t0), 0, kWithinFrame);
    EXPECT_EQ(density->tools[2]->getOpacity(), 255);
    auto w1 = watch(t0, 0.5, {{"input", [&] { return density->isTouchOn(); }}});
    EXPECT_NEAR(w1["input"], 0.3, kWithinFrame);

    auto sugar = placeNext("exp14_sugar.png");
    t0 = sugar.releasedAt;
    auto* bottle = density->shadows[2].get();
    // Several labels join two conditions to fix the order of changes. "in front" wants depth 5
    // with the tipped picture still showing, so the raise must come before the bottle is set
    // upright. "upright" wants the new picture and a rotation back at 0.
    auto w2 = watch(
        t0, 4.6,
        {{"tilted",
          [&] { return bottle->imageName() == "exp14_sugar2.png" && bottle->getLocalZOrder() == 3; }},
         {"stream", [&] { return density->sugarStream->isVisible(); }},
         {"layer full", [&] { return density->sugarLayer->getOpacity() == 255; }},
         {"input", [&] { return density->isTouchOn(); }},
         {"water ready", [&] { return density->tools[3]->getOpacity() == 255; }},
         {"in front",
          [&] { return bottle->getLocalZOrder() == 5 && bottle->imageName() == "exp14_sugar2.png"; }},
         {"upright", [&] { return bottle->imageName() == "exp14_sugar1.png" && bottle->getRotation() == 0; }},
         {"gone", [&] { return bottle->getPosition() == Vec2(1696, 458); }}});
    EXPECT_NEAR(w2["tilted"], 0.2, kWithinFrame);
    EXPECT_NEAR(w2["stream"], 0.5, kWithinFrame);
    EXPECT_NEAR(w2["layer full"], 3.5, kWithinFrame);
    // Touch returns while the bottle still has 0.9 s of movement ahead, since it is gone only at
    // 4.4 s. The next pour can thus begin before this one has ended.
    EXPECT_NEAR(w2["input"], 3.5, kWithinFrame);
    EXPECT_NEAR(w2["water ready"], 3.5, kWithinFrame);
    EXPECT_NEAR(w2["in front"], 3.7, kWithinFrame);
    EXPECT_NEAR(w2["upright"], 3.9, kWithinFrame);
    EXPECT_NEAR(w2["gone"], 4.4, kWithinFrame);
    EXPECT_FALSE(density->sugarStream->isVisible());
    auto pour = h.events("effect", "file", "pour_milk.mp3");
    ASSERT_EQ(pour.size(), 1u);
    EXPECT_TRUE(pour[0].flag("loop"));
    EXPECT_NEAR(pour[0].t - t0, 0.5, kWithinFrame);
    // The stop comes before the narration it lets through.
    EXPECT_NEAR(eventTimes("effects_stop_all", t0).at(0), 3.5, kWithinFrame);
    EXPECT_NEAR(firstEffect("exp14_3.mp3", t0), 3.5, kWithinFrame);
    // The stop and the narration share the time 3.5 s, so times cannot show which came first; the
    // positions in the event list can. A missing narration would give the end position and pass
    // here, but the time check above has caught that case.
    auto all = h.events();
    auto stopAt =
        std::find_if(all.begin(), all.end(), [](const auto& e) { return e.ev == "effects_stop_all"; });
    auto thirdAt = std::find_if(all.begin(), all.end(), [](const auto& e) {
        return e.ev == "effect" && e.str("file") == "exp14_3.mp3";
    });
    EXPECT_LT(stopAt - all.begin(), thirdAt - all.begin());
}

TEST_F(ObjectDensityPlayTest, ABottleDroppedOnTheBeakerItselfGoesBack) {
    enterAndWaitForBoardClose();
    placeUpTo(1);
    ASSERT_TRUE(h.until([&] { return density->isTouchOn(); }, 2));
    // The target is the centre of the beaker's own sprite, `shadows[1]`. The level must treat this
    // as a miss, so the step stays at 1 and the bottle's outline stays hidden.
    auto miss =
        player.dragTool(density->tools[2].get(), test::Harness::worldCenter(density->shadows[1].get()));
    EXPECT_FALSE(miss.placed);
    EXPECT_EQ(density->stepCount, 1);
    auto w = watch(miss.releasedAt, 1.0,
                   {{"home", [&] { return density->tools[2]->getPosition() == density->toolHome[2]; }},
                    {"input", [&] { return density->isTouchOn(); }}});
    // A refused tool is home after 0.5 s, and touch comes back 0.1 s later.
    EXPECT_NEAR(w["home"], 0.5, kWithinFrame);
    EXPECT_NEAR(w["input"], 0.6, kWithinFrame);
    EXPECT_FALSE(density->shadows[2]->isVisible());
}

// Touch is back 3.5 s into a pour; a tap on the next bottle without a move is tested where the
// probe was left, on the shared outline, so it counts. Each pour then finishes with its own
// bottle's pictures.
TEST_F(ObjectDensityPlayTest, AQuickSecondPourRunsBesideTheFirst) {
    enterAndWaitForBoardClose();
    placeUpTo(2);
    ASSERT_TRUE(h.until([&] { return density->isTouchOn(); }, 5));
    EXPECT_EQ(density->shadows[2]->getLocalZOrder(), 3); // the sugar bottle is still tipped
    h.tap(test::Harness::worldCenter(density->tools[3].get()));
    // The rest of the test needs the tap to have counted as a placement, so it stops here if the
    // step did not advance.
    ASSERT_EQ(density->stepCount, 3);
    // A tap gives no release time, so the clock is read right after it.
    const double t0 = h.now();
    auto* sugar = density->shadows[2].get();
    auto* water = density->shadows[3].get();
    auto w = watch(t0, 4.5,
                   {{"sugar upright", [&] { return sugar->imageName() == "exp14_sugar1.png"; }},
                    {"water tilted", [&] { return water->imageName() == "exp8_water3.png"; }},
                    {"water upright", [&] { return water->imageName() == "exp8_water2.png"; }},
                    {"oil ready", [&] { return density->tools[4]->getOpacity() == 255; }}});
    // The sugar bottle stands upright 3.9 s into its own pour and the water starts at about 3.5 s,
    // so about 0.4 s is left on the new clock. The lower bound rejects -1, the value for a change
    // that was not seen.
    EXPECT_GT(w["sugar upright"], 0);
    EXPECT_LT(w["sugar upright"], 0.45);
    EXPECT_NEAR(w["water tilted"], 0.2, kWithinFrame);
    EXPECT_NEAR(w["water upright"], 3.9, kWithinFrame);
    EXPECT_NEAR(w["oil ready"], 3.5, kWithinFrame);
    // The first bottle has finished its own raise and exit, although the second pour started in
    // between.
    EXPECT_EQ(sugar->getLocalZOrder(), 5);
    EXPECT_EQ(sugar->getPosition(), Vec2(1696, 458));
    // The bolt is still dimmed at 150, because the oil is the tool that is due now.
    EXPECT_EQ(density->tools[5]->getOpacity(), 150);
}

TEST_F(ObjectDensityPlayTest, TheOilBringsTheObjectsWhichSinkAndRiseToRest) {
    enterAndWaitForBoardClose();
    placeUpTo(3);
    auto oil = placeNext("exp14_oil.png");
    double t0 = oil.releasedAt;
    // "grown" holds only in a frame where all three objects have exactly scale 0.4. They get there
    // 0.2 s after the oil is in: 3.5 s plus 0.2 s gives 3.7 s.
    auto w4 = watch(t0, 4.0,
                    {{"input", [&] { return density->isTouchOn(); }},
                     {"bolt ready", [&] { return density->tools[5]->getOpacity() == 255; }},
                     {"grown", [&] {
                          for (int i = 5; i <= 7; ++i)
                              if (density->tools[i]->getScale() != 0.4f)
                                  return false;
                          return true;
                      }}});
    EXPECT_NEAR(w4["input"], 3.5, kWithinFrame);
    EXPECT_NEAR(w4["bolt ready"], 3.5, kWithinFrame);
    EXPECT_NEAR(w4["grown"], 3.7, kWithinFrame);
    EXPECT_EQ(density->tools[6]->getOpacity(), 150);

    auto bolt = placeNext("exp14_bolt.png");
    t0 = bolt.releasedAt;
    auto* sinker = density->shadows[5].get();
    // The bolt begins above the liquid, at y 441, in the frame of the drop, and sinks from there.
    EXPECT_EQ(sinker->getPosition(), Vec2(509, 441));
    // The end points are compared exactly, so each is seen in the frame where its movement
    // finishes. The bolt goes down to y 180 by 1.0 s and comes up by 5 to its resting place at 185
    // by 2.0 s.
    auto w5 = watch(t0, 2.3,
                    {{"wet", [&] { return sinker->imageName() == "exp14_bolt1.png"; }},
                     {"deepest", [&] { return sinker->getPosition() == Vec2(541, 180); }},
                     {"rest", [&] { return sinker->getPosition() == Vec2(541, 185); }},
                     {"input", [&] { return density->isTouchOn(); }},
                     {"fruit ready", [&] { return density->tools[6]->getOpacity() == 255; }}});
    EXPECT_NEAR(w5["wet"], 0.3, kWithinFrame);
    EXPECT_NEAR(firstEffect("water_gun_screen_splash.mp3", t0), 0.3, kWithinFrame);
    EXPECT_NEAR(w5["deepest"], 1.0, kWithinFrame);
    EXPECT_NEAR(w5["rest"], 2.0, kWithinFrame);
    // Unlike a pour, an object gives touch back only when it has come to rest, so two sinking
    // objects do not overlap.
    EXPECT_NEAR(w5["input"], 2.0, kWithinFrame);
    EXPECT_NEAR(w5["fruit ready"], 2.0, kWithinFrame);
    EXPECT_NEAR(firstEffect("exp14_6.mp3", t0), 2.0, kWithinFrame);

    placeUpTo(6);
    auto tomato = placeNext("exp14_tomato.png");
    t0 = tomato.releasedAt;
    // The window ends at 5.3 s, just after the board is due. The level is done when the tomato
    // rests at 2.0 s, and the board follows 3.0 s later.
    auto w7 = watch(t0, 5.3,
                    {{"tray gone", [&] { return density->tray->getPosition() == Vec2(512, 1500); }},
                     {"rest", [&] { return density->shadows[7]->getPosition() == Vec2(559, 285); }},
                     {"done", [&] { return isLevelDone; }},
                     {"board", [&] { return boardUp(); }},
                     {"input", [&] { return density->isTouchOn(); }}});
    EXPECT_NEAR(w7["tray gone"], 0.5, kWithinFrame);
    EXPECT_NEAR(w7["rest"], 2.0, kWithinFrame);
    EXPECT_NEAR(w7["done"], 2.0, kWithinFrame);
    EXPECT_NEAR(w7["board"], 5.0, kWithinFrame);
    // A negative value means touch did not come back within the window: after the last object
    // there is nothing left to place.
    EXPECT_LT(w7["input"], 0);
    EXPECT_TRUE(h.events("effect", "file", "exp14_8.mp3").empty());
}

} // namespace
