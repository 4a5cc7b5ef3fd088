#pragma once
// Parses one manifest line: `<file name> [WxH] [key=value ...]`, `#` comments.
// The name is everything up to the first token that is a size (`\d+x\d+`) or an option (`key=value`),
// so names may contain spaces and parentheses.

#include "assets/generator/ManifestEntry.h"

#include <string>
#include <string_view>

namespace assetpack {

struct ManifestLine {
    enum class Status { Blank, Entry, Error };
    Status status = Status::Blank;
    ManifestEntry entry; // valid when status is Entry
    std::string error;   // set when status is Error

    // Checks the line on its own; cross-line rules (duplicates, particle textures) are the Manifest's.
    static ManifestLine parse(std::string_view text, int lineNumber = 0);
};

} // namespace assetpack
