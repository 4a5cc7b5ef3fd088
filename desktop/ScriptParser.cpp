#include "desktop/ScriptParser.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "desktop/PlainNumber.h"

namespace desktop {

namespace {

using Kind = ScriptCommand::Kind;

// Words split at whitespace; a word that starts with '#' begins a comment, so a '#' inside a
// word (a screenshot name) is kept.
std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string t;
    while (in >> t) {
        if (t[0] == '#')
            break;
        out.push_back(t);
    }
    return out;
}

// Reads the words at and at + 1 without a bounds check, so the caller must have checked the word
// count first. out is written only when both coordinates are good.
bool point(const std::vector<std::string>& t, size_t at, engine::Vec2& out, std::string& why) {
    double x = 0, y = 0;
    // Beyond float's range a coordinate would turn into infinity on the way to the game.
    auto coordinate = [](const std::string& text, double& v) {
        return parsePlainNumber(text, v, true) && std::fabs(v) <= double(FLT_MAX);
    };
    if (!coordinate(t[at], x) || !coordinate(t[at + 1], y)) {
        why = "\"" + t[at] + " " + t[at + 1] + "\" is not a point X Y";
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// minArgs and maxArgs count the words after the command name: "at 1 tap 5 6" has two.
struct Shape {
    const char* name;
    Kind kind;
    size_t minArgs, maxArgs;
    const char* usage;
};

// parseLine indexes t[3] to t[7] on the strength of these counts; lowering a minimum here would
// let it read past the last word.
constexpr Shape kShapes[] = {
    {"down", Kind::Down, 2, 2, "down X Y"},
    {"move", Kind::Move, 2, 2, "move X Y"},
    {"up", Kind::Up, 2, 2, "up X Y"},
    {"tap", Kind::Tap, 2, 2, "tap X Y"},
    {"drag", Kind::Drag, 4, 5, "drag X1 Y1 X2 Y2 [S]"},
    {"key", Kind::Key, 1, 1, "key back"},
    {"host", Kind::Host, 1, 1, "host NAME"},
    {"background", Kind::Background, 0, 0, "background"},
    {"foreground", Kind::Foreground, 0, 0, "foreground"},
    {"online", Kind::Online, 0, 0, "online"},
    {"offline", Kind::Offline, 0, 0, "offline"},
    {"dump", Kind::Dump, 0, 0, "dump"},
    {"screenshot", Kind::Screenshot, 1, 1, "screenshot FILE"},
    {"quit", Kind::Quit, 0, 0, "quit"},
};

} // namespace

// The match is exact, case included. An unknown name fails the parse instead of turning up when
// the command is played.
bool ScriptParser::isNativeMethod(const std::string& name) {
    static const char* const names[] = {
        "myCppFunction",     "myInternetMessage", "AvailAd",      "NotAvailAd",
        "initGameViaNative", "ShowBannerAd",      "HideBannerAd", "endGame"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

bool ScriptParser::parseLine(const std::string& line, int lineNumber, std::optional<ScriptCommand>& out,
                             std::string& why) {
    // Cleared first, so true with an empty out means the line held no command, and a bad line
    // leaves none behind either.
    out.reset();
    auto t = tokens(line);
    if (t.empty())
        return true;
    if (t[0] != "at") {
        why = "expected \"at T COMMAND\", got \"" + t[0] + "\"";
        return false;
    }
    if (t.size() < 3) {
        why = "expected \"at T COMMAND\"";
        return false;
    }
    ScriptCommand cmd;
    cmd.line = lineNumber;
    if (!parsePlainNumber(t[1], cmd.time, false)) {
        why = "\"" + t[1] + "\" is not a time in seconds (0 or more)";
        return false;
    }
    const Shape* shape = nullptr;
    for (const auto& s : kShapes)
        if (t[2] == s.name)
            shape = &s;
    if (!shape) {
        why = "unknown command \"" + t[2] + "\"";
        return false;
    }
    // The three words taken off are "at", the time and the command name. "at 2 drag 0 0 50 80 1.5"
    // has eight words and so five arguments, the last of them in t[7].
    size_t args = t.size() - 3;
    if (args < shape->minArgs || args > shape->maxArgs) {
        why = std::string("expected \"at T ") + shape->usage + "\"";
        return false;
    }
    cmd.kind = shape->kind;
    switch (cmd.kind) {
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
    case Kind::Tap:
        if (!point(t, 3, cmd.from, why))
            return false;
        break;
    case Kind::Drag:
        if (!point(t, 3, cmd.from, why) || !point(t, 5, cmd.to, why))
            return false;
        // With four arguments the drag keeps ScriptCommand's default length.
        if (args == 5 && !parsePlainNumber(t[7], cmd.seconds, false)) {
            why = "\"" + t[7] + "\" is not a drag length in seconds (0 or more)";
            return false;
        }
        break;
    case Kind::Key:
        if (t[3] != "back") {
            why = "unknown key \"" + t[3] + "\" (only \"back\")";
            return false;
        }
        break;
    case Kind::Host:
        if (!isNativeMethod(t[3])) {
            why = "unknown native method \"" + t[3] + "\"";
            return false;
        }
        cmd.text = t[3];
        break;
    case Kind::Screenshot:
        cmd.text = t[3];
        break;
    // The kinds left take no arguments, which the count check has already enforced.
    default:
        break;
    }
    out = cmd;
    return true;
}

ScriptParseResult ScriptParser::parse(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::optional<ScriptCommand> cmd;
        std::string why;
        if (!parseLine(line, number, cmd, why)) {
            result.ok = false;
            result.commands.clear();
            result.errorLine = number;
            result.error = "line " + std::to_string(number) + ": " + why;
            return result;
        }
        if (cmd)
            result.commands.push_back(*cmd);
    }
    // The player needs time order and runs equal times as listed, so the sort must be stable:
    // lines at times 2, 1, 2 play as second, first, third.
    std::stable_sort(result.commands.begin(), result.commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return result;
}

ScriptParseResult ScriptParser::parseFile(const std::string& path) {
    // Read through the C library, whose error flag tells a read that failed (a folder opens
    // but cannot be read) from the end of a file.
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    int error = f ? 0 : errno;
    if (f) {
        char block[4096];
        size_t n = 0;
        errno = 0;
        while ((n = std::fread(block, 1, sizeof block, f)) > 0)
            text.append(block, n);
        if (std::ferror(f))
            error = errno ? errno : EIO;
        std::fclose(f);
    }
    if (error) {
        ScriptParseResult r;
        r.ok = false;
        r.error = "cannot read the script \"" + path + "\": " + std::strerror(error);
        return r;
    }
    return parse(text);
}

} // namespace desktop
