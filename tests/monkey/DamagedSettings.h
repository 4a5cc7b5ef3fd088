#pragma once
// What a session finds in place of the settings file at its first launch: nothing, a good
// file of an earlier run (odd types included), or one of the ways a file gets damaged.
#include <cstdint>
#include <string>
#include <vector>

namespace monkey {

class DamagedSettings {
  public:
    struct Case {
        std::string name;
        // What the store must do with it: keep it (it parses as one object, and every value
        // the session does not write stays as it was) or set it aside unchanged; Either where
        // both are sound. Nothing in place needs neither.
        enum class Expect { Nothing, Kept, SetAside, Either } expect;
    };

    static const std::vector<Case>& table();

    // The bytes of case index for this seed (empty for the folder and the missing file).
    static std::string bytes(size_t index, uint64_t seed);
    // Puts case index in place at path. False when it could not be made.
    static bool apply(size_t index, uint64_t seed, const std::string& path);
    static bool isFolder(size_t index);
};

} // namespace monkey
