#include "desktop/HostOptions.h"

#include <algorithm>
#include <cstdlib>

#include "desktop/PlainNumber.h"
#include "engine/AssetPackPath.h"
#include "engine/platform/WebUrl.h"

namespace desktop {

// Printed alone on stderr after a bad option, and ahead of kHelp on stdout when help is asked for.
const char* const kUsage =
    "usage: kettlebrook [--headless] [--size WxH] [--assets DIR] [--data DIR] [--script FILE]\n"
    "                   [--trace FILE|-] [--until SECONDS] [--online|--offline] [--web-base URL]\n"
    "                   [--stats] [--verbose] [--help]\n";

const char* const kHelp =
    "Plays Kettlebrook Bench in a window, or headless from a script.\n"
    "\n"
    "options:\n"
    "  --headless          no window: frames as fast as possible, ends at --until, quit or the script's end\n"
    "  --size WxH          window and visible area in points (default 1024x768, sides 1-4096)\n"
    "  --assets DIR        pictures, particles, sounds and font (default: the built placeholder pack)\n"
    "  --data DIR          writable folder (default $XDG_DATA_HOME/kettlebrook, else "
    "~/.local/share/kettlebrook)\n"
    "  --script FILE       host script (commands below)\n"
    "  --trace FILE|-      JSON Lines trace to a file or standard output\n"
    "  --until SECONDS     stop at this host time, counted like the script's T (plain decimal)\n"
    "  --online|--offline  the connectivity check answers yes / no (default no)\n"
    "  --web-base URL      base address of the cross-promotion service (http or https)\n"
    "  --stats             one JSON line on stderr at exit: frame times (mean, p99, worst), time, memory\n"
    "  --verbose           print the game's debug log lines on stderr too (they are always in the trace)\n"
    "  --help              this text\n"
    "\n"
    "script commands (one a line, T in seconds, X Y in points from the lower-left, # comments):\n"
    "  at T down X Y | move X Y | up X Y    one touch event\n"
    "  at T tap X Y                         down in the frame at T, up in the next\n"
    "  at T drag X1 Y1 X2 Y2 [S]            down, a move every frame for S seconds (0.3), up at X2 Y2\n"
    "  at T key back                        a back-key release\n"
    "  at T host NAME                       the host calls a native method of the game\n"
    "  at T background | foreground         the app leaves / comes back\n"
    "  at T online | offline                the connectivity answer from now on\n"
    "  at T dump                            the running scene's node tree into the trace\n"
    "  at T screenshot FILE                 a PNG of what is shown\n"
    "  at T quit                            end the run\n"
    "\n"
    "exit codes: 0 the run went as asked; 2 refused before the game starts (option, script, folder,\n"
    "trace file); 1 no window or no game, or a trace write or a screenshot failed; 128 + N ended\n"
    "cleanly by signal N (SIGINT 130, SIGTERM 143), in a window or headless.\n";

namespace {

constexpr int kMaxSide = 4096;

// Splits at the first x, so "1024x768" gives 1024 and 768, while "800x600x2" fails because "600x2"
// is not all digits. On failure w, or both outputs, may already have been overwritten.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    auto number = [](const std::string& s, int& out) {
        // Allowing digits only rules out signs and spaces, and the limit of five characters keeps
        // the value within what atoi can return. Leading zeros count towards it: "00800" passes as
        // 800, "000800" does not.
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::atoi(s.c_str());
        return out > 0 && out <= kMaxSide;
    };
    return number(text.substr(0, x), w) && number(text.substr(x + 1), h);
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
            // "--trace --stats" forgot the trace's name; a file of that name is still ./--stats.
            if (args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value, not the option \"" + args[i + 1] + "\"";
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
        } else if (a == "--verbose") {
            options.verbose = true;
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
            if (!parsePlainNumber(v, s, false)) {
                error = "--until wants plain decimal seconds (0 or more), got \"" + v + "\"";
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

// Looks at every word, including those that would be another option's value, so "--data -h" shows
// the help.
bool wantsHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/kettlebrook";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/kettlebrook";
    return "";
}

// The host only warns when this folder is missing, whereas a missing folder named with --assets
// ends the run.
std::string defaultAssetDir() {
    return KB_DEFAULT_ASSET_DIR;
}

} // namespace desktop
