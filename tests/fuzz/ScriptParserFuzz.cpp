// libFuzzer target: the host script parser over arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/ScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const desktop::ScriptParseResult result =
        desktop::ScriptParser::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!result.ok && (!result.commands.empty() || result.error.empty()))
        std::abort(); // a rejected script runs nothing, and says why
    double last = 0;
    for (const auto& cmd : result.commands) {
        if (!std::isfinite(cmd.time) || cmd.time < last || !std::isfinite(cmd.seconds) || cmd.seconds < 0 ||
            !std::isfinite(cmd.from.x) || !std::isfinite(cmd.from.y) || !std::isfinite(cmd.to.x) ||
            !std::isfinite(cmd.to.y))
            std::abort();
        last = cmd.time;
    }
    return 0;
}
