#pragma once
// One file of the placeholder asset pack as the manifest lists it.

#include <map>
#include <string>

namespace assetpack {

enum class AssetKind { Picture, Particle, Sound, Font };

struct ManifestEntry {
    std::string name; // file name as the game asks for it (may contain spaces and parentheses)
    AssetKind kind = AssetKind::Picture;
    int width = 0; // pictures only
    int height = 0;
    std::map<std::string, std::string> options; // key=value pairs; a particle file always has "texture"
    std::string line;                           // the line as written, trimmed, without its comment
    int lineNumber = 0;

    std::string option(const std::string& key, const std::string& fallback = "") const {
        auto it = options.find(key);
        return it == options.end() ? fallback : it->second;
    }
};

} // namespace assetpack
