/*
 * Reads the manifest text into an ordered entry list plus a name index, collecting errors instead
 * of stopping at the first. Each line is parsed on its own by ManifestLine, then rules that span
 * lines are checked: unique names first, particle textures once the whole list is known. Callers
 * should test ok() before using the entries, since bad lines are left out of them.
 */
#include "assets/generator/Manifest.h"

#include "assets/generator/ManifestLine.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

namespace assetpack {

Manifest Manifest::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Manifest m;
        m.errors_.push_back("cannot read manifest " + path);
        return m;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parse(buffer.str());
}

Manifest Manifest::parse(std::string_view text) {
    Manifest m;
    std::vector<std::pair<int, std::string>> errors;
    auto report = [&](int lineNumber, std::string message) {
        errors.emplace_back(lineNumber, "line " + std::to_string(lineNumber) + ": " + std::move(message));
    };
    int lineNumber = 0;
    size_t pos = 0;
    // With <= a text ending in a newline yields one more, blank line, and an empty text yields one
    // blank line; neither is an error.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        ++lineNumber;
        ManifestLine line = ManifestLine::parse(text.substr(pos, end - pos), lineNumber);
        pos = end + 1;
        if (line.status == ManifestLine::Status::Error) {
            report(lineNumber, line.error);
        } else if (line.status == ManifestLine::Status::Entry) {
            // The index is the position the entry gets from the push_back below. For a duplicate,
            // emplace changes nothing, so the first listing wins and its line number can be
            // quoted.
            auto [it, added] = m.index_.emplace(line.entry.name, m.entries_.size());
            if (!added) {
                report(lineNumber, line.entry.name + " already listed on line " +
                                       std::to_string(m.entries_[it->second].lineNumber));
                continue;
            }
            m.entries_.push_back(std::move(line.entry));
        }
    }
    // Runs after the loop so that a particle file may be listed before its texture.
    for (const auto& e : m.entries_) {
        if (e.kind != AssetKind::Particle)
            continue;
        const ManifestEntry* tex = m.find(e.option("texture"));
        if (!tex || tex->kind != AssetKind::Picture)
            report(e.lineNumber,
                   "texture " + e.option("texture") + " of " + e.name + " is not a picture in the manifest");
    }
    // Texture errors were added last; sorting puts them back in line order, and stability keeps
    // the order within one line.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& e : errors)
        m.errors_.push_back(std::move(e.second));
    return m;
}

const ManifestEntry* Manifest::find(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> Manifest::missing(const std::vector<std::string>& names) const {
    std::vector<std::string> result;
    for (const auto& n : names) {
        if (!contains(n))
            result.push_back(n);
    }
    return result;
}

} // namespace assetpack
