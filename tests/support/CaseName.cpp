#include "support/CaseName.h"

#include <cctype>

namespace test {

std::string caseName(std::string_view label) {
    std::string name;
    bool wordStart = true;
    for (char ch : label) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) {
            name += wordStart ? static_cast<char>(std::toupper(c)) : ch;
            wordStart = false;
        } else if (ch != '\'') {
            wordStart = true;
        }
    }
    return name;
}

std::string sizeName(engine::Size size) {
    return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
}

std::string viewName(const ::testing::TestParamInfo<engine::Size>& info) {
    return sizeName(info.param);
}

} // namespace test

namespace engine {

void PrintTo(const Size& size, std::ostream* os) {
    *os << test::sizeName(size);
}

} // namespace engine
