#pragma once
// Length of a RIFF/WAVE PCM file, read from its header without decoding the samples.
// The asset pack stores such files under .mp3 names too, so the name's extension is not looked at.
#include <optional>
#include <string>

namespace engine {

// Seconds of sound in the file; nothing when it is missing or not a readable WAVE file.
std::optional<double> wavDurationSeconds(const std::string& path);

} // namespace engine
