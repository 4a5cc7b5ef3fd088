#pragma once
// The command line of the kettlebrook program.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/ScriptCommand.h"

namespace engine {
class Application;
}

namespace desktop {

struct HostOptions {
    bool headless = false;
    int width = 1024;
    int height = 768;
    std::string assetDir; // default: the built placeholder pack
    std::string dataDir;  // default: the per-user data folder
    std::string scriptFile;
    std::string traceFile; // "-" is standard output
    std::optional<double> until;
    bool online = false;
    std::string webBase;
    bool stats = false;
    bool verbose = false; // debug log lines on stderr too

    // Not on the command line: a stand-in for the native library's application object
    // (tests). When unset, the native start entry makes the application.
    std::function<std::unique_ptr<engine::Application>()> applicationFactory;
    // Not on the command line: commands made up while the run goes, from what is on screen
    // (random sessions). Called before each host frame with its host time; what it returns
    // is played as if the script had held it.
    std::function<std::vector<ScriptCommand>(double hostTime)> liveScript;
};

// Fills options from args (without the program name). False with a message in error for an
// unknown option, a missing or malformed value.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);

// The default writable folder: $XDG_DATA_HOME/kettlebrook, else ~/.local/share/kettlebrook;
// "" when neither variable is set.
std::string defaultDataDir();
// The default asset folder: the placeholder pack written by the build.
std::string defaultAssetDir();

// Whether args ask for the help text (--help or -h anywhere).
bool wantsHelp(const std::vector<std::string>& args);

// The usage lines and the rest of the help text, printed together for --help.
extern const char* const kUsage;
extern const char* const kHelp;

} // namespace desktop
