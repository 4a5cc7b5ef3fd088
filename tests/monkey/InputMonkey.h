#pragma once
// Makes up a session's input as it goes, from what is on screen: taps and drags aimed mostly at
// the boxes of the running scene's pictures (buttons most of all), stray touches, back keys,
// the host's native calls, trips to the background and connectivity flips. When the plan names a
// level-select card, it mostly heads there first: Play, then arrow after arrow. Each command is
// written as a script line before it is played, so the script of a session that dies is
// whole up to its last command.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MonkeyRandom.h"
#include "SessionPlan.h"
#include "desktop/ScriptCommand.h"
#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

namespace monkey {

class InputMonkey {
  public:
    InputMonkey(const SessionPlan& plan, std::FILE* script);

    // The commands for the host frame at host time t.
    std::vector<desktop::ScriptCommand> next(double t);

  private:
    struct Target {
        engine::Rect box; // in the view
        double weight;
        std::string name; // class and picture
    };

    // One command's words after "at T"; empty for none this time.
    std::string make(double t);
    std::string touch(double t);
    std::string hostCall();
    // Towards the plan's target card: Play on the title, the carousel's arrows, then the card.
    // Nothing when neither is on screen; an empty line while the carousel slides.
    std::optional<std::string> steer(double t);
    void collect(engine::Node& node, std::vector<Target>& out) const;
    engine::Vec2 aimedPoint();
    engine::Vec2 anyPoint();
    std::string point(engine::Vec2 p) const;
    void emit(double t, const std::string& words, std::vector<desktop::ScriptCommand>& out);

    SessionPlan plan_;
    std::FILE* script_;
    MonkeyRandom random_;
    double nextAt_ = 0.2;
    double touchFreeAt_ = 0;  // a tap or drag is in progress until then
    bool fingerDown_ = false; // a lone "down" without its "up" yet
    bool background_ = false;
    double foregroundAt_ = 0;
    bool quitted_ = false;
    std::string lastTap_;
    std::map<std::string, int> poked_; // targets aimed at so far, by class and picture
    int line_ = 0;
    bool steered_ = false;      // the target card was tapped and its experiment opened
    double cardTappedAt_ = -10; // host time of the last tap on the target card
};

} // namespace monkey
