/*
 * Opens the follow-us pop-up and checks its opening delay, its link icons, its closing and how it
 * handles input. The set-up opens the board at once, then each test moves time on by itself and
 * has to wait out the opening before its taps count. Results are read from the recorded events: an
 * accepted tap shows as a click sound, a followed link as an open_url event.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "shell/BuildSettings.h"

namespace {

class FollowUsBoardTest : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // Taken before the open call, so the time measured from it covers the whole opening.
        start = clockStartOfBoardOpenedNow();
        board = opener->open(RingAlertExtra::kFollowUsBoard, 105);
        ASSERT_NE(board, nullptr);
    }
    std::vector<std::string> urls() const {
        std::vector<std::string> out;
        for (const auto& e : h.events("open_url"))
            out.push_back(e.str("url"));
        return out;
    }
    size_t clicks() const { return h.events("effect", "file", "playSound.mp3").size(); }

    RingAlertExtra* board = nullptr;
    double start = 0;
};

TEST_F(FollowUsBoardTest, IgnoresTapsWhileOpening) {
    EXPECT_EQ(h.events("effect", "file", "popup_open.mp3").size(), 1u);
    h.seconds(1.0); // opening: its scale already lets the icons be hit
    tapOn(h.findByImage("BT_facebook.png"));
    tapOn(h.findByImage("web_close.png"));
    EXPECT_EQ(clicks(), 0u);
    engine::Node* picture = h.findByImage("social_media_alert.png");
    // The opening is over when the picture has no running action left. 1.0 s has passed by here
    // and 0.3 s more is expected, so a limit of 1 s leaves room.
    ASSERT_TRUE(h.until([&] { return picture->getNumberOfRunningActions() == 0; }, 1));
    EXPECT_NEAR(h.now() - start, 1.3, kWithinFrame);
}

TEST_F(FollowUsBoardTest, EachIconOpensItsLinkAfterItsPulseAndTheBoardStays) {
    struct Case {
        const char* icon;
        const char* url;
    };
    const Case cases[] = {{"BT_facebook.png", buildSettings::socialLink1},
                          {"BT_twitter.png", buildSettings::socialLink2},
                          {"BT_youtube.png", buildSettings::socialLink3},
                          {"privacy.png", buildSettings::privacyPolicyLink}};
    // Past the 1.3 s opening, so taps are taken from here on.
    h.seconds(1.4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        // Starts the counts afresh for each icon, so that exactly one click and one link are
        // expected per round.
        h.clearEvents();
        tapOn(h.findByImage(c.icon));
        double tapped = h.now();
        EXPECT_EQ(clicks(), 1u);
        tapOn(h.findByImage("BT_facebook.png")); // input is off during the pulse
        EXPECT_EQ(clicks(), 1u);
        ASSERT_TRUE(h.until([&] { return !h.events("open_url").empty(); }, 1));
        EXPECT_NEAR(h.now() - tapped, 0.5, kWithinFrame);
        EXPECT_EQ(urls(), std::vector<std::string>{c.url});
        h.frames(1);
    }
    EXPECT_TRUE(boardUp());
}

TEST_F(FollowUsBoardTest, CloseTakesOnePointNineSecondsIgnoringTapsAndKeepsTheSelector) {
    h.seconds(1.4);
    tapOn(h.findByImage("web_close.png"));
    double tapped = h.now() - kFrame; // the touch began in the frame before
    h.seconds(0.5);
    tapOn(h.findByImage("BT_facebook.png"));
    tapOn(h.findByImage("web_close.png"));
    // Only the first close tap made a sound; the two taps half a second into the closing did not.
    EXPECT_EQ(clicks(), 1u);
    double closed = stepUntilClosed(3);
    EXPECT_NEAR(closed - tapped, 1.9, kWithinFrame);
    EXPECT_EQ(AlertIndexEx, 3);
    h.frames(1);
    EXPECT_TRUE(opener->input->isEnabled());
    EXPECT_TRUE(urls().empty());
}

TEST_F(FollowUsBoardTest, TheBoardsOwnCheckTakesAnySignalForItsInput) {
    h.seconds(1.4);
    // With the input switched off first, the enabled listener at the end can only come from
    // checkSchedule(), which also uses up the signal by setting RingIndex back to 0.
    board->TouchStatus(false);
    RingIndex = 20; // another pop-up closed
    board->checkSchedule();
    EXPECT_EQ(RingIndex, 0);
    EXPECT_TRUE(board->touchListeners().front()->isEnabled());
}

} // namespace
