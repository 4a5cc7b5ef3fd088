// Decoding on the main thread (file textures, the saved poster) and on the delivery line (a
// downloaded picture decoded to fit its box, among them one whose data goes on past its rows).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"
#include "support/PictureFiles.h"

using engine::ImageCodec;

namespace {

// A picture that compresses as a photograph would, not as flat art.
engine::Image noisyPicture(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    uint32_t state = 11;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        state = state * 1664525u + 1013904223u;
        const auto x = static_cast<int>((i / 4) % static_cast<size_t>(width));
        image.rgba[i] = static_cast<unsigned char>(x * 255 / width);
        image.rgba[i + 1] = static_cast<unsigned char>((state >> 24) & 0x3f);
        image.rgba[i + 2] = 160;
        image.rgba[i + 3] = 255;
    }
    return image;
}

void decodeMemory(benchmark::State& state, bool jpeg) {
    engine::setLogToStderr(false);
    const int side = static_cast<int>(state.range(0));
    const engine::Image picture = noisyPicture(side, side * 3 / 4);
    const std::vector<unsigned char> file =
        jpeg ? ImageCodec::encodeJpeg(picture) : ImageCodec::encodePng(picture);
    for (auto _ : state) {
        engine::Image image = ImageCodec::decodeMemory(file.data(), file.size());
        benchmark::DoNotOptimize(image.rgba.data());
    }
}

} // namespace

static void BM_DecodeMemoryPng(benchmark::State& state) {
    decodeMemory(state, false);
}
BENCHMARK(BM_DecodeMemoryPng)->Arg(1024)->Arg(3200)->Unit(benchmark::kMillisecond);

static void BM_DecodeMemoryJpeg(benchmark::State& state) {
    decodeMemory(state, true);
}
BENCHMARK(BM_DecodeMemoryJpeg)->Arg(1024)->Arg(3200)->Unit(benchmark::kMillisecond);

// The saved poster's copy read back: a 3200 x 2400 PNG.
static void BM_DecodeFilePng(benchmark::State& state) {
    engine::setLogToStderr(false);
    const std::string path = (std::filesystem::temp_directory_path() / "kb-bench-decode.png").string();
    ImageCodec::writePng(path, noisyPicture(3200, 2400));
    for (auto _ : state) {
        engine::Image image = ImageCodec::decodeFile(path);
        benchmark::DoNotOptimize(image.rgba.data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DecodeFilePng)->Unit(benchmark::kMillisecond);

// An icon of 30 KB of rows whose pixel data inflates on to 2 GB: what it holds up the line for.
static void BM_DecodeWithinDataPastRows(benchmark::State& state) {
    engine::setLogToStderr(false);
    const std::string file = test::hostilePicture(test::Hostile::DataPastRows).bytes;
    for (auto _ : state) {
        std::string why;
        engine::BoundedImage image =
            ImageCodec::decodeMemoryWithin(file.data(), file.size(), 440, 440, 0, why);
        benchmark::DoNotOptimize(image.pixels.rgba.data());
    }
}
BENCHMARK(BM_DecodeWithinDataPastRows)->Unit(benchmark::kMillisecond);

// A progressive 4096 x 4096 (4:4:4) made into an icon: the decoder keeps 96 MiB of coefficients.
static void BM_DecodeWithinProgressive(benchmark::State& state) {
    engine::setLogToStderr(false);
    const std::string file =
        test::codedJpeg(test::JpegCoding::Progressive, 4096, 4096, {200, 40, 40, 255}, {40, 40, 200, 255});
    for (auto _ : state) {
        std::string why;
        engine::BoundedImage image = ImageCodec::decodeMemoryWithin(file.data(), file.size(), 440, 440,
                                                                    ImageCodec::kMostWorkingBytes, why);
        benchmark::DoNotOptimize(image.pixels.rgba.data());
    }
}
BENCHMARK(BM_DecodeWithinProgressive)->Unit(benchmark::kMillisecond);
