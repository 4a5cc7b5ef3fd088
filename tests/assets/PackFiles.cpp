/*
 * Reads the files of a pack back into plain structs for the tests to compare. A failure shows in
 * the result itself: a picture of size 0x0, a Wav or Plist whose flag stays false, or no bytes at
 * all. Callers therefore check the flag or the size before they use the contents.
 */
#include "PackFiles.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <tinyxml2.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace packfiles {

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Picture loadPicture(const std::string& path) {
    Picture p;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds; Picture::at() counts on four bytes per pixel.
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (!data)
        return {};
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

Wav readWav(const std::string& path) {
    Wav w;
    std::vector<unsigned char> b = readBytes(path);
    // WAVE numbers are little-endian: the bytes 0x22 0x56 give 0x5622, which is 22050. Neither
    // helper checks the range, so the size has to be checked before each use.
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    // The RIFF size leaves out the first 8 bytes, so a file of 144 bytes must state 136.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4) ||
        u32(4) + 8 != b.size())
        return w;
    bool haveFormat = false, haveData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = u32(at + 4);
        if (at + 8 + size > b.size())
            return w;
        if (!std::memcmp(b.data() + at, "fmt ", 4) && size >= 16) {
            w.format = static_cast<int>(u16(at + 8));
            w.channels = static_cast<int>(u16(at + 10));
            w.sampleRate = static_cast<int>(u32(at + 12));
            w.bitsPerSample = static_cast<int>(u16(at + 22));
            haveFormat = true;
        } else if (!std::memcmp(b.data() + at, "data", 4)) {
            w.dataBytes = size;
            haveData = true;
            for (uint32_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back(static_cast<int16_t>(u16(at + 8 + i)));
        }
        // Chunks are padded to an even length: 5 bytes of data move on by 8 + 5 + 1.
        at += 8 + size + (size & 1);
    }
    // Format 1 is plain PCM.
    w.valid = haveFormat && haveData && w.format == 1;
    return w;
}

Plist readPlist(const std::string& path) {
    Plist p;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
        return p;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = root ? root->FirstChildElement("dict") : nullptr;
    if (!dict)
        return p;
    // Each key is paired with the element right after it. A broken pair ends the reading with ok
    // still false, though the pairs before it stay in values.
    for (const auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const auto* value = key->NextSiblingElement();
        if (!value || !key->GetText())
            return p;
        p.values[key->GetText()] = value->GetText() ? value->GetText() : "";
    }
    p.ok = true;
    return p;
}

} // namespace packfiles
