#pragma once
// Draws a placeholder picture (rounded flat shape, darker edge, its file name) and encodes it
// as PNG, or as JPEG for ".jpg" names.

#include "assets/generator/Image.h"
#include "assets/generator/ManifestEntry.h"

#include <string>
#include <vector>

namespace assetpack {

class TextRenderer;

class PictureWriter {
  public:
    explicit PictureWriter(const TextRenderer& text) : text_(text) {}

    Image draw(const ManifestEntry& entry) const;
    // The encoded file; empty when encoding failed.
    std::vector<unsigned char> encode(const ManifestEntry& entry) const;

  private:
    const TextRenderer& text_;
};

} // namespace assetpack
