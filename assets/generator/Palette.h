#pragma once
// Colours of a placeholder picture, derived from its name so that every run gives the same pack.
// A silhouette's colour comes from its name with the shadow word removed, so "cup.png" and
// "cup_shadow.png" share a hue and the silhouette is a darker, translucent version of it.

#include "assets/generator/Image.h"
#include "assets/generator/ManifestEntry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace assetpack {

struct Palette {
    Rgba fill;
    Rgba border; // 1-px edge, darker than the fill
    Rgba text;

    static Palette forEntry(const ManifestEntry& entry);
};

uint64_t hashName(std::string_view text);
// "silhouette" style given, or the name contains "shadow", "Shadow" or "silhouette".
bool isSilhouette(const ManifestEntry& entry);
// The name without extension and without its shadow word (and one separator next to it).
std::string colourKey(std::string_view name);

} // namespace assetpack
