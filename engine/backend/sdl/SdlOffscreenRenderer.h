#pragma once
// Render-to-file through the software canvas: the same drawing code as the window.
#include <array>
#include <memory>

#include "engine/backend/sdl/SdlSoftwareCanvas.h"
#include "engine/fx/OffscreenRenderer.h"

struct SDL_PixelFormat;

namespace engine {

class SdlOffscreenRenderer : public OffscreenRenderer {
  public:
    SdlOffscreenRenderer();
    // Waits for a rasterising under way on another thread and refuses later ones: the host
    // quits SDL once this renderer is gone, after the file writer's end wait may have given up.
    ~SdlOffscreenRenderer() override;

    // Transparent where nothing is drawn.
    bool renderToImage(Node* node, int width, int height, Image& out) override;
    // A canvas made for each drawing on the calling thread, with texture copies of its own;
    // a file texture is decoded there.
    Rasterise rasteriser() const override;

    struct Gate;

  private:
    // Kept between calls of the same size, so its textures are made once.
    std::unique_ptr<SdlSoftwareCanvas> canvas_;
    std::shared_ptr<Gate> gate_;
    // SDL keeps one pixel format of each kind for all threads, made by its first user and freed
    // by its last, under a lock of its own that the race checker cannot see. Made here, on the
    // main thread, and held while a canvas may be drawn elsewhere, so no drawing makes or frees
    // one: the checker is left nothing to suppress in SDL (a race on our own pixels stays seen).
    std::array<SDL_PixelFormat*, 2> heldFormats_{};
};

} // namespace engine
