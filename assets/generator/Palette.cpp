/*
 * Turns a manifest entry into fill, border and text colours. The base colour is the entry's own
 * hex value or else comes from a hash of its reduced name; silhouettes then darken it, and border
 * and text follow from the final fill. No state or randomness is involved, so equal keys give
 * equal base colours.
 */
#include "assets/generator/Palette.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace assetpack {
namespace {

constexpr std::array<std::string_view, 3> kShadowWords = {"silhouette", "shadow", "Shadow"};

bool isSeparator(char c) {
    return c == '_' || c == '-' || c == ' ';
}

Rgba fromHsv(float h, float s, float v, uint8_t alpha) {
    // c is the gap between the strongest and weakest channel, and m lifts all three so that the
    // strongest equals v. Hue 90 gives hp 1.5 and x = c / 2.
    float c = v * s;
    float hp = std::fmod(h / 60.0f, 6.0f);
    float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    if (hp < 1) {
        r = c;
        g = x;
    } else if (hp < 2) {
        r = x;
        g = c;
    } else if (hp < 3) {
        g = c;
        b = x;
    } else if (hp < 4) {
        g = x;
        b = c;
    } else if (hp < 5) {
        r = x;
        b = c;
    } else {
        r = c;
        b = x;
    }
    float m = v - c;
    auto byte = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return {byte(r + m), byte(g + m), byte(b + m), alpha};
}

Rgba scaled(Rgba c, float factor) {
    auto s = [&](uint8_t v) { return static_cast<uint8_t>(std::lround(v * factor)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

} // namespace

uint64_t hashName(std::string_view text) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    // Unsigned, so a byte above 127 is not sign-extended into the upper bits of h.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool isSilhouette(const ManifestEntry& entry) {
    if (entry.option("style") == "silhouette")
        return true;
    for (auto word : kShadowWords) {
        if (entry.name.find(word) != std::string::npos)
            return true;
    }
    return false;
}

std::string colourKey(std::string_view name) {
    std::string stem(name.substr(0, name.rfind('.')));
    for (auto word : kShadowWords) {
        size_t at = stem.find(word);
        if (at == std::string::npos)
            continue;
        // One separator goes with the word, preferably the one before it: "big_shadow_cup" becomes
        // "big_cup" and "shadow_cup" becomes "cup".
        size_t begin = at, end = at + word.size();
        if (begin > 0 && isSeparator(stem[begin - 1]))
            --begin;
        else if (end < stem.size() && isSeparator(stem[end]))
            ++end;
        stem.erase(begin, end - begin);
        break;
    }
    return stem;
}

Palette Palette::forEntry(const ManifestEntry& entry) {
    Rgba base;
    std::string color = entry.option("color");
    if (!color.empty()) {
        // Six hex digits, red first: "ff8000" gives 255, 128, 0.
        unsigned long v = std::strtoul(color.c_str(), nullptr, 16);
        base = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
    } else {
        uint64_t h = hashName(colourKey(entry.name));
        // Separate parts of the hash keep the three values independent: hue 0 to 359, saturation
        // 0.55 to 0.80, value 0.80 to 0.95.
        float hue = static_cast<float>(h % 360);
        float sat = 0.55f + static_cast<float>((h >> 20) % 26) / 100.0f;
        float val = 0.80f + static_cast<float>((h >> 40) % 16) / 100.0f;
        base = fromHsv(hue, sat, val, 255);
    }
    Palette p;
    if (isSilhouette(entry)) {
        p.fill = scaled(base, 0.45f);
        p.fill.a = 200;
    } else {
        p.fill = base;
    }
    p.border = scaled(p.fill, 0.65f);
    // Measured on the darkened fill, so a silhouette gets text to suit what is drawn. Fill 230,
    // 200, 60 gives about 0.76 and therefore dark text.
    float luminance = (0.299f * p.fill.r + 0.587f * p.fill.g + 0.114f * p.fill.b) / 255.0f;
    p.text = luminance > 0.6f ? Rgba{25, 25, 25, 255} : Rgba{255, 255, 255, 255};
    return p;
}

} // namespace assetpack
