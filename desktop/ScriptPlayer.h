#pragma once
// Plays a parsed script against the host, frame by frame, in file order for equal times.
// Commands that act (input, host calls, background, connectivity) run before the frame at
// their time, so input at T is delivered in the frame that ends at T. A command that observes
// (dump, screenshot, quit) runs after that frame and sees its result, unless an acting command
// due in the same frame follows it in the file: then it runs before the frame and sees the
// previous one. Nothing runs after a quit.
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
    // Commands in time order, equal times in file order (as the parser gives them).
    explicit ScriptPlayer(std::vector<ScriptCommand> commands);
    // A command made up during the run, due at or after the last one given.
    void append(ScriptCommand command);

    // Before the frame that ends at host time t: taps and drags in progress, then the
    // commands due by t up to the last acting one among them.
    void beforeFrame(double t, ScriptTarget& target);
    // After that frame (and once with t = 0 before the first): the observing commands due
    // by t, up to the next acting one.
    void afterFrame(double t, ScriptTarget& target);

    // Every command has run (or a quit ended the script) and no tap or drag is in progress.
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

    void extendEndTime(const ScriptCommand& c);
    bool due(size_t i, double t) const;
    // An acting command due by t comes at or after position i.
    bool actingDueFrom(size_t i, double t) const;
    void run(const ScriptCommand& c, double t, ScriptTarget& target);

    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    bool quitted_ = false;
    std::vector<Gesture> gestures_;
    double endTime_ = 0;
};

} // namespace desktop
