/*
 * Turns the bytes of a plist into emitter settings. The top-level dictionary is first indexed by
 * key, then each setting is looked up in that index and bounded where needed, so a missing or odd
 * value becomes a usable number instead of an error. Only empty input, bad XML or a lacking
 * dictionary fails, and then the caller's config is left as it was.
 */
#include "engine/fx/ParticleConfig.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace engine {

namespace {

// Numbers as the file gives them; anything non-numeric or not finite reads as 0.
float number(const tinyxml2::XMLElement* value) {
    if (!value)
        return 0;
    const char* name = value->Name();
    if (std::strcmp(name, "true") == 0)
        return 1;
    if (std::strcmp(name, "false") == 0)
        return 0;
    const char* text = value->GetText();
    if (!text)
        return 0;
    char* end = nullptr;
    // strtod stops at the first character it cannot use, so "12px" reads as 12, while "px" leaves
    // end at text and reads as 0.
    double v = std::strtod(text, &end);
    if (end == text || !std::isfinite(v))
        return 0;
    // Clamped while still a double, because a value such as 1e300 does not fit a float.
    return static_cast<float>(std::clamp(v, -1e9, 1e9));
}

} // namespace

bool ParticleConfig::parse(const std::vector<unsigned char>& bytes, ParticleConfig& out, std::string& error) {
    if (bytes.empty()) {
        error = "empty or unreadable file";
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("not valid XML: ") + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!dict) {
        error = "no plist dictionary";
        return false;
    }

    std::map<std::string, const tinyxml2::XMLElement*> values;
    // Only direct children of the dictionary are visited. A key followed at once by another key
    // has no value and is left out, so it reads as missing.
    for (const auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        if (!value || std::strcmp(value->Name(), "key") == 0 || !key->GetText())
            continue;
        values[key->GetText()] = value; // a repeated key: the last one counts
    }
    auto get = [&](const char* key) {
        auto it = values.find(key);
        return it == values.end() ? 0.f : number(it->second);
    };
    auto has = [&](const char* key) { return values.count(key) != 0; };
    auto color = [&](const std::string& prefix) {
        auto channel = [&](const char* name) { return std::clamp(get((prefix + name).c_str()), 0.f, 1.f); };
        return ParticleColor{channel("Red"), channel("Green"), channel("Blue"), channel("Alpha")};
    };

    ParticleConfig c;
    // A missing duration must not read as 0, which would end emission after the first step.
    c.duration = has("duration") ? get("duration") : -1;
    float maxParticles = std::clamp(get("maxParticles"), 0.f, static_cast<float>(kMaxParticlesLimit));
    c.maxParticles = static_cast<int>(maxParticles);
    c.lifespan = std::max(0.f, get("particleLifespan"));
    c.lifespanVariance = get("particleLifespanVariance");
    c.angle = get("angle");
    c.angleVariance = get("angleVariance");
    c.speed = get("speed");
    c.speedVariance = get("speedVariance");
    c.gravityX = get("gravityx");
    c.gravityY = get("gravityy");
    c.startSize = std::max(0.f, get("startParticleSize"));
    c.startSizeVariance = get("startParticleSizeVariance");
    // Left unclamped, since a negative finish size means that the particle keeps its start size.
    c.finishSize = get("finishParticleSize");
    c.finishSizeVariance = get("finishParticleSizeVariance");
    c.startColor = color("startColor");
    c.startColorVariance = color("startColorVariance");
    c.finishColor = color("finishColor");
    c.finishColorVariance = color("finishColorVariance");
    c.sourceVarianceX = get("sourcePositionVariancex");
    c.sourceVarianceY = get("sourcePositionVariancey");
    c.emitterType = static_cast<int>(get("emitterType"));
    // Without a positive rate in the file, one is derived that keeps the system about full: 100
    // particles living 2 s give 50 per second. A zero lifespan cannot be divided by, so the
    // particle limit itself becomes the rate.
    if (has("emissionRate") && get("emissionRate") > 0)
        c.emissionRate = get("emissionRate");
    else if (c.lifespan > 0)
        c.emissionRate = static_cast<float>(c.maxParticles) / c.lifespan;
    else
        c.emissionRate = static_cast<float>(c.maxParticles);
    if (auto it = values.find("textureFileName"); it != values.end() && it->second->GetText())
        c.textureFileName = it->second->GetText();
    out = c;
    return true;
}

} // namespace engine
