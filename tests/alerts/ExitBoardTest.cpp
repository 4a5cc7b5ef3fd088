#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "shell/BuildSettings.h"

namespace {

class ExitBoardTest : public BoardFixture {
  protected:
    // indexScene has to be set before the board is created, since the board picks its variant
    // while it is built.
    RingAlertExtra* openOn(int screen, int z = 101) {
        indexScene = screen;
        return opener->open(RingAlertExtra::kExitBoard, z);
    }
    engine::Node* button(const char* image) const { return h.findByImage(image); }
    // A button lies inside its board picture, so a tap on it hits it.
    void expectOnBoard(const char* boardImage, std::initializer_list<const char*> buttons) const {
        engine::Node* board = h.findByImage(boardImage);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_NE(board, nullptr);
        engine::Size size = board->getContentSize();
        for (const char* b : buttons) {
            SCOPED_TRACE(b);
            engine::Node* n = button(b);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->getParent(), board);
            // The bounding box is in the parent's coordinates, so it compares directly with a
            // board picture that runs from 0,0 to its content size.
            engine::Rect box = n->getBoundingBox();
            EXPECT_GE(box.getMinX(), 0);
            EXPECT_GE(box.getMinY(), 0);
            EXPECT_LE(box.getMaxX(), size.width);
            EXPECT_LE(box.getMaxY(), size.height);
        }
    }
    // Joins method and arguments into one string per host call, so a single comparison covers
    // names, arguments and order.
    std::vector<std::string> hostMethods() const {
        std::vector<std::string> out;
        for (const auto& e : h.events("host"))
            out.push_back(e.str("method") + " " + e.str("args"));
        return out;
    }
};

TEST_F(ExitBoardTest, EachVariantShowsItsButtonsInsideItsBoard) {
    openOn(0);
    expectOnBoard("Alert_Exit2.png", {"BT_yes.png", "BT_no.png"});
    EXPECT_EQ(button("BT_not_now.png"), nullptr);
    // Takes the first board away without its closing sequence, so that only the second variant's
    // pictures can be found afterwards.
    opener->removeAllChildren();
    h.frames(1);
    openOn(1, 55);
    expectOnBoard("Alert_Exit.png", {"BT_Close.png", "BT_not_now.png", "BT_rate-us.png"});
    EXPECT_EQ(button("BT_yes.png"), nullptr);
}

TEST_F(ExitBoardTest, NoAndCloseCloseOnceAQuarterSecondAfterTheFirstTap) {
    for (auto [screen, image] : {std::pair{0, "BT_no.png"}, std::pair{1, "BT_Close.png"}}) {
        SCOPED_TRACE(image);
        freshScreen();
        openOn(screen);
        h.seconds(0.5); // the pop has run
        double first = h.now();
        tapOn(button(image));
        // The selector is cleared by the tap itself, not when the board goes a quarter of a second
        // later.
        EXPECT_EQ(AlertIndexEx, 0);
        tapOn(button(image)); // still up and touchable: it changes nothing
        h.tap({20, 20});      // the screen below is still off
        EXPECT_EQ(opener->taps, 0);
        double closed = stepUntilClosed(1);
        // Measured from the first tap: if the second one restarted the wait, the board would go
        // later than this allows.
        EXPECT_NEAR(closed - first, 0.25 + kFrame, kWithinFrame); // the tap lands in the frame after
        // The Opener needs one more frame to see RingIndex 20, set it back to 0 and turn its input
        // on.
        h.frames(1);
        EXPECT_TRUE(opener->input->isEnabled());
        EXPECT_EQ(RingIndex, 0);
        EXPECT_EQ(AlertIndexEx, 0);
        h.seconds(0.5);
        // Both taps on the button click, although only the first one starts the closing.
        // freshScreen clears the events, so the count covers this pass alone.
        EXPECT_EQ(h.events("effect", "file", "playSound.mp3").size(), 2u);
        EXPECT_EQ(RingIndex, 0); // closed once: no second signal
    }
}

TEST_F(ExitBoardTest, YesHandsOverToTheInterstitialAndEndsTheGameWithoutOne) {
    isAvail = true;
    openOn(0);
    h.seconds(0.5);
    indexScene = 1; // the live globals change while the board is up; it keeps its own variant
    tapOn(button("BT_yes.png"));
    EXPECT_FALSE(isAvail);
    EXPECT_EQ(AlertIndexEx, 0);
    EXPECT_EQ(hostMethods(),
              (std::vector<std::string>{"setValueForCheckScreen [\"closeApp\"]", "loadAdmob []"}));
    EXPECT_EQ(h.events("effects_stop_all").size(), 1u);
    EXPECT_FALSE(engine::Director::instance().hasEnded());
    EXPECT_TRUE(boardUp());

    // The host did not close the app: a second yes, with no interstitial ready, ends the game.
    tapOn(button("BT_yes.png"));
    EXPECT_TRUE(engine::Director::instance().hasEnded());
    EXPECT_EQ(h.events("host").size(), 2u);
}

TEST_F(ExitBoardTest, NotNowLeavesForLevelSelectEvenDuringThePop) {
    openOn(1, 55);
    h.frames(2); // the pop has only just started
    RingAlertExtra* board = static_cast<RingAlertExtra*>(h.findByClass("RingAlertExtra"));
    // Makes sure the pop is still running; without this the test could pass on a board already at
    // rest.
    ASSERT_GT(h.findByImage("Alert_Exit.png")->getNumberOfRunningActions(), 0);
    tapOn(button("BT_not_now.png"));
    // The board is moved far outside the visible area as the switch to level select begins.
    EXPECT_EQ(board->getPosition(), engine::Vec2(50000, 50000));
    EXPECT_EQ(AlertIndexEx, 0);
    EXPECT_EQ(h.events("effects_stop_all").size(), 1u);
    auto scenes = h.events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].str("name"), "LevelSelect");
}

TEST_F(ExitBoardTest, RateUsOpensTheStorePageAndTheBoardStays) {
    openOn(1, 55);
    h.seconds(0.5);
    tapOn(button("BT_rate-us.png"));
    EXPECT_EQ(hostMethods(), (std::vector<std::string>{std::string("showMoreApps [\"") +
                                                       buildSettings::storeGameLink + "\"]"}));
    h.seconds(1);
    EXPECT_TRUE(boardUp());
    // The selector still holds the exit board's value, whereas the no, close, yes and not-now
    // buttons set it to 0.
    EXPECT_EQ(AlertIndexEx, 51);
}

TEST_F(ExitBoardTest, NoBoardForValuesOutsideTheDesign) {
    for (int value : {0, 1, 2, 33, 199, 201}) {
        SCOPED_TRACE(value);
        // With no board created, open returns null and gives the screen its input back; otherwise
        // the screen would stay deaf to touches with nothing on top to close.
        EXPECT_EQ(opener->open(value, 101), nullptr);
        EXPECT_TRUE(opener->input->isEnabled());
        EXPECT_TRUE(h.logged("no board for AlertIndexEx " + std::to_string(value)));
    }
    EXPECT_FALSE(boardUp());
}

} // namespace
