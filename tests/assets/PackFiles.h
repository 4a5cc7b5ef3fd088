#pragma once
// Readers for the files of a built asset pack, for checking them in tests.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace packfiles {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // empty when the file is not a readable picture
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
Picture loadPicture(const std::string& path);

struct Wav {
    bool valid = false; // RIFF/WAVE with a PCM "fmt " and a "data" chunk
    int format = 0, channels = 0, sampleRate = 0, bitsPerSample = 0;
    uint32_t dataBytes = 0;
    std::vector<int16_t> samples; // 16-bit data only
    double seconds() const {
        return channels && bitsPerSample ? dataBytes / (channels * bitsPerSample / 8.0) / sampleRate : 0;
    }
};
Wav readWav(const std::string& path);

// The key/value pairs of a plist's top-level <dict>; `ok` false when the file is not such XML.
struct Plist {
    bool ok = false;
    std::map<std::string, std::string> values;
};
Plist readPlist(const std::string& path);

std::vector<unsigned char> readBytes(const std::string& path);

} // namespace packfiles
