#pragma once
// Settings files damaged or edited outside the game, each with what the store must make of it:
// either it is set aside unchanged as "<file>.corrupt-1" and the store starts empty, or it loads
// and the listed members survive every later save exactly.
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace test {

struct DamagedSettingsFile {
    std::string name;
    std::string bytes;
    bool folder = false;   // a folder stands where the file should be (bytes unused)
    bool keptAside = true; // else it loads
    // Members a loading file must still hold after a save, as JSON text ("false", "1e300").
    std::map<std::string, std::string> keeps;
};

std::vector<DamagedSettingsFile> damagedSettingsFiles();

// A case prints as its name (its bytes can run to megabytes).
void PrintTo(const DamagedSettingsFile& file, std::ostream* os);

// Puts the case's file (or folder) at path, replacing whatever is there.
void placeDamagedSettingsFile(const DamagedSettingsFile& file, const std::string& path);

} // namespace test
