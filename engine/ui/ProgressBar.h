#pragma once
// A horizontal bar over a picture that fills from the left: only the left percentage of
// the picture is drawn. The content size is the whole picture's.
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Texture.h"

namespace engine {

class ProgressBar : public Node {
  public:
    ProgressBar();
    static std::shared_ptr<ProgressBar> create(const std::string& spriteFile);

    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }
    const TexturePtr& getTexture() const { return texture_; }

    void draw(Renderer& renderer, const Affine& world) override;
    std::string imageName() const override { return texture_ ? texture_->key() : ""; }

  private:
    TexturePtr texture_;
    float percent_ = 0;
};

} // namespace engine
