#include "desktop/HostOptions.h"

#include <cmath>
#include <cstdlib>

#include "engine/AssetPackPath.h"
#include "engine/platform/WebUrl.h"

namespace desktop {

const char* const kUsage =
    "usage: kettlebrook [--headless] [--size WxH] [--assets DIR] [--data DIR] [--script FILE]\n"
    "                   [--trace FILE|-] [--until SECONDS] [--online|--offline] [--web-base URL] [--stats]\n";

namespace {

constexpr int kMaxSide = 4096;

bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    auto number = [](const std::string& s, int& out) {
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::atoi(s.c_str());
        return out > 0 && out <= kMaxSide;
    };
    return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
}

bool parseSeconds(const std::string& text, double& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out) && out >= 0;
}

} // namespace

bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--online") {
            options.online = true;
        } else if (a == "--offline") {
            options.online = false;
        } else if (a == "--stats") {
            options.stats = true;
        } else if (a == "--size") {
            if (!value(v))
                return false;
            if (!parseSize(v, options.width, options.height)) {
                error = "--size wants WxH with sides from 1 to " + std::to_string(kMaxSide) + ", got \"" + v +
                        "\"";
                return false;
            }
        } else if (a == "--assets" || a == "--data" || a == "--script" || a == "--trace") {
            if (!value(v))
                return false;
            if (v.empty()) {
                error = a + " needs a non-empty value";
                return false;
            }
            (a == "--assets"   ? options.assetDir
             : a == "--data"   ? options.dataDir
             : a == "--script" ? options.scriptFile
                               : options.traceFile) = v;
        } else if (a == "--until") {
            if (!value(v))
                return false;
            double s = 0;
            if (!parseSeconds(v, s)) {
                error = "--until wants a number of seconds, got \"" + v + "\"";
                return false;
            }
            options.until = s;
        } else if (a == "--web-base") {
            if (!value(v))
                return false;
            std::string why;
            if (!engine::isWebUrl(v, &why)) {
                error = "--web-base wants an http or https address: " + why;
                return false;
            }
            options.webBase = v;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/kettlebrook";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/kettlebrook";
    return "kettlebrook-data";
}

std::string defaultAssetDir() {
    return KB_DEFAULT_ASSET_DIR;
}

} // namespace desktop
