#pragma once
// A renderer that remembers what it was asked to draw.
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace test {

struct DrawCall {
    const engine::Texture* texture = nullptr; // null for a flat quad
    engine::Rect src;
    engine::Size quad;
    engine::Affine world;
    int opacity = 255;
    engine::Color4 color;
};

class RecordingRenderer : public engine::Renderer {
  public:
    std::vector<DrawCall> calls;

    void drawTexture(const engine::Texture& texture, const engine::Rect& src, engine::Size quad,
                     const engine::Affine& world, int opacity, bool, engine::Color4 tint) override {
        calls.push_back({&texture, src, quad, world, opacity, tint});
    }
    void drawQuad(engine::Size quad, const engine::Affine& world, engine::Color4 color) override {
        calls.push_back({nullptr, {}, quad, world, 255, color});
    }

    // What the director draws of the running scene now.
    static std::vector<DrawCall> frame() {
        RecordingRenderer r;
        engine::Director::instance().draw(r);
        return r.calls;
    }
};

} // namespace test
