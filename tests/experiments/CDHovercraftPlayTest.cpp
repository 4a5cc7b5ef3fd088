// Level 15 played by the experiment player from the materials board to the conclusion board,
// tapping the pump and the ribbon when no tool is ready, with the timings of the glue run, the
// pumping and the glide.
#include <gtest/gtest.h>

#include "LevelMoves.h"
#include "TrayFixture.h"
#include "experiments/tray/CD_Hovercraft.h"
#include "shell/ScreenManager.h"

using engine::Vec2;

namespace {

// Plays one level step by step: a test enters the level, waits for its board to close, then places
// tools through the player, which waits for touch before each one. Times are taken from the
// release of a tool or from the press of a tap, and conditions polled against that start give the
// moment each change first shows. The pump and the ribbon need a tap after their placement, so a
// test has to make that tap before going on.
class CDHovercraftPlayTest : public TrayFixture {
  protected:
    using TrayFixture::TrayFixture;

    void SetUp() override {
        TrayFixture::SetUp();
        LevelNumber = 15;
    }
    // The lambda reads craftLevel when it is called, not when it is built. The player is
    // constructed while the pointer is still null, and enter() sets it later.
    test::ExperimentPlayer::Rules rules() {
        return test::levelMoves(15, h, [this]() -> engine::Node* { return craftLevel; });
    }
    void enter() {
        craftLevel = enterLevel<CD_Hovercraft>(ScreenManager::onCD_Hovercraft);
        ASSERT_NE(craftLevel, nullptr);
    }
    void enterAndWaitForBoardClose() {
        // A failed ASSERT only leaves enter() itself, so this check stops the wait below from
        // using a null level.
        ASSERT_NO_FATAL_FAILURE(enter());
        waitForBoardClose([&] { return craftLevel->isTouchOn(); });
    }
    // Clears the events just before the placement, so a test sees only the placement's own.
    test::ExperimentPlayer::Placement placeNext(const std::string& expectedTool) {
        waitToPlace(
            hover, [&] { return craftLevel->isTouchOn(); }, expectedTool);
        h.clearEvents();
        return checkPlaced(hover.placeReadyTool(), expectedTool);
    }
    void placeUpTo(int last) {
        // Entry 0 is a filler, so that an index equals its step number; last must therefore stay
        // within 1 to 6.
        static const char* names[] = {"",
                                      "exp15_cd.png",
                                      "exp15_glue.png",
                                      "exp15_cd_cap.png",
                                      "exp15_ballon1.png",
                                      "exp15_pump.png",
                                      "exp15_grid_ribbon.png"};
        // Starts after the steps already placed, so calls can follow one another: after
        // placeUpTo(5), placeUpTo(6) places only the ribbon.
        for (int i = craftLevel->stepCount + 1; i <= last; ++i)
            placeNext(names[i]);
    }
    // Taps the placed pump once touch is back and gives the tap's game time.
    double tapPump() {
        EXPECT_TRUE(h.until([&] { return craftLevel->isTouchOn(); }, 2));
        h.clearEvents();
        tapOn(craftLevel->shadows[5].get());
        // The tap has moved the clock on past the press, so one frame is taken off to time effects
        // from the press itself.
        return h.now() - kFrame; // the press frame
    }
    // Gives -1 when the sound was not played, so the caller's time check fails instead of front()
    // being called on an empty list.
    double firstEffect(const std::string& file, double t0) const {
        auto times = effectTimes(file, t0);
        return times.empty() ? -1 : times.front();
    }

    CD_Hovercraft* craftLevel = nullptr;
    // Must stay below craftLevel: members are initialised in order of declaration, and the rules
    // built here refer to that pointer.
    test::ExperimentPlayer hover{h, rules()};
};

TEST_F(CDHovercraftPlayTest, PlaysFromTheMaterialsBoardToTheConclusionBoardAndBackToLevelSelect) {
    enter();
    EXPECT_EQ(h.events("scene").back().str("name"), "CD_Hovercraft");
    EXPECT_NE(h.findByImage("exp15_materials.png"), nullptr);

    auto placed = hover.playToConclusion(90);
    ASSERT_EQ(placed.size(), 6u);
    for (const auto& p : placed)
        EXPECT_TRUE(p.placed) << p.tool;
    EXPECT_EQ(placed.back().tool, "exp15_grid_ribbon.png");
    EXPECT_TRUE(hover.conclusionShown());
    EXPECT_NE(h.findByImage("exp15_conclusion.png"), nullptr);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(h.events("effect", "file", "exp15_" + std::to_string(n) + ".mp3").size(), 1u) << n;
    EXPECT_TRUE(h.events("effect", "file", "exp15_6.mp3").empty());
    EXPECT_EQ(h.events("effect", "file", "art_balloon_fill_air.mp3").size(), 7u);
    // The balloon is pumped up to image 8 and empties during the glide, so the craft ends on image
    // 2 again.
    EXPECT_EQ(craftLevel->craft->imageName(), "exp15_ballon_craft2.png");

    // Drops the events of the play, so the scene event awaited below can only come from closing
    // the board.
    h.clearEvents();
    ASSERT_TRUE(hover.closeConclusion(40));
    ASSERT_TRUE(h.until([&] { return !h.events("scene").empty(); }, 2));
    EXPECT_EQ(h.events("scene").back().str("name"), "LevelSelect");
}

TEST_F(CDHovercraftPlayTest, TheGlueBottleRunsOverTheDiscWhileTheTrailGrows) {
    enterAndWaitForBoardClose();
    EXPECT_EQ(craftLevel->tools[4]->getScaleX(), 0.0f); // unseen until the cap is on
    placeUpTo(1);
    auto glue = placeNext("exp15_glue.png");
    const double t0 = glue.releasedAt;
    auto* bottle = craftLevel->shadows[2].get();
    std::vector<std::pair<std::string, std::function<bool()>>> conds;
    for (int i = 1; i <= 5; ++i) {
        // The index is captured by value because the conditions run after this loop has ended.
        conds.push_back(
            {"trail" + std::to_string(i), [this, i] { return craftLevel->glueFrames[i]->isVisible(); }});
        conds.push_back({"path" + std::to_string(i),
                         [this, bottle, i] { return bottle->getPosition() == craftLevel->gluePath[i]; }});
    }
    conds.push_back({"gone", [&] { return bottle->getPosition() == Vec2(1603, 355); }});
    conds.push_back({"input", [&] { return craftLevel->isTouchOn(); }});
    conds.push_back({"cap ready", [&] { return craftLevel->tools[3]->getOpacity() == 255; }});
    auto w = watch(t0, 3.3, conds);
    for (int i = 1; i <= 5; ++i) {
        // The trail keeps ahead of the bottle: piece 4 shows at 0.4 x 4 = 1.6 s, while the bottle
        // reaches point 4 at 0.5 x 4 = 2.0 s.
        EXPECT_NEAR(w["trail" + std::to_string(i)], 0.4 * i, kWithinFrame) << i;
        // The fifth point is where the bottle stood, so it holds from the start.
        if (i < 5) {
            EXPECT_NEAR(w["path" + std::to_string(i)], 0.5 * i, kWithinFrame) << i;
        }
    }
    // The bottle's exit, the return of touch, the cap's readiness and the third narration all fall
    // at 3.0 s, so the cap cannot be taken while the glue is still running.
    EXPECT_NEAR(w["gone"], 3.0, kWithinFrame);
    EXPECT_NEAR(w["input"], 3.0, kWithinFrame);
    EXPECT_NEAR(w["cap ready"], 3.0, kWithinFrame);
    EXPECT_NEAR(firstEffect("exp15_3.mp3", t0), 3.0, kWithinFrame);

    auto cap = placeNext("exp15_cd_cap.png");
    auto wc = watch(cap.releasedAt, 0.4,
                    {{"input", [&] { return craftLevel->isTouchOn(); }},
                     {"grown", [&] {
                          return craftLevel->tools[4]->getScale() == 0.7f &&
                                 craftLevel->tools[5]->getScale() == 0.4f &&
                                 craftLevel->tools[6]->getScale() == 1.0f;
                      }}});
    EXPECT_NEAR(wc["input"], 0.2, kWithinFrame);
    EXPECT_NEAR(wc["grown"], 0.2, kWithinFrame);
    // All three remaining tools have grown by now, but only the balloon is at full opacity; the
    // pump stays dimmed at 150 until its turn.
    EXPECT_EQ(craftLevel->tools[4]->getOpacity(), 255);
    EXPECT_EQ(craftLevel->tools[5]->getOpacity(), 150);
}

TEST_F(CDHovercraftPlayTest, OneTapOnThePumpFillsTheBalloonInSevenStrokes) {
    enterAndWaitForBoardClose();
    placeUpTo(4);
    auto pump = placeNext("exp15_pump.png");
    auto wp = watch(pump.releasedAt, 0.3,
                    {{"input", [&] { return craftLevel->isTouchOn(); }},
                     {"hand", [&] { return craftLevel->hands[1]->isVisible(); }}});
    EXPECT_NEAR(wp["input"], 0.2, kWithinFrame);
    EXPECT_NEAR(wp["hand"], 0.2, kWithinFrame);
    // From here one craft sprite stands for the assembled parts, so the four separate pieces and
    // the last glue image must be hidden, or they would show twice.
    EXPECT_TRUE(craftLevel->craft->isVisible());
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(craftLevel->shadows[i]->isVisible()) << i;
    EXPECT_FALSE(craftLevel->glueFrames[5]->isVisible());

    const double t0 = tapPump();
    EXPECT_FALSE(craftLevel->hands[1]->isVisible());
    EXPECT_EQ(craftLevel->shadows[5]->imageName(), "exp15_pump1.png");
    std::vector<std::pair<std::string, std::function<bool()>>> conds;
    for (int f = 2; f <= 8; ++f)
        conds.push_back({"frame" + std::to_string(f), [this, f] {
                             return craftLevel->craft->imageName() ==
                                    "exp15_ballon_craft" + std::to_string(f) + ".png";
                         }});
    conds.push_back({"ribbon ready", [&] { return craftLevel->tools[6]->getOpacity() == 255; }});
    // A second tap in the middle of the pumping changes nothing.
    bool tappedAgain = false;
    // This condition also acts: the watch polls it, and the first poll later than 1.0 s makes the
    // tap. The flag is set before tapping so that the tap happens once.
    conds.push_back({"second tap", [&] {
                         if (!tappedAgain && h.now() - t0 > 1.0) {
                             tappedAgain = true;
                             tapOn(craftLevel->shadows[5].get());
                         }
                         return tappedAgain;
                     }});
    auto w = watch(t0, 4.0, conds);
    for (int f = 2; f <= 8; ++f)
        EXPECT_NEAR(w["frame" + std::to_string(f)], 0.3 + 0.5 * (f - 2), 2 * kWithinFrame) << f;
    EXPECT_NEAR(w["ribbon ready"], 3.3, 2 * kWithinFrame);
    auto air = effectTimes("art_balloon_fill_air.mp3", t0);
    ASSERT_EQ(air.size(), 7u);
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(air[k], 0.5 * k, 2 * kWithinFrame) << k;
    EXPECT_EQ(eventTimes("effects_stop_all", t0).size(), 7u);
    EXPECT_EQ(craftLevel->levelCounter, 7);
    EXPECT_TRUE(craftLevel->isTouchOn());
    // One more second shows that the second tap has not queued further strokes.
    h.seconds(1);
    EXPECT_EQ(h.events("effect", "file", "art_balloon_fill_air.mp3").size(), 7u);
}

TEST_F(CDHovercraftPlayTest, TheRibbonTapLetsTheCraftGlideWhileTheBalloonEmpties) {
    enterAndWaitForBoardClose();
    placeUpTo(5);
    // The returned time is not needed here, as placeNext waits until the pumping has made the
    // ribbon ready.
    tapPump();
    auto ribbon = placeNext("exp15_grid_ribbon.png");
    EXPECT_EQ(effectTimes("particle.mp3", ribbon.releasedAt).size(), 1u); // heard, on a hidden outline
    EXPECT_FALSE(craftLevel->shadows[6]->isVisible());
    EXPECT_TRUE(craftLevel->craftRibbon->isVisible());
    auto wr = watch(
        ribbon.releasedAt, 0.6,
        {{"tray gone", [&] { return craftLevel->tray->getPosition() == Vec2(512, 1500); }},
         {"hand",
          [&] { return craftLevel->hands[1]->isVisible() && craftLevel->hands[1]->getPosition().x == 512; }},
         {"input", [&] { return craftLevel->isTouchOn(); }}});
    EXPECT_NEAR(wr["tray gone"], 0.5, kWithinFrame);
    EXPECT_NEAR(wr["hand"], 0.5, kWithinFrame);
    EXPECT_NEAR(wr["input"], 0.5, kWithinFrame);

    h.clearEvents();
    tapOn(craftLevel->craftRibbon.get());
    const double t0 = h.now() - kFrame;
    // Stops the test if the tap did not register, since every timing below depends on it.
    ASSERT_EQ(craftLevel->craftRibbon->getTag(), 10);
    EXPECT_FALSE(craftLevel->craftRibbon->isVisible());
    EXPECT_FALSE(craftLevel->hands[1]->isVisible());
    auto* craft = craftLevel->craft.get();
    std::vector<std::pair<std::string, std::function<bool()>>> conds;
    for (int f = 7; f >= 2; --f)
        conds.push_back({"frame" + std::to_string(f), [craft, f] {
                             return craft->imageName() == "exp15_ballon_craft" + std::to_string(f) + ".png";
                         }});
    conds.push_back({"pump gone", [&] { return craftLevel->shadows[5]->getPosition() == Vec2(1500, 330); }});
    // The craft comes back to this spot at the end of the glide, but the first arrival is the one
    // timed, at 2.0 s. Legs two and three then take 3 s each.
    conds.push_back({"leg1", [&] { return craft->getPosition() == Vec2(512, 400); }});
    conds.push_back({"leg2", [&] { return craft->getPosition() == Vec2(312, 400); }});
    conds.push_back({"leg3", [&] { return craft->getPosition() == Vec2(700, 400); }});
    conds.push_back({"done", [&] { return isLevelDone; }});
    conds.push_back({"board", [&] { return boardUp(); }});
    auto w = watch(t0, 12.5, conds);
    // The images run backwards, 1.2 s apart: image 7 at 2.0 + 1.2 = 3.2 s and image 2 at 2.0 + 7.2
    // = 9.2 s. The level counts as done at that last image, while the craft is still on its final
    // leg, and the board follows 3 s later.
    for (int f = 7; f >= 2; --f)
        EXPECT_NEAR(w["frame" + std::to_string(f)], 2.0 + 1.2 * (8 - f), 2 * kWithinFrame) << f;
    EXPECT_NEAR(w["pump gone"], 0.5, 2 * kWithinFrame);
    EXPECT_NEAR(w["leg1"], 2.0, 2 * kWithinFrame);
    EXPECT_NEAR(w["leg2"], 5.0, 2 * kWithinFrame);
    EXPECT_NEAR(w["leg3"], 8.0, 2 * kWithinFrame);
    EXPECT_NEAR(w["done"], 9.2, 2 * kWithinFrame);
    EXPECT_NEAR(w["board"], 12.2, 2 * kWithinFrame);
    EXPECT_EQ(craft->getPosition(), Vec2(512, 400)); // the last leg ended at 11 s
    // The counter stood at 7 after the pumping and has dropped by one for each of the six images.
    EXPECT_EQ(craftLevel->levelCounter, 1);
}

// On a wide view the objects carry a margin, but the craft's third leg is placed on the
// stretched stage and so ends further right.
class CDHovercraftWideTest : public CDHovercraftPlayTest {
  protected:
    // Twice the stage width at the same height, which leaves a margin of (2048 - 1024) / 2 = 512
    // on each side.
    CDHovercraftWideTest() : CDHovercraftPlayTest({2048, 768}) {}
};

TEST_F(CDHovercraftWideTest, PlaysOnAWideViewAndTheThirdLegEndsOnTheStretchedStage) {
    enterAndWaitForBoardClose();
    placeUpTo(5);
    EXPECT_EQ(craftLevel->shadows[1]->getPosition(), Vec2(512 + 512, 250));
    tapPump();
    placeUpTo(6);
    ASSERT_TRUE(h.until([&] { return craftLevel->isTouchOn(); }, 2));
    tapOn(craftLevel->craftRibbon.get());
    const double t0 = h.now() - kFrame;
    auto* craft = craftLevel->craft.get();
    auto w = watch(t0, 8.2,
                   {{"stretched 700", [&] { return craft->getPosition() == Vec2(1400, 400); }},
                    {"fitted 312", [&] { return craft->getPosition() == Vec2(312 + 512, 400); }}});
    EXPECT_NEAR(w["fitted 312"], 5.0, 2 * kWithinFrame);
    EXPECT_NEAR(w["stretched 700"], 8.0, 2 * kWithinFrame);
    // The watch ends 8.2 s into the glide and the board is due at about 12.2 s, so six seconds are
    // enough.
    EXPECT_TRUE(hover.waitForConclusion(6));
}

} // namespace
