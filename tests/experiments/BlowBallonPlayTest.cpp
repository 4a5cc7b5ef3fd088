// Level 2 played by the experiment player from the materials board to the conclusion board
// and back to level select, with each step's sounds, narrations and timings.
#include <gtest/gtest.h>

#include "TrayFixture.h"
#include "shell/ScreenManager.h"

using engine::Vec2;

namespace {

// Helpers for one level that is played tool by tool. Times are measured in seconds from the moment
// a tool is released, so every step is checked on its own clock.
class BlowBallonPlayTest : public TrayFixture {
  protected:
    using TrayFixture::TrayFixture;

    // Enters the level the way level select does, from a running screen.
    void enterFromAnotherScreen() {
        // The level number is set before the screen is opened, in the order level select uses.
        level = enterLevel<Blow_Ballon>([] {
            LevelNumber = 2;
            ScreenManager::onBlow_Ballon();
        });
        // A fatal assertion needs a function that returns void, so the level is passed on through
        // the member and not returned.
        ASSERT_NE(level, nullptr);
    }
    test::ExperimentPlayer::Placement placeNext(const std::string& expectedTool) {
        // The base class name is needed because this method hides the base one. The lambda lets
        // the player ask again and again whether input is open.
        return LevelFixture::placeNext(
            player, [&] { return level->isTouchOn(); }, expectedTool);
    }
    // Holds once `first` has held at an earlier look and `second` holds now.
    static std::function<bool()> then(std::function<bool()> first, std::function<bool()> second) {
        // Needed for a state that also holds before the step begins, such as a bag standing
        // upright: it counts only after the bag has been seen tipped. The flag lives inside the
        // returned function and is kept from one look to the next.
        return [first, second, seen = false]() mutable {
            // Tested before first is looked at, so a single look can never satisfy both
            // conditions.
            if (seen && second())
                return true;
            if (first())
                seen = true;
            return false;
        };
    }
    double putTime(double t0) const {
        auto puts = effectTimes("common_put.mp3", t0);
        // The latest put sound counts. When there is none, -99 is far from any expected time, so
        // the comparison fails without reading an empty list.
        return puts.empty() ? -99 : puts.back();
    }
};

// Plays the four steps in order, each building on the state the last one left. In step n the tool
// lands on shadows[n], and for the first three steps tools[n + 1] then becomes fully opaque as the
// next one to place.
TEST_F(BlowBallonPlayTest, PlaysFromTheMaterialsBoardToTheConclusionBoardAndBackToLevelSelect) {
    enterFromAnotherScreen();
    auto scenes = h.events("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back().str("name"), "Blow_Ballon");
    EXPECT_NE(h.findByImage("exp2_materials.png"), nullptr);

    // The materials board closes by itself: narration 1, the funnel ready.
    ASSERT_TRUE(player.waitForReadyTool(10));
    EXPECT_EQ(h.events("effect", "file", "exp2_1.mp3").size(), 1u);

    // Step 1: the funnel.
    auto funnel = placeNext("exp2_funnel.png");
    double t0 = funnel.releasedAt;
    EXPECT_NEAR(putTime(t0), 0, kWithinFrame);
    // at(0) throws if the sound was not played, so a missing sound fails the test and does not
    // read past the end.
    EXPECT_NEAR(effectTimes("exp2_2.mp3", t0).at(0), 0, kWithinFrame);
    EXPECT_NEAR(effectTimes("particle.mp3", t0).at(0), 0, kWithinFrame);
    EXPECT_TRUE(level->funnelBack->isVisible());
    EXPECT_TRUE(level->funnelFront->isVisible());
    EXPECT_EQ(level->shadows[1]->imageName(), "exp2_funnel.png");
    EXPECT_EQ(level->tools[2]->getOpacity(), 255);
    // Runs the level for half a second and gives, for each named condition, the time at which it
    // was found to hold.
    auto w1 = watch(t0, 0.5, {{"input", [&] { return level->isTouchOn(); }}});
    EXPECT_NEAR(w1["input"], 0.3, kWithinFrame);

    // Step 2: the baking soda pours for 3 s.
    h.clearEvents();
    // The events were cleared just before, so the counts below belong to this step alone.
    auto soda = placeNext("exp2_soda.png");
    t0 = soda.releasedAt;
    auto* sodaBag = level->shadows[2].get();
    // The bag tips at 0.2 s and pours from 0.5 to 3.5 s. Input and the next tool come back when
    // the stream ends, while the bag is still being set upright (3.9) and carried off (4.4). The
    // window of 4.6 s leaves a little room after the last of these.
    auto w2 =
        watch(t0, 4.6,
              {{"tipped", [&] { return sodaBag->imageName() == "exp2_soda2.png"; }},
               {"stream", [&] { return level->sodaParticles->isVisible(); }},
               {"soda full", [&] { return level->funnelSoda->getOpacity() == 255; }},
               {"input", [&] { return level->isTouchOn(); }},
               {"vinegar ready", [&] { return level->tools[3]->getOpacity() == 255; }},
               {"upright",
                then([&] { return sodaBag->imageName() == "exp2_soda2.png"; },
                     [&] { return sodaBag->getRotation() == 0 && sodaBag->imageName() == "exp2_soda.png"; })},
               {"gone", [&] { return sodaBag->getPosition() == Vec2(1709, 668); }}});
    EXPECT_NEAR(w2["tipped"], 0.2, kWithinFrame);
    EXPECT_NEAR(w2["stream"], 0.5, kWithinFrame);
    EXPECT_NEAR(w2["soda full"], 3.5, kWithinFrame);
    EXPECT_NEAR(w2["input"], 3.5, kWithinFrame);
    EXPECT_NEAR(w2["vinegar ready"], 3.5, kWithinFrame);
    EXPECT_NEAR(w2["upright"], 3.9, kWithinFrame);
    EXPECT_NEAR(w2["gone"], 4.4, kWithinFrame);
    auto powder = h.events("effect", "file", "add_powder.mp3");
    ASSERT_EQ(powder.size(), 1u);
    // A looping sound does not end by itself, so the stop at 3.5 s has to match the end of the
    // stream.
    EXPECT_TRUE(powder[0].flag("loop"));
    EXPECT_NEAR(powder[0].t - t0, 0.5, kWithinFrame);
    EXPECT_NEAR(eventTimes("effects_stop_all", t0).at(0), 3.5, kWithinFrame);
    EXPECT_NEAR(effectTimes("exp2_3.mp3", t0).at(0), 3.5, kWithinFrame);
    EXPECT_FALSE(level->sodaParticles->isVisible());

    // Step 3: the vinegar pours, then falls back; the balloon grows into the tray.
    h.clearEvents();
    EXPECT_EQ(level->tools[4]->getScaleX(), 0.0f); // unseen until the vinegar has poured
    auto vinegar = placeNext("exp2_vineger.png");
    t0 = vinegar.releasedAt;
    // The pour has the same timing as the soda up to 3.5 s. After that the player may already act
    // while the bottle leaves, the surface disappears and the level sinks back, so the window runs
    // to 5 s.
    auto w3 =
        watch(t0, 5.0,
              {{"tipped", [&] { return level->shadows[3]->imageName() == "exp2_vineger2.png"; }},
               {"stream", [&] { return level->vinegarStream->isVisible(); }},
               {"level up", [&] { return level->vinegarLevel->imageName() == "exp2_vinegar5.png"; }},
               {"input", [&] { return level->isTouchOn(); }},
               {"balloon ready", [&] { return level->tools[4]->getOpacity() == 255; }},
               {"balloon grown", [&] { return level->tools[4]->getScale() == 0.7f; }},
               {"soda gone", [&] { return level->funnelSoda->getOpacity() == 0; }},
               {"surface gone", [&] { return !level->vinegarSurface->isVisible(); }},
               {"bottle gone", [&] { return level->shadows[3]->getPosition() == Vec2(1709, 668); }},
               {"falling", then([&] { return level->vinegarLevel->imageName() == "exp2_vinegar5.png"; },
                                [&] { return level->vinegarLevel->imageName() == "exp2_vinegar4.png"; })},
               {"fallen", [&] {
                    // The first picture alone does not prove that the fall is over; no running
                    // actions means the animation has finished too.
                    return level->vinegarLevel->imageName() == "exp2_vinegar1.png" &&
                           level->vinegarLevel->getNumberOfRunningActions() == 0;
                }}});
    EXPECT_NEAR(w3["tipped"], 0.2, kWithinFrame);
    EXPECT_NEAR(w3["stream"], 0.5, kWithinFrame);
    // At 0.1 s a frame the fifth starts at 0.5 + 4 * 0.1 = 0.9.
    EXPECT_NEAR(w3["level up"], 0.9, kWithinFrame); // the fifth frame of five from 0.5 s
    EXPECT_NEAR(w3["input"], 3.5, kWithinFrame);
    EXPECT_NEAR(w3["balloon ready"], 3.5, kWithinFrame);
    EXPECT_NEAR(w3["balloon grown"], 3.7, kWithinFrame);
    EXPECT_NEAR(w3["soda gone"], 3.5, kWithinFrame);
    EXPECT_NEAR(w3["surface gone"], 4.3, kWithinFrame);
    EXPECT_NEAR(w3["bottle gone"], 4.2, kWithinFrame);
    EXPECT_NEAR(w3["falling"], 4.5, kWithinFrame);
    EXPECT_NEAR(w3["fallen"], 4.9, kWithinFrame);
    auto pour = h.events("effect", "file", "pour_milk.mp3");
    ASSERT_EQ(pour.size(), 1u);
    EXPECT_TRUE(pour[0].flag("loop"));
    EXPECT_NEAR(pour[0].t - t0, 0.5, kWithinFrame);
    EXPECT_NEAR(eventTimes("effects_stop_all", t0).at(0), 3.5, kWithinFrame);
    auto fourth = effectTimes("exp2_4.mp3", t0); // asked for twice at the same moment
    ASSERT_EQ(fourth.size(), 2u);
    EXPECT_NEAR(fourth[0], 3.5, kWithinFrame);
    EXPECT_NEAR(fourth[1], 3.5, kWithinFrame);

    // Step 4: the balloon goes on the funnel and inflates; the conclusion board follows.
    h.clearEvents();
    auto balloon = placeNext("exp2_balloon.png");
    t0 = balloon.releasedAt;
    // Checked right at the release: the balloon on the funnel takes the place of the outline
    // without a delay.
    EXPECT_TRUE(level->balloon->isVisible());
    EXPECT_FALSE(level->shadows[4]->isVisible());
    EXPECT_EQ(effectTimes("particle.mp3", t0).size(), 1u); // heard, on a hidden outline
    // Inflation runs from 0.5 s, and its eighth frame starts at 0.5 + 7 * 0.1 = 1.2. The level is
    // marked done when that frame has had its 0.1 s, and the board follows 3 s later.
    auto w4 = watch(t0, 4.5,
                    {{"tray gone", [&] { return level->tray->getPosition() == Vec2(512, 1500); }},
                     {"inflating", [&] { return level->balloon->imageName() == "exp2_balloon2.png"; }},
                     {"inflated", [&] { return level->balloon->imageName() == "exp2_balloon9.png"; }},
                     {"done", [&] { return isLevelDone; }},
                     {"board", [&] { return boardUp(); }}});
    EXPECT_NEAR(w4["tray gone"], 0.5, kWithinFrame);
    EXPECT_NEAR(w4["inflating"], 0.5, kWithinFrame);
    EXPECT_NEAR(w4["inflated"], 1.2, kWithinFrame); // the eighth frame of eight from 0.5 s
    EXPECT_NEAR(w4["done"], 1.3, kWithinFrame);
    EXPECT_NEAR(w4["board"], 4.3, kWithinFrame);
    // No tool is left to place, so input stays closed after the last step, unlike the three before
    // it.
    EXPECT_FALSE(level->isTouchOn());
    EXPECT_TRUE(player.conclusionShown());
    EXPECT_NE(h.findByImage("exp2_conclusion.png"), nullptr);
    // The events were cleared before this step, so zero means that none of the four narrations is
    // repeated during it.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(h.events("effect", "file", "exp2_" + std::to_string(n) + ".mp3").size(), 0u);

    // Drops earlier scene events, so the one waited for below can only come from leaving the
    // level.
    h.clearEvents();
    ASSERT_TRUE(player.closeConclusion(40));
    ASSERT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 2));
    EXPECT_EQ(h.events("scene").back().str("name"), "LevelSelect");
}

} // namespace
