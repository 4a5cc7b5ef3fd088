// libFuzzer target: the settings loader over arbitrary bytes. Whatever loads must save, and the
// saved text must load again to the same values and save to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/SettingsFile.h"

using engine::SettingsFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SettingsFile::Values first;
    std::string why;
    if (!SettingsFile::read(reinterpret_cast<const char*>(data), size, first, why)) {
        if (!first.empty() || why.empty())
            std::abort(); // a rejected file hands out nothing, and says why
        return 0;
    }
    std::string text;
    if (!SettingsFile::write(first, text, why))
        std::abort();
    SettingsFile::Values second;
    if (!SettingsFile::read(text.data(), text.size(), second, why) || second != first)
        std::abort();
    std::string again;
    if (!SettingsFile::write(second, again, why) || again != text)
        std::abort();
    return 0;
}
