/*
 * Turns each line of a trace into its own JSON document and gives typed access to its fields.
 * Tests call readTrace, check the bad line it hands back, and can then pick out one kind of event
 * with only.
 */
#pragma once
// Reads a JSON Lines trace back; a line that is not a JSON event (UTF-8 checked) is reported.
#include <rapidjson/document.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace desktoptest {

struct TraceLine {
    // Shared because a rapidjson Document cannot be copied; copies of a line refer to the same
    // document.
    std::shared_ptr<rapidjson::Document> doc;
    double t() const { return (*doc)["t"].GetDouble(); }
    std::string ev() const { return (*doc)["ev"].GetString(); }
    // The key must exist, so ask has first for anything but "t" and "ev".
    const rapidjson::Value& operator[](const char* key) const { return (*doc)[key]; }
    bool has(const char* key) const { return doc->HasMember(key); }
};

inline std::vector<TraceLine> readTrace(const std::string& path, std::string& badLine) {
    std::vector<TraceLine> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto doc = std::make_shared<rapidjson::Document>();
        doc->Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(line.data(),
                                                                                           line.size());
        if (doc->HasParseError() || !doc->IsObject() || !doc->HasMember("t") || !doc->HasMember("ev")) {
            // Reading goes on after a bad line, and a later one replaces it; if every line is
            // good, the caller's string is left untouched.
            badLine = line;
            continue;
        }
        out.push_back({doc});
    }
    return out;
}

inline std::vector<TraceLine> only(const std::vector<TraceLine>& lines, const std::string& ev) {
    std::vector<TraceLine> out;
    for (const auto& l : lines)
        if (l.ev() == ev)
            out.push_back(l);
    return out;
}

} // namespace desktoptest
