#include "support/DamagedSettingsFiles.h"

#include <filesystem>
#include <fstream>

namespace test {

namespace {

// Reserves the full size up front, as the deep cases append a hundred thousand pieces.
std::string repeat(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Nesting depth of the deep cases; a parser that recurses once per level would need this many
// nested calls.
constexpr size_t kDeep = 100000;

} // namespace

std::vector<DamagedSettingsFile> damagedSettingsFiles() {
    const std::string player = "\"isFirstTime\":true,\"isSound\":false";
    const std::map<std::string, std::string> playerKept = {{"isFirstTime", "true"}, {"isSound", "false"}};
    // Puts the two player members ahead of the case's own and expects them to survive too.
    // insert() leaves existing keys alone, so a value given by the case would win over the
    // player's.
    auto loads = [&](std::string name, std::string members, std::map<std::string, std::string> keeps) {
        keeps.insert(playerKept.begin(), playerKept.end());
        return DamagedSettingsFile{std::move(name), "{" + player + "," + members + "}", false, false,
                                   std::move(keeps)};
    };
    // These cases expect nothing to be kept, since the store must start empty.
    auto aside = [](std::string name, std::string bytes) {
        return DamagedSettingsFile{std::move(name), std::move(bytes), false, true, {}};
    };
    // One closing brace for each opening one, so the text is valid JSON however deep it is.
    const std::string deepValue = repeat("{\"a\":", kDeep) + "1" + repeat("}", kDeep);
    const std::string bigString(1u << 20, 'x');
    // Neighbouring cases mark the borders: 1e300 is too big for a float but fits a double and
    // loads, while 1e400 exceeds a double and is set aside; 2147483648 is one above the largest
    // 32-bit int. NUL bytes are added as std::string(1, '\0') or with an explicit length, because
    // a plain literal would be cut at the first NUL.
    return {
        loads("deeply nested member", "\"a\":" + deepValue, {{"a", deepValue}}),
        loads("float beyond range", "\"x\":1e300,\"y\":-3.5e38", {{"x", "1e300"}, {"y", "-3.5e38"}}),
        loads("float too small to hold", "\"x\":1e-300", {{"x", "1e-300"}}),
        loads("integers beyond int",
              "\"n\":2147483648,\"m\":-2147483649,\"big\":123456789012345678901234567890",
              {{"n", "2147483648"}, {"m", "-2147483649"}, {"big", "123456789012345678901234567890"}}),
        loads("null and nested values", "\"none\":null,\"list\":[1, {\"b\": [null]}],\"obj\":{}",
              {{"none", "null"}, {"list", "[1, {\"b\": [null]}]"}, {"obj", "{}"}}),
        loads("huge string", "\"s\":\"" + bigString + "\"", {{"s", "\"" + bigString + "\""}}),
        loads("bytes that are not UTF-8 in a string", "\"s\":\"\xff\xfe\"", {{"s", "\"\xff\xfe\""}}),
        DamagedSettingsFile{"byte order mark", "\xEF\xBB\xBF{" + player + "}", false, false, playerKept},
        aside("deeply nested, cut off", repeat("{\"a\":", kDeep)),
        aside("deeply nested array root", repeat("[", kDeep) + repeat("]", kDeep)),
        aside("NUL with a tail", "{" + player + "}" + std::string(1, '\0') + "{\"lost\":1}"),
        aside("NUL inside", "{\"isSound\":fa" + std::string(1, '\0') + "lse}"),
        aside("number beyond double", "{" + player + ",\"x\":1e400}"),
        aside("trailing object", "{" + player + "}{\"x\":1}"),
        aside("trailing text", "{" + player + "} x"),
        aside("truncated", "{\"isSound\":false,\"getPoster"),
        aside("zero bytes", ""),
        aside("whitespace only", " \n\t"),
        aside("array root", "[true, 1]"),
        aside("string root", "\"isSound\""),
        aside("number root", "1"),
        aside("null root", "null"),
        aside("binary", std::string("\x00\x01\x02\xff", 4)),
        aside("lone byte before the object", "\xEF{" + player + "}"),
        aside("over the size limit", "{\"s\":\"" + std::string(17u << 20, 'x') + "\"}"),
        DamagedSettingsFile{"folder in its place", "", true, true, {}},
    };
}

void placeDamagedSettingsFile(const DamagedSettingsFile& file, const std::string& path) {
    // The error_code overload reports failure without throwing. Clearing first matters because a
    // folder left by one case would block the file of the next.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (file.folder) {
        // The inner folder makes path a non-empty directory, which a plain remove() cannot delete.
        std::filesystem::create_directories(path + "/inside");
        return;
    }
    // Binary mode keeps line ends and odd bytes as given. The temporary stream closes at the end
    // of the statement, so the file is written out before the function returns.
    std::ofstream(path, std::ios::binary) << file.bytes;
}

void PrintTo(const DamagedSettingsFile& file, std::ostream* os) {
    *os << file.name;
}

} // namespace test
