#pragma once
// A TrueType font file: text metrics and glyph coverage. Loaded fonts are shared by path.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class TrueTypeFont {
  public:
    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    // Null when the file is missing or not a font.
    static std::shared_ptr<TrueTypeFont> load(const std::string& path);

    // Extent of the text at a pixel height, whole pixels; '\n' starts a new line.
    Size measure(const std::u32string& text, float pixelHeight) const;
    // Coverage (0..255) of the text, width * height bytes, rows top to bottom.
    std::vector<unsigned char> rasterize(const std::u32string& text, float pixelHeight, int width,
                                         int height) const;

  private:
    struct Face;
    TrueTypeFont();
    float lineWidth(const std::u32string& text, size_t from, size_t to, float scale) const;

    std::unique_ptr<Face> face_;
};

} // namespace engine
