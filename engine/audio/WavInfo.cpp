/*
 * Works out how long a sound lasts by walking the RIFF chunks: the byte rate comes from "fmt ",
 * the byte count from "data", and their quotient is the duration. The path overload only opens the
 * file and passes it on to the stream overload.
 */
#include "engine/audio/WavInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// Assembles the value byte by byte, so the host's byte order does not matter: 44 AC 00 00 gives
// 44100.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

std::optional<double> wavDurationSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return wavDurationSeconds(in);
}

std::optional<double> wavDurationSeconds(std::istream& in) {
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff))
        return std::nullopt;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;

    uint32_t byteRate = 0;
    // Walk the chunks; "fmt " comes before "data" in a well-formed file.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), sizeof head))
            return std::nullopt;
        const uint32_t size = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (size < 16)
                return std::nullopt;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), sizeof fmt))
                return std::nullopt;
            byteRate = le32(fmt + 8);
            // Skips what follows the 16 bytes read, plus the pad byte RIFF puts after odd-sized
            // chunks: sizes 17 and 18 both skip 2.
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (byteRate == 0)
                return std::nullopt;
            // A cut-off file plays only the bytes it has.
            const std::streamoff start = in.tellg();
            in.seekg(0, std::ios::end);
            const std::streamoff available = in.tellg() - start;
            const double bytes =
                double(std::min<std::streamoff>(size, std::max<std::streamoff>(available, 0)));
            // At 176400 bytes per second, a declared size of 352800 with only 88200 bytes present
            // gives 0.5 s.
            return bytes / double(byteRate);
        } else {
            in.seekg(std::streamoff(size) + std::streamoff(size & 1), std::ios::cur);
        }
        if (!in)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace engine
