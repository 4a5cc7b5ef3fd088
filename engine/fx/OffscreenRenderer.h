#pragma once
// The seam through which render-to-file draws: a drawing backend registers one. With none
// registered (headless runs) render-to-file saves a transparent image of the asked size.
#include <memory>

#include "engine/platform/ImageCodec.h"

namespace engine {

class Node;

class OffscreenRenderer {
  public:
    virtual ~OffscreenRenderer() = default;
    // Draws node's subtree into a w x h RGBA image (y up, origin lower-left of the image,
    // so the node is placed as it would be in a visible area of that size).
    virtual bool renderToImage(Node* node, int width, int height, Image& out) = 0;
};

// Replaces the registered renderer; null unregisters.
void setOffscreenRenderer(std::unique_ptr<OffscreenRenderer> renderer);
OffscreenRenderer* offscreenRenderer();

} // namespace engine
