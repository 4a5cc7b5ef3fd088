#include "engine/backend/sdl/SdlOffscreenRenderer.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RecordingRenderer.h"

namespace engine {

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
    return [](const RecordingRenderer& drawing, int width, int height, Image& out,
              std::vector<std::string>& warnings) {
        out = Image{};
        SdlSoftwareCanvas canvas(width, height, Size(static_cast<float>(width), static_cast<float>(height)),
                                 SdlRenderer::TextureCopies::Own);
        const bool drawn = canvas.ok() && canvas.render([&drawing](Renderer& r) { drawing.replay(r); }, out,
                                                        Color4{0, 0, 0, 0});
        warnings = canvas.warnings();
        return drawn;
    };
}

} // namespace engine
