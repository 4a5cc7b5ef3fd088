#include "engine/core/Texture.h"

namespace engine {

std::shared_ptr<Texture> Texture::fromPixels(std::string key, int width, int height,
                                             std::vector<unsigned char> rgba) {
    return fromReducedPixels(std::move(key), width, height, width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::fromReducedPixels(std::string key, int width, int height, int pixelWidth,
                                                    int pixelHeight, std::vector<unsigned char> rgba) {
    if (width <= 0 || height <= 0 || pixelWidth <= 0 || pixelHeight <= 0 ||
        rgba.size() != static_cast<size_t>(pixelWidth) * pixelHeight * 4)
        return std::make_shared<Texture>(std::move(key), "", 0, 0);
    auto t = std::make_shared<Texture>(std::move(key), "", width, height);
    t->pixelWidth_ = pixelWidth;
    t->pixelHeight_ = pixelHeight;
    t->setPixels(std::move(rgba));
    return t;
}

} // namespace engine
