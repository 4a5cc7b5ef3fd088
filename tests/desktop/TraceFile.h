#pragma once
// Reads a JSON Lines trace back.
#include <rapidjson/document.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace desktoptest {

struct TraceLine {
    std::shared_ptr<rapidjson::Document> doc;
    double t() const { return (*doc)["t"].GetDouble(); }
    std::string ev() const { return (*doc)["ev"].GetString(); }
    const rapidjson::Value& operator[](const char* key) const { return (*doc)[key]; }
    bool has(const char* key) const { return doc->HasMember(key); }
};

inline std::vector<TraceLine> readTrace(const std::string& path, std::string& badLine) {
    std::vector<TraceLine> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto doc = std::make_shared<rapidjson::Document>();
        doc->Parse(line.c_str());
        if (doc->HasParseError() || !doc->IsObject() || !doc->HasMember("t") || !doc->HasMember("ev")) {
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
