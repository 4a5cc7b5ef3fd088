// Level 8 played from the materials board to the conclusion board: eleven tools, the two wires
// dragged to the glass, the two wire ends tapped and the switch tapped on, off and on.
#include <gtest/gtest.h>

#include <string>

#include "LevelMoves.h"
#include "TrayFixture.h"
#include "experiments/tray/Megnet_Lamp.h"
#include "shell/ScreenManager.h"

using engine::Vec2;

namespace {

// Holds the level pointer that enter fills and the helpers and rules then read, so enter must come
// first in each test. Tools are placed by the player, while the wires and taps are made either
// through the level's own rules or directly by a test that checks how the level reacts.
class MegnetLampPlayTest : public TrayFixture {
  protected:
    using TrayFixture::TrayFixture;

    void SetUp() override {
        // The base resets the game state, so the level number has to be set after it.
        TrayFixture::SetUp();
        LevelNumber = 8;
    }

    void enter() {
        lamp = enterLevel<Megnet_Lamp>(ScreenManager::onMegnet_Lamp);
        ASSERT_NE(lamp, nullptr);
    }

    test::ExperimentPlayer::Rules rules() {
        // The callback reads `lamp` when it is called, not when the rules are built. The written
        // return type is needed to turn the level pointer into a plain node pointer.
        return test::levelMoves(8, h, [this]() -> engine::Node* { return lamp; });
    }

    // The level's own moves when no tool is ready: the wires, the wire ends, the switch.
    bool lampMove() { return rules().otherMove(); }

    // Both centres are read before the press, so a node that moves during the drag does not shift
    // the path. The twelfth move already reaches the target, and the release happens there.
    void dragNode(const engine::Node* node, const engine::Node* onto) {
        const Vec2 from = test::Harness::worldCenter(node), to = test::Harness::worldCenter(onto);
        h.down(from);
        for (int i = 1; i <= 12; ++i)
            h.move(from + (to - from) * (i / 12.0f));
        h.up(to);
    }

    // Waits up to 30 s for the next tool.
    test::ExperimentPlayer::Placement placeNext(test::ExperimentPlayer& p, const std::string& tool) {
        // This overload hides the base one of the same name, hence the qualified call. The 30 s
        // cover the wait for a ready tool; the base then allows up to 5 s more for input.
        return LevelFixture::placeNext(
            p, [&] { return lamp->isTouchOn(); }, tool, 30);
    }
    // Places tools (and connects the wires on the way) until `step` tools are down, then lets
    // the placement's own timers run out.
    void playUntilStep(test::ExperimentPlayer& p, int step) {
        // The limit is 120 s on the harness clock, so a level that gets stuck fails the check
        // below and does not hang the test.
        const double end = h.now() + 120;
        while (lamp->stepCount < step && h.now() < end) {
            // A ready tool is tried first, then the wires at step 8, and a frame passes only when
            // neither made a move. A call for step 8 therefore stops with both wires still loose,
            // while a call for step 11 connects them on the way.
            if (lamp->isTouchOn() && p.readyTool() && p.placeReadyTool())
                continue;
            if (lamp->stepCount == 8 && lampMove())
                continue;
            h.frames(1);
        }
        // Equality catches a timeout that left the count short as well as a count that went past
        // the step asked for.
        ASSERT_EQ(lamp->stepCount, step);
        h.seconds(0.5);
    }

    Megnet_Lamp* lamp = nullptr;
};

TEST_F(MegnetLampPlayTest, PlaysEveryStepToTheConclusionBoardWithItsTimings) {
    enter();
    EXPECT_EQ(h.events("scene").back().str("name"), "Megnet_Lamp");
    EXPECT_NE(h.findByImage("exp8_materials.png"), nullptr);
    test::ExperimentPlayer p(h, rules());

    // The first narration must have played exactly once by the time the glass can be dragged.
    ASSERT_TRUE(p.waitForReadyTool(10));
    EXPECT_EQ(h.events("effect", "file", "exp8_1.mp3").size(), 1u);

    // Glass: narration 2 at once, input back 0.3 s after the hit.
    auto glass = placeNext(p, "exp8_glass.png");
    // Each step's times are measured from the moment its tool was released.
    double t0 = glass.releasedAt;
    // `at(0)` throws if the effect never played, so a missing sound fails the test and is not read
    // from an empty list.
    EXPECT_NEAR(effectTimes("exp8_2.mp3", t0).at(0), 0, kWithinFrame);
    EXPECT_EQ(lamp->tools[2]->getOpacity(), 255);
    auto w1 = watch(t0, 0.5, {{"input", [&] { return lamp->isTouchOn(); }}});
    EXPECT_NEAR(w1["input"], 0.3, kWithinFrame);

    // Water: the bottle tips, pours for 3 s and leaves.
    h.clearEvents();
    // The events were cleared just before this, so the counts and first times below belong to this
    // step alone.
    auto water = placeNext(p, "exp8_water1.png");
    t0 = water.releasedAt;
    EXPECT_TRUE(lamp->glassBack->isVisible());
    EXPECT_FALSE(lamp->shadows[1]->isVisible());
    auto* bottle = lamp->shadows[2].get();
    // The stream runs from 0.5 to 3.5 s, and its end fills the glass, readies the salt, stops the
    // sound and starts narration 3. The bottle stands up 0.1 s later and is gone after another 0.5
    // s, at 4.1 s, which the 4.3 s window has to cover.
    auto w2 = watch(t0, 4.3,
                    {{"tipped", [&] { return bottle->imageName() == "exp8_water3.png"; }},
                     {"stream", [&] { return lamp->waterStream->isVisible(); }},
                     {"full", [&] { return lamp->glassWater->getOpacity() == 255; }},
                     {"salt ready", [&] { return lamp->tools[3]->getOpacity() == 255; }},
                     {"upright", [&] { return bottle->imageName() == "exp8_water2.png"; }},
                     {"gone", [&] { return bottle->getPosition() == Vec2(1488, 406); }}});
    EXPECT_NEAR(w2["tipped"], 0.2, kWithinFrame);
    EXPECT_NEAR(w2["stream"], 0.5, kWithinFrame);
    EXPECT_NEAR(w2["full"], 3.5, kWithinFrame);
    EXPECT_NEAR(w2["salt ready"], 3.5, kWithinFrame);
    EXPECT_NEAR(w2["upright"], 3.6, kWithinFrame);
    EXPECT_NEAR(w2["gone"], 4.1, kWithinFrame);
    auto pour = h.events("effect", "file", "pour_milk.mp3");
    ASSERT_EQ(pour.size(), 1u);
    // The pouring sound loops, so it ends only because all effects are stopped at 3.5 s.
    EXPECT_TRUE(pour[0].flag("loop"));
    EXPECT_NEAR(pour[0].t - t0, 0.5, kWithinFrame);
    EXPECT_NEAR(eventTimes("effects_stop_all", t0).at(0), 3.5, kWithinFrame);
    EXPECT_NEAR(effectTimes("exp8_3.mp3", t0).at(0), 3.5, kWithinFrame);

    // Salt: shaken for 2 s, no narration; the spoon grows when the shaker stands up.
    h.clearEvents();
    auto salt = placeNext(p, "exp8_salt1.png");
    t0 = salt.releasedAt;
    auto* shaker = lamp->shadows[3].get();
    // Opacity and scale are watched apart: the spoon is opaque at 2.5 s, when the shaking ends,
    // but full size only at 3.8 s, 0.2 s after the shaker stands up.
    auto w3 = watch(t0, 4.0,
                    {{"tipped", [&] { return shaker->imageName() == "exp8_salt3.png"; }},
                     {"salt in", [&] { return lamp->glassSalt->getOpacity() == 255; }},
                     {"spoon ready", [&] { return lamp->tools[4]->getOpacity() == 255; }},
                     {"upright", [&] { return shaker->imageName() == "exp8_salt2.png"; }},
                     {"spoon grown", [&] { return lamp->tools[4]->getScaleX() == 1.0f; }}});
    EXPECT_NEAR(w3["tipped"], 0.2, kWithinFrame);
    EXPECT_NEAR(w3["salt in"], 2.5, kWithinFrame);
    EXPECT_NEAR(w3["spoon ready"], 2.5, kWithinFrame);
    EXPECT_NEAR(w3["upright"], 3.6, kWithinFrame);
    EXPECT_NEAR(w3["spoon grown"], 3.8, kWithinFrame);
    auto powder = h.events("effect", "file", "add_powder.mp3");
    ASSERT_EQ(powder.size(), 1u);
    EXPECT_NEAR(powder[0].t - t0, 0.5, kWithinFrame);
    EXPECT_NEAR(eventTimes("effects_stop_all", t0).at(0), 2.5, kWithinFrame);
    // All seven narrations are checked, so one that belongs to a later step and starts too early
    // fails here too.
    for (int n = 1; n <= 7; ++n)
        EXPECT_TRUE(effectTimes("exp8_" + std::to_string(n) + ".mp3", t0).empty());

    // Spoon: two stirring rounds, the spark on the glass, then the magnets and wire grow in.
    h.clearEvents();
    auto spoon = placeNext(p, "exp8_spoon_2.png");
    t0 = spoon.releasedAt;
    EXPECT_EQ(lamp->shadows[4]->imageName(), "exp8_spoon_1.png");
    auto w4 = watch(t0, 2.6,
                    {{"cloudy", [&] { return lamp->glassWater->imageName() == "exp8_glass_water2.png"; }},
                     {"stirred", [&] { return lamp->glassWater->imageName() == "exp8_glass_water3.png"; }},
                     {"clear",
                      [&, stirred = false]() mutable {
                          // Picture 1 counts only after picture 3 has been seen, so a showing
                          // before the stirring cannot satisfy the check. `mutable` lets the
                          // lambda keep that memory between frames.
                          stirred = stirred || lamp->glassWater->imageName() == "exp8_glass_water3.png";
                          return stirred && lamp->glassWater->imageName() == "exp8_glass_water1.png";
                      }},
                     {"magnet ready", [&] { return lamp->tools[5]->getOpacity() == 255; }},
                     {"magnets grown", [&] {
                          // Magnet and black wire must both be at full width in the same frame, so
                          // the later of the two sets the time.
                          return lamp->tools[5]->getScaleX() == 1.0f && lamp->tools[6]->getScaleX() == 1.0f;
                      }}});
    EXPECT_NEAR(w4["cloudy"], 0.9, kWithinFrame);
    EXPECT_NEAR(w4["stirred"], 1.8, kWithinFrame);
    EXPECT_NEAR(w4["clear"], 2.0, kWithinFrame);
    EXPECT_NEAR(w4["magnet ready"], 2.2, kWithinFrame);
    EXPECT_NEAR(w4["magnets grown"], 2.4, kWithinFrame);
    EXPECT_NEAR(effectTimes("exp8_4.mp3", t0).at(0), 2.2, kWithinFrame);
    EXPECT_EQ(lamp->glassSalt->getOpacity(), 0);
    // The second magnet must still be at scale zero: it is not due until the black wire is down.
    EXPECT_EQ(lamp->tools[7]->getScaleX(), 0.0f);

    // Magnets and wires up to the red wire.
    placeNext(p, "exp8_magnet.png");
    placeNext(p, "exp8_black_wire.png");
    // The laid wire takes over from the magnet: slot 5 hides and slot 6 changes its picture.
    EXPECT_FALSE(lamp->shadows[5]->isVisible());
    EXPECT_EQ(lamp->shadows[6]->imageName(), "exp8_black.png");
    placeNext(p, "exp8_magnet.png");
    h.clearEvents();
    auto red = placeNext(p, "exp8_red_wire.png");
    t0 = red.releasedAt;
    EXPECT_NEAR(effectTimes("exp8_5.mp3", t0).at(0), 0, kWithinFrame);
    EXPECT_EQ(lamp->shadows[8]->imageName(), "exp8_red.png");
    // Tool 9 is already opaque but cannot be used yet; it grows once both wires are connected.
    EXPECT_EQ(lamp->tools[9]->getOpacity(), 255);
    auto w8 = watch(t0, 0.4, {{"hand", [&] { return lamp->hands[1]->isVisible(); }}});
    EXPECT_NEAR(w8["hand"], 0.2, kWithinFrame);
    EXPECT_EQ(lamp->hands[1]->getPosition().x, 589);

    // The rest by the player: wires, switch, holder, bulb, wire ends, three switch taps.
    h.clearEvents();
    // Only tools dragged from the tray are returned, so the three entries are tools 9 to 11. The
    // wires, wire ends and switch taps come from the level's own moves and are not counted.
    auto rest = p.playToConclusion(90);
    ASSERT_TRUE(p.conclusionShown());
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].tool, "exp7_switch.png");
    EXPECT_EQ(rest[1].tool, "exp8_red_bulb1.png");
    EXPECT_EQ(rest[2].tool, "exp8_bulb.png");
    EXPECT_TRUE(lamp->blackMagnet->isVisible());
    EXPECT_TRUE(lamp->redMagnet->isVisible());
    EXPECT_EQ(lamp->blackMagnet->imageName(), "exp8_black_magnet2.png");
    EXPECT_EQ(lamp->shadows[10]->imageName(), "exp8_red_bulb2.png");
    EXPECT_EQ(lamp->shadows[11]->imageName(), "exp8_bulb1.png");
    EXPECT_EQ(lamp->tray->getPosition(), Vec2(512, 1500));
    EXPECT_EQ(lamp->switchTaps, 3);
    // One sound for each tap, including the second, which turns the bulb off.
    EXPECT_EQ(h.events("effect", "file", "light_on.mp3").size(), 3u);
    EXPECT_EQ(h.events("effect", "file", "exp8_6.mp3").size(), 1u);
    EXPECT_EQ(h.events("effect", "file", "exp8_7.mp3").size(), 1u);
    EXPECT_NE(h.findByImage("exp8_conclusion.png"), nullptr);

    // With the list emptied, a scene event seen after this must come from closing the conclusion
    // board.
    h.clearEvents();
    ASSERT_TRUE(p.closeConclusion(40));
    ASSERT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 2));
    EXPECT_EQ(h.events("scene").back().str("name"), "LevelSelect");
}

TEST_F(MegnetLampPlayTest, SwitchLightsAfterAPauseTurnsOffAtOnceAndEndsOnTheThirdTap) {
    enter();
    test::ExperimentPlayer p(h, rules());
    playUntilStep(p, 11);
    // Probe 2 and the switch wait for the wire end before them.
    h.until([&] { return lamp->isTouchOn(); }, 5);
    // Both taps come too early on purpose. The level must ignore them, leaving the tap count at 0
    // and probe 2 without its tag.
    tapOn(lamp->shadows[9].get());
    tapOn(lamp->wireProbes[2].get());
    EXPECT_EQ(lamp->switchTaps, 0);
    EXPECT_NE(lamp->wireProbes[2]->getTag(), Megnet_Lamp::placedTag);
    tapOn(lamp->wireProbes[1].get());
    // The hand moves on to the second wire end, and after that tap it hides while hand 1 goes to x
    // 514 for the switch.
    EXPECT_EQ(lamp->tapHand->getPosition(), Vec2(720, 220));
    tapOn(lamp->wireProbes[2].get());
    EXPECT_FALSE(lamp->tapHand->isVisible());
    EXPECT_EQ(lamp->hands[1]->getPosition().x, 514);

    auto* bulb = lamp->shadows[11].get();
    auto lit = [&] { return bulb->imageName() == "exp8_bulb1.png"; };
    struct Tap {
        double lights; // -1: turns off at once
        // -1 means that input does not come back within the 2 s watched.
        double inputBack;
    };
    // The first tap lights the bulb after 0.3 s and input returns at 1.8 s, 1.5 s later. The
    // second turns it off, with input back at 1.5 s. The third lights it again and leaves input
    // off for good.
    const Tap taps[] = {{0.3, 1.8}, {-1, 1.5}, {0.3, -1}};
    double lastTap = 0;
    for (const Tap& tap : taps) {
        SCOPED_TRACE(lamp->switchTaps + 1);
        // Input must be back before the next tap, or the level would not count it.
        ASSERT_TRUE(h.until([&] { return lamp->isTouchOn(); }, 5));
        tapOn(lamp->shadows[9].get());
        const double t0 = h.now();
        lastTap = t0;
        EXPECT_FALSE(lamp->hands[1]->isVisible());
        // Checked before any further frame is run, since the bulb has to be dark as soon as the
        // tap is over.
        if (tap.lights < 0) {
            EXPECT_FALSE(lit());
        }
        auto w = watch(t0, 2.0,
                       {{"lit", lit},
                        {"input", [&] { return lamp->isTouchOn(); }},
                        {"hand", [&] { return lamp->hands[1]->isVisible(); }}});
        if (tap.lights > 0) {
            EXPECT_NEAR(w["lit"], tap.lights, kWithinFrame);
        }
        EXPECT_NEAR(w["input"], tap.inputBack, kWithinFrame);
        EXPECT_NEAR(w["hand"], tap.inputBack, kWithinFrame);
    }
    EXPECT_TRUE(isLevelDone);
    EXPECT_FALSE(lamp->isTouchOn());
    // The conclusion board 5 s after the lamp came on.
    EXPECT_NEAR(timeUntil([&] { return boardUp(); }, lastTap), 5.3, 2 * kWithinFrame);
}

TEST_F(MegnetLampPlayTest, AWireDroppedAwayGlidesBackAndTheHandPointsAgain) {
    enter();
    test::ExperimentPlayer p(h, rules());
    playUntilStep(p, 8);
    ASSERT_TRUE(h.until([&] { return lamp->isTouchOn(); }, 5));
    // Tool 9 is ready but unseen: a press on its tray spot takes nothing.
    EXPECT_EQ(lamp->tools[9]->getOpacity(), 255);
    h.tap(lamp->toolHome[9]);
    // Step 8 stays selected and no drag begins, although tool 9 is opaque.
    EXPECT_EQ(lamp->selectedTool, 8);
    EXPECT_EQ(lamp->isDragging, 0);

    auto* black = lamp->shadows[6].get();
    const Vec2 target = lamp->toolTarget[6];
    // The first pass drops the wire at a far point, the second releases it where it was pressed.
    // Both must give input back after 0.5 s, but only the first has a glide home to time.
    for (bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "dragged away" : "tapped");
        ASSERT_TRUE(h.until([&] { return lamp->isTouchOn(); }, 5));
        h.down(test::Harness::worldCenter(black));
        // Pressing the wire moves the hand to x 315, over the target side; letting go without
        // connecting brings it back to x 589.
        EXPECT_EQ(lamp->draggedWire, 6);
        EXPECT_EQ(lamp->hands[1]->getPosition().x, 315);
        if (moved)
            h.move({800, 500});
        h.up(moved ? Vec2(800, 500) : test::Harness::worldCenter(black));
        const double t0 = h.now();
        auto w = watch(t0, 0.7,
                       {{"home", [&] { return black->getPosition() == target; }},
                        {"input", [&] { return lamp->isTouchOn(); }}});
        if (moved) {
            EXPECT_NEAR(w["home"], 0.5, kWithinFrame);
        }
        EXPECT_NEAR(w["input"], 0.5, kWithinFrame);
        EXPECT_EQ(lamp->hands[1]->getPosition().x, 589);
        EXPECT_NE(black->getTag(), Megnet_Lamp::placedTag);
    }

    // Connected, the black wire gives way to its magnet; the red one brings in the switch.
    dragNode(black, lamp->wireProbes[1].get());
    EXPECT_FALSE(black->isVisible());
    EXPECT_TRUE(lamp->blackMagnet->isVisible());
    ASSERT_TRUE(h.until([&] { return lamp->isTouchOn(); }, 1));
    h.clearEvents();
    // The red wire goes to the same probe as the black one. Connecting it clears draggedWire and
    // moves probes 1 and 2 to the wire ends, where they later take the taps.
    dragNode(lamp->shadows[8].get(), lamp->wireProbes[1].get());
    EXPECT_EQ(lamp->draggedWire, 0);
    EXPECT_TRUE(lamp->redMagnet->isVisible());
    EXPECT_EQ(h.events("effect", "file", "exp8_6.mp3").size(), 1u);
    EXPECT_TRUE(lamp->isTouchOn());
    EXPECT_EQ(lamp->wireProbes[1]->getPosition(), Vec2(661, 312));
    EXPECT_EQ(lamp->wireProbes[2]->getPosition(), Vec2(715, 217));
    h.seconds(0.25);
    // Each tool has a scale of its own to grow to, so full size is not assumed to be 1.
    for (int n = 9; n <= 11; ++n)
        EXPECT_EQ(lamp->tools[n]->getScaleX(), lamp->toolScale[n]) << n;
}

// A view taller than 4:3: the table objects keep their x, the room stretches.
class MegnetLampTallTest : public MegnetLampPlayTest {
  protected:
    // Keeps the usual width of 1024 and raises only the height, from 768 to 1024.
    MegnetLampTallTest() : MegnetLampPlayTest({1024, 1024}) {}
};

// The play itself at other view shapes is in the table over every level.
TEST_F(MegnetLampTallTest, TableObjectsKeepTheirXOnATallView) {
    enter();
    EXPECT_EQ(lamp->marginX, 0);
    // Only y stretches with the room: 292 becomes about 389.3, while x stays at 313.
    EXPECT_EQ(lamp->shadows[1]->getPosition(), Vec2(313, 292 * 1024.0f / 768));
}

} // namespace
