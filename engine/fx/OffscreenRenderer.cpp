/*
 * Holds the one process-wide renderer slot, empty until a backend fills it; the getter only lends
 * a pointer, which a replacement leaves dangling.
 */
#include "engine/fx/OffscreenRenderer.h"

namespace engine {

namespace {
std::unique_ptr<OffscreenRenderer>& registered() {
    static std::unique_ptr<OffscreenRenderer> renderer;
    return renderer;
}
} // namespace

void setOffscreenRenderer(std::unique_ptr<OffscreenRenderer> renderer) {
    registered() = std::move(renderer);
}

OffscreenRenderer* offscreenRenderer() {
    return registered().get();
}

} // namespace engine
