// libFuzzer target: the particle plist reader over arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/fx/ParticleConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    engine::ParticleConfig config;
    std::string error;
    if (engine::ParticleConfig::parse(bytes, config, error)) {
        // Looked at only when the parse succeeds, as the check makes no demand on a refused
        // document. In an accepted one both zero and the limit itself are allowed.
        if (config.maxParticles < 0 || config.maxParticles > engine::ParticleConfig::kMaxParticlesLimit)
            std::abort();
    }
    return 0;
}
