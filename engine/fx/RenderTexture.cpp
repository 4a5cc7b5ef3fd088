/*
 * Renders a node to an image file in one synchronous call. Size and file name are checked before
 * any drawing, then the image is drawn or left blank, encoded, written and its cached texture
 * dropped. Each failing step returns false at once, so a failure before the write leaves an
 * existing file alone.
 */
#include "engine/fx/RenderTexture.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/fx/OffscreenRenderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"

namespace engine {

bool renderNodeToFile(Node* node, int width, int height, const std::string& fileName, ImageFormat format) {
    if (width < 1 || height < 1 || width > ImageCodec::kMaxImageSide || height > ImageCodec::kMaxImageSide) {
        logPrint(LogPriority::Warn, "render", "refused to render \"%s\" at %d x %d", fileName.c_str(), width,
                 height);
        return false;
    }
    FileUtils& files = FileUtils::instance();
    std::string path = files.writableFile(fileName); // logs an unsafe name itself
    if (path.empty())
        return false;
    if (!node)
        node = Director::instance().getRunningScene();

    Image image;
    if (OffscreenRenderer* renderer = offscreenRenderer()) {
        // A reported success is not enough: the image must also have exactly the requested size.
        if (!renderer->renderToImage(node, width, height, image) || !image.ok() || image.width != width ||
            image.height != height) {
            logPrint(LogPriority::Warn, "render", "could not render \"%s\"", fileName.c_str());
            return false;
        }
    } else {
        image.width = width;
        image.height = height;
        // Four zero bytes per pixel, so 2 x 2 takes 16. The cast comes first so that the whole
        // product is computed in size_t.
        image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    }

    std::vector<unsigned char> bytes =
        format == ImageFormat::Png ? ImageCodec::encodePng(image) : ImageCodec::encodeJpeg(image);
    if (bytes.empty()) {
        logPrint(LogPriority::Warn, "render", "could not encode \"%s\"", fileName.c_str());
        return false;
    }
    // The cached texture is dropped only after a successful write.
    if (!files.writeAtomically(path, bytes.data(), bytes.size()))
        return false;
    // A picture loaded earlier from this path must not be served stale.
    Director::instance().textureCache().removeTextureForKey(path);
    return true;
}

} // namespace engine
