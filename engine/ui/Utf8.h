#pragma once
// UTF-8 to code points; a malformed sequence reads as U+FFFD and decoding goes on.
#include <string>

namespace engine {

std::u32string decodeUtf8(const std::string& text);

} // namespace engine
