// asset_generator --manifest FILE --out DIR --state FILE --font TTF [--jobs N]
// Writes the placeholder asset pack; run by the build whenever the manifest or the tool changes.

#include "assets/generator/PackGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    assetpack::PackGenerator::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "asset_generator: %s needs a value\n", arg.c_str());
            return 2;
        }
        std::string value = argv[++i];
        if (arg == "--manifest")
            options.manifestPath = value;
        else if (arg == "--out")
            options.outDir = value;
        else if (arg == "--state")
            options.statePath = value;
        else if (arg == "--font")
            options.fontPath = value;
        else if (arg == "--jobs")
            options.jobs = std::atoi(value.c_str());
        else {
            std::fprintf(stderr, "asset_generator: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (options.manifestPath.empty() || options.outDir.empty() || options.statePath.empty() ||
        options.fontPath.empty()) {
        std::fprintf(stderr,
                     "usage: asset_generator --manifest FILE --out DIR --state FILE --font TTF [--jobs N]\n");
        return 2;
    }
    return assetpack::PackGenerator(options).run();
}
