#include "engine/fx/RenderTexture.h"

#include "engine/core/Director.h"
#include "engine/core/RecordingRenderer.h"
#include "engine/core/Scene.h"
#include "engine/fx/OffscreenRenderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainQueue.h"

namespace engine {

namespace {

// The full path the picture goes to; empty (after a log line) when it cannot be made.
std::string target(int width, int height, const std::string& fileName) {
    if (width < 1 || height < 1 || width > ImageCodec::kMaxImageSide || height > ImageCodec::kMaxImageSide) {
        logPrint(LogPriority::Warn, "render", "refused to render \"%s\" at %d x %d", fileName.c_str(), width,
                 height);
        return "";
    }
    return FileUtils::instance().writableFile(fileName); // logs an unsafe name itself
}

bool sizeIs(const Image& image, int width, int height) {
    return image.ok() && image.width == width && image.height == height;
}

// The pixels and the full path they go to; false (after a log line) when there are none.
bool render(Node* node, int width, int height, const std::string& fileName, std::string& path, Image& image) {
    path = target(width, height, fileName);
    if (path.empty())
        return false;
    if (!node)
        node = Director::instance().getRunningScene();

    if (OffscreenRenderer* renderer = offscreenRenderer()) {
        if (!renderer->renderToImage(node, width, height, image) || !sizeIs(image, width, height)) {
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

// A JPEG keeps no alpha: what is partly transparent is saved as the screen shows it, over its
// black, not at the full strength of its straight colour.
void flattenOverBlack(Image& image) {
    unsigned char* p = image.rgba.data();
    unsigned char* end = p + image.rgba.size();
    for (; p < end; p += 4) {
        const unsigned a = p[3];
        if (a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<unsigned char>((p[c] * a + 127) / 255);
        p[3] = 255;
    }
}

std::vector<unsigned char> encode(Image& image, ImageFormat format) {
    if (format == ImageFormat::Png)
        return ImageCodec::encodePng(image);
    flattenOverBlack(image);
    return ImageCodec::encodeJpeg(image);
}

// The writer's produce step once the pixels are there.
bool encodeForWriter(Image& image, ImageFormat format, std::vector<unsigned char>& bytes, std::string& why) {
    bytes = encode(image, format);
    if (bytes.empty())
        why = "could not encode";
    return !bytes.empty();
}

// A picture loaded earlier from this path must not be served stale.
void forgetCachedPicture(const std::string& path) {
    Director::instance().textureCache().removeTextureForKey(path);
}

// What is drawn, recorded in the frame and rasterised on the writer's thread.
struct Drawing {
    RecordingRenderer calls;
    std::vector<std::string> warnings;
};

// Hands a drawing back to the main thread when the writer is done with it, even by an
// exception: its textures must not go on the writer's thread (the window's renderer keeps its
// copies in them), and its warnings are logged there.
struct HandBack {
    std::shared_ptr<Drawing>& drawing;
    ~HandBack() {
        MainQueue::instance().post([drawing = std::move(drawing)] {
            for (const std::string& warning : drawing->warnings)
                logPrint(LogPriority::Warn, "render", "%s", warning.c_str());
        });
    }
};

void writeInBackground(const std::string& path, FileWriter::Produce produce, std::function<void(bool)> done) {
    FileWriter::instance().write(path, std::move(produce), [path, done = std::move(done)](bool written) {
        if (written)
            forgetCachedPicture(path);
        if (done)
            done(written);
    });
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
    OffscreenRenderer* renderer = offscreenRenderer();
    OffscreenRenderer::Rasterise rasterise = renderer ? renderer->rasteriser() : nullptr;
    if (!rasterise) {
        // Drawn in this frame; only the encoding waits.
        std::string path;
        Image image;
        if (!render(node, width, height, fileName, path, image))
            return false;
        auto produce = [image = std::move(image), format](std::vector<unsigned char>& bytes,
                                                          std::string& why) mutable {
            return encodeForWriter(image, format, bytes, why);
        };
        writeInBackground(path, std::move(produce), std::move(done));
        return true;
    }

    std::string path = target(width, height, fileName);
    if (path.empty())
        return false;
    if (!node)
        node = Director::instance().getRunningScene();
    if (!node) {
        logPrint(LogPriority::Warn, "render", "could not render \"%s\"", fileName.c_str());
        return false;
    }
    // The frame only records the draws; the pixels are made with the encoding.
    auto drawing = std::make_shared<Drawing>();
    Director::drawTree(node, drawing->calls);
    auto produce = [drawing = std::move(drawing), rasterise = std::move(rasterise), width, height,
                    format](std::vector<unsigned char>& bytes, std::string& why) mutable {
        if (!drawing)
            return false; // produced once only
        HandBack handBack{drawing};
        Image image;
        if (!rasterise(drawing->calls, width, height, image, drawing->warnings) ||
            !sizeIs(image, width, height)) {
            why = "could not render";
            return false;
        }
        return encodeForWriter(image, format, bytes, why);
    };
    writeInBackground(path, std::move(produce), std::move(done));
    return true;
}

} // namespace engine
