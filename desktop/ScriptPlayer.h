#pragma once
// Plays a parsed script against the host, frame by frame. Commands that act (input, host
// calls, background, connectivity) run before the frame at their time, so input at T is
// delivered in the frame that ends at T; commands that observe (dump, screenshot, quit)
// run after it and see its result.
#include <string>
#include <vector>

#include "desktop/ScriptCommand.h"

namespace desktop {

class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void touchDown(engine::Vec2 p) = 0;
    virtual void touchMove(engine::Vec2 p) = 0;
    virtual void touchUp(engine::Vec2 p) = 0;
    virtual void keyBack() = 0;
    virtual void hostCall(const std::string& method) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual void setOnline(bool online) = 0;
    virtual void dump() = 0;
    virtual void screenshot(const std::string& file) = 0;
    virtual void quit() = 0;
};

class ScriptPlayer {
public:
    ScriptPlayer() = default;
    explicit ScriptPlayer(std::vector<ScriptCommand> commands);

    // Before the frame that ends at time t: taps and drags in progress, then acting
    // commands due by t.
    void beforeFrame(double t, ScriptTarget& target);
    // After that frame (and once with t = 0 before the first): observing commands due by t.
    void afterFrame(double t, ScriptTarget& target);

    // Every command has run and no tap or drag is in progress.
    bool done() const;
    // When the last command is over (a tap's up, a drag's end); 0 for an empty script.
    double endTime() const;

private:
    struct Gesture {
        engine::Vec2 from, to;
        double start = 0;
        double seconds = 0;
        bool tap = false;
    };

    std::vector<ScriptCommand> acting_;
    std::vector<ScriptCommand> observing_;
    size_t nextActing_ = 0;
    size_t nextObserving_ = 0;
    std::vector<Gesture> gestures_;
    double endTime_ = 0;
};

}  // namespace desktop
