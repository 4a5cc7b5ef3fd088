#pragma once
// Picture files made for tests a row at a time, so that a huge picture costs only its small
// file: a top-left quarter of one colour on a field of another (solid when the two are equal).
// PNG files compress such rows about a thousandfold, so 4096 x 4096 takes some 60 KB.
#include <string>

namespace test {

enum class PictureFormat { Png, InterlacedPng, Jpeg };

struct Rgba {
    unsigned char r, g, b, a;
};

std::string quarteredPicture(PictureFormat format, int width, int height, Rgba corner, Rgba field);
inline std::string solidPicture(PictureFormat format, int width, int height, Rgba colour) {
    return quarteredPicture(format, width, height, colour, colour);
}

} // namespace test
