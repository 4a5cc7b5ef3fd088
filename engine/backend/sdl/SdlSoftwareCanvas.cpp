#include "engine/backend/sdl/SdlSoftwareCanvas.h"

#include <SDL.h>

namespace engine {

SdlSoftwareCanvas::SdlSoftwareCanvas(int width, int height, Size visibleSize,
                                     SdlRenderer::TextureCopies copies)
    : width_(width), height_(height) {
    std::vector<std::string>* kept = copies == SdlRenderer::TextureCopies::Own ? &warnings_ : nullptr;
    if (width <= 0 || height <= 0 || width > ImageCodec::kMaxImageSide ||
        height > ImageCodec::kMaxImageSide) {
        SdlRenderer::warn(kept, "no canvas of %d x %d pixels", width, height);
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_)
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
        SdlRenderer::warn(kept, "cannot make a software renderer: %s", SDL_GetError());
        return;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdl_, visibleSize, copies);
}

SdlSoftwareCanvas::~SdlSoftwareCanvas() {
    renderer_.reset(); // its textures go before the SDL renderer
    if (sdl_)
        SDL_DestroyRenderer(sdl_);
    if (surface_)
        SDL_FreeSurface(surface_);
}

std::vector<std::string> SdlSoftwareCanvas::warnings() const {
    std::vector<std::string> all = warnings_;
    if (renderer_)
        all.insert(all.end(), renderer_->warnings().begin(), renderer_->warnings().end());
    return all;
}

bool SdlSoftwareCanvas::render(const std::function<void(Renderer&)>& draw, Image& out, Color4 background) {
    out = Image{};
    if (!renderer_)
        return false;
    renderer_->clear(background);
    if (draw)
        draw(*renderer_);
    SDL_RenderFlush(sdl_);
    return renderer_->readPixels(out);
}

} // namespace engine
