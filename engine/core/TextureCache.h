#pragma once
// Textures by file name. A missing file gives an empty (0 x 0) texture and one log line.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/Texture.h"

namespace engine {

class TextureCache {
  public:
    // Asset name or absolute path; cached under that key.
    TexturePtr addImage(const std::string& name);
    // Cached texture, or null when not loaded.
    TexturePtr find(const std::string& name) const;
    // Releases every texture that only the cache holds; textures held by nodes, built
    // animations or game code stay.
    void removeUnusedTextures();
    // Forgets one entry (a file rewritten under the same name is read afresh next time).
    void removeTextureForKey(const std::string& name);
    void clear();
    size_t size() const { return textures_.size(); }
    std::vector<std::string> keys() const;

    // Where a name is looked up; the director wires it to the asset folder.
    void setPathResolver(std::function<std::string(const std::string&)> resolver) {
        resolver_ = std::move(resolver);
    }

  private:
    std::map<std::string, TexturePtr> textures_;
    std::set<std::string> reportedMissing_;
    std::function<std::string(const std::string&)> resolver_;
};

} // namespace engine
