/*
 * Drives a headless engine for one test: the constructor makes a temporary folder and starts the
 * global runtime, and the destructor resets that runtime and deletes the folder. Input helpers
 * hand a touch or key to the director and then step a frame, so its effects can be checked once
 * the call returns. Look-ups walk the node tree, by default from the running scene. Runtime,
 * director and recorder are shared by the whole process, so a second harness would reset the
 * runtime under the first.
 */
#include "support/Harness.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Runtime.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/Log.h"

namespace test {

namespace fs = std::filesystem;

Harness::Harness(engine::Size visible, const std::string& assetDir) {
    std::random_device rd;
    root_ = (fs::temp_directory_path() / ("kb-test-" + std::to_string(rd()) + std::to_string(rd()))).string();
    // A folder passed by the caller is used in place, so addImage and addFile write into it; the
    // destructor deletes only root_.
    assetDir_ = assetDir.empty() ? root_ + "/assets" : assetDir;
    dataDir_ = root_ + "/data";
    fs::create_directories(root_ + "/assets");
    fs::create_directories(dataDir_);
    engine::setLogToStderr(false);
    // Resetting before the start keeps state left by an earlier test out of this one.
    engine::resetRuntime();
    engine::startRuntime({assetDir_, dataDir_, visible});
    engine::Director::instance().setView(visible);
    // The callback holds this, so the destructor must remove it by the id kept in sink_.
    sink_ = engine::Recorder::instance().addSink([this](const engine::TraceEvent& e) {
        if (e.ev != "log" && e.ev != "effect" && e.ev != "music")
            return;
        // Pairs with the lock in assetEvents(), which copies the list, so a reader never meets a
        // half-finished append.
        std::lock_guard<std::mutex> lock(assetMutex_);
        assetEvents_.push_back(e);
    });
}

std::vector<engine::TraceEvent> Harness::assetEvents() const {
    std::lock_guard<std::mutex> lock(assetMutex_);
    return assetEvents_;
}

Harness::~Harness() {
    // The runtime is reset while the sink and its folders still exist; the files go last.
    engine::resetRuntime();
    engine::Recorder::instance().removeSink(sink_);
    // The error_code form reports a failed delete without throwing, which in a destructor would
    // end the test program.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void Harness::addImage(const std::string& name, int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    // Four bytes per pixel, all 200, alpha included: 100 x 50 gives 20000 bytes. The cast comes
    // first so that the product is computed in size_t.
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 200);
    engine::ImageCodec::writePng(assetDir_ + "/" + name, image);
}

void Harness::addFile(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // method returns.
    std::ofstream(assetDir_ + "/" + name, std::ios::binary) << bytes;
}

void Harness::addSound(const std::string& name, double seconds) {
    const int rate = 8000;
    // Fractions of a sample are cut off: 0.5 s gives 4000 samples, hence 8000 data bytes.
    uint32_t samples = static_cast<uint32_t>(seconds * rate);
    uint32_t dataBytes = samples * 2;
    std::string wav;
    // WAV numbers are little-endian, so the low byte goes first: 8000 (0x1F40) becomes 40 1F 00
    // 00.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i)
            wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    wav += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the
    // samples.
    put32(36 + dataBytes);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataBytes);
    wav.append(dataBytes, '\0');
    addFile(name, wav);
}

void Harness::frames(int n) {
    for (int i = 0; i < n; ++i)
        engine::Director::instance().stepFrame();
}

void Harness::seconds(double s) {
    engine::Director::instance().stepSeconds(s);
}

bool Harness::until(const std::function<bool()>& pred, double maxSeconds) {
    // Bounded by frames as well: while the loop is stopped game time stands.
    long long framesLeft = static_cast<long long>(maxSeconds * 60) + 1;
    double end = now() + maxSeconds;
    // The predicate is tested before any step, so a condition that already holds costs no frame.
    // With maxSeconds 1 at most 61 frames are stepped.
    while (!pred()) {
        if (now() >= end || framesLeft-- <= 0)
            return false;
        frames(1);
    }
    return true;
}

void Harness::down(engine::Vec2 p) {
    director().touchBegan(p);
    frames(1);
}

void Harness::move(engine::Vec2 p) {
    director().touchMoved(p);
    frames(1);
}

void Harness::up(engine::Vec2 p) {
    director().touchEnded(p);
    frames(1);
}

void Harness::tap(engine::Vec2 p) {
    down(p);
    up(p);
}

void Harness::drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
    down(from);
    // 0.5 s gives 30 moves, 32 frames with press and release; a zero duration still makes one
    // move.
    int steps = std::max(1, static_cast<int>(seconds * 60));
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * (static_cast<float>(i) / steps));
    up(to);
}

void Harness::back() {
    director().keyReleased(engine::KeyCode::Back);
    frames(1);
}

void Harness::run(const std::shared_ptr<engine::Scene>& scene) {
    engine::Director::instance().runWithScene(scene);
}

std::vector<engine::Node*> Harness::findAll(const std::function<bool(engine::Node*)>& pred,
                                            engine::Node* root) const {
    std::vector<engine::Node*> out;
    if (!root)
        root = scene();
    if (!root)
        return out;
    // A node is tested before its children, and root itself is included. The predicate must not
    // add or remove children, since the walk is iterating over them.
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
        if (pred(n))
            out.push_back(n);
        for (const auto& c : n->getChildren())
            walk(c.get());
    };
    walk(root);
    return out;
}

engine::Node* Harness::findByImage(const std::string& image, engine::Node* root) const {
    auto all = findAllByImage(image, root);
    return all.empty() ? nullptr : all.front();
}

std::vector<engine::Node*> Harness::findAllByImage(const std::string& image, engine::Node* root) const {
    return findAll([&](engine::Node* n) { return n->imageName() == image; }, root);
}

engine::Node* Harness::findByTag(int tag, engine::Node* root) const {
    auto all = findAll([&](engine::Node* n) { return n->getTag() == tag; }, root);
    return all.empty() ? nullptr : all.front();
}

engine::Node* Harness::findByClass(const std::string& cls, engine::Node* root) const {
    auto all = findAll([&](engine::Node* n) { return n->className() == cls; }, root);
    return all.empty() ? nullptr : all.front();
}

engine::Rect Harness::worldBox(const engine::Node* node) {
    engine::Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyRect(engine::Rect(0, 0, s.width, s.height));
}

engine::Vec2 Harness::worldCenter(const engine::Node* node) {
    engine::Rect r = worldBox(node);
    return {r.getMidX(), r.getMidY()};
}

std::vector<engine::TraceEvent> Harness::events(const std::string& ev, const std::string& key,
                                                const std::string& value) const {
    std::vector<engine::TraceEvent> out;
    for (auto& e : events(ev))
        if (e.str(key) == value)
            out.push_back(e);
    return out;
}

bool Harness::logged(const std::string& textPart) const {
    for (auto& e : events("log"))
        if (e.str("text").find(textPart) != std::string::npos)
            return true;
    return false;
}

} // namespace test
