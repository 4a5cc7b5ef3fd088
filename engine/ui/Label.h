#pragma once
// A line (or lines) of UTF-8 text in a TrueType font. The content size comes from the
// font's metrics when the font file exists, else from a fixed advance of 0.6 x size per
// character and a line height of size, so headless runs measure the same every time.
// The glyphs are rasterised white on first draw after a change and tinted by the colour.
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/core/Texture.h"

namespace engine {

class TrueTypeFont;

class Label : public Node {
  public:
    static constexpr double kFallbackAdvance = 0.6;

    Label();
    // A missing font logs once per file and measures with the fixed advance.
    static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                                float size);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return size_; }
    void setTextColor(Color4 color) { color_ = color; }
    Color4 getTextColor() const { return color_; }
    const std::string& getFontFile() const { return fontFile_; }
    bool hasFont() const { return font_ != nullptr; }

    void draw(Renderer& renderer, const Affine& world) override;

  private:
    void relayout();

    std::string text_;
    std::string fontFile_;
    float size_ = 12;
    Color4 color_;
    std::shared_ptr<TrueTypeFont> font_;
    TexturePtr texture_;
    bool textureDirty_ = true;
};

} // namespace engine
