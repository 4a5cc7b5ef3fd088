// Level 13 played from its materials board to its conclusion board, with the timings of the
// cap tap, the cap-making board, the jug's pours and the final transfer, and the straws taken
// out of order.
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelMoves.h"
#include "SequenceFixture.h"
#include "experiments/sequence/TricksWithWater.h"
#include "shell/GameState.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;

// Plays level 13 in two ways. The walker makes whole moves by its rules to reach a given point
// quickly, and then the place and drag helpers make one move by hand and return the time of its
// release, from which the delays are measured.
class TricksWithWaterLevel : public SequenceFixture {
  protected:
    // The walker is built before the level exists. Its rules therefore get a function that reads
    // tricks at the time of each call, and tricks is declared before walker so that it is already
    // null, not unset, by then.
    explicit TricksWithWaterLevel(engine::Size visible = {1024, 768})
        : SequenceFixture(visible),
          walker(h, test::levelMoves(13, h, [this]() -> engine::Node* { return tricks; })) {}

    void startTricks() { startLevel(tricks, 13); }
    void startTricksPlaying() { startLevelPlaying(tricks, 13); }
    // Plays on until pred holds (placing ready tools and tapping the cap as a child would).
    void playUntil(const std::function<bool()>& pred, double maxSeconds = 90) {
        // The limit is counted in harness time. pred is looked at between moves, not during one,
        // so a state that comes and goes within a single drag is missed.
        const double end = h.now() + maxSeconds;
        while (h.now() < end) {
            if (pred())
                return;
            // A ready tool goes first, then the other move, and a bare frame passes only when
            // neither can be made.
            if (walker.readyTool())
                walker.placeReadyTool();
            else if (!walker.otherMoveMade())
                h.frames(1);
        }
        FAIL() << "never reached";
    }
    // Plays until step k's tool can be taken.
    void advanceTo(int k) {
        playUntil([&] {
            Node* ready = walker.readyTool();
            // The step number alone is not enough: the tool must be ready as well, and the board
            // must be closed because readyTool() also reports the board's tools.
            return tricks->getCurrentStep() == k && ready && !tricks->isPopupOpen();
        });
    }
    // Plays until board tool i can be taken.
    void advanceToBoardTool(int i) {
        // Earlier board tools are placed on the way here, since the walker takes whichever tool is
        // ready.
        playUntil([&] { return tricks->isPopupOpen() && walker.readyTool() == tricks->boardTool(i); });
    }
    // Drags the picture pressed at `from` to `to`; the time of the release.
    double dragFromTo(Node* pressed, Vec2 to) {
        player.dragTool(pressed, to);
        return h.now();
    }
    // Board tools and their outlines are numbered from 0, the tray's tools and outlines from 1.
    double placeBoardTool(int i) {
        return dragFromTo(tricks->boardTool(i), test::Harness::worldCenter(tricks->boardShadow(i)));
    }
    double place(int k) { return dragFromTo(tricks->tool(k), test::Harness::worldCenter(tricks->shadow(k))); }
    // Keeps the order and any repeats since the log was last cleared, so comparing with a list
    // checks both.
    std::vector<std::string> narrations() const {
        std::vector<std::string> out;
        for (const auto& e : h.events("effect")) {
            const std::string file = e.str("file");
            if (file.rfind("exp13_", 0) == 0)
                out.push_back(file);
        }
        return out;
    }

    TricksWithWater* tricks = nullptr;
    // Keeps its own copy of the rules' extra move so that playUntil() can make it one at a time.
    // With no such move set, otherMoveMade() answers false and the caller steps a frame instead.
    struct Walker : test::ExperimentPlayer {
        Walker(test::Harness& h, Rules r) : ExperimentPlayer(h, r), otherMove(r.otherMove) {}
        bool otherMoveMade() { return otherMove && otherMove(); }
        std::function<bool()> otherMove;
    } walker;
};

// The parameter is the view size.
class TricksWithWaterPlay : public TricksWithWaterLevel, public ::testing::WithParamInterface<engine::Size> {
  protected:
    TricksWithWaterPlay() : TricksWithWaterLevel(GetParam()) {}
};

TEST_P(TricksWithWaterPlay, MaterialsBoardToConclusionBoardAndBackToLevelSelect) {
    startTricks();
    // s stretches each axis on its own; fit is the one factor that objects use for their size and
    // distances.
    const Vec2 s = tricks->stageScale();
    const float fit = tricks->getFitScale();
    EXPECT_FLOAT_EQ(tricks->tool(1)->getPositionX(), 513 * s.x);
    // Objects keep their distance from x 539 at the uniform scale, board outlines from x 354.
    EXPECT_NEAR(tricks->shadow(3)->getPositionX(), 539 * s.x, 1e-3);
    // With s.x 1.25 and fit 1 the outline stands at 673.75 - 252 = 421.75. Plain stretching would
    // put it at 287 * 1.25 = 358.75 and pull the objects apart.
    EXPECT_NEAR(tricks->shadow(1)->getPositionX(), 539 * s.x - (539 - 287) * fit, 1e-3);
    EXPECT_NEAR(tricks->boardShadow(0)->getPositionX(), 354 * s.x, 1e-3);
    // The cap-making board waits above the 768 high stage and comes down to 0, 0 after the cap
    // tap.
    EXPECT_FLOAT_EQ(tricks->getCapBoard()->getPositionY(), 1000 * s.y);
    EXPECT_EQ(hostCalls("hideAd").size(), 1u);
    EXPECT_TRUE(AdManage);
    ASSERT_TRUE(boardUp());
    EXPECT_FALSE(tricks->isInputOn()); // no TouchOff(1): input waits for the board to close
    ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
    h.frames(1);
    EXPECT_TRUE(tricks->isInputOn());

    walker.playToConclusion(120);
    ASSERT_TRUE(walker.conclusionShown());
    // The whole list is compared, so a narration that is skipped, repeated or out of order fails
    // here.
    EXPECT_EQ(narrations(), (std::vector<std::string>{
                                "exp13_1.mp3", "exp13_2.mp3", "exp13_3.mp3", "exp13_4.mp3", "exp13_5.mp3",
                                "exp13_6.mp3", "exp13_7.mp3", "exp13_8.mp3", "exp13_9.mp3", "exp13_10.mp3"}));
    // Both come from the one cap tap, which plays the sound at once and again 1.2 s later.
    EXPECT_EQ(h.events("effect", "file", "baby_bottle_cap_open.mp3").size(), 2u);
    for (int k = 1; k <= TricksWithWater::kSteps; ++k)
        EXPECT_EQ(tricks->tool(k)->getOpacity(), SequenceScene::placedOpacity) << "tool " << k;
    for (int i = 0; i < TricksWithWater::kBoardTools; ++i)
        EXPECT_EQ(tricks->boardTool(i)->getOpacity(), TricksWithWater::usedBoardOpacity)
            << "board tool " << i;
    // Both beakers end on their last frame, front layers included.
    for (const char* last :
         {"exp13_beaker_water6.png", "exp13_beaker_water6_1.png", "exp13_beaker1_water6.png",
          "exp13_beaker1_water6_1.png", "exp13_bottle1_water3Done.png"}) {
        // The search goes by the picture a node shows, so finding it proves that the water has
        // reached its last frame; opacity 255 proves that the frame is fully faded in.
        Node* water = h.findByImage(last, tricks);
        ASSERT_NE(water, nullptr) << last;
        EXPECT_EQ(water->getOpacity(), 255) << last;
    }
    EXPECT_FALSE(tricks->isInputOn()); // DelayTask(1) switched it off under the board

    ASSERT_TRUE(walker.closeConclusion());
    ASSERT_TRUE(h.until([&] { return h.scene() && h.scene()->sceneName() == "LevelSelect"; }, 2));
    EXPECT_EQ(LevelNumber, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, TricksWithWaterPlay,
                         ::testing::Values(engine::Size(1024, 768), engine::Size(1280, 768)), test::viewName);

using TricksWithWaterSteps = TricksWithWaterLevel;

TEST_F(TricksWithWaterSteps, BeakersMoveOnAtOnceAndTheBottleWaitsForTheCapTap) {
    startTricksPlaying();
    advanceTo(2);
    EXPECT_EQ(tricks->tool(3)->getOpacity(), SequenceScene::waitingOpacity);
    EXPECT_EQ(tricks->tool(4)->getOpacity(), SequenceScene::waitingOpacity);
    place(2);
    // No frame is stepped after the release, so step 3 must follow from the drop itself.
    EXPECT_EQ(tricks->getCurrentStep(), 3);
    EXPECT_EQ(tricks->tool(3)->getOpacity(), SequenceScene::readyOpacity);
    EXPECT_TRUE(tricks->isInputOn());
    advanceTo(4);

    const double drop = place(4);
    EXPECT_FALSE(tricks->isInputOn());
    // The step number also carries states that are not steps: kCapTapPhase while the level waits
    // for the tap on the cap, and -1 while no tray tool is due.
    EXPECT_NEAR(timeUntil([&] { return tricks->getCurrentStep() == TricksWithWater::kCapTapPhase; }, drop),
                0.2, kWithinFrame);
    EXPECT_TRUE(tricks->isInputOn());
    EXPECT_TRUE(tricks->getTapHand()->isVisible());

    // The box is fixed: a tap just below it does nothing.
    const engine::Rect box = tricks->capTapBox();
    h.tap(Vec2(box.getMidX(), box.getMinY() - 5));
    EXPECT_EQ(tricks->getCurrentStep(), TricksWithWater::kCapTapPhase);
    EXPECT_FALSE(tricks->isPopupOpen());

    h.clearEvents();
    // Press and release are separate here because the board opens on the press, and the times
    // below count from it.
    h.down(Vec2(box.getMidX(), box.getMidY()));
    const double tap = h.now();
    h.up(Vec2(box.getMidX(), box.getMidY()));
    EXPECT_TRUE(tricks->isPopupOpen());
    EXPECT_EQ(tricks->getCurrentStep(), -1);
    EXPECT_FALSE(tricks->getTapHand()->isVisible());
    // Input has to stay on for the board's own tools, so it is the open board that must silence
    // the bar's buttons, not the input switch.
    EXPECT_TRUE(tricks->isInputOn());

    // While the board is up the bar's buttons give no click.
    Node* menu = h.findByImage("BT_Menu.png", tricks);
    ASSERT_NE(menu, nullptr);
    h.tap(test::Harness::worldCenter(menu));
    EXPECT_TRUE(effectTimes("playSound.mp3", tap).empty());

    EXPECT_NEAR(timeUntil(
                    [&] {
                        // Being at 0, 0 is not enough, because an action may still be running
                        // there. The board counts as arrived only when none is left.
                        return tricks->getCapBoard()->getPosition() == Vec2(0, 0) &&
                               tricks->getCapBoard()->getNumberOfRunningActions() == 0;
                    },
                    tap),
                2.2, kWithinFrame);
    auto capSounds = effectTimes("baby_bottle_cap_open.mp3", tap);
    ASSERT_EQ(capSounds.size(), 2u);
    EXPECT_NEAR(capSounds[0], 0, kWithinFrame);
    EXPECT_NEAR(capSounds[1], 1.2, kWithinFrame);
    auto narration = effectTimes("exp13_5.mp3", tap);
    ASSERT_EQ(narration.size(), 1u);
    // The narration starts as the board comes to rest, both at 2.2 s.
    EXPECT_NEAR(narration[0], 2.2, kWithinFrame);
    // While the board is up the black screen is stretched to the view's width; once it has left,
    // the scale is 0, as the next test checks.
    EXPECT_FLOAT_EQ(tricks->getBlackScreen()->getScaleX(), tricks->stageScale().x);
}

TEST_F(TricksWithWaterSteps, ScrewdriverAndGlueKeepInputOffAndTheBoardLeavesForTheJug) {
    startTricksPlaying();
    advanceToBoardTool(1);
    double drop = placeBoardTool(1);
    EXPECT_FALSE(tricks->isInputOn());
    // The screwdriver keeps input off for its whole animation, so the first straw cannot be taken
    // before 2.9 s.
    EXPECT_NEAR(timeUntil([&] { return tricks->isInputOn(); }, drop), 2.9, kWithinFrame);
    EXPECT_EQ(tricks->boardTool(2)->getOpacity(), SequenceScene::readyOpacity);
    // The screwdriver's result shows on the picture dragged for board tool 0, the cap, not on the
    // screwdriver's own.
    EXPECT_EQ(h.findByImage("exp13_cap3.png", tricks), tricks->boardDrag(0));

    advanceToBoardTool(4);
    h.clearEvents();
    drop = placeBoardTool(4);
    EXPECT_FALSE(tricks->isInputOn());
    // The board leaves in two stages, both timed from the same drop: at 2.3 s it no longer counts
    // as open, and a second later, at 3.3 s, the jug's step begins. In between neither a board
    // tool nor the jug is due.
    EXPECT_NEAR(timeUntil([&] { return !tricks->isPopupOpen(); }, drop), 2.3, kWithinFrame);
    EXPECT_NEAR(timeUntil([&] { return tricks->getCurrentStep() == 5; }, drop), 3.3, kWithinFrame);
    EXPECT_TRUE(tricks->isInputOn());
    EXPECT_FLOAT_EQ(tricks->getBlackScreen()->getScale(), 0);
    auto narration = effectTimes("exp13_8.mp3", drop);
    ASSERT_EQ(narration.size(), 1u);
    EXPECT_NEAR(narration[0], 3.3, kWithinFrame);
}

TEST_F(TricksWithWaterSteps, JugFillsBottleThenBeakerOneAndTheStrawCapComesAtEightPointSeven) {
    startTricksPlaying();
    advanceTo(5);
    h.clearEvents();
    const double drop = place(5);
    EXPECT_EQ(tricks->getCurrentStep(), -1);
    // Input stays on during the pours. The step of -1 is what keeps a tool from being taken.
    EXPECT_TRUE(tricks->isInputOn());
    // This wait also plays the whole sequence through, so the event lists read below are complete.
    EXPECT_NEAR(timeUntil([&] { return tricks->getCurrentStep() == 6; }, drop), 8.7, kWithinFrame);
    auto pours = effectTimes("pour_milk.mp3", drop);
    ASSERT_EQ(pours.size(), 2u);
    EXPECT_NEAR(pours[0], 0.7, kWithinFrame);
    EXPECT_NEAR(pours[1], 4.7, kWithinFrame);
    auto stops = h.events("effects_stop_all");
    ASSERT_EQ(stops.size(), 2u);
    // Each pour sound is stopped 2.5 s after it starts: 0.7 to 3.2 for the bottle and 4.7 to 7.2
    // for the beaker. The next step follows 1.5 s after the second stop.
    EXPECT_NEAR(stops[0].t - drop, 3.2, kWithinFrame);
    EXPECT_NEAR(stops[1].t - drop, 7.2, kWithinFrame);
    EXPECT_EQ(effectTimes("exp13_9.mp3", drop).size(), 1u);
    EXPECT_EQ(tricks->tool(5)->imageName(), "exp8_water2.png");
    EXPECT_EQ(h.findByImage("exp13_bottle_water.png", tricks)->getOpacity(), 255);
    EXPECT_EQ(h.findByImage("exp13_beaker_water0.png", tricks)->getOpacity(), 255);
    EXPECT_EQ(h.findByImage("exp13_beaker_water0_1.png", tricks)->getOpacity(), 255);
}

TEST_F(TricksWithWaterSteps,
       StrawCapMissComesBackUprightAndTheBottleEndsTheLevelAtSixPointFourWithTheTray600Up) {
    startTricksPlaying();
    Node* tray = h.findByImage("grid.png", tricks);
    // Taken before any move, for the comparison with the tray's place at the very end.
    const Vec2 trayStart = tray->getPosition();
    advanceTo(6);
    Sprite* cap = tricks->tool(6);
    // The cap lies on its side in the tray until it is first picked up; after a miss it stays
    // upright.
    EXPECT_FLOAT_EQ(cap->getRotation(), 90);
    const Vec2 home = cap->getPosition();
    const float homeScale = cap->getScale();
    // Only 20 to the side of its own place, so the cap is nowhere near its outline and the drop is
    // a miss.
    const double miss = dragFromTo(cap, Vec2(home.x + 20, home.y));
    // The drag changes the scale, otherwise this wait would end at once and not after 0.6 s. It is
    // compared exactly because the stored value itself is restored.
    EXPECT_NEAR(timeUntil([&] { return cap->getScale() == homeScale; }, miss), 0.6, kWithinFrame);
    EXPECT_EQ(cap->getPosition(), home);
    EXPECT_FLOAT_EQ(cap->getRotation(), 0);
    // A drag started while the level is still busy would not be taken.
    ASSERT_TRUE(h.until([&] { return !tricks->isBusy(); }, 1));

    h.clearEvents();
    const double drop = place(6);
    EXPECT_NEAR(timeUntil([&] { return tricks->getCurrentStep() == TricksWithWater::kBottleStep; }, drop),
                0.2, kWithinFrame);
    EXPECT_EQ(effectTimes("exp13_10.mp3", drop).size(), 1u);
    EXPECT_TRUE(tricks->getPointingHand()->isVisible());

    // A missed bottle flies back and the pointing hand returns.
    Sprite* bottle = tricks->getReadyBottle();
    const Vec2 start = bottle->getPosition();
    const double bottleMiss = dragFromTo(bottle, Vec2(start.x + 10, start.y));
    EXPECT_FALSE(tricks->getPointingHand()->isVisible());
    EXPECT_NEAR(timeUntil([&] { return tricks->getPointingHand()->isVisible(); }, bottleMiss), 0.6,
                kWithinFrame);
    EXPECT_EQ(bottle->getPosition(), start);
    ASSERT_TRUE(h.until([&] { return !tricks->isBusy(); }, 1));

    const double last = dragFromTo(bottle, test::Harness::worldCenter(tricks->getStandShadow()));
    EXPECT_EQ(tricks->getCurrentStep(), -1);
    EXPECT_NEAR(timeUntil([&] { return boardUp(); }, last), 6.4, kWithinFrame);
    EXPECT_TRUE(walker.conclusionShown());
    EXPECT_FALSE(tricks->isInputOn());
    // Raised by 300 twice while hidden, the two lifts overlapping: they add up.
    EXPECT_FALSE(tray->isVisible());
    EXPECT_FLOAT_EQ(tray->getPositionX(), trayStart.x);
    // The y is the sum of several float steps, hence the small tolerance.
    EXPECT_NEAR(tray->getPositionY(), trayStart.y + 600, 1e-3);
}

// After a missed first straw both straws are ready. Straw 2 readies the glue whether straw 1
// is in or not, and a placed straw is never handed back.
class TricksWithWaterStraws : public TricksWithWaterSteps {
  protected:
    // Misses straw 1, then places straw 2 by a press on both straws where they overlap.
    void missStrawOneThenPlaceStrawTwo() {
        // Board tools 2 and 3 are the straws 1 and 2, and 4 is the glue.
        advanceToBoardTool(2);
        Sprite* straw1 = tricks->boardTool(2);
        Sprite* straw2 = tricks->boardTool(3);
        const double miss = dragFromTo(straw1, Vec2(300, 600));
        // A board tool has two pictures: the one in the tray is hidden during a drag while
        // boardDrag() follows the finger, and it comes back when the miss has ended.
        EXPECT_NEAR(timeUntil([&] { return straw1->isVisible(); }, miss), 0.5, kWithinFrame);
        EXPECT_EQ(straw2->getOpacity(), SequenceScene::readyOpacity);
        ASSERT_TRUE(h.until([&] { return !tricks->isBusy(); }, 1));

        // One tool per touch: a press on both takes only the later one.
        const engine::Rect b1 = test::Harness::worldBox(straw1);
        const engine::Rect b2 = test::Harness::worldBox(straw2);
        // Straw 1 lies above straw 2, and the press needs a strip that both boxes cover. With a
        // lower edge of straw 1 at 300 and an upper edge of straw 2 at 320, for example, the press
        // goes to y 310.
        ASSERT_LT(b1.getMinY(), b2.getMaxY());
        // Pressed by hand and not through dragFromTo(), because the point inside the overlap
        // matters here.
        h.down(Vec2(b1.getMidX(), (b1.getMinY() + b2.getMaxY()) / 2));
        EXPECT_TRUE(tricks->isDraggingTool());
        EXPECT_FALSE(straw2->isVisible());
        EXPECT_TRUE(straw1->isVisible());
        EXPECT_FALSE(tricks->boardDrag(2)->isVisible());
        h.move(test::Harness::worldCenter(tricks->boardShadow(3)));
        h.up(test::Harness::worldCenter(tricks->boardShadow(3)));
        ASSERT_TRUE(h.until([&] { return !tricks->isBusy() && tricks->isInputOn(); }, 2));
        EXPECT_EQ(tricks->boardDrag(3)->getOpacity(), SequenceScene::placedOpacity);
        // The glue is ready although straw 1 has not been placed, which both tests below rely on.
        EXPECT_EQ(tricks->boardTool(4)->getOpacity(), SequenceScene::readyOpacity);
        EXPECT_EQ(straw1->getOpacity(), SequenceScene::readyOpacity);
    }
};

TEST_F(TricksWithWaterStraws, TheGlueGoesOnAtOnceAndTheBoardClosesWithStrawOneInItsTray) {
    startTricksPlaying();
    missStrawOneThenPlaceStrawTwo();
    const double glue = placeBoardTool(4);
    EXPECT_EQ(tricks->boardTool(4)->getOpacity(), TricksWithWater::usedBoardOpacity);
    // The same 3.3 s as when both straws are in, so the missing straw neither delays nor blocks
    // the end of the board.
    EXPECT_NEAR(timeUntil([&] { return tricks->getCurrentStep() == 5; }, glue), 3.3, kWithinFrame);
    EXPECT_FALSE(tricks->isPopupOpen());
    // Straw 1 never left its tray; the level goes on with the jug.
    EXPECT_TRUE(tricks->boardTool(2)->isVisible());
    EXPECT_EQ(tricks->boardTool(2)->getOpacity(), SequenceScene::readyOpacity);
    EXPECT_FALSE(tricks->boardDrag(2)->isVisible());
    // Straw 1 is still marked ready in the closed board, and that must not keep the level from its
    // conclusion.
    playUntil([&] { return walker.conclusionShown(); });
}

TEST_F(TricksWithWaterStraws, StrawOneAfterStrawTwoNeverFreesStrawTwoAgain) {
    startTricksPlaying();
    missStrawOneThenPlaceStrawTwo();
    Sprite* straw2 = tricks->boardTool(3);
    // The glue is ready too by now, so straw 1 is placed by name and not left to the walker.
    placeBoardTool(2);
    ASSERT_TRUE(h.until([&] { return !tricks->isBusy() && tricks->isInputOn(); }, 2));
    EXPECT_EQ(tricks->boardDrag(2)->getOpacity(), SequenceScene::placedOpacity);
    // In the usual order placing straw 1 readies straw 2. Here straw 2 is already used and must
    // keep that state.
    EXPECT_EQ(straw2->getOpacity(), TricksWithWater::usedBoardOpacity);
    EXPECT_EQ(tricks->boardTool(4)->getOpacity(), SequenceScene::readyOpacity);
    // The placed straw 2 stays on the cap when its tray spot is pressed again.
    const Vec2 onCap = tricks->boardDrag(3)->getPosition();
    h.down(test::Harness::worldCenter(straw2));
    EXPECT_FALSE(tricks->isDraggingTool());
    h.up(test::Harness::worldCenter(straw2));
    EXPECT_EQ(tricks->boardDrag(3)->getPosition(), onCap);
    // The glue can still be placed after this order of moves, and the level reaches the jug.
    playUntil([&] { return tricks->getCurrentStep() == 5; });
}
