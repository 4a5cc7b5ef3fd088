#include "engine/core/RecordingRenderer.h"

namespace engine {

namespace {

// The texture itself when something shares it; else a copy that is not tied to the original.
std::shared_ptr<const Texture> held(const Texture& texture) {
    if (auto shared = texture.weak_from_this().lock())
        return shared;
    if (texture.hasPixels())
        return Texture::fromReducedPixels(texture.key(), texture.width(), texture.height(),
                                          texture.pixelWidth(), texture.pixelHeight(), texture.pixels());
    return std::make_shared<Texture>(texture.key(), texture.path(), texture.width(), texture.height());
}

} // namespace

void RecordingRenderer::drawTexture(const Texture& texture, const Rect& src, Size quad, const Affine& world,
                                    int opacity, bool flipX, Color4 tint) {
    calls_.push_back({.kind = Kind::Texture,
                      .texture = held(texture),
                      .src = src,
                      .quad = quad,
                      .world = world,
                      .opacity = opacity,
                      .flipX = flipX,
                      .color = tint});
}

void RecordingRenderer::drawQuad(Size quad, const Affine& world, Color4 color) {
    calls_.push_back({.kind = Kind::Quad, .quad = quad, .world = world, .color = color});
}

void RecordingRenderer::setClipRect(const Rect* worldRect) {
    if (worldRect)
        calls_.push_back({.kind = Kind::Clip, .src = *worldRect});
    else
        calls_.push_back({.kind = Kind::Unclip});
}

void RecordingRenderer::replay(Renderer& target) const {
    for (const Call& call : calls_) {
        switch (call.kind) {
        case Kind::Texture:
            target.drawTexture(*call.texture, call.src, call.quad, call.world, call.opacity, call.flipX,
                               call.color);
            break;
        case Kind::Quad:
            target.drawQuad(call.quad, call.world, call.color);
            break;
        case Kind::Clip:
            target.setClipRect(&call.src);
            break;
        case Kind::Unclip:
            target.setClipRect(nullptr);
            break;
        }
    }
}

} // namespace engine
