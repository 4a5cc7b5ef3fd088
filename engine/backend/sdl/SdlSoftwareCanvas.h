#pragma once
// A picture drawn without a display: a software SDL renderer over a surface of its own.
// Headless screenshots and render-to-file use it; it keeps its textures between frames.
#include <functional>
#include <memory>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/platform/ImageCodec.h"

struct SDL_Surface;

namespace engine {

class SdlSoftwareCanvas {
  public:
    // A canvas of width x height pixels showing a visible area of visibleSize points.
    SdlSoftwareCanvas(int width, int height, Size visibleSize,
                      SdlRenderer::TextureCopies copies = SdlRenderer::TextureCopies::InTexture);
    ~SdlSoftwareCanvas();
    SdlSoftwareCanvas(const SdlSoftwareCanvas&) = delete;
    SdlSoftwareCanvas& operator=(const SdlSoftwareCanvas&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    SdlRenderer* renderer() { return renderer_.get(); }
    // With texture copies of its own: what it and its renderer would have logged.
    std::vector<std::string> warnings() const;

    // Clears to `background`, runs draw, and copies the result out in straight (not
    // premultiplied) colour.
    bool render(const std::function<void(Renderer&)>& draw, Image& out, Color4 background = {0, 0, 0, 255});

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::vector<std::string> warnings_;
    std::vector<std::string>* kept_ = nullptr; // where warnings go: null logs them
};

} // namespace engine
