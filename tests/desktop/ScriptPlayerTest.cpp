/*
 * Parses one-line drag scripts, plays them frame by frame without a window, and checks the touches
 * that come out. The loop sets the target's clock and then calls beforeFrame and afterFrame with
 * that same time, so each recorded touch carries the time of its frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/ScriptParser.h"
#include "desktop/ScriptPlayer.h"
#include "engine/core/Director.h"

namespace {

// What the player asked for, with the host time of the frame it came before.
struct Touch {
    std::string kind;
    engine::Vec2 at;
    double t;
};

class Recording : public desktop::ScriptTarget {
  public:
    std::vector<Touch> touches;
    // Must be set before the player is called, because the touch methods stamp it on what they
    // record.
    double now = 0;

    void touchDown(engine::Vec2 p) override { touches.push_back({"down", p, now}); }
    void touchMove(engine::Vec2 p) override { touches.push_back({"move", p, now}); }
    void touchUp(engine::Vec2 p) override { touches.push_back({"up", p, now}); }
    void keyBack() override {}
    void hostCall(const std::string&) override {}
    void background() override {}
    void foreground() override {}
    void setOnline(bool) override {}
    void dump() override {}
    void screenshot(const std::string&) override {}
    void quit() override {}
};

// A drag's last move is at its end point and the release follows it there, so a drop onto a
// small target lands; a short drag still moves once.
TEST(ScriptPlayer, DragEndsWithAMoveAtItsEndPointThenTheRelease) {
    struct Case {
        const char* line;
        size_t moves;
    };
    // At 60 frames a second, 0.1 s is 6 moves, and the 18 moves of the line without a length match
    // 0.3 s. Lengths of 0 and 0.004 s are under one frame and still give one move.
    const Case cases[] = {{"at 0.5 drag 10 20 70 50 0.1", 6},
                          {"at 0.5 drag 10 20 70 50", 18},
                          {"at 0.5 drag 10 20 70 50 0", 1},
                          {"at 0.5 drag 10 20 70 50 0.004", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto script = desktop::ScriptParser::parse(c.line);
        ASSERT_TRUE(script.ok) << script.error;
        const double seconds = script.commands[0].seconds;
        desktop::ScriptPlayer player(script.commands);
        Recording target;
        // The drag starts at 0.5 s, about frame 30, so 120 frames are plenty; the cap turns a
        // player that never finishes into a failure instead of a hang.
        for (int frame = 1; frame <= 120 && !player.done(); ++frame) {
            target.now = frame * engine::Director::kFrameSeconds;
            player.beforeFrame(target.now, target);
            player.afterFrame(target.now, target);
        }
        ASSERT_TRUE(player.done());
        const auto& t = target.touches;
        // One down and one up surround the moves, so 6 moves make 8 touches. A wrong size stops
        // here, before the indexing below.
        ASSERT_EQ(t.size(), c.moves + 2);
        EXPECT_EQ(t.front().kind, "down");
        EXPECT_EQ(t.front().at, engine::Vec2(10, 20));
        // Skips the first and last touch; the first move is compared with the down, so it must
        // already have left the start point.
        for (size_t i = 1; i + 1 < t.size(); ++i) {
            EXPECT_EQ(t[i].kind, "move");
            EXPECT_GT(t[i].at.x, t[i - 1].at.x) << "moves go along the line";
        }
        EXPECT_EQ(t[t.size() - 2].at, engine::Vec2(70, 50)) << "the last move is at the end point";
        EXPECT_EQ(t.back().kind, "up");
        EXPECT_EQ(t.back().at, engine::Vec2(70, 50));
        // A drag shorter than a frame still holds the touch for one frame: 0.004 s becomes about
        // 0.0167 s, while 0.1 s stays as it is.
        EXPECT_NEAR(t.back().t, t.front().t + std::max(seconds, engine::Director::kFrameSeconds), 1e-6);
    }
}

} // namespace
