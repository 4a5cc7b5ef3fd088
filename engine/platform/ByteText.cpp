#include "engine/platform/ByteText.h"

#include <cstdio>

namespace engine {

std::string byteText(size_t bytes) {
    constexpr size_t kKiB = size_t(1) << 10, kMiB = size_t(1) << 20;
    if (bytes < kKiB)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const size_t unit = bytes < kMiB ? kKiB : kMiB;
    // Hundredths of the unit, rounded up, in whole numbers so that no rounding of a double
    // shows.
    const unsigned long long hundredths = (static_cast<unsigned long long>(bytes) * 100 + unit - 1) / unit;
    char text[48];
    if (hundredths % 100 == 0)
        std::snprintf(text, sizeof text, "%llu", hundredths / 100);
    else if (hundredths % 10 == 0)
        std::snprintf(text, sizeof text, "%llu.%llu", hundredths / 100, hundredths / 10 % 10);
    else
        std::snprintf(text, sizeof text, "%llu.%02llu", hundredths / 100, hundredths % 100);
    return std::string(text) + (unit == kKiB ? " KiB" : " MiB");
}

} // namespace engine
