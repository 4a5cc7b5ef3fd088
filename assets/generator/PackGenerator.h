#pragma once
// Writes the whole placeholder pack from the manifest into one folder. Files whose manifest line
// (and the generator itself) did not change since the last run are kept; files the manifest no longer
// lists are removed, so a stale file never hides a missing entry.

#include "assets/generator/Manifest.h"

#include <string>

namespace assetpack {

class PackGenerator {
  public:
    struct Options {
        std::string manifestPath;
        std::string outDir;
        std::string statePath; // remembers what was written by whom, kept outside the pack
        std::string fontPath;  // the font copied under the game's font name and used for the names
        int jobs = 0;          // 0: one per core, at most 8
    };

    explicit PackGenerator(Options options) : options_(std::move(options)) {}

    // 0 on success; 1 after printing what went wrong.
    int run();

  private:
    Options options_;
};

} // namespace assetpack
