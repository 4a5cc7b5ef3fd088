#pragma once
// Length of a RIFF/WAVE PCM file, read from its header without decoding the samples.
// The asset pack stores such files under .mp3 names too, so the name's extension is not looked at.
#include <istream>
#include <optional>
#include <string>

namespace engine {

// Seconds of sound in the file; nothing when it is missing or not a readable WAVE file.
std::optional<double> wavDurationSeconds(const std::string& path);
// The same for bytes read from in, from its current position.
std::optional<double> wavDurationSeconds(std::istream& in);

} // namespace engine
