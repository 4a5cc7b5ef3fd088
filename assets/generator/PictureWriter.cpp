/*
 * Computes a placeholder picture pixel by pixel and compresses it in memory. A signed distance to
 * the rounded outline decides for each pixel whether it is outside, border or fill and how opaque
 * it is; the name is blended on top afterwards. Encoding starts by drawing, then sends RGBA to PNG
 * or a flattened RGB copy to JPEG, with the bytes collected through a callback.
 */
#include "assets/generator/PictureWriter.h"

#include "assets/generator/Palette.h"
#include "assets/generator/TextRenderer.h"

#include <stb_image_write.h>

#include <cmath>

namespace assetpack {
namespace {

constexpr int kMinTextSide = 20; // smaller pictures stay without their name

// Signed distance from a pixel centre to the edge of a rounded rectangle (negative inside).
float roundedRectDistance(float px, float py, float w, float h, float radius) {
    // qx and qy measure how far the point lies beyond an inner rectangle shrunk by the radius. For
    // a 100 x 100 picture with radius 15, pixel centre (0.5, 50.5) gives qx 14.5 and a distance of
    // -0.5.
    float qx = std::fabs(px - w / 2) - (w / 2 - radius);
    float qy = std::fabs(py - h / 2) - (h / 2 - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// stb may call this several times for one picture, so it appends and does not replace.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    auto* bytes = static_cast<unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

} // namespace

Image PictureWriter::draw(const ManifestEntry& entry) const {
    Image image(entry.width, entry.height);
    std::string style = entry.option("style");
    if (style == "clear")
        return image;

    Palette palette = Palette::forEntry(entry);
    float w = static_cast<float>(entry.width), h = static_cast<float>(entry.height);
    float side = std::min(w, h);
    // The radius stops growing at a side of 160, where 15% reaches 24.
    float radius = std::min(side * 0.15f, 24.0f);
    bool frame = style == "frame";
    float ring = std::max(4.0f, std::floor(side / 16.0f)); // frame thickness

    for (int y = 0; y < entry.height; ++y) {
        for (int x = 0; x < entry.width; ++x) {
            float d = roundedRectDistance(x + 0.5f, y + 0.5f, w, h, radius);
            if (d >= 0.5f)
                continue;
            // Opacity rises from 0 to 1 while d falls from 0.5 to -0.5, which smooths the corners.
            float coverage = std::min(0.5f - d, 1.0f);
            // Deeper than the ring, a frame's pixels stay untouched and form its opening.
            if (frame && d < -ring - 0.5f)
                continue;
            // Pixels along a straight side have d near -0.5 and the next row -1.5, so -1 selects
            // one row. A frame has a second border on its inner side.
            bool edge = d > -1.0f || (frame && d < -ring + 0.5f);
            Rgba c = edge ? palette.border : palette.fill;
            uint8_t* p = image.at(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = static_cast<uint8_t>(std::lround(c.a * coverage));
        }
    }

    if (side >= kMinTextSide) {
        int pad = static_cast<int>(frame ? ring + 2 : std::max(3.0f, radius * 0.3f));
        // A frame's name stands in the opening, not on the fill, so the text colour chosen against
        // the fill does not apply.
        Rgba textColour = frame ? palette.border : palette.text;
        text_.drawFitted(image, entry.name, pad, pad, entry.width - 2 * pad, entry.height - 2 * pad,
                         textColour);
    }
    return image;
}

std::vector<unsigned char> PictureWriter::encode(const ManifestEntry& entry) const {
    Image image = draw(entry);
    std::vector<unsigned char> out;
    // Case-sensitive and only for this suffix; other names, including ".jpeg", get PNG data.
    bool isJpeg = entry.name.size() > 4 && entry.name.compare(entry.name.size() - 4, 4, ".jpg") == 0;
    if (isJpeg) {
        // No alpha in JPEG: put the shape on white.
        std::vector<unsigned char> rgb(static_cast<size_t>(image.width) * image.height * 3);
        for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i) {
            float a = image.pixels[i * 4 + 3] / 255.0f;
            for (int k = 0; k < 3; ++k)
                rgb[i * 3 + k] =
                    static_cast<unsigned char>(std::lround(image.pixels[i * 4 + k] * a + 255 * (1 - a)));
        }
        // Bytes may have arrived before the failure; clearing them keeps empty as the sign of an
        // error.
        if (!stbi_write_jpg_to_func(appendBytes, &out, image.width, image.height, 3, rgb.data(), 90))
            out.clear();
    } else if (!stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, image.pixels.data(),
                                       image.width * 4)) {
        out.clear();
    }
    return out;
}

} // namespace assetpack
