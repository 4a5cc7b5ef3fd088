/*
 * Maps names to shared textures, reading only an image's size on the first request. The key is the
 * name as given, not the resolved path, so two spellings of one file make two entries.
 */
#include "engine/core/TextureCache.h"

#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"

namespace engine {

TexturePtr TextureCache::addImage(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end())
        return it->second;
    std::string path = resolver_ ? resolver_(name) : name;
    int w = 0, h = 0;
    if (name.empty() || !ImageCodec::readImageSize(path, w, h)) {
        // insert reports true only for a new name, so repeated requests for a missing image log
        // once until clear() empties the set.
        if (reportedMissing_.insert(name).second)
            log("missing image: \"%s\"", name.c_str());
        // Not cached, so a file that appears later is found.
        return std::make_shared<Texture>(name, path, 0, 0);
    }
    auto texture = std::make_shared<Texture>(name, path, w, h);
    textures_[name] = texture;
    return texture;
}

TexturePtr TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 means the map holds the last reference; a texture shown by one sprite counts 2
    // and stays.
    std::erase_if(textures_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
}

void TextureCache::clear() {
    // The path resolver is kept, so loading works again without new wiring.
    textures_.clear();
    reportedMissing_.clear();
}

std::vector<std::string> TextureCache::keys() const {
    std::vector<std::string> out;
    for (const auto& kv : textures_)
        out.push_back(kv.first);
    return out;
}

} // namespace engine
