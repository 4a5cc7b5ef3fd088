#include "engine/fx/Animation.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/platform/Log.h"

namespace engine {

// A float delay is taken to the microsecond, so 0.1f lasts 0.1 s and frames x delay adds up
// on the frame grid as the game's timings expect.
Animation::Animation(std::vector<TexturePtr> frames, float delayPerFrame)
    : frames_(std::move(frames)),
      delay_(std::isfinite(delayPerFrame) && delayPerFrame > 0 ? std::round(delayPerFrame * 1e6) / 1e6 : 0) {}

std::shared_ptr<Animation> Animation::create(const std::vector<std::string>& files, float delayPerFrame) {
    std::vector<TexturePtr> frames;
    frames.reserve(files.size());
    TextureCache& cache = Director::instance().textureCache();
    for (const auto& file : files)
        frames.push_back(cache.addImage(file));
    return std::make_shared<Animation>(std::move(frames), delayPerFrame);
}

std::shared_ptr<Animation> Animation::createWithPattern(const std::string& pattern, int first, int last,
                                                        float delayPerFrame) {
    std::vector<std::string> files;
    if (formatFrameName(pattern, first).empty()) {
        logPrint(LogPriority::Warn, "animation", "unusable frame pattern \"%s\"", pattern.c_str());
    } else {
        for (long long i = first; i <= last; ++i)
            files.push_back(formatFrameName(pattern, static_cast<int>(i)));
    }
    return create(files, delayPerFrame);
}

std::string Animation::formatFrameName(const std::string& pattern, int index) {
    // The pattern is never handed to printf as a format: only one "%[0][width]d" is
    // expanded, "%%" is a percent sign, anything else makes the pattern unusable.
    std::string out;
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool zero = j < pattern.size() && pattern[j] == '0';
        if (zero)
            ++j;
        int width = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && width < 100)
            width = width * 10 + (pattern[j++] - '0');
        if (j >= pattern.size() || pattern[j] != 'd' || width >= 100)
            return "";
        char buf[128];
        std::snprintf(buf, sizeof buf, zero ? "%0*d" : "%*d", width, index);
        out += buf;
        ++conversions;
        i = j;
    }
    return conversions == 1 ? out : "";
}

} // namespace engine
