#pragma once
// The placeholder asset pack's file list: every file name the game asks for.

#include "assets/generator/ManifestEntry.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace assetpack {

class Manifest {
  public:
    // Reads a manifest file; an unreadable file is reported through errors().
    static Manifest load(const std::string& path);
    static Manifest parse(std::string_view text);

    bool ok() const { return errors_.empty(); }
    // "line N: message" for every bad line, duplicate name or unlisted particle texture.
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<ManifestEntry>& entries() const { return entries_; }

    const ManifestEntry* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // The names that the manifest does not list, in the given order.
    std::vector<std::string> missing(const std::vector<std::string>& names) const;

  private:
    std::vector<ManifestEntry> entries_;
    std::unordered_map<std::string, size_t> index_;
    std::vector<std::string> errors_;
};

} // namespace assetpack
