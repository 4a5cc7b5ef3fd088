/*
 * Synthesises a sound in memory: a 44-byte WAV header followed by one computed 16-bit sample after
 * another. Length and waveform both depend on the entry's kind, and the sample count, fixed before
 * the header is written, ties sizes, loop frequencies and sample loop together.
 */
#include "assets/generator/SoundWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>

namespace assetpack {
namespace {

// Low byte first, as RIFF requires on any host: 0x1234 becomes 34 12.
void put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// Exactly four characters without a terminator, which is why "fmt " carries a space.
void putTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(tag[i]));
}

} // namespace

// An explicit "secs" wins over the kind's default; unknown kinds get the loop's 4 seconds.
double SoundWriter::seconds(const ManifestEntry& entry) {
    std::string secs = entry.option("secs");
    if (!secs.empty())
        return std::strtod(secs.c_str(), nullptr);
    std::string kind = entry.option("kind");
    if (kind == "click")
        return 0.08;
    if (kind == "voice")
        return 3.0;
    return 4.0;
}

std::vector<unsigned char> SoundWriter::write(const ManifestEntry& entry) {
    const double secs = seconds(entry);
    const std::string kind = entry.option("kind");
    const auto count = static_cast<uint32_t>(std::lround(secs * kSampleRate));
    // Taken from the rounded count, not from secs, so that loop cycles fit the samples actually
    // written.
    const double length = static_cast<double>(count) / kSampleRate;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;

    std::vector<unsigned char> out;
    out.reserve(44 + count * 2);
    putTag(out, "RIFF");
    // The size excludes the first 8 bytes: 44 - 8 = 36, plus two bytes per sample.
    put32(out, 36 + count * 2);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kSampleRate);
    put32(out, kSampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, count * 2);

    // A loop repeats without a click when every component completes whole cycles over its length.
    auto wholeCycles = [&](double hz) { return std::max(1.0, std::round(hz * length)) / length; };
    const double loopLow = wholeCycles(220.0), loopHigh = wholeCycles(330.0), loopSwell = wholeCycles(1.0);

    for (uint32_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double v = 0;
        if (kind == "click") {
            // The decay reaches about 0.8% after the default 0.08 seconds, so the end is not heard
            // as a second click.
            v = 0.6 * std::exp(-t * 60.0) * std::sin(kTwoPi * 1500.0 * t);
        } else if (kind == "voice") {
            double attack = std::min(1.0, t / 0.15);
            double release = std::min(1.0, (length - t) / 0.4);
            // Taking the smaller ramp lets attack and release overlap in a voice shorter than 0.55
            // seconds.
            double envelope = std::max(0.0, std::min(attack, release));
            v = 0.25 * envelope * (std::sin(kTwoPi * 330.0 * t) + 0.3 * std::sin(kTwoPi * 660.0 * t)) *
                (0.85 + 0.15 * std::sin(kTwoPi * 3.0 * t));
        } else {
            v = 0.18 * (std::sin(kTwoPi * loopLow * t) + 0.6 * std::sin(kTwoPi * loopHigh * t)) *
                (0.8 + 0.2 * std::sin(kTwoPi * loopSwell * t));
        }
        // Scaling by 32767 keeps both ends inside int16_t; the present formulas peak below 0.33,
        // so the clamp matters only if they get louder.
        auto sample = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        put16(out, static_cast<uint16_t>(sample));
    }
    return out;
}

} // namespace assetpack
