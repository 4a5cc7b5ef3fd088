// Drawing a busy scene through the engine's SDL renderer on a software canvas, next to a raw
// SDL2 loop that draws the same sprites, so the engine's overhead can be read as a ratio.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/backend/sdl/SdlSoftwareCanvas.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kSide = 64, kTextures = 8;

struct Placement {
    float x, y, scale, angle;
    int texture;
};

// The seed is fixed, so both benchmarks get the same layout for the same count and their times can
// be compared.
std::vector<Placement> placements(int count) {
    std::vector<Placement> out;
    unsigned seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps by definition, which the generator relies on. The result uses
        // bits 8 to 23 divided by 65535, so it runs from 0 to 1 inclusive.
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    // A braced list is evaluated left to right, so the random draws always go to x, y, scale and
    // angle in that order. Scale ends up between 0.5 and 1.5.
    for (int i = 0; i < count; ++i)
        out.push_back({next() * kWidth, next() * kHeight, 0.5f + next(), next() * 360, i % kTextures});
    return out;
}

// The colour sums stay within a byte for indexes 0 to 7: index 7 gives red 215 and green 60. A
// larger kTextures could wrap them.
std::vector<unsigned char> pixels(int index) {
    std::vector<unsigned char> rgba(kSide * kSide * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<unsigned char>(40 + index * 25);
        rgba[i + 1] = static_cast<unsigned char>(200 - index * 20);
        rgba[i + 2] = 120;
        rgba[i + 3] = 220;
    }
    return rgba;
}

// Textures, nodes and canvas are built before the timed loop, so only clearing, walking the tree
// and drawing are measured.
void engineSprites(benchmark::State& state) {
    auto layout = placements(static_cast<int>(state.range(0)));
    std::vector<engine::TexturePtr> textures;
    for (int i = 0; i < kTextures; ++i)
        textures.push_back(engine::Texture::fromPixels("bench" + std::to_string(i), kSide, kSide, pixels(i)));
    auto root = engine::Node::create();
    for (const auto& p : layout) {
        auto s = engine::Sprite::createWithTexture(textures[p.texture]);
        s->setPosition(p.x, p.y);
        s->setScale(p.scale);
        s->setRotation(p.angle);
        s->setOpacity(230);
        root->addChild(s);
    }
    engine::SdlSoftwareCanvas canvas(kWidth, kHeight, {kWidth, kHeight});
    auto& renderer = *canvas.renderer();
    for (auto _ : state) {
        renderer.clear();
        engine::Director::visitInDrawOrder(
            root.get(), true, [&](engine::Node* n, const engine::Affine& w) { n->draw(renderer, w); });
        // SDL may queue draw calls; flushing inside the loop makes each iteration pay for its own
        // drawing. The raw loop does the same.
        SDL_RenderFlush(renderer.sdl());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void rawSdlSprites(benchmark::State& state) {
    auto layout = placements(static_cast<int>(state.range(0)));
    // The canvas's own surface format, so the two blend alike.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::vector<SDL_Texture*> textures;
    for (int i = 0; i < kTextures; ++i) {
        SDL_Texture* t =
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        auto rgba = pixels(i);
        SDL_UpdateTexture(t, nullptr, rgba.data(), kSide * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(t, 230);
        textures.push_back(t);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const auto& p : layout) {
            float side = kSide * p.scale;
            SDL_FRect dst{p.x - side / 2, kHeight - p.y - side / 2, side, side};
            SDL_RenderCopyExF(sdl, textures[p.texture], nullptr, &dst, p.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(sdl);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    for (auto* t : textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

} // namespace

// The argument is the sprite count read through state.range(0); both benchmarks use the same
// counts so their rows pair up.
BENCHMARK(engineSprites)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(rawSdlSprites)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
