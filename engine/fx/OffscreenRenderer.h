#pragma once
// The seam through which render-to-file draws: a drawing backend registers one. With none
// registered (headless runs) render-to-file saves a transparent image of the asked size.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ImageCodec.h"

namespace engine {

class Node;
class RecordingRenderer;

class OffscreenRenderer {
  public:
    // Draws a recorded subtree into a w x h image as renderToImage would; callable on any
    // thread, and after this renderer is gone. It logs nothing: what it would warn of ("render"
    // lines) goes into warnings, for the main thread to say.
    using Rasterise = std::function<bool(const RecordingRenderer& drawing, int width, int height, Image& out,
                                         std::vector<std::string>& warnings)>;

    virtual ~OffscreenRenderer() = default;
    // Draws node's subtree into a w x h RGBA image (y up, origin lower-left of the image,
    // so the node is placed as it would be in a visible area of that size).
    virtual bool renderToImage(Node* node, int width, int height, Image& out) = 0;
    // Null when this renderer draws on the main thread only.
    virtual Rasterise rasteriser() const { return nullptr; }
};

// Replaces the registered renderer; null unregisters.
void setOffscreenRenderer(std::unique_ptr<OffscreenRenderer> renderer);
OffscreenRenderer* offscreenRenderer();

} // namespace engine
