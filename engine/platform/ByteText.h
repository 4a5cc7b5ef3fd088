#pragma once
// A count of bytes as a log line says it: "612 bytes", "4.2 KiB", "96 MiB", rounded up to the
// hundredth of its unit, so a figure over a limit never reads as the limit.
#include <cstddef>
#include <string>

namespace engine {

std::string byteText(size_t bytes);

} // namespace engine
