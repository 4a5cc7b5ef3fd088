// What the file writer spends on the poster's copy: rasterising the recorded poster on a canvas
// of its own, and that with the PNG encoding, for a poster of partly transparent bands.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/backend/sdl/SdlOffscreenRenderer.h"
#include "engine/core/RecordingRenderer.h"
#include "engine/core/Texture.h"
#include "engine/platform/ImageCodec.h"

namespace {

// Four bands across: white at alpha 64, 128 and 192, and opaque red.
engine::TexturePtr bandedPoster(int w, int h) {
    const unsigned char bands[4][4] = {
        {255, 255, 255, 64}, {255, 255, 255, 128}, {255, 255, 255, 192}, {220, 30, 30, 255}};
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::copy_n(bands[x * 4 / w], 4, &rgba[(static_cast<size_t>(y) * w + x) * 4]);
    return engine::Texture::fromPixels("poster", w, h, std::move(rgba));
}

void posterCopy(benchmark::State& state, bool encode) {
    const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
    auto poster = bandedPoster(w, h);
    engine::RecordingRenderer drawing;
    drawing.drawTexture(*poster, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)),
                        {static_cast<float>(w), static_cast<float>(h)}, engine::Affine::identity(), 255,
                        false);
    engine::SdlOffscreenRenderer offscreen;
    auto rasterise = offscreen.rasteriser();
    for (auto _ : state) {
        engine::Image out;
        std::vector<std::string> warnings;
        if (!rasterise(drawing, w, h, out, warnings)) {
            state.SkipWithError("not rasterised");
            break;
        }
        if (encode)
            benchmark::DoNotOptimize(engine::ImageCodec::encodePng(out));
        benchmark::DoNotOptimize(out.rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

void posterRasterise(benchmark::State& state) {
    posterCopy(state, false);
}
void posterRasteriseAndEncode(benchmark::State& state) {
    posterCopy(state, true);
}

} // namespace

// 920 is the poster at 1024 x 768; 3680 at 4096 x 3072.
BENCHMARK(posterRasterise)->Arg(920)->Arg(3680)->Unit(benchmark::kMillisecond);
BENCHMARK(posterRasteriseAndEncode)->Arg(920)->Arg(3680)->Unit(benchmark::kMillisecond);
