/*
 * Builds in-memory textures, turning inconsistent input into an empty texture instead of null.
 */
#include "engine/core/Texture.h"

namespace engine {

std::shared_ptr<Texture> Texture::fromPixels(std::string key, int width, int height,
                                             std::vector<unsigned char> rgba) {
    // The cast makes the product size_t rather than int; a 2 x 3 image needs 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return std::make_shared<Texture>(std::move(key), "", 0, 0);
    auto t = std::make_shared<Texture>(std::move(key), "", width, height);
    t->setPixels(std::move(rgba));
    return t;
}

} // namespace engine
