// Level 9 played from the materials board to the conclusion board: glass, water, colour, a
// stir, oil, a stir with the settling and the explanation card, detergent and a last stir.
#include <gtest/gtest.h>

#include <string>

#include "TrayFixture.h"
#include "experiments/tray/Mix_OilWater.h"
#include "shell/ScreenManager.h"

using engine::Vec2;

namespace {

// Plays the level through the shared player and checks it by time: each placement gives the moment
// of release, and pictures, layers and sounds are expected at fixed offsets from it. `enter` has
// to run first, since the other helpers and the tests read `mix`. The long test walks through all
// eight placements in order, because each step makes the next tool ready. The shorter ones cover
// the switched-off ads, a missed drop and a tool taken while the previous bottle is still moving.
class MixOilWaterPlayTest : public TrayFixture {
  protected:
    // The base set-up runs first, so it cannot overwrite the level number chosen here.
    void SetUp() override {
        TrayFixture::SetUp();
        LevelNumber = 9;
    }

    void enter() {
        mix = enterLevel<Mix_OilWater>(ScreenManager::onMix_OilWater);
        ASSERT_NE(mix, nullptr);
    }
    // Waits up to 30 s for the next tool.
    test::ExperimentPlayer::Placement placeNext(const std::string& tool) {
        // The one-argument overload hides the base method of the same name, so the call has to be
        // qualified.
        return LevelFixture::placeNext(
            player, [&] { return mix->isTouchOn(); }, tool, 30);
    }
    std::function<bool()> shows(engine::Sprite* s, const std::string& image) {
        // Both values are captured by copy because the returned function outlives the parameters.
        // The sprite itself is held as a bare pointer and must live as long as the watch that uses
        // it.
        return [s, image] { return s->imageName() == image; };
    }

    Mix_OilWater* mix = nullptr;
};

TEST_F(MixOilWaterPlayTest, PlaysEveryStepToTheConclusionBoardWithItsTimings) {
    enter();
    EXPECT_EQ(h.events("scene").back().str("name"), "Mix_OilWater");
    EXPECT_NE(h.findByImage("exp9_materials.png"), nullptr);
    ASSERT_TRUE(player.waitForReadyTool(10));
    EXPECT_EQ(h.events("effect", "file", "exp9_1.mp3").size(), 1u);

    // 1 glass: narration 2 at once, input back after 0.3 s.
    auto glass = placeNext("exp9_glass.png");
    double t0 = glass.releasedAt;
    // `at(0)` throws when the narration has not played, so a missing sound fails the test instead
    // of reading past the end.
    EXPECT_NEAR(effectTimes("exp9_2.mp3", t0).at(0), 0, kWithinFrame);
    EXPECT_EQ(mix->tools[2]->getOpacity(), 255);
    // The next tool already looks ready at this point, but touch is still off for 0.3 s; waiting
    // for the look alone would be too early for a drop.
    auto w1 = watch(t0, 0.5, {{"input", [&] { return mix->isTouchOn(); }}});
    EXPECT_NEAR(w1["input"], 0.3, kWithinFrame);

    // 2 water.
    h.clearEvents();
    t0 = placeNext("exp8_water1.png").releasedAt;
    EXPECT_TRUE(mix->glassBack->isVisible());
    EXPECT_FALSE(mix->shadows[1]->isVisible());
    auto* bottle = mix->shadows[2].get();
    // `watch` gives for each label the time from `t0` at which its condition was first seen true,
    // and -1 if that did not happen within the window. The window of 4.6 s therefore has to reach
    // past the last expected time, 4.4 s.
    auto w2 = watch(t0, 4.6,
                    {{"tipped", shows(bottle, "exp8_water3.png")},
                     {"stream", [&] { return mix->waterStream->isVisible(); }},
                     {"full", [&] { return mix->waterLayer->getOpacity() == 255; }},
                     {"colour ready", [&] { return mix->tools[3]->getOpacity() == 255; }},
                     {"raised", [&] { return bottle->getLocalZOrder() == 50; }},
                     {"upright", shows(bottle, "exp8_water2.png")},
                     {"gone", [&] { return bottle->getPosition() == Vec2(1488, 406); }}});
    EXPECT_NEAR(w2["tipped"], 0.2, kWithinFrame);
    EXPECT_NEAR(w2["stream"], 0.5, kWithinFrame);
    // The stream starts at 0.5 s and the layer takes 3.0 s to become opaque, which gives 3.5 s.
    // The bottle then needs 0.2 s to be raised, 0.2 s to stand upright and 0.5 s to leave: 3.7,
    // 3.9 and 4.4 s.
    EXPECT_NEAR(w2["full"], 3.5, kWithinFrame);
    EXPECT_NEAR(w2["colour ready"], 3.5, kWithinFrame);
    EXPECT_NEAR(w2["raised"], 3.7, kWithinFrame);
    EXPECT_NEAR(w2["upright"], 3.9, kWithinFrame);
    EXPECT_NEAR(w2["gone"], 4.4, kWithinFrame);
    auto pour = h.events("effect", "file", "pour_milk.mp3");
    ASSERT_EQ(pour.size(), 1u);
    EXPECT_TRUE(pour[0].flag("loop"));
    EXPECT_NEAR(pour[0].t - t0, 0.5, kWithinFrame);
    // The pour sound loops, so it needs this stop; narration 3 is due at the same moment.
    EXPECT_NEAR(eventTimes("effects_stop_all", t0).at(0), 3.5, kWithinFrame);
    EXPECT_NEAR(effectTimes("exp9_3.mp3", t0).at(0), 3.5, kWithinFrame);

    // 3 colour: three drops, the colour spreads; the spoon grows in when the bottle has gone.
    h.clearEvents();
    t0 = placeNext("exp9_color.png").releasedAt;
    // Conditions on opacity and scale compare exact end values, so they come true when a fade or
    // growth has finished, not when it starts. The spoon is opaque at 4.1 s and needs 0.2 s more
    // to reach scale 1.
    auto w3 = watch(t0, 4.3,
                    {{"drop 1", [&] { return mix->colourDrops[1]->isVisible(); }},
                     {"drop 3", [&] { return mix->colourDrops[3]->isVisible(); }},
                     {"coloured", [&] { return mix->colourLayer->getOpacity() == 255; }},
                     {"spoon ready", [&] { return mix->tools[4]->getOpacity() == 255; }},
                     {"spoon grown", [&] { return mix->tools[4]->getScaleX() == 1.0f; }}});
    EXPECT_NEAR(w3["drop 1"], 0.5, kWithinFrame);
    EXPECT_NEAR(w3["drop 3"], 1.5, kWithinFrame);
    EXPECT_NEAR(w3["coloured"], 3.0, kWithinFrame);
    EXPECT_NEAR(w3["spoon ready"], 4.1, kWithinFrame);
    EXPECT_NEAR(w3["spoon grown"], 4.3, kWithinFrame);
    EXPECT_TRUE(h.events("effect", "file", "pour_milk.mp3").empty());
    // This step is silent as far as narration goes: none of the numbers 1 to 6 may be heard after
    // the drop.
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(effectTimes("exp9_" + std::to_string(n) + ".mp3", t0).empty());

    // 4 first stir.
    h.clearEvents();
    t0 = placeNext("exp8_spoon_2.png").releasedAt;
    auto* water = mix->waterLayer.get();
    // "mixed" asks for both layers in the same frame: the coloured one gone and the stirred one
    // opaque. "grown" likewise waits for the slower of the two tools, which have different final
    // scales.
    auto w4 = watch(
        t0, 2.7,
        {{"frame 1", shows(water, "exp9_glass_water1.png")},
         {"frame 2", shows(water, "exp9_glass_water2.png")},
         {"frame 3", shows(water, "exp9_glass_water3.png")},
         {"mixed",
          [&] { return mix->colourLayer->getOpacity() == 0 && mix->stirredLayer->getOpacity() == 255; }},
         {"oil ready", [&] { return mix->tools[5]->getOpacity() == 255; }},
         {"grown",
          [&] { return mix->tools[5]->getScaleX() == 0.8f && mix->tools[6]->getScaleX() == 1.0f; }}});
    EXPECT_NEAR(w4["frame 1"], 0.9, kWithinFrame);
    EXPECT_NEAR(w4["frame 2"], 1.8, kWithinFrame);
    EXPECT_NEAR(w4["frame 3"], 2.0, kWithinFrame);
    EXPECT_NEAR(w4["mixed"], 1.9, kWithinFrame);
    EXPECT_NEAR(w4["oil ready"], 2.4, kWithinFrame);
    EXPECT_NEAR(w4["grown"], 2.6, kWithinFrame);
    EXPECT_NEAR(effectTimes("exp9_4.mp3", t0).at(0), 2.4, kWithinFrame);
    // 150 is the opacity of a tool that is on the tray but not yet due. The second spoon appears
    // together with the oil, yet has to wait for the oil to be poured.
    EXPECT_EQ(mix->tools[6]->getOpacity(), 150);

    // 5 oil: the bottle's pour and after-pour pictures, no narration.
    h.clearEvents();
    t0 = placeNext("exp9_oil.png").releasedAt;
    auto* oil = mix->shadows[5].get();
    // The layer and the spoon are due at 3.5 s while the bottle is still tipped; it stands upright
    // 0.4 s later.
    auto w5 = watch(t0, 4.0,
                    {{"tipped", shows(oil, "exp9_oil2.png")},
                     {"oil in", [&] { return mix->oilLayer->getOpacity() == 255; }},
                     {"spoon ready", [&] { return mix->tools[6]->getOpacity() == 255; }},
                     {"upright", shows(oil, "exp9_oil1.png")}});
    EXPECT_NEAR(w5["tipped"], 0.2, kWithinFrame);
    EXPECT_NEAR(w5["oil in"], 3.5, kWithinFrame);
    EXPECT_NEAR(w5["spoon ready"], 3.5, kWithinFrame);
    EXPECT_NEAR(w5["upright"], 3.9, kWithinFrame);
    for (int n = 1; n <= 6; ++n)
        EXPECT_TRUE(effectTimes("exp9_" + std::to_string(n) + ".mp3", t0).empty());

    // 6 second stir, the settling and the explanation card; narration 6 before 5.
    h.clearEvents();
    t0 = placeNext("exp8_spoon_2.png").releasedAt;
    // Three of these conditions could already hold before the card is shown, for example a hidden
    // shade. Each of them therefore keeps its own `seen` flag and counts only after the card or
    // the shade has been up. The lambdas are `mutable` because they change that captured flag
    // between calls.
    auto w6 =
        watch(t0, 18.2,
              {{"frame 3", shows(mix->oilLayer.get(), "exp9_glass_water7.png")},
               {"settled",
                [&] { return mix->oilLayer->getOpacity() == 0 && mix->settledLayer->getOpacity() == 255; }},
               {"shade", [&] { return mix->blackScreen->isVisible(); }},
               {"card in", [&] { return mix->explanationCard->getPosition() == Vec2(512, 384); }},
               {"card out",
                [&, seen = false]() mutable {
                    seen = seen || mix->explanationCard->getPosition() == Vec2(512, 384);
                    return seen && mix->explanationCard->getPosition() == Vec2(512, 1500);
                }},
               {"shade gone",
                [&, seen = false]() mutable {
                    seen = seen || mix->blackScreen->isVisible();
                    return seen && !mix->blackScreen->isVisible();
                }},
               {"detergent ready", [&] { return mix->tools[7]->getOpacity() == 255; }},
               {"input", [&, seen = false]() mutable {
                    seen = seen || mix->blackScreen->isVisible();
                    return seen && mix->isTouchOn();
                }}});
    EXPECT_NEAR(w6["frame 3"], 2.0, kWithinFrame);
    EXPECT_NEAR(w6["settled"], 5.4, kWithinFrame);
    // From the shade on the tolerance is doubled. The card arrives 0.5 s after the shade, at 5.9
    // s, and is away again 12.0 s later, at 17.9 s, when the shade, the detergent and input follow
    // in the same moment.
    EXPECT_NEAR(w6["shade"], 5.4, 2 * kWithinFrame);
    EXPECT_NEAR(w6["card in"], 5.9, 2 * kWithinFrame);
    EXPECT_NEAR(w6["card out"], 17.9, 2 * kWithinFrame);
    EXPECT_NEAR(w6["shade gone"], 17.9, 2 * kWithinFrame);
    EXPECT_NEAR(w6["detergent ready"], 17.9, 2 * kWithinFrame);
    EXPECT_NEAR(w6["input"], 17.9, 2 * kWithinFrame);
    EXPECT_NEAR(effectTimes("exp9_6.mp3", t0).at(0), 5.9, 2 * kWithinFrame);
    EXPECT_NEAR(effectTimes("exp9_5.mp3", t0).at(0), 17.9, 2 * kWithinFrame);
    // Gives the last spoon time to finish growing; the watch above does not wait for its scale.
    h.seconds(0.3);
    EXPECT_EQ(mix->tools[8]->getScaleX(), 1.0f);

    // 7 detergent: the bottle keeps its picture.
    h.clearEvents();
    t0 = placeNext("exp9_detergent.png").releasedAt;
    auto* det = mix->shadows[7].get();
    auto w7 = watch(t0, 4.0,
                    {{"changed", [&] { return det->imageName() != "exp9_detergent.png"; }},
                     {"in", [&] { return mix->detergentLayer->getOpacity() == 255; }},
                     {"spoon ready", [&] { return mix->tools[8]->getOpacity() == 255; }}});
    // -1 means the picture stayed the same for the whole window, unlike the water and oil bottles,
    // which swap theirs while pouring.
    EXPECT_EQ(w7["changed"], -1);
    EXPECT_NEAR(w7["in"], 3.5, kWithinFrame);
    EXPECT_NEAR(w7["spoon ready"], 3.5, kWithinFrame);
    EXPECT_EQ(det->getRotation(), 0);

    // 8 last stir: the tray leaves, the conclusion board 7.4 s after the drop.
    h.clearEvents();
    t0 = placeNext("exp8_spoon_2.png").releasedAt;
    // The level counts as done at 2.4 s and the board follows 5.0 s later, at 7.4 s, so the window
    // has to be much longer than the stir itself.
    auto w8 = watch(t0, 7.6,
                    {{"tray gone", [&] { return mix->tray->getPosition() == Vec2(512, 1500); }},
                     {"frame 3", shows(mix->detergentLayer.get(), "exp9_glass_water12.png")},
                     {"done", [&] { return isLevelDone; }},
                     {"board", [&] { return boardUp(); }}});
    EXPECT_NEAR(w8["tray gone"], 0.5, kWithinFrame);
    EXPECT_NEAR(w8["frame 3"], 2.0, kWithinFrame);
    EXPECT_NEAR(w8["done"], 2.4, kWithinFrame);
    EXPECT_NEAR(w8["board"], 7.4, kWithinFrame);
    EXPECT_FALSE(mix->oilLayer->isVisible());
    ASSERT_TRUE(player.waitForConclusion(10));
    EXPECT_NE(h.findByImage("exp9_conclusion.png"), nullptr);

    // Cleared so that the next scene event can only come from closing the board.
    h.clearEvents();
    ASSERT_TRUE(player.closeConclusion(40));
    ASSERT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 2));
    EXPECT_EQ(h.events("scene").back().str("name"), "LevelSelect");
}

TEST_F(MixOilWaterPlayTest, WithoutAdsThereIsNoStripAndTheStripSwitchIsLeftAlone) {
    // Both flags are set before the level is entered, so they are in force while it starts.
    // `AdManage` begins as true to make a reset by the level visible.
    isAdActive = false;
    AdManage = true;
    enter();
    EXPECT_EQ(h.findByClass("MyAds"), nullptr);
    EXPECT_TRUE(AdManage);
    EXPECT_TRUE(hostCalls("showAd").empty());
}

TEST_F(MixOilWaterPlayTest, AMissLeavesTheStepAndTheToolCanBeTakenAgain) {
    enter();
    ASSERT_TRUE(player.waitForReadyTool(10));
    placeNext("exp9_glass.png");
    ASSERT_TRUE(player.waitForReadyTool(10));
    ASSERT_TRUE(h.until([&] { return mix->isTouchOn(); }, 2));
    // The drop point is chosen by hand, well away from the glass, and the result is expected to be
    // a refusal.
    auto miss = player.dragTool(mix->tools[2].get(), {900, 150});
    EXPECT_FALSE(miss.placed);
    const double t0 = miss.releasedAt;
    auto w = watch(t0, 0.8,
                   {{"home", [&] { return mix->tools[2]->getPosition() == mix->toolHome[2]; }},
                    {"input", [&] { return mix->isTouchOn(); }}});
    // The tool needs 0.5 s to get home and touch returns 0.1 s after that, so it cannot be grabbed
    // while still on its way.
    EXPECT_NEAR(w["home"], 0.5, kWithinFrame);
    EXPECT_NEAR(w["input"], 0.6, kWithinFrame);
    EXPECT_EQ(mix->tools[2]->getScaleX(), 0.5f);
    EXPECT_EQ(mix->stepCount, 1);
    EXPECT_EQ(mix->levelCounter, 1);
    // The back of the glass is shown as soon as the water is placed, so its absence proves that
    // the water step has not begun.
    EXPECT_FALSE(mix->glassBack->isVisible());
    placeNext("exp8_water1.png");
    EXPECT_EQ(mix->stepCount, 2);
}

// The bottle is raised over the glass 0.2 s after the next tool is ready; a child quick enough
// to take that tool in between must not have its outline raised instead.
TEST_F(MixOilWaterPlayTest, TheRaiseActsOnTheBottleItWasQueuedFor) {
    enter();
    ASSERT_TRUE(player.waitForReadyTool(10));
    placeNext("exp9_glass.png");
    placeNext("exp8_water1.png");
    // Tool 3 is ready 3.5 s into the pour and the raise is due at 3.7 s, which leaves 0.2 s to
    // press the tool.
    ASSERT_TRUE(h.until([&] { return mix->tools[3]->getOpacity() == 255; }, 5));
    h.down(test::Harness::worldCenter(mix->tools[3].get()));
    EXPECT_EQ(mix->selectedTool, 3);
    // 3.5 s plus 0.3 s is past the raise at 3.7 s. The finger is still down, so tool 3 is the
    // selected one when the raise happens.
    h.seconds(0.3);
    EXPECT_EQ(mix->shadows[2]->getLocalZOrder(), 50);
    EXPECT_EQ(mix->shadows[3]->getLocalZOrder(), 2);
    h.up(test::Harness::worldCenter(mix->shadows[3].get()));
}

} // namespace
