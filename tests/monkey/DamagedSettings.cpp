/*
 * Builds the contents of a settings file, good or damaged, from a table of cases and a seed, and
 * puts them in place at a path. One index means the same case in every method here, because all of
 * them read the same table in the same order. The bytes depend on just the index and the seed, so
 * they can be made again later and compared with what is on disk.
 */
#include "DamagedSettings.h"

#include <filesystem>
#include <fstream>

#include "MonkeyRandom.h"

namespace monkey {

namespace {

using Expect = DamagedSettings::Case::Expect;

// The game's own keys, so an earlier run's values (and wrong types) reach the screens.
const char* const kKeys[] = {
    "isFirstTime",       "getPosterTurnIndex", "isSound",       "FisttimeScroll",
    "V4VC_VideoAdd",     "V4VC_PlayVideo3",    "lastPosterWas", "isWebPosterLoadedInCache2",
    "webPosterGameLink1"};

// Writes a well-formed object in which each key is left out three times in ten and otherwise gets
// a value of a random type, whatever type the game expects. With no key chosen it is still a valid
// empty object, so the result always parses.
std::string earlierRun(MonkeyRandom& random) {
    std::string out = "{";
    bool first = true;
    for (const char* key : kKeys) {
        if (random.chance(0.3))
            continue;
        if (!first)
            out += ",";
        first = false;
        out += "\n  \"" + std::string(key) + "\": ";
        switch (random.below(6)) {
        case 0:
            out += random.chance(0.5) ? "true" : "false";
            break;
        case 1:
            out += std::to_string(random.range(-3, 6));
            break;
        case 2:
            out += "2147483647";
            break;
        case 3:
            out += "0.5";
            break;
        case 4:
            out += "\"https://example.com/store/x\"";
            break;
        default:
            out += random.chance(0.5) ? "\"\"" : "\"yes\"";
            break;
        }
    }
    return out + "\n}\n";
}

std::string nested(size_t depth) {
    std::string out;
    // Each level takes five bytes to open and one to close: depth 2 gives {"a":{"a":1}}.
    out.reserve(depth * 6 + 2);
    for (size_t i = 0; i < depth; ++i)
        out += "{\"a\":";
    out += "1";
    out.append(depth, '}');
    return out;
}

// The maker is null for the two cases that have no bytes: the missing file and the folder.
struct Row {
    DamagedSettings::Case c;
    std::string (*make)(MonkeyRandom&);
};

const std::vector<Row>& rows() {
    // The text with a NUL gives its length, 18 + 1 + 8 = 27, because it would otherwise end at the
    // NUL and look like a good file. 1e300 is too big for a float but fits a double, so it parses,
    // while 1e400 fits neither. The random bytes start with 0x01, which cannot begin JSON, so they
    // never parse by luck.
    static const std::vector<Row> table = {
        {{"none", Expect::Nothing}, nullptr},
        {{"earlier run", Expect::Kept}, earlierRun},
        {{"deep nesting", Expect::Either}, [](MonkeyRandom&) { return nested(100000); }},
        {{"NUL with a tail", Expect::SetAside},
         [](MonkeyRandom&) { return std::string("{\"isSound\": false}\0{\"x\": 1}", 27); }},
        {{"float beyond range", Expect::Kept},
         [](MonkeyRandom&) { return std::string("{\"isSound\": false, \"x\": 1e300, \"y\": -3.5e38}"); }},
        {{"int beyond range", Expect::Kept},
         [](MonkeyRandom&) {
             // The first number is one past the largest 32-bit int and the second is the smallest
             // 64-bit one, so both can still be parsed as integers.
             return std::string("{\"isSound\": false, \"getPosterTurnIndex\": 2147483648, "
                                "\"lastPosterWas\": -9223372036854775808}");
         }},
        {{"number too big to parse", Expect::SetAside},
         [](MonkeyRandom&) { return std::string("{\"isSound\": false, \"x\": 1e400}"); }},
        {{"huge string", Expect::Kept},
         [](MonkeyRandom&) { return "{\"isSound\": false, \"s\": \"" + std::string(3 << 20, 'q') + "\"}"; }},
        {{"array root", Expect::SetAside}, [](MonkeyRandom&) { return std::string("[1, 2, 3]"); }},
        {{"number root", Expect::SetAside}, [](MonkeyRandom&) { return std::string("42"); }},
        {{"null root", Expect::SetAside}, [](MonkeyRandom&) { return std::string("null"); }},
        {{"zero bytes", Expect::SetAside}, [](MonkeyRandom&) { return std::string(); }},
        {{"trailing text", Expect::SetAside},
         [](MonkeyRandom&) { return std::string("{\"isSound\": true} x"); }},
        {{"cut short", Expect::SetAside},
         [](MonkeyRandom& r) {
             std::string whole = earlierRun(r);
             // The text ends in a closing brace and a newline, and the longest cut keeps all but
             // those two characters. The brace is therefore always lost and the rest can never
             // parse as a whole object.
             return whole.substr(0, r.below(whole.size() - 1));
         }},
        {{"invalid UTF-8", Expect::Either},
         [](MonkeyRandom&) { return std::string("{\"is\xff\xfeSound\": \"\xc3\x28\", \"isSound\": true}"); }},
        {{"byte order mark", Expect::Either},
         [](MonkeyRandom&) { return std::string("\xEF\xBB\xBF{\"isSound\": false}"); }},
        {{"duplicate keys", Expect::Kept},
         [](MonkeyRandom&) { return std::string("{\"isSound\": true, \"isSound\": false}"); }},
        {{"nested values", Expect::Kept},
         [](MonkeyRandom&) { return std::string("{\"isSound\": {\"a\": [1, 2]}, \"isFirstTime\": null}"); }},
        {{"random bytes", Expect::SetAside}, [](MonkeyRandom& r) { return "\x01" + r.bytes(r.below(4096)); }},
        {{"a folder in its place", Expect::SetAside}, nullptr},
    };
    return table;
}

} // namespace

const std::vector<DamagedSettings::Case>& DamagedSettings::table() {
    static const std::vector<Case> cases = [] {
        std::vector<Case> out;
        for (const auto& row : rows())
            out.push_back(row.c);
        return out;
    }();
    return cases;
}

bool DamagedSettings::isFolder(size_t index) {
    // Recognised by its name, so the text here and in the table must change together. An index
    // outside the table throws.
    return rows().at(index).c.name == "a folder in its place";
}

std::string DamagedSettings::bytes(size_t index, uint64_t seed) {
    const Row& row = rows().at(index);
    if (!row.make)
        return {};
    // A new generator for each call keeps the result independent of earlier calls. Mixing in a
    // constant gives a different stream from other users of the same session seed.
    MonkeyRandom random(seed ^ 0x5e771e55ull);
    return row.make(random);
}

bool DamagedSettings::apply(size_t index, uint64_t seed, const std::string& path) {
    const Row& row = rows().at(index);
    std::error_code ec;
    if (isFolder(index)) {
        // The inner folder makes sure the one at the path is not empty, so a plain delete of it
        // fails.
        std::filesystem::create_directories(path + "/inside", ec);
        return !ec;
    }
    // Has to come before the file is opened: opening would create an empty file, which is the
    // separate case of zero bytes.
    if (row.c.expect == Expect::Nothing)
        return true;
    // Binary mode keeps line ends and odd bytes as they were made on every platform.
    std::ofstream out(path, std::ios::binary);
    std::string data = bytes(index, seed);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

} // namespace monkey
