/*
 * Builds a small scene from three flat-coloured PNG files that it writes itself, so the size and
 * colour of each picture are known in advance. probeOptions writes the pictures and gives the host
 * a factory; the application made by it launches the first layer, whose input handlers play an
 * effect, switch scenes and store settings. The settings keys probeTapped, probeOnline and
 * probeState record which handlers ran.
 */
#include "ProbeApp.h"

#include <filesystem>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/SettingsStore.h"

namespace desktoptest {

namespace {
void writeFlat(const std::string& path, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    engine::Image image;
    image.width = w;
    image.height = h;
    // Four bytes per pixel, with the cast first so that the multiplication runs in size_t: 40 x 20
    // gives 3200 bytes.
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
    engine::ImageCodec::writePng(path, image);
}
} // namespace

void writeProbeAssets(const std::string& dir) {
    std::filesystem::create_directories(dir);
    writeFlat(dir + "/red.png", 40, 20, 200, 30, 30);
    writeFlat(dir + "/blue.png", 10, 10, 30, 30, 200);
    writeFlat(dir + "/green.png", 30, 30, 30, 200, 30);
}

bool ProbeLayer::init() {
    auto red = engine::Sprite::create("red.png");
    red->setPosition(100, 200);
    red->setScale(2);
    addChild(red);
    auto blue = engine::Sprite::create("blue.png");
    blue->setPosition(5, 5);
    blue->setVisible(false);
    red->addChild(blue);
    auto green = engine::Sprite::create("green.png");
    green->setPosition(300, 120);
    green->setOpacity(128);
    green->runAction(engine::act::delay(100));
    addChild(green, 2, 7);

    // The began handler captures green as a raw pointer, so the sprite must live as long as this
    // listener can fire; nothing here removes it from the layer.
    auto* touch = addTouchListener();
    // The down shows in the frame it is delivered in: green goes.
    touch->onBegan = [green = green.get()](const engine::Touches&) {
        engine::AudioEngine::instance().playEffect("click.wav");
        green->setVisible(false);
    };
    touch->onEnded = [](const engine::Touches&) {
        engine::SettingsStore::instance().setBool("probeTapped", true);
        auto next = engine::Scene::create();
        next->addChild(engine::create<SecondLayer>());
        engine::Director::instance().replaceScene(next, 0.5f);
    };
    return true;
}

bool ProbeApplication::launch() {
    auto scene = engine::Scene::create();
    auto layer = engine::create<ProbeLayer>();
    scene->addChild(layer);
    // The back key asks the host whether it is online (the script switches the answer).
    auto* keys = layer->addKeyListener();
    // The key code is ignored, so the release of whichever key is delivered stores the answer as
    // it stands at that moment.
    keys->onReleased = [](engine::KeyCode) {
        bool online = engine::HostBridge::get().callBool("isConnected");
        engine::SettingsStore::instance().setBool("probeOnline", online);
    };
    engine::Director::instance().runWithScene(scene);
    return true;
}

void ProbeApplication::enterBackground() {
    engine::SettingsStore::instance().setString("probeState", "background");
    // enterForeground tests the same flag, so a loop stopped here is started again there.
    if (stopsLoopInBackground_)
        engine::Director::instance().stopAnimation();
}

void ProbeApplication::enterForeground() {
    engine::SettingsStore::instance().setString("probeState", "foreground");
    if (stopsLoopInBackground_)
        engine::Director::instance().startAnimation();
}

desktop::HostOptions probeOptions(const std::string& dir, bool stopsLoopInBackground) {
    desktop::HostOptions o;
    o.headless = true;
    o.width = 320;
    o.height = 240;
    o.assetDir = dir + "/assets";
    o.dataDir = dir + "/data";
    o.traceFile = dir + "/trace.jsonl";
    // The flag is captured by value, so the factory can be called after this function has
    // returned.
    o.applicationFactory = [stopsLoopInBackground] {
        return std::make_unique<ProbeApplication>(stopsLoopInBackground);
    };
    writeProbeAssets(o.assetDir);
    return o;
}

} // namespace desktoptest
