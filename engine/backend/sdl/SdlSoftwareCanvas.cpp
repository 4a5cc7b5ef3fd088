#include "engine/backend/sdl/SdlSoftwareCanvas.h"

#include <SDL.h>

#include <algorithm>
#include <array>

namespace engine {

namespace {

// straight[a * 256 + p]: the straight colour of premultiplied p at alpha a. SDL truncates as it
// premultiplies, so p stands for the levels from p up to p + 1: the middle of those, rounded,
// halves the error of taking p itself.
const std::array<unsigned char, 256 * 256>& straightTable() {
    static const std::array<unsigned char, 256 * 256> table = [] {
        std::array<unsigned char, 256 * 256> t{};
        for (int a = 1; a < 256; ++a)
            for (int p = 0; p < 256; ++p)
                t[a * 256 + p] = static_cast<unsigned char>(std::min(255, ((2 * p + 1) * 255 + a) / (2 * a)));
        return t;
    }();
    return table;
}

// SDL blends each draw as "over" into the target, which then holds premultiplied colour (the
// software renderer offers no other blend for a target with alpha): a file or a picture wants it
// straight, as the decoders give it. Read in the same pass as the ARGB words are taken apart.
void readStraight(const SDL_Surface& surface, Image& out) {
    const auto& straight = straightTable();
    out.width = surface.w;
    out.height = surface.h;
    out.rgba.resize(static_cast<size_t>(surface.w) * surface.h * 4);
    unsigned char* to = out.rgba.data();
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(surface.pixels) +
                                                          static_cast<size_t>(y) * surface.pitch);
        for (int x = 0; x < surface.w; ++x, to += 4) {
            const Uint32 argb = row[x];
            const unsigned a = argb >> 24;
            const unsigned char* level = &straight[a * 256];
            to[0] = a == 255 ? static_cast<unsigned char>(argb >> 16) : level[(argb >> 16) & 0xff];
            to[1] = a == 255 ? static_cast<unsigned char>(argb >> 8) : level[(argb >> 8) & 0xff];
            to[2] = a == 255 ? static_cast<unsigned char>(argb) : level[argb & 0xff];
            to[3] = static_cast<unsigned char>(a);
        }
    }
}

} // namespace

SdlSoftwareCanvas::SdlSoftwareCanvas(int width, int height, Size visibleSize,
                                     SdlRenderer::TextureCopies copies)
    : width_(width), height_(height),
      kept_(copies == SdlRenderer::TextureCopies::Own ? &warnings_ : nullptr) {
    if (width <= 0 || height <= 0 || width > ImageCodec::kMaxImageSide ||
        height > ImageCodec::kMaxImageSide) {
        SdlRenderer::warn(kept_, "no canvas of %d x %d pixels", width, height);
        return;
    }
    // Not the textures' RGBA order: SDL's blitter between like formats drops a level of alpha
    // at each blend (white at 128 over nothing came out at 127), the one between unlike ones
    // keeps it.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_)
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
        SdlRenderer::warn(kept_, "cannot make a software renderer: %s", SDL_GetError());
        return;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdl_, visibleSize, copies);
}

SdlSoftwareCanvas::~SdlSoftwareCanvas() {
    renderer_.reset(); // its textures go before the SDL renderer
    // Either pointer may be null after a constructor that gave up early. The surface goes last
    // because the renderer draws into it.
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
    // The software renderer has drawn into the surface itself.
    if (SDL_LockSurface(surface_) != 0) {
        SdlRenderer::warn(kept_, "cannot read the drawn pixels: %s", SDL_GetError());
        return false;
    }
    readStraight(*surface_, out);
    SDL_UnlockSurface(surface_);
    return true;
}

} // namespace engine
