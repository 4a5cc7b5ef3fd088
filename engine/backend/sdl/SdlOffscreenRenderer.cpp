#include "engine/backend/sdl/SdlOffscreenRenderer.h"

#include <SDL.h>

#include <condition_variable>
#include <mutex>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RecordingRenderer.h"

namespace engine {

// Rasterisings under way off the main thread, and whether more may start.
struct SdlOffscreenRenderer::Gate {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    bool closed = false;

    bool enter() {
        std::lock_guard<std::mutex> lock(mutex);
        if (closed)
            return false;
        ++running;
        return true;
    }
    void leave() {
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        idle.notify_all();
    }
    void close() {
        std::unique_lock<std::mutex> lock(mutex);
        closed = true;
        idle.wait(lock, [this] { return running == 0; });
    }
};

SdlOffscreenRenderer::SdlOffscreenRenderer() : gate_(std::make_shared<Gate>()) {
    // The canvas and texture format, and the one the software renderer's scratch surfaces for
    // turned and scaled copies use.
    heldFormats_ = {SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32), SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888)};
}

SdlOffscreenRenderer::~SdlOffscreenRenderer() {
    gate_->close();
    for (SDL_PixelFormat* format : heldFormats_)
        SDL_FreeFormat(format);
}

bool SdlOffscreenRenderer::renderToImage(Node* node, int width, int height, Image& out) {
    out = Image{};
    if (!node)
        return false;
    if (!canvas_ || canvas_->width() != width || canvas_->height() != height) {
        canvas_.reset();
        canvas_ = std::make_unique<SdlSoftwareCanvas>(
            width, height, Size(static_cast<float>(width), static_cast<float>(height)));
    }
    if (!canvas_->ok())
        return false;
    // The screen's own drawing, so clipping and draw order match what is shown.
    return canvas_->render([node](Renderer& r) { Director::drawTree(node, r); }, out, Color4{0, 0, 0, 0});
}

OffscreenRenderer::Rasterise SdlOffscreenRenderer::rasteriser() const {
    return [gate = gate_](const RecordingRenderer& drawing, int width, int height, Image& out,
                          std::vector<std::string>& warnings) {
        out = Image{};
        if (!gate->enter()) {
            warnings.emplace_back("no drawing backend any more");
            return false;
        }
        struct Leave {
            Gate& gate;
            ~Leave() { gate.leave(); }
        } leave{*gate};
        SdlSoftwareCanvas canvas(width, height, Size(static_cast<float>(width), static_cast<float>(height)),
                                 SdlRenderer::TextureCopies::Own);
        const bool drawn = canvas.ok() && canvas.render([&drawing](Renderer& r) { drawing.replay(r); }, out,
                                                        Color4{0, 0, 0, 0});
        warnings = canvas.warnings();
        return drawn;
    };
}

} // namespace engine
