/*
 * Checks the whole text against a small decimal grammar, then has from_chars convert it.
 */
#include "desktop/PlainNumber.h"

#include <charconv>
#include <cmath>

namespace desktop {

bool parsePlainNumber(const std::string& text, double& out, bool signedOk) {
    size_t i = 0;
    if (signedOk && i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    auto digits = [&] {
        size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > from;
    };
    // Digits are required on both sides of a point, so ".5" and "5." fail. Empty text fails here
    // too, which is what makes text[0] below valid.
    if (!digits())
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i != text.size())
        return false;
    // from_chars takes no '+' and does not depend on the locale.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    // A value beyond double's range comes back as an error code and so gives false.
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

} // namespace desktop
