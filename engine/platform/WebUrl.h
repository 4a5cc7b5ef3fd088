#pragma once
// The one rule for addresses that leave the game (fetched or handed to the host):
// http or https with a host, at most kMaxWebUrlBytes long.
#include <cstddef>
#include <string>

namespace engine {

constexpr size_t kMaxWebUrlBytes = 2048;

// True for an acceptable address; otherwise false with the reason in why (when given).
bool isWebUrl(const std::string& url, std::string* why = nullptr);

} // namespace engine
