#pragma once
// What a drawing backend offers the node tree. The headless backend draws nothing.
#include "engine/core/Geometry.h"
#include "engine/core/Texture.h"

namespace engine {

struct Color4 {
    unsigned char r = 255, g = 255, b = 255, a = 255;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Draws texture region src (origin top-left of the image, in the texture's size: a reduced
    // texture maps it onto its fewer pixels) as a quad of size `quad`, mapped to the screen by
    // `world` (quad origin at its lower-left corner).
    virtual void drawTexture(const Texture& texture, const Rect& src, Size quad, const Affine& world,
                             int opacity, bool flipX, Color4 tint = {}) = 0;
    // A flat-coloured quad of size `quad` placed by `world`.
    virtual void drawQuad(Size quad, const Affine& world, Color4 color) = 0;
    // Limits the draws that follow to a box in visible-area points; null lifts the limit.
    virtual void setClipRect(const Rect* worldRect) { (void)worldRect; }
};

} // namespace engine
