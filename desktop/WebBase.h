#pragma once
// The cross-promotion web service's base address for this run: --web-base, or the one
// the game was built with.
#include <string>

namespace desktop {

void setWebBaseUrl(const std::string& url); // "" puts the built-in address back
std::string webBaseUrl();

} // namespace desktop
