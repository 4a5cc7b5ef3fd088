/*
 * Builds the plist text of one particle system. The entry's kind selects a preset of numbers,
 * which is spread into a sorted map of typed keys together with fixed zeros and the texture name;
 * the map is then printed as one XML dictionary. Collecting first and printing last means the
 * order of the set calls does not affect the output.
 */
#include "assets/generator/ParticleWriter.h"

#include <tinyxml2.h>

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace assetpack {
namespace {

struct Colour {
    float r, g, b, a;
};

// The presets below fill this struct by position, so a field that is added, removed or moved must
// be changed in each of them too; most fields are plain numbers and the compiler would not notice
// a swap.
struct Emitter {
    int maxParticles;
    float duration; // -1: emits for ever
    float lifespan, lifespanVariance;
    float angle, angleVariance; // degrees, 90 points up
    float speed, speedVariance;
    float gravityX, gravityY;
    float startSize, startSizeVariance, finishSize;
    Colour start, startVariance, finish;
    float sourceVarianceX, sourceVarianceY;
    int blendDestination; // 1: additive, 771: alpha
};

// An empty or unknown kind is no error: it falls through to the sparkle preset at the end.
Emitter emitterFor(const std::string& kind) {
    // The only preset that stops by itself, after 0.4 seconds. An angle of 90 with variance 180
    // covers the full circle, and the negative y gravity pulls the sparks down again.
    if (kind == "burst")
        return {60,
                0.4f,
                0.6f,
                0.2f,
                90,
                180,
                180,
                60,
                0,
                -150,
                24,
                8,
                6,
                {1, 0.85f, 0.3f, 1},
                {0.1f, 0.1f, 0.1f, 0},
                {1, 0.5f, 0.1f, 0},
                10,
                10,
                1};
    // Angle 270 points down with just 6 degrees of spread. The finish alpha stays at 0.6, so the
    // particles do not fade out completely, and alpha blending keeps the pale colour from adding
    // up to white.
    if (kind == "stream")
        return {120,
                -1,
                0.9f,
                0.1f,
                270,
                6,
                160,
                20,
                0,
                -300,
                18,
                4,
                14,
                {0.95f, 0.95f, 1, 0.9f},
                {0.05f, 0.05f, 0, 0.1f},
                {0.9f, 0.9f, 1, 0.6f},
                4,
                0,
                771};
    // Gravity is positive here, so particles speed up as they rise, while shrinking from 36 to 8
    // and fading from orange to transparent red.
    if (kind == "flame")
        return {150,
                -1,
                0.8f,
                0.25f,
                90,
                12,
                90,
                25,
                0,
                40,
                36,
                10,
                8,
                {1, 0.55f, 0.1f, 0.9f},
                {0, 0.1f, 0, 0.1f},
                {1, 0.15f, 0, 0},
                12,
                4,
                1};
    // Slow, large particles that grow from 48 to 64 as they fade; the low start alpha of 0.35
    // leaves room for additive overlap.
    if (kind == "glow")
        return {40,
                -1,
                1.6f,
                0.4f,
                90,
                180,
                8,
                4,
                0,
                0,
                48,
                12,
                64,
                {1, 0.95f, 0.6f, 0.35f},
                {0, 0, 0.1f, 0.1f},
                {1, 0.9f, 0.5f, 0},
                16,
                16,
                1};
    return {50,           -1, 0.9f, 0.3f, 90, 180, 30, 15, 0, 0, 14, 6, 2, {1, 1, 0.9f, 1}, {0, 0, 0.1f, 0},
            {1, 1, 1, 0}, 30, 30,   1}; // sparkle
}

// Six significant digits hide the float's rounding: 0.4f prints as 0.4, not 0.4000000059604645,
// and 24 prints without a decimal point.
std::string real(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

} // namespace

std::string ParticleWriter::write(const ManifestEntry& entry) {
    Emitter e = emitterFor(entry.option("kind"));
    // Keys in sorted order, as plist editors write them; the map keeps that order.
    std::map<std::string, std::pair<const char*, std::string>> keys;
    // The key is copied into the map's std::string, so a pointer that lives only for the call is
    // enough. The type name is kept as a bare pointer and must be a string literal. Setting a key
    // twice keeps the last value.
    auto setReal = [&](const char* key, float v) { keys[key] = {"real", real(v)}; };
    auto setInt = [&](const char* key, int v) { keys[key] = {"integer", std::to_string(v)}; };

    setInt("maxParticles", e.maxParticles);
    setReal("duration", e.duration);
    setReal("particleLifespan", e.lifespan);
    setReal("particleLifespanVariance", e.lifespanVariance);
    setReal("angle", e.angle);
    setReal("angleVariance", e.angleVariance);
    setReal("speed", e.speed);
    setReal("speedVariance", e.speedVariance);
    setReal("gravityx", e.gravityX);
    setReal("gravityy", e.gravityY);
    setReal("startParticleSize", e.startSize);
    setReal("startParticleSizeVariance", e.startSizeVariance);
    setReal("finishParticleSize", e.finishSize);
    // With no variance at the end, particles of one system finish at the same size.
    setReal("finishParticleSizeVariance", 0);
    const std::pair<const char*, float Colour::*> channels[] = {
        {"Red", &Colour::r}, {"Green", &Colour::g}, {"Blue", &Colour::b}, {"Alpha", &Colour::a}};
    // Each pass writes four keys for one channel, such as startColorRed and
    // finishColorVarianceRed, reading the same member from three Colour values.
    for (const auto& [name, member] : channels) {
        setReal(("startColor" + std::string(name)).c_str(), e.start.*member);
        setReal(("startColorVariance" + std::string(name)).c_str(), e.startVariance.*member);
        setReal(("finishColor" + std::string(name)).c_str(), e.finish.*member);
        setReal(("finishColorVariance" + std::string(name)).c_str(), 0);
    }
    setReal("sourcePositionx", 0);
    setReal("sourcePositiony", 0);
    setReal("sourcePositionVariancex", e.sourceVarianceX);
    setReal("sourcePositionVariancey", e.sourceVarianceY);
    // These keys are written although the presets do not use them, so each kind yields the same
    // set of keys.
    for (const char* zero : {"radialAcceleration", "radialAccelVariance", "tangentialAcceleration",
                             "tangentialAccelVariance", "rotationStart", "rotationStartVariance",
                             "rotationEnd", "rotationEndVariance", "maxRadius", "maxRadiusVariance",
                             "minRadius", "minRadiusVariance", "rotatePerSecond", "rotatePerSecondVariance"})
        setReal(zero, 0);
    setInt("emitterType", 0);
    setInt("blendFuncSource", 770);
    setInt("blendFuncDestination", e.blendDestination);
    keys["textureFileName"] = {"string", entry.option("texture")};

    tinyxml2::XMLPrinter printer;
    // No byte order mark, but an XML declaration; it has to come before the first element.
    printer.PushHeader(false, true);
    printer.OpenElement("plist");
    printer.PushAttribute("version", "1.0");
    printer.OpenElement("dict");
    // A plist dictionary has no nesting of key and value: each key element is directly followed by
    // its typed value, so the two must be printed as a pair.
    for (const auto& [key, typed] : keys) {
        printer.OpenElement("key");
        printer.PushText(key.c_str());
        printer.CloseElement();
        printer.OpenElement(typed.first);
        // PushText escapes characters such as & and <, so a texture name needs no treatment
        // beforehand.
        printer.PushText(typed.second.c_str());
        printer.CloseElement();
    }
    // Closes dict, then plist.
    printer.CloseElement();
    printer.CloseElement();
    // CStr points into the printer's buffer; the returned std::string copies it before the printer
    // is destroyed.
    return printer.CStr();
}

} // namespace assetpack
