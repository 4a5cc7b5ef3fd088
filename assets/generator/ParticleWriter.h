#pragma once
// Writes a particle system file in the particle-designer plist format, with settings that suit its
// kind: burst (a short spray of sparks), stream (steady pouring downwards), flame (continuous, upwards),
// glow and sparkle (soft, continuous).

#include "assets/generator/ManifestEntry.h"

#include <string>

namespace assetpack {

class ParticleWriter {
  public:
    static std::string write(const ManifestEntry& entry);
};

} // namespace assetpack
