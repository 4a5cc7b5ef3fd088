#pragma once
// Writes silent PCM RIFF/WAVE files of a given length for the audio tests.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testwav {

inline void put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

inline void put32(std::vector<unsigned char>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

inline void putTag(std::vector<unsigned char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// seconds of silence; an extra "LIST" chunk before "data" when withExtraChunk, as some encoders write.
inline bool writeWav(const std::string& path, double seconds, uint32_t rate = 8000, uint16_t channels = 1,
                     uint16_t bits = 8, bool withExtraChunk = false) {
    const uint32_t blockAlign = channels * (bits / 8u);
    const uint32_t frames = static_cast<uint32_t>(seconds * rate + 0.5);
    const uint32_t dataBytes = frames * blockAlign;
    std::vector<unsigned char> out;
    putTag(out, "RIFF");
    put32(out, 0); // patched below
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, channels);
    put32(out, rate);
    put32(out, rate * blockAlign);
    put16(out, blockAlign);
    put16(out, bits);
    if (withExtraChunk) {
        putTag(out, "LIST");
        put32(out, 5);
        out.insert(out.end(), {'I', 'N', 'F', 'O', 'x', 0}); // odd size plus its pad byte
    }
    putTag(out, "data");
    put32(out, dataBytes);
    out.insert(out.end(), dataBytes, bits == 8 ? 0x80 : 0x00);
    const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<unsigned char>((riffSize >> (8 * i)) & 0xff);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

} // namespace testwav
