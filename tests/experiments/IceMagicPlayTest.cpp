// Level 6 played by the experiment player from the materials board to the conclusion board:
// the tools by drag, the cube by a drag from the placed bowl, the lift by a drag of the thread.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelMoves.h"
#include "TrayFixture.h"
#include "experiments/tray/Ice_Magic.h"
#include "shell/ScreenManager.h"

using engine::Vec2;

namespace {

class IceMagicPlayTest : public TrayFixture {
  protected:
    explicit IceMagicPlayTest(engine::Size visible = {1024, 768})
        : TrayFixture(visible), icePlayer(h, rules()) {}

    void SetUp() override {
        TrayFixture::SetUp();
        LevelNumber = 6;
    }
    // When no tool is ready: the cube from the bowl onto the plate, or the lift of the thread.
    test::ExperimentPlayer::Rules rules() {
        return test::levelMoves(6, h, [this]() -> engine::Node* { return ice; });
    }
    void enter() {
        ice = enterLevel<Ice_Magic>(ScreenManager::onIce_Magic);
        ASSERT_NE(ice, nullptr);
    }
    bool bowlHoldsCube() const {
        return ice->stepCount == 2 && ice->shadows[2]->isVisible() && ice->shadows[2]->getTag() != 10;
    }
    Vec2 spot() const { return test::Harness::worldCenter(ice->spareProbes[1].get()); }
    void moveCubeTo(Vec2 to) { h.drag(test::Harness::worldCenter(ice->shadows[2].get()), to, 0.2); }
    void liftThread() {
        const Vec2 from = test::Harness::worldCenter(ice->shadows[3].get());
        h.drag(from, from + Vec2(0, 150), 0.2);
    }
    test::ExperimentPlayer::Placement placeNext(const std::string& expectedTool) {
        return LevelFixture::placeNext(
            icePlayer, [&] { return ice->isTouchOn(); }, expectedTool);
    }
    // The hand bobs 10 points about its spot.
    bool handAt(Vec2 p) const {
        const Vec2 at = ice->hands[1]->getPosition();
        return ice->hands[1]->isVisible() && at.x == p.x && std::abs(at.y - p.y) <= 10.001f;
    }
    int effects(const std::string& file) const {
        return static_cast<int>(h.events("effect", "file", file).size());
    }

    test::ExperimentPlayer icePlayer;
    Ice_Magic* ice = nullptr;
};

TEST_F(IceMagicPlayTest, PlaysFromTheMaterialsBoardToTheConclusionBoardAndBackToLevelSelect) {
    enter();
    EXPECT_EQ(h.events("scene").back().str("name"), "Ice_Magic");
    EXPECT_NE(h.findByImage("exp6_materials.png"), nullptr);
    // The plate is never dimmed; the board keeps input off.
    EXPECT_EQ(ice->tools[1]->getOpacity(), 255);
    EXPECT_EQ(ice->tools[2]->getOpacity(), 150);
    EXPECT_FALSE(ice->isTouchOn());
    ASSERT_TRUE(h.until([&] { return ice->isTouchOn(); }, 10));
    h.frames(1);
    EXPECT_EQ(effects("exp6_1.mp3"), 1);

    // Plate: narration 2, the bowl ready, input 0.3 s later; no spark.
    h.clearEvents();
    auto plate = placeNext("exp1_plate.png");
    double t0 = plate.releasedAt;
    EXPECT_NEAR(effectTimes("common_put.mp3", t0).at(0), 0, kWithinFrame);
    EXPECT_NEAR(effectTimes("exp6_2.mp3", t0).at(0), 0, kWithinFrame);
    EXPECT_EQ(ice->tools[2]->getOpacity(), 255);
    auto w1 = watch(t0, 0.5, {{"input", [&] { return ice->isTouchOn(); }}});
    EXPECT_NEAR(w1["input"], 0.3, kWithinFrame);

    // Bowl: no narration; the hand over the bowl and input on after 0.2 s.
    h.clearEvents();
    auto bowl = placeNext("exp6_ice_bowel.png");
    t0 = bowl.releasedAt;
    auto w2 = watch(t0, 0.5,
                    {{"hand", [&] { return handAt(ice->fitted(767, 393)); }},
                     {"input", [&] { return ice->isTouchOn(); }}});
    EXPECT_NEAR(w2["hand"], 0.2, kWithinFrame);
    EXPECT_NEAR(w2["input"], 0.2 + kFrame, kWithinFrame);
    EXPECT_EQ(effects("particle.mp3"), 0);
    EXPECT_EQ(effects("exp6_3.mp3"), 0);

    // A tap on the bowl without a move: the cube travels from its parked place into the bowl.
    h.clearEvents();
    tapOn(ice->shadows[2].get());
    t0 = h.now();
    EXPECT_EQ(ice->shadows[2]->imageName(), "exp6_ice_bowel1.png");
    EXPECT_TRUE(handAt(ice->fitted(390, 392)));
    EXPECT_EQ(effects("playSound.mp3"), 1);
    auto wt = watch(
        t0, 0.8,
        {{"back",
          [&] { return !ice->iceCube->isVisible() && ice->shadows[2]->imageName() == "exp6_ice_bowel.png"; }},
         {"hand", [&] { return handAt(ice->fitted(767, 393)); }},
         {"input", [&] { return ice->isTouchOn(); }}});
    EXPECT_NEAR(wt["back"], 0.5, kWithinFrame);
    EXPECT_NEAR(wt["hand"], 0.5, kWithinFrame);
    EXPECT_NEAR(wt["input"], 0.5 + kFrame, kWithinFrame);
    EXPECT_EQ(ice->iceCube->getPosition(), ice->shadows[2]->getPosition());

    // Dropped beside the plate, the cube goes back; on the spare probe it stays on the plate.
    moveCubeTo(ice->fitted(600, 150));
    EXPECT_EQ(ice->stepCount, 2);
    ASSERT_TRUE(h.until([&] { return ice->isTouchOn(); }, 1));
    EXPECT_EQ(ice->shadows[2]->imageName(), "exp6_ice_bowel.png");
    h.clearEvents();
    moveCubeTo(spot());
    t0 = h.now();
    EXPECT_EQ(ice->shadows[2]->getTag(), 10);
    EXPECT_EQ(ice->iceCube->getPosition(), ice->fitted(396, 246));
    EXPECT_EQ(ice->iceCube->getLocalZOrder(), 2);
    EXPECT_FALSE(ice->hands[1]->isVisible());
    EXPECT_EQ(effects("exp6_3.mp3"), 1);
    // The tool after the bowl, though a tap and a miss came between the bowl and the cube.
    EXPECT_EQ(ice->tools[3]->getOpacity(), 255);
    EXPECT_EQ(ice->tools[4]->getOpacity(), 150);
    EXPECT_FALSE(h.logged("no tool after tool"));
    auto w3 = watch(t0, 0.5, {{"input", [&] { return ice->isTouchOn(); }}});
    EXPECT_NEAR(w3["input"], 0.3, kWithinFrame);
    tapOn(ice->shadows[2].get()); // the bowl is done with
    EXPECT_EQ(ice->isDragging, 0);
    EXPECT_EQ(ice->shadows[2]->imageName(), "exp6_ice_bowel1.png");

    // Thread: narration 4, the shaker grows into the tray.
    h.clearEvents();
    EXPECT_EQ(ice->tools[4]->getScaleX(), 0.0f);
    auto thread = placeNext("exp6_thread2.png");
    t0 = thread.releasedAt;
    EXPECT_NEAR(effectTimes("exp6_4.mp3", t0).at(0), 0, kWithinFrame);
    auto w4 = watch(t0, 0.5,
                    {{"grown", [&] { return ice->tools[4]->getScale() == 0.8f; }},
                     {"input", [&] { return ice->isTouchOn(); }}});
    EXPECT_NEAR(w4["grown"], 0.2, kWithinFrame);
    EXPECT_NEAR(w4["input"], 0.3, kWithinFrame);

    // Salt: the shaker tips, jumps, shakes salt for 2 s, stands up and leaves.
    h.clearEvents();
    auto salt = placeNext("exp8_salt1.png");
    t0 = salt.releasedAt;
    auto* shaker = ice->shadows[4].get();
    auto w5 = watch(
        t0, 4.5,
        {{"tray gone", [&] { return ice->tray->getPosition() == Vec2(512, 1500); }},
         {"tipped", [&] { return shaker->imageName() == "exp8_salt3.png" && shaker->getRotation() == -130; }},
         {"stream", [&] { return ice->saltStream->isVisible(); }},
         {"salted", [&] { return ice->saltCrust->getOpacity() == 255 && !ice->saltStream->isVisible(); }},
         {"upright", [&] { return shaker->imageName() == "exp8_salt2.png" && shaker->getRotation() == 0; }},
         {"gone", [&] { return shaker->getPosition() == Vec2(1475, 449); }},
         {"hand", [&] { return handAt(ice->fitted(390, 392)); }},
         {"input", [&] { return ice->isTouchOn(); }}});
    EXPECT_NEAR(w5["tray gone"], 0.5, kWithinFrame);
    EXPECT_NEAR(w5["tipped"], 0.2, kWithinFrame);
    EXPECT_NEAR(w5["stream"], 0.5, kWithinFrame);
    EXPECT_NEAR(w5["salted"], 2.5, kWithinFrame);
    EXPECT_NEAR(w5["upright"], 3.6, kWithinFrame);
    EXPECT_NEAR(w5["gone"], 4.1, kWithinFrame);
    EXPECT_NEAR(w5["hand"], 4.1, kWithinFrame);
    EXPECT_NEAR(w5["input"], 4.1 + kFrame, kWithinFrame);
    auto powder = h.events("effect", "file", "add_powder.mp3");
    ASSERT_EQ(powder.size(), 1u);
    EXPECT_TRUE(powder[0].flag("loop"));
    EXPECT_NEAR(powder[0].t - t0, 0.5, kWithinFrame);
    EXPECT_NEAR(eventTimes("effects_stop_all", t0).at(0), 2.5, kWithinFrame);
    EXPECT_EQ(effects("particle.mp3"), 0);

    // A tap on the thread without a move puts it back and the hand over the plate again.
    tapOn(ice->shadows[3].get());
    EXPECT_TRUE(ice->shadows[3]->isVisible());
    EXPECT_TRUE(ice->iceCube->isVisible());
    EXPECT_FALSE(ice->liftedCube->isVisible());
    ASSERT_TRUE(h.until([&] { return ice->isTouchOn(); }, 0.1));
    EXPECT_TRUE(handAt(ice->fitted(390, 392)));
    EXPECT_FALSE(isLevelDone);

    // The lift ends the level wherever the thread is let go.
    h.clearEvents();
    liftThread();
    t0 = h.now();
    EXPECT_FALSE(ice->hands[1]->isVisible());
    auto w6 = watch(t0, 4.8,
                    {{"glided",
                      [&] {
                          return !ice->liftedCube->isVisible() &&
                                 ice->liftedCube->getPosition() == ice->iceCube->getPosition();
                      }},
                     {"cube", [&] { return ice->iceCube->isVisible() && ice->shadows[3]->isVisible(); }},
                     {"done", [&] { return isLevelDone; }},
                     {"board", [&] { return boardUp(); }},
                     {"input", [&] { return ice->isTouchOn(); }}});
    EXPECT_NEAR(w6["glided"], 0.5, kWithinFrame);
    EXPECT_NEAR(w6["cube"], 0.5, kWithinFrame);
    EXPECT_NEAR(w6["done"], 1.5, kWithinFrame);
    EXPECT_NEAR(w6["board"], 4.5, kWithinFrame);
    EXPECT_EQ(w6["input"], -1);
    EXPECT_TRUE(icePlayer.conclusionShown());
    EXPECT_NE(h.findByImage("exp6_conclusion.png"), nullptr);

    h.clearEvents();
    ASSERT_TRUE(icePlayer.closeConclusion(40));
    ASSERT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 2));
    EXPECT_EQ(h.events("scene").back().str("name"), "LevelSelect");
}

// The same moves, unchanged, on a wide view where the table objects carry a margin.
class IceMagicWideTest : public IceMagicPlayTest {
  protected:
    IceMagicWideTest() : IceMagicPlayTest({2048, 768}) {}
};

TEST_F(IceMagicWideTest, PlayerPlacesEveryToolTheCubeAndLiftsTheThreadOnAWideView) {
    enter();
    auto placed = icePlayer.playToConclusion(80);
    ASSERT_EQ(placed.size(), 4u);
    for (const auto& p : placed)
        EXPECT_TRUE(p.placed) << p.tool;
    EXPECT_EQ(ice->stepCount, 4);
    EXPECT_TRUE(ice->threadLifted);
    EXPECT_EQ(ice->iceCube->getPosition(), Vec2(396 + 512, 246));
    EXPECT_TRUE(icePlayer.conclusionShown());
}

} // namespace
