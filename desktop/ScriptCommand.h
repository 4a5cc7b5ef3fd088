#pragma once
// One line of a host script: "at T <command> ...".
#include <string>

#include "engine/core/Geometry.h"

namespace desktop {

struct ScriptCommand {
    enum class Kind {
        Down,
        Move,
        Up,
        Tap,
        Drag,
        Key,
        Host,
        Background,
        Foreground,
        Online,
        Offline,
        Dump,
        Screenshot,
        Quit
    };

    Kind kind = Kind::Quit;
    double time = 0;      // host seconds from start (see DesktopHost::hostTime)
    engine::Vec2 from;    // the point (down, move, up, tap) or the drag's start
    engine::Vec2 to;      // the drag's end
    double seconds = 0.3; // drag length
    std::string text;     // host method name or screenshot file
    int line = 0;         // 1-based line in the script file

    // Commands that look at the game rather than act on it (see ScriptPlayer for when they run).
    bool observes() const { return kind == Kind::Dump || kind == Kind::Screenshot || kind == Kind::Quit; }
};

} // namespace desktop
