#pragma once
// Whether an asset folder holds the game's files: those the placeholder pack is made from.
#include <string>

namespace desktop {

struct MissingAssets {
    size_t missing = 0;
    size_t listed = 0;
    std::string first; // the first file missing, in the list's order
};

// Nothing missing (and nothing listed) when the game's list cannot be read.
MissingAssets findMissingGameAssets(const std::string& dir);

} // namespace desktop
