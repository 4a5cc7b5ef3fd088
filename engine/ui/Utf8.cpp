/*
 * Decodes UTF-8 in one forward pass: the lead byte fixes the length, each continuation byte adds
 * six bits, and the value is checked before it is stored.
 */
#include "engine/ui/Utf8.h"

namespace engine {

std::u32string decodeUtf8(const std::string& text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A stray continuation byte, or a lead of 0xF8 and above, gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j) {
            if (i + j >= n)
                break;
            unsigned char cc = static_cast<unsigned char>(text[i + j]);
            if ((cc >> 6) != 0x2)
                break;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (j <= static_cast<size_t>(extra)) {
            out.push_back(kReplacement);
            // The byte that broke the sequence is not skipped: C3 41 gives U+FFFD, then 'A'.
            i += j;
            continue;
        }
        // Smallest value allowed per length; C0 80 decodes to 0, below 0x80, and is rejected.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        bool bad = cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(bad ? kReplacement : cp);
        i += j;
    }
    return out;
}

} // namespace engine
