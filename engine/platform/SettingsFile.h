#pragma once
// The settings file's text: exactly one JSON object whose members are the settings. Reading is
// iterative (no recursion, however deep the file) and takes an explicit length, so a NUL byte is
// data, not an end. A member the store cannot hold in its own types (nested values, null,
// integers beyond int, numbers beyond float) is kept as its text in the file, so writing the
// values back reproduces it unchanged.
#include <cstddef>
#include <map>
#include <string>
#include <variant>

namespace engine {

class SettingsFile {
  public:
    // A member's JSON text as it stood in the file.
    struct Raw {
        std::string json;
        bool operator==(const Raw&) const = default;
    };
    using Value = std::variant<bool, int, float, std::string, Raw>;
    using Values = std::map<std::string, Value>;

    // The game's own files are a few hundred bytes; anything this large is not one of them.
    static constexpr size_t kMaxBytes = 16u << 20;

    // The members of the one object in data[0, size), later duplicates winning. False with a
    // reason (and out empty) for anything else: a parse error, another root type, bytes after
    // the root (a NUL included), a file over kMaxBytes.
    static bool read(const char* data, size_t size, Values& out, std::string& why);

    // Indented JSON text of values. False with a reason (and out empty) when any part of the
    // text could not be written, so a caller never stores half a file.
    static bool write(const Values& values, std::string& out, std::string& why);

    // "bool", "int", "float", "string" or "value kept as written".
    static const char* typeName(const Value& value);
};

} // namespace engine
