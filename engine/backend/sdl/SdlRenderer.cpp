#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/platform/Log.h"

namespace engine {

// Textures owned by one renderer: destroyed with it, so none outlives its SDL_Renderer.
struct SdlRenderer::Core {
    SDL_Renderer* sdl = nullptr;
    // Textures not yet released by their entries; the renderer's destructor destroys what is left.
    std::set<SDL_Texture*> live;
};

// One renderer's copy of an engine texture. When the renderer has gone first, its SDL
// textures were destroyed with it and the entry only forgets them.
struct SdlRenderer::TextureEntry {
    std::weak_ptr<SdlRenderer::Core> owner;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    // Version of the pixels last uploaded; when it differs from the texture's, textureFor uploads
    // again.
    unsigned version = 0;
    // Set when decoding or creation fails. textureFor then returns null at once, so the warning is
    // not repeated on every frame.
    bool failed = false;

    ~TextureEntry() { release(); }
    void release() {
        if (!texture)
            return;
        if (auto core = owner.lock()) {
            // Taken off the list first, or the renderer's destructor would destroy the same
            // texture again.
            core->live.erase(texture);
            SDL_DestroyTexture(texture);
        }
        texture = nullptr;
    }
};

namespace {

using TextureEntry = SdlRenderer::TextureEntry;

// What an engine texture's backendData slot holds: one entry per renderer that drew it.
struct TextureSlots {
    // Held by pointer so that an entry keeps its address when the vector grows.
    std::vector<std::unique_ptr<TextureEntry>> entries;

    TextureEntry& entryFor(const std::shared_ptr<SdlRenderer::Core>& core) {
        // Drops entries of renderers that are gone, so they do not pile up on a long-lived
        // texture.
        std::erase_if(entries, [](const auto& e) { return e->owner.expired(); });
        for (auto& e : entries)
            if (e->owner.lock() == core)
                return *e;
        entries.push_back(std::make_unique<TextureEntry>());
        entries.back()->owner = core;
        return *entries.back();
    }
};

// The product is computed as int and rounds down: alpha 200 at opacity 128 gives 25600 / 255 =
// 100.
unsigned char scaledAlpha(unsigned char a, int opacity) {
    return static_cast<unsigned char>(a * std::clamp(opacity, 0, 255) / 255);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, Size visibleSize, TextureCopies copies)
    : sdl_(sdl), visible_(visibleSize), core_(std::make_shared<Core>()), copies_(copies) {
    core_->sdl = sdl;
    if (sdl_)
        SDL_GetRendererOutputSize(sdl_, &outW_, &outH_);
}

SdlRenderer::~SdlRenderer() {
    own_.clear(); // each destroys its SDL texture while the core still lists it
    for (SDL_Texture* t : core_->live)
        SDL_DestroyTexture(t);
    core_->live.clear();
}

void SdlRenderer::warn(std::vector<std::string>* kept, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (kept)
        kept->emplace_back(text);
    else
        logPrint(LogPriority::Warn, "render", "%s", text);
}

size_t SdlRenderer::textureCount() const {
    return core_->live.size();
}

void SdlRenderer::clear(Color4 color) {
    if (!sdl_)
        return;
    SDL_GetRendererOutputSize(sdl_, &outW_, &outH_);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(sdl_);
    // drawQuad does not set a blend mode itself, so its translucent fills rely on this one.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::TextureEntry& SdlRenderer::entryFor(const Texture& texture) {
    if (copies_ == TextureCopies::Own) {
        std::unique_ptr<TextureEntry>& entry = own_[&texture];
        if (!entry) {
            entry = std::make_unique<TextureEntry>();
            entry->owner = core_;
        }
        return *entry;
    }
    auto& data = const_cast<Texture&>(texture).backendData;
    if (!data)
        data = std::make_shared<TextureSlots>();
    return static_cast<TextureSlots*>(data.get())->entryFor(core_);
}

SDL_Texture* SdlRenderer::textureFor(const Texture& texture) {
    TextureEntry& entry = entryFor(texture);
    if (entry.failed)
        return nullptr;
    if (entry.texture && entry.version == texture.version())
        return entry.texture;

    // Pixels held in memory go up as they are; a file is decoded for the upload only.
    Image decoded;
    std::string why;
    const unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    if (texture.hasPixels()) {
        if (texture.pixels().size() ==
            static_cast<size_t>(texture.pixelWidth()) * texture.pixelHeight() * 4) {
            pixels = texture.pixels().data();
            width = texture.pixelWidth();
            height = texture.pixelHeight();
        }
    } else if (!texture.path().empty()) {
        // A renderer off the main thread logs nothing itself: why goes with its kept warning.
        decoded =
            kept() ? ImageCodec::decodeFile(texture.path(), why) : ImageCodec::decodeFile(texture.path());
        if (decoded.ok()) {
            pixels = decoded.rgba.data();
            width = decoded.width;
            height = decoded.height;
        }
    }
    if (!pixels || width <= 0 || height <= 0) {
        // A file that cannot be decoded draws as nothing; said once per renderer.
        if (why.empty())
            warn(kept(), "cannot draw image \"%s\"", texture.key().c_str());
        else
            warn(kept(), "cannot draw image \"%s\": %s", texture.key().c_str(), why.c_str());
        entry.failed = true;
        entry.release();
        return nullptr;
    }
    if (entry.texture && (entry.width != width || entry.height != height))
        entry.release();
    if (!entry.texture) {
        entry.texture =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!entry.texture) {
            warn(kept(), "cannot make a texture for \"%s\": %s", texture.key().c_str(), SDL_GetError());
            entry.failed = true;
            return nullptr;
        }
        core_->live.insert(entry.texture);
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        entry.width = width;
        entry.height = height;
    }
    SDL_UpdateTexture(entry.texture, nullptr, pixels, width * 4);
    entry.version = texture.version();
    return entry.texture;
}

// With a visible area of 480 x 320 on a 960 x 640 output, (0, 0) maps to (0, 640) and (480, 320)
// to (960, 0). A visible side of zero falls back to scale 1 instead of dividing by it.
void SdlRenderer::mapCorners(Size quad, const Affine& world, float xs[4], float ys[4]) const {
    // Lower-left, lower-right, upper-right, upper-left in the quad's own y-up space.
    const Vec2 local[4] = {{0, 0}, {quad.width, 0}, {quad.width, quad.height}, {0, quad.height}};
    float sx = visible_.width > 0 ? outW_ / visible_.width : 1;
    float sy = visible_.height > 0 ? outH_ / visible_.height : 1;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = world.apply(local[i]);
        xs[i] = p.x * sx;
        ys[i] = outH_ - p.y * sy;
    }
}

void SdlRenderer::setClipRect(const Rect* worldRect) {
    if (!sdl_)
        return;
    if (!worldRect) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    float sx = visible_.width > 0 ? outW_ / visible_.width : 1;
    float sy = visible_.height > 0 ? outH_ / visible_.height : 1;
    // World boxes are y-up from the lower-left; the screen's rows run down from the top.
    SDL_Rect clip;
    // Edges are rounded outwards so that partly covered pixels stay inside. At scale 2 on 640
    // rows, a box from y 10 to 20 gives clip.y 600 and clip.h 20.
    clip.x = static_cast<int>(std::floor(worldRect->getMinX() * sx));
    clip.y = static_cast<int>(std::floor(outH_ - worldRect->getMaxY() * sy));
    clip.w = std::max(0, static_cast<int>(std::ceil(worldRect->getMaxX() * sx)) - clip.x);
    clip.h = std::max(0, static_cast<int>(std::ceil(outH_ - worldRect->getMinY() * sy)) - clip.y);
    if (clip.w == 0 || clip.h == 0) {
        // SDL treats an empty clip rectangle as no clipping: draw nothing instead.
        clip = SDL_Rect{-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(sdl_, &clip);
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& src, Size quad, const Affine& world,
                              int opacity, bool flipX, Color4 tint) {
    if (!sdl_ || texture.empty() || quad.width == 0 || quad.height == 0)
        return;
    unsigned char alpha = scaledAlpha(tint.a, opacity);
    if (alpha == 0)
        return;
    SDL_Texture* tex = textureFor(texture);
    if (!tex)
        return;
    TextureEntry& entry = entryFor(texture);
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, alpha);

    float xs[4], ys[4];
    mapCorners(quad, world, xs, ys);
    // Screen-space edges from the lower-left corner: along the picture's width (u) and its
    // height (v, pointing up the picture).
    float ux = xs[1] - xs[0], uy = ys[1] - ys[0];
    float vx = xs[3] - xs[0], vy = ys[3] - ys[0];
    float lenU = std::hypot(ux, uy), lenV = std::hypot(vx, vy);
    if (lenU < 1e-4f || lenV < 1e-4f)
        return;

    if (std::fabs(ux * vx + uy * vy) <= 1e-3f * lenU * lenV) {
        // Rotation, scale and mirroring only: a rotated copy, which every SDL renderer does
        // exactly (the software renderer's triangle path smears large pictures).
        double angle = std::atan2(uy, ux) * 180.0 / M_PI;
        double rad = angle * M_PI / 180.0;
        // The picture's downward axis after rotating, against where its top-to-bottom edge lies.
        double downX = -std::sin(rad), downY = std::cos(rad);
        int flip = SDL_FLIP_NONE;
        if (downX * -vx + downY * -vy < 0)
            flip |= SDL_FLIP_VERTICAL;
        if (flipX)
            flip ^= SDL_FLIP_HORIZONTAL;
        float cx = (xs[0] + xs[2]) / 2, cy = (ys[0] + ys[2]) / 2;
        SDL_FRect dst{cx - lenU / 2, cy - lenV / 2, lenU, lenV};
        // src is in the picture's own size; a reduced picture holds fewer pixels.
        const float px = static_cast<float>(entry.width) / static_cast<float>(texture.width());
        const float py = static_cast<float>(entry.height) / static_cast<float>(texture.height());
        SDL_Rect from{static_cast<int>(std::lround(src.getMinX() * px)),
                      static_cast<int>(std::lround(src.getMinY() * py)),
                      static_cast<int>(std::lround(src.size.width * px)),
                      static_cast<int>(std::lround(src.size.height * py))};
        SDL_RenderCopyExF(sdl_, tex, &from, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }

    // Skewed (a turned parent over an unevenly scaled child): two textured triangles.
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    float u0 = src.getMinX() / tw, u1 = src.getMaxX() / tw;
    float vTop = src.getMinY() / th, vBottom = src.getMaxY() / th;
    if (flipX)
        std::swap(u0, u1);
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {vBottom, vBottom, vTop, vTop};
    SDL_Color color{tint.r, tint.g, tint.b, alpha};
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = SDL_Vertex{{xs[i], ys[i]}, color, {us[i], vs[i]}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, tex, v, 4, indices, 6);
}

void SdlRenderer::drawQuad(Size quad, const Affine& world, Color4 color) {
    if (!sdl_ || color.a == 0 || quad.width == 0 || quad.height == 0)
        return;
    float xs[4], ys[4];
    mapCorners(quad, world, xs, ys);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
    if (world.b == 0 && world.c == 0) {
        // Negative scales swap the corners; taking min and max keeps the width and height from
        // going negative.
        float x0 = std::min(xs[0], xs[2]), x1 = std::max(xs[0], xs[2]);
        float y0 = std::min(ys[0], ys[2]), y1 = std::max(ys[0], ys[2]);
        SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRectF(sdl_, &r);
        return;
    }
    SDL_Color c{color.r, color.g, color.b, color.a};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = SDL_Vertex{{xs[i], ys[i]}, c, {0, 0}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, nullptr, v, 4, indices, 6);
}

bool SdlRenderer::readPixels(Image& out) {
    out = Image{};
    if (!sdl_)
        return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        warn(kept(), "cannot read the drawn pixels: %s", SDL_GetError());
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba = std::move(rgba);
    return true;
}

} // namespace engine
