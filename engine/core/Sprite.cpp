/*
 * Ties a node's content size to its texture and draws that texture as one quad. The factories and
 * the file-name overload all end in the texture overload of setTexture, or leave the sprite
 * without a picture.
 */
#include "engine/core/Sprite.h"

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = engine::create<Sprite>();
    // No null check is needed: Sprite inherits the init() that returns true.
    s->setTexture(file);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(const TexturePtr& texture) {
    auto s = engine::create<Sprite>();
    s->setTexture(texture);
    return s;
}

std::shared_ptr<Sprite> Sprite::create() {
    return engine::create<Sprite>();
}

void Sprite::setTexture(const std::string& file) {
    setTexture(Director::instance().textureCache().addImage(file));
}

void Sprite::setTexture(const TexturePtr& texture) {
    texture_ = texture;
    // A null texture shrinks the content to zero size, and draw then returns early.
    setContentSize(texture ? Size(static_cast<float>(texture->width()), static_cast<float>(texture->height()))
                           : Size());
}

void Sprite::draw(Renderer& renderer, const Affine& world) {
    if (!texture_ || texture_->empty())
        return;
    Size size = getContentSize();
    // Source region and quad share the content size, so one pixel covers one unit before world
    // scales it.
    renderer.drawTexture(*texture_, Rect(0, 0, size.width, size.height), size, world, getOpacity(),
                         flippedX_);
}

std::string Sprite::imageName() const {
    return texture_ ? texture_->key() : "";
}

} // namespace engine
