#pragma once
// A renderer that draws nothing but keeps the calls, to be replayed later, on any thread, onto
// a renderer that does draw. The textures drawn are held, so their pixels stay alive; they are
// only read (a texture's pixels are set when it is made). The last hold on a texture must go on
// the main thread: the window's renderer keeps its copy in the texture.
#include <vector>

#include "engine/core/Renderer.h"

namespace engine {

class RecordingRenderer : public Renderer {
  public:
    void drawTexture(const Texture& texture, const Rect& src, Size quad, const Affine& world, int opacity,
                     bool flipX, Color4 tint = {}) override;
    void drawQuad(Size quad, const Affine& world, Color4 color) override;
    void setClipRect(const Rect* worldRect) override;

    // Makes the same calls, in the same order, on target.
    void replay(Renderer& target) const;
    size_t size() const { return calls_.size(); }

  private:
    enum class Kind { Texture, Quad, Clip, Unclip };
    struct Call {
        Kind kind;
        std::shared_ptr<const Texture> texture{};
        Rect src{};
        Size quad{};
        Affine world{};
        int opacity = 255;
        bool flipX = false;
        Color4 color{};
    };
    std::vector<Call> calls_;
};

} // namespace engine
