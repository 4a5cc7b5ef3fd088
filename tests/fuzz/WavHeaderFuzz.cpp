// libFuzzer target: the WAV header reader over arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/audio/WavInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const auto seconds = engine::wavDurationSeconds(in);
    // Having no duration is an accepted answer for unreadable bytes. A duration that is given must
    // be finite and not negative, though zero passes.
    if (seconds && (!std::isfinite(*seconds) || *seconds < 0))
        std::abort();
    return 0;
}
