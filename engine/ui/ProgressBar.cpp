/*
 * Draws the left part of a picture in proportion to a percentage, while the node's own size stays
 * that of the whole picture.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

ProgressBar::ProgressBar() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

std::shared_ptr<ProgressBar> ProgressBar::create(const std::string& spriteFile) {
    auto bar = engine::create<ProgressBar>();
    bar->texture_ = Director::instance().textureCache().addImage(spriteFile);
    bar->setContentSize(
        Size(static_cast<float>(bar->texture_->width()), static_cast<float>(bar->texture_->height())));
    return bar;
}

void ProgressBar::setPercentage(float percent) {
    // NaN passes through clamp unchanged, since its comparisons are all false, so it is turned
    // into 0 first.
    percent_ = std::isnan(percent) ? 0 : std::clamp(percent, 0.f, 100.f);
}

void ProgressBar::draw(Renderer& renderer, const Affine& world) {
    if (!texture_ || texture_->empty() || percent_ <= 0)
        return;
    Size size = getContentSize();
    // The same width is used for the picture area and the drawn size, so the picture is cut off,
    // not squeezed. A bar 200 wide at 25 percent draws its left 50.
    float width = size.width * percent_ / 100.f;
    renderer.drawTexture(*texture_, Rect(0, 0, width, size.height), Size(width, size.height), world,
                         getOpacity(), false);
}

} // namespace engine
