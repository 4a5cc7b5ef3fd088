// The sequence frame, on level 4 and, for its differences, on the developer launcher.
#include <gtest/gtest.h>

#include "SequenceFixture.h"
#include "alerts/RingAlertExtra.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Label.h"

using engine::Node;
using engine::Vec2;

namespace {

// What a child of the scene layer is, for comparing build orders.
std::string describe(const Node* n) {
    std::string image = n->imageName();
    return image.empty() ? n->className() : image;
}

// Keeps the order of getChildren(), so a comparison fails on a wrong order as well as on a missing
// or extra child. Level 4 expects MyAds first although its z-order is 105, so what is compared is
// the order of adding rather than of drawing.
std::vector<std::string> childrenOf(const Node* layer) {
    std::vector<std::string> out;
    for (const auto& c : layer->getChildren())
        out.push_back(describe(c.get()));
    return out;
}

} // namespace

using SequenceFrame = SequenceFixture;

TEST_F(SequenceFrame, Level4BuildsInItsOrderAndDrawOrders) {
    start();
    std::vector<std::string> expected = {"MyAds",           "bg2.png", "bg2_1.png",     "bg2_wire1_1.png",
                                         "bg2_wire2_1.png", "Menu",    "RingAlertExtra"};
    for (int i = 0; i < 7; ++i)
        expected.push_back("Indication_Hand.png");
    for (const char* s : {"table2.png",
                          "grid.png",
                          "exp4_box_shadow.png",
                          "exp4_box1.png",
                          "exp4_bottle_shadow.png",
                          "exp4_volcano1.png",
                          "exp4_bottle.png",
                          "exp4_paper1_shadow.png",
                          "exp4_paper1.png",
                          "exp4_paper2_shadow.png",
                          "exp4_paper2.png",
                          "exp4_paper3_shadow.png",
                          "exp4_paper3.png",
                          "exp4_paper_tap1_shadow.png",
                          "exp4_paper_tap1.png",
                          "exp4_paper_tap.png",
                          "exp4_paper_tap2_shadow.png",
                          "exp4_paper_tap2.png",
                          "exp4_paper_tap3_shadow.png",
                          "exp4_paper_tap3.png",
                          "exp4_paper_tap4_shadow.png",
                          "exp4_paper_tap4.png",
                          "exp4_volcano_shadow.png",
                          "exp4_volcano.png",
                          "exp4_volcano_ani1.png",
                          "exp4_soda_shadow.png",
                          "exp4_soda.png",
                          "exp4_vinegar_shadow.png",
                          "exp4_vinegar.png",
                          "Indication_Hand_Anim_1.png"})
        expected.push_back(s);
    EXPECT_EQ(childrenOf(level), expected);

    // Looks at the first child of that name only, so for the seven hands one z-order stands for
    // the group. A name that isn't found gives -1, which differs from each value expected below.
    auto zOf = [&](const char* what) {
        for (const auto& c : level->getChildren())
            if (describe(c.get()) == what)
                return c->getLocalZOrder();
        return -1;
    };
    EXPECT_EQ(zOf("MyAds"), 105);
    EXPECT_EQ(level->getChildByTag(500)->className(), "MyAds");
    EXPECT_EQ(zOf("Menu"), 12);
    EXPECT_EQ(zOf("RingAlertExtra"), 55);
    EXPECT_EQ(level->getChildByTag(SequenceScene::boardTag)->className(), "RingAlertExtra");
    EXPECT_EQ(zOf("Indication_Hand.png"), 16);
    EXPECT_EQ(zOf("Indication_Hand_Anim_1.png"), 16);
    EXPECT_EQ(zOf("exp4_volcano_ani1.png"), 55);
    EXPECT_EQ(zOf("exp4_paper1.png"), 2);

    EXPECT_EQ(hostCalls("showAd").size(), 1u);
    EXPECT_TRUE(hostCalls("hideAd").empty());
    EXPECT_FALSE(AdManage);
    EXPECT_FALSE(level->isInputOn());
    // The step is already 1 while input is off: the first prompt runs behind the board, and the
    // input gate is what keeps its tool from being taken.
    EXPECT_EQ(level->getCurrentStep(), 1);

    // Behind the board the box already grows into the tray; nothing else of a step shows.
    h.frames(15);
    // Tray size is a share of the scene's fit scale, 0.6 for this tool, so the expected value
    // follows the visible size. Tools 2 to kSteps stay at scale 0 until their own prompt.
    EXPECT_FLOAT_EQ(level->tool(1)->getScale(), 0.6f * level->getFitScale());
    for (int k = 2; k <= volcano::kSteps; ++k)
        EXPECT_EQ(level->tool(k)->getScale(), 0) << k;
    for (const auto& hand : h.findAllByImage("Indication_Hand.png"))
        EXPECT_FALSE(hand->isVisible());
}

TEST_F(SequenceFrame, LauncherBuildsWithoutBoardStripOrAdManage) {
    // Set before the start so that the check below can tell a launcher that leaves the flag alone
    // from one that clears it; level 4 is expected to have it false after its build.
    AdManage = true;
    auto* launcher = startScene<TempFile>();
    ASSERT_NE(launcher, nullptr);
    std::vector<std::string> expected = {"Sprite", "Menu"};
    for (int i = 0; i < TempFile::kExperimentCount; ++i)
        expected.push_back("Label");
    for (int i = 0; i < 7; ++i)
        expected.push_back("Indication_Hand.png");
    EXPECT_EQ(childrenOf(launcher), expected);
    EXPECT_TRUE(AdManage);
    EXPECT_EQ(hostCalls("hideAd").size(), 1u);
    EXPECT_TRUE(hostCalls("showAd").empty());
    // The bar sits above the stage, out of reach.
    auto* menu = h.findByImage("BT_Menu.png");
    EXPECT_FLOAT_EQ(menu->getPositionY(), 950);
    EXPECT_FLOAT_EQ(h.findByImage("BT_Level_MoreApps.png")->getPositionX(), 710);
    // Input comes on one second after the start, by the launcher's own TouchOff(1).
    double t0 = h.now();
    EXPECT_NEAR(timeUntil([&] { return launcher->isInputOn(); }, t0), 1.0, kWithinFrame);
}

TEST_F(SequenceFrame, TouchStatusSwitchesInputAndBarTogether) {
    startPlaying();
    EXPECT_TRUE(level->getButtonBar()->isEnabled());
    level->TouchStatus(false);
    EXPECT_FALSE(level->getButtonBar()->isEnabled());
    EXPECT_FALSE(level->isInputOn());
    // A key does nothing while the bar is off.
    h.back();
    EXPECT_TRUE(h.events("effect", "file", "playSound.mp3").empty());
    EXPECT_EQ(h.findByClass("RingAlertExtra"), nullptr);
    // With input off a touch on the ready tool takes nothing.
    h.down(test::Harness::worldCenter(level->tool(1)));
    EXPECT_FALSE(level->isDraggingTool());
    h.up(test::Harness::worldCenter(level->tool(1)));
    level->TouchStatus(true);
    EXPECT_TRUE(level->isInputOn());
}

// Two separate ends are measured from t0. The first call ends at 0.6 s and turns input on; the
// second, made at 0.3 s, ends at 0.3 + 0.6 = 0.9 s and only then clears isBusy(). Between the two,
// isInputOn() is true but a press is still refused, so input being on isn't enough to know that a
// touch will be taken.
TEST_F(SequenceFrame, OverlappingTouchOffsKeepTheGateUntilTheLastEnds) {
    startPlaying();
    const double t0 = h.now();
    level->TouchOff(0.6f);
    h.seconds(0.3);
    level->TouchOff(0.6f);
    // Input and bar come back 0.6 s after the first call...
    EXPECT_NEAR(timeUntil([&] { return level->isInputOn(); }, t0), 0.6, kWithinFrame);
    EXPECT_TRUE(level->isBusy());
    // ...but a touch is ignored until 0.6 s after the second.
    Vec2 box = test::Harness::worldCenter(level->tool(1));
    h.down(box);
    EXPECT_FALSE(level->isDraggingTool());
    h.up(box);
    EXPECT_NEAR(timeUntil([&] { return !level->isBusy(); }, t0), 0.9, kWithinFrame);
    h.down(box);
    EXPECT_TRUE(level->isDraggingTool());
}

TEST_F(SequenceFrame, FirstSignalNarratesLaterSignalsOnlySwitchInputOn) {
    start();
    ASSERT_TRUE(h.until([&] { return !boardUp(); }, 10));
    const double closed = h.now();
    h.frames(2);
    EXPECT_TRUE(level->isInputOn());
    auto narration = effectTimes("exp4_1.mp3", closed);
    ASSERT_EQ(narration.size(), 1u);
    EXPECT_LE(narration[0], kWithinFrame);

    level->TouchStatus(false);
    // Writing 20 to RingIndex stands in for a board closing. The scene reads it within one frame
    // and puts it back to 0, so one signal is acted on once; here it brings input back but leaves
    // the narration count at 1.
    RingIndex = 20;
    h.frames(1);
    EXPECT_EQ(RingIndex, 0);
    EXPECT_TRUE(level->isInputOn());
    EXPECT_EQ(effectTimes("exp4_1.mp3", closed).size(), 1u);
}

// Requests 1 and 2 each start an effect and 7 starts none, which is why two events are expected
// from three calls. Request 99 stops the effects and writes the log line.
TEST_F(SequenceFrame, SoundRequestsLoopAndStopWithLogLine) {
    startPlaying();
    level->DelaySound(1);
    level->DelaySound(2);
    level->DelaySound(7);
    auto effects = h.events("effect");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].str("file"), "pour_milk.mp3");
    EXPECT_TRUE(effects[0].flag("loop"));
    EXPECT_EQ(effects[1].str("file"), "add_powder.mp3");
    level->DelaySound(99);
    EXPECT_EQ(h.events("effects_stop_all").size(), 1u);
    EXPECT_EQ(h.events("log", "text", "stop sound").size(), 1u);
}

TEST_F(SequenceFrame, BackKeyOpensExitBoardUnlessMaterialsBoardIsUp) {
    // The materials board and the exit board share one class, so the variant has to be checked; a
    // search by class name alone would also count the materials board that is still up on level 4.
    auto exitBoards = [&] {
        return h.findAll([](Node* n) {
            auto* board = dynamic_cast<RingAlertExtra*>(n);
            return board && board->variant() == RingAlertExtra::kExitBoard;
        });
    };
    start();
    // The materials board still up (on the levels whose input is back by now, the key flag
    // alone holds the key: EveryLevelFrameTest).
    h.seconds(1.2);
    ASSERT_TRUE(boardUp());
    h.back();
    EXPECT_TRUE(exitBoards().empty());
    EXPECT_TRUE(h.events("effect", "file", "playSound.mp3").empty());

    ASSERT_NO_FATAL_FAILURE(waitForBoardClose([&] { return level->isInputOn(); }));
    h.back();
    auto boards = exitBoards();
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0]->getParent(), level);
    // At 101 the exit board lies above the materials board's 55 and below the 105 of MyAds.
    // Opening it also turns input off, so no tool can be taken behind it.
    EXPECT_EQ(boards[0]->getLocalZOrder(), 101);
    EXPECT_EQ(boards[0]->getTag(), Node::kNoTag);
    EXPECT_FALSE(level->isInputOn());
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 1u);
}

TEST_F(SequenceFrame, LauncherKeyIgnoresTheMaterialsBoardFlag) {
    auto* launcher = startScene<TempFile>();
    ASSERT_TRUE(h.until([&] { return launcher->isInputOn(); }, 2));
    // On a level this flag holds the key back while the materials board is up. Setting it by hand
    // shows that the launcher's key works regardless of it.
    isKeyBackEnable = true;
    h.back();
    auto* board = dynamic_cast<RingAlertExtra*>(h.findByClass("RingAlertExtra"));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->variant(), RingAlertExtra::kExitBoard);
}

TEST_F(SequenceFrame, SoundButtonMakesMusicAudibleWhenSwitchedOn) {
    startPlaying();
    auto& audio = engine::AudioEngine::instance();
    audio.setBackgroundMusicVolume(0);
    // With no stored setting the first press counts as switching on, so it has to store true,
    // raise the volume from 0 to 1 and start the music. A stored true would make the same press
    // switch the sound off.
    ASSERT_FALSE(engine::SettingsStore::instance().has("isSound"));
    h.clearEvents();
    level->onSound(nullptr);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    auto plays = h.events("music", "op", "play");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].str("file"), "bg_Zorbine.mp3");
    EXPECT_TRUE(engine::SettingsStore::instance().getBool("isSound"));
    EXPECT_EQ(h.findByImage("BT_Sound.png", level->getButtonBar())->imageName(), "BT_Sound.png");

    // A loop effect keeps playing; only the music pauses.
    level->DelaySound(1);
    // The true stored by the first press makes this one switch off: the music is paused rather
    // than stopped, false is stored and the button's picture changes to BT_Mute.png.
    level->onSound(nullptr);
    EXPECT_EQ(h.events("music", "op", "pause").size(), 1u);
    EXPECT_TRUE(h.events("effects_pause_all").empty());
    EXPECT_FALSE(engine::SettingsStore::instance().getBool("isSound", true));
    EXPECT_NE(h.findByImage("BT_Mute.png", level->getButtonBar()), nullptr);
}

TEST_F(SequenceFrame, MenuSlidesOutAndIgnoresASecondPressWithinItsPulse) {
    startPlaying();
    auto* menu = h.findByImage("BT_Menu.png");
    auto* home = h.findByImage("BT_Home.png");
    auto* sound = h.findByImage("BT_Sound.png");
    h.tap(menu->getPosition());
    h.tap(menu->getPosition()); // 2 frames later, within the 0.2 s pulse
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 1u);
    h.seconds(0.3);
    EXPECT_TRUE(home->isVisible());
    // Home and sound end 100 apart, at 168 and 268. The ignored second press matters here: had it
    // been taken, the bar would have been sent back, with home hidden at 68.
    EXPECT_FLOAT_EQ(home->getPositionX(), 168);
    EXPECT_FLOAT_EQ(sound->getPositionX(), 268);
    h.tap(menu->getPosition());
    h.seconds(0.3);
    EXPECT_FALSE(home->isVisible());
    EXPECT_FLOAT_EQ(home->getPositionX(), 68);
}

// The guards differ per class; a probe scene with the board guard on every button stands for
// levels 5, 11 and 12, level 4 (no guard) for the others.
namespace {

class BoardGuardedScene : public SequenceScene {
  public:
    // The base constructor takes the traits before any member of this class exists, so they come
    // from a static function. The local static is built once and outlives the scene, which keeps a
    // reference to it valid.
    static const SequenceTraits& guarded() {
        static const SequenceTraits t = [] {
            SequenceTraits s;
            s.level = 5;
            s.board = SequenceTraits::BoardOpen::AfterRoom;
            s.menuGuard = s.soundGuard = s.homeGuard = s.moreGamesGuard = SequenceTraits::Guard::Board;
            s.buildEnd = {SequenceTraits::BuildPiece::TouchOff1};
            return s;
        }();
        return t;
    }
    BoardGuardedScene() : SequenceScene(guarded()) {}

  protected:
    void addRoom() override { background = addFullScreen("bg2.png"); }
};

} // namespace

// The handlers are called directly, not tapped, so a button bar that is switched off can't be what
// keeps them quiet: the guard on each button is what is tested.
TEST_F(SequenceFrame, BoardGuardKeepsButtonsStillWhileTheBoardIsUp) {
    auto scene = engine::Scene::create();
    auto probe = engine::create<BoardGuardedScene>();
    ASSERT_NE(probe, nullptr);
    scene->addChild(probe);
    h.run(scene);
    h.frames(1);
    // The guard depends on the board being up, so this has to hold before the silence of the
    // handlers proves anything.
    ASSERT_TRUE(probe->isBoardUp());
    probe->onMenu(nullptr);
    probe->onSound(nullptr);
    probe->onMoreGame(nullptr);
    probe->onHome(nullptr);
    h.frames(30);
    EXPECT_TRUE(h.events("effect", "file", "playSound.mp3").empty());
    EXPECT_TRUE(h.events("music").empty());
    EXPECT_TRUE(h.events("effects_stop_all").empty());
    EXPECT_FALSE(h.findByImage("BT_Home.png")->isVisible());

    // Level 4 has no guard: the same presses act while its board is up.
    h.clearEvents();
    start();
    h.frames(1);
    ASSERT_TRUE(level->isBoardUp());
    level->onMenu(nullptr);
    level->onMoreGame(nullptr);
    // One click for each of the two presses, menu and more games, with the board up just as it was
    // for the probe.
    EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 2u);
}
