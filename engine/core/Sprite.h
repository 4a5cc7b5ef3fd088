#pragma once
// A picture: a texture drawn centred on its position by default.
#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace engine {

class Sprite : public Node {
  public:
    Sprite();
    // From an asset name or an absolute path; a missing file gives an empty picture.
    static std::shared_ptr<Sprite> create(const std::string& file);
    static std::shared_ptr<Sprite> createWithTexture(const TexturePtr& texture);
    static std::shared_ptr<Sprite> create();

    // Another picture: size follows the new image; everything else stays.
    void setTexture(const std::string& file);
    void setTexture(const TexturePtr& texture);
    const TexturePtr& getTexture() const { return texture_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }

    void draw(Renderer& renderer, const Affine& world) override;
    std::string imageName() const override;

  private:
    TexturePtr texture_;
    bool flippedX_ = false;
};

} // namespace engine
