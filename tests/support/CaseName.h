#pragma once
// Names of parameterised cases. A CI history follows a test by its name, so every table names its
// cases by their labels and prints its parameter as that label: never as an index, and never as
// gtest's byte dump, which holds pointers and padding that change from build to build.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/Geometry.h"

namespace test {

// A label as a test name, which takes letters, digits and '_' only: each word capitalised and the
// rest dropped, apostrophes within a word too ("the turn's array" -> "TheTurnsArray").
std::string caseName(std::string_view label);

// "1024x768".
std::string sizeName(engine::Size size);
// The name generator of a table of views.
std::string viewName(const ::testing::TestParamInfo<engine::Size>& info);

} // namespace test

namespace engine {

// Views as parameters print as their size. Declared here, in the header the harness includes, so
// that every file of a test program prints a size the same way.
void PrintTo(const Size& size, std::ostream* os);

} // namespace engine
