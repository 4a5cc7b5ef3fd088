#pragma once
// Writes a picture's file name into it with a TrueType font, shrinking and wrapping it to fit.

#include "assets/generator/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace assetpack {

class TextRenderer {
  public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool load(const std::string& fontPath);

    // Centres the text inside the box (x, y, w, h) of the image; wraps at '_', '-', ' ' and '.'
    // and shrinks down to a small size; lines that still do not fit are left out.
    void drawFitted(Image& image, const std::string& text, int x, int y, int w, int h, Rgba colour) const;

  private:
    float width(const std::string& text, float scale) const;
    std::vector<std::string> wrap(const std::string& text, float scale, float maxWidth) const;
    void drawLine(Image& image, const std::string& text, float scale, float x, int baseline,
                  Rgba colour) const;

    struct Font;
    std::unique_ptr<Font> font_;
};

} // namespace assetpack
