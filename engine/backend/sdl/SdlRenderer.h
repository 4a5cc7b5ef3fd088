#pragma once
// Draws the node tree on an SDL_Renderer: a window's, or a software one over a surface.
// Each engine texture gets one SDL texture per renderer, made on first draw and made again
// only when an in-memory texture's pixels change. World space is y-up in visible-area
// points; the whole visible area is stretched over the renderer's output.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/platform/ImageCodec.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
  public:
    // Where the SDL copies of engine textures are kept: in the textures themselves (renderers
    // of the main thread), or in a table of this renderer's own, which touches nothing in the
    // textures, so it may draw on another thread while the main thread draws them too. Its
    // caller keeps the textures it draws alive as long as it lives.
    enum class TextureCopies { InTexture, Own };

    // `sdl` stays owned by the caller and must outlive this object.
    SdlRenderer(SDL_Renderer* sdl, Size visibleSize, TextureCopies copies = TextureCopies::InTexture);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void setVisibleSize(Size size) { visible_ = size; }
    Size visibleSize() const { return visible_; }

    // Starts a frame: reads the output size and fills it with one colour.
    void clear(Color4 color = {0, 0, 0, 255});

    void drawTexture(const Texture& texture, const Rect& src, Size quad, const Affine& world, int opacity,
                     bool flipX, Color4 tint = {}) override;
    void drawQuad(Size quad, const Affine& world, Color4 color) override;
    void setClipRect(const Rect* worldRect) override;

    // What has been drawn so far, RGBA rows top to bottom at the output's pixel size.
    bool readPixels(Image& out);

    // SDL textures this renderer currently holds.
    size_t textureCount() const;
    SDL_Renderer* sdl() const { return sdl_; }

    // With copies of its own it may draw off the main thread, where nothing is logged: what it
    // would have warned of is kept here for its caller to say.
    const std::vector<std::string>& warnings() const { return warnings_; }
    // A "render" warning: logged when kept is null, else added to it.
    static void warn(std::vector<std::string>* kept, const char* format, ...)
        __attribute__((format(printf, 2, 3)));

    struct Core;
    struct TextureEntry;

  private:
    std::vector<std::string>* kept() { return copies_ == TextureCopies::Own ? &warnings_ : nullptr; }
    TextureEntry& entryFor(const Texture& texture);
    SDL_Texture* textureFor(const Texture& texture);
    void mapCorners(Size quad, const Affine& world, float xs[4], float ys[4]) const;

    SDL_Renderer* sdl_;
    Size visible_;
    int outW_ = 0, outH_ = 0;
    std::shared_ptr<Core> core_;
    TextureCopies copies_;
    std::unordered_map<const Texture*, std::unique_ptr<TextureEntry>> own_;
    std::vector<std::string> warnings_;
};

} // namespace engine
