#include "engine/fx/RenderTexture.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/fx/OffscreenRenderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// The pixels and the full path they go to; false (after a log line) when there are none.
bool render(Node* node, int width, int height, const std::string& fileName, std::string& path, Image& image) {
    if (width < 1 || height < 1 || width > ImageCodec::kMaxImageSide || height > ImageCodec::kMaxImageSide) {
        logPrint(LogPriority::Warn, "render", "refused to render \"%s\" at %d x %d", fileName.c_str(), width,
                 height);
        return false;
    }
    path = FileUtils::instance().writableFile(fileName); // logs an unsafe name itself
    if (path.empty())
        return false;
    if (!node)
        node = Director::instance().getRunningScene();

    if (OffscreenRenderer* renderer = offscreenRenderer()) {
        if (!renderer->renderToImage(node, width, height, image) || !image.ok() || image.width != width ||
            image.height != height) {
            logPrint(LogPriority::Warn, "render", "could not render \"%s\"", fileName.c_str());
            return false;
        }
    } else {
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    }
    return true;
}

std::vector<unsigned char> encode(const Image& image, ImageFormat format) {
    return format == ImageFormat::Png ? ImageCodec::encodePng(image) : ImageCodec::encodeJpeg(image);
}

// A picture loaded earlier from this path must not be served stale.
void forgetCachedPicture(const std::string& path) {
    Director::instance().textureCache().removeTextureForKey(path);
}

} // namespace

bool renderNodeToFile(Node* node, int width, int height, const std::string& fileName, ImageFormat format) {
    std::string path;
    Image image;
    if (!render(node, width, height, fileName, path, image))
        return false;
    std::vector<unsigned char> bytes = encode(image, format);
    if (bytes.empty()) {
        logPrint(LogPriority::Warn, "render", "could not encode \"%s\"", fileName.c_str());
        return false;
    }
    if (!FileUtils::instance().writeAtomically(path, bytes.data(), bytes.size()))
        return false;
    forgetCachedPicture(path);
    return true;
}

bool renderNodeToFileInBackground(Node* node, int width, int height, const std::string& fileName,
                                  ImageFormat format, std::function<void(bool written)> done) {
    std::string path;
    Image image;
    if (!render(node, width, height, fileName, path, image))
        return false;
    auto produce = [image = std::move(image), format](std::vector<unsigned char>& bytes, std::string& why) {
        bytes = encode(image, format);
        if (bytes.empty())
            why = "could not encode";
        return !bytes.empty();
    };
    FileWriter::instance().write(path, std::move(produce), [path, done = std::move(done)](bool written) {
        if (written)
            forgetCachedPicture(path);
        if (done)
            done(written);
    });
    return true;
}

} // namespace engine
