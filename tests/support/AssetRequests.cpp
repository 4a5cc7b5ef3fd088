/*
 * Turns a run's recorded events into the list of assets the generated pack failed to supply.
 * collect() sorts names into two sets, failed loads taken from log text and sounds taken from play
 * events, and assetsThePackLacks() compares both with the manifest. The sets drop repeats, so a
 * file asked for many times is reported once.
 */
#include "support/AssetRequests.h"

#include <optional>

#include "assets/generator/Manifest.h"

namespace test {

namespace {

// The quoted name after `prefix` at the start of text, when text ends with `rest` after it.
std::optional<std::string> quotedAfter(const std::string& text, const std::string& prefix,
                                       const std::string& rest = "") {
    // rfind at position 0 can match only at the start, which makes this a starts-with test. The
    // text missing image: "a.png" yields a.png.
    if (text.rfind(prefix + "\"", 0) != 0)
        return std::nullopt;
    const size_t start = prefix.size() + 1;
    const size_t end = text.find('"', start);
    if (end == std::string::npos)
        return std::nullopt;
    // end is a valid index, so end + 1 is at most text.size() and compare() does not throw.
    if (!rest.empty() && text.compare(end + 1, rest.size(), rest) != 0)
        return std::nullopt;
    return text.substr(start, end - start);
}

} // namespace

void AssetRequests::collect(const std::vector<engine::TraceEvent>& events) {
    for (const auto& e : events) {
        if (e.ev == "log") {
            const std::string text = e.str("text");
            for (auto name : {quotedAfter(text, "missing image: "), quotedAfter(text, "missing font "),
                              quotedAfter(text, "particle file ", " not loaded")})
                if (name)
                    notLoaded.insert(*name);
        } else if (e.ev == "effect") {
            sounds.insert(e.str("file"));
        } else if (e.ev == "music" && e.find("file")) {
            // Music events without a file field name no asset and are passed over.
            sounds.insert(e.str("file"));
        }
    }
}

std::vector<std::string> assetsThePackLacks(const std::vector<engine::TraceEvent>& events) {
    // Static, so the manifest is read once, on the first call, and reused afterwards.
    static const assetpack::Manifest manifest = assetpack::Manifest::load(KB_ASSET_MANIFEST_PATH);
    AssetRequests asked;
    asked.collect(events);
    std::vector<std::string> names(asked.notLoaded.begin(), asked.notLoaded.end());
    names.insert(names.end(), asked.sounds.begin(), asked.sounds.end());
    // Covers names the manifest does not list; the loop below adds those it lists but that failed
    // to load, with a note to tell the two apart.
    std::vector<std::string> lacking = manifest.missing(names);
    for (const auto& n : asked.notLoaded)
        if (manifest.contains(n))
            lacking.push_back(n + " (listed, not loaded)");
    return lacking;
}

} // namespace test
