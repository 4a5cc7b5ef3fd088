#pragma once
// Reads host scripts: one command per line, blank lines are skipped, a '#' at the start of a
// line or after whitespace starts a comment. Numbers are plain decimals.
// The first bad line stops the parse; the error names its line number.
#include <optional>
#include <string>
#include <vector>

#include "desktop/ScriptCommand.h"

namespace desktop {

struct ScriptParseResult {
    bool ok = true;
    std::vector<ScriptCommand> commands; // in time order; equal times in file order
    int errorLine = 0;
    std::string error; // "line N: ..."
};

class ScriptParser {
  public:
    // One line without its newline. Nothing for a blank or comment line; false with a
    // reason (without the line number) for a bad one.
    static bool parseLine(const std::string& line, int lineNumber, std::optional<ScriptCommand>& out,
                          std::string& why);
    static ScriptParseResult parse(const std::string& text);
    // False result (with error) also when the file cannot be read.
    static ScriptParseResult parseFile(const std::string& path);

    // The native methods a script may have the host call.
    static bool isNativeMethod(const std::string& name);
};

} // namespace desktop
