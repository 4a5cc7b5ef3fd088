#pragma once
// Writes a placeholder sound as RIFF/WAVE, 16-bit PCM mono 22050 Hz, under the game's ".mp3" name
// (the player detects the format by content): a click, a soft voice tone or a seamless loop.

#include "assets/generator/ManifestEntry.h"

#include <vector>

namespace assetpack {

class SoundWriter {
  public:
    static constexpr int kSampleRate = 22050;

    static double seconds(const ManifestEntry& entry);
    static std::vector<unsigned char> write(const ManifestEntry& entry);
};

} // namespace assetpack
