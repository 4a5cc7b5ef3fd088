/*
 * Launching puts a single layer into a new scene and hands that scene to the director, which
 * drives everything afterwards. The layer builds its pictures from generated pixels, so it needs
 * no asset files, and then reacts through touch and key handlers. Going to the background stops
 * the director's animation and pauses the audio, and coming back undoes both.
 */
#include "desktop/DemoApplication.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Sprite.h"

namespace desktop {

namespace {

std::shared_ptr<engine::Sprite> flatPicture(const std::string& key, int w, int h, engine::Color4 c) {
    // The width is widened to size_t before multiplying, so the byte count of four per pixel is
    // not computed in int.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r;
        rgba[i + 1] = c.g;
        rgba[i + 2] = c.b;
        rgba[i + 3] = c.a;
    }
    return engine::Sprite::createWithTexture(engine::Texture::fromPixels(key, w, h, std::move(rgba)));
}

} // namespace

bool DemoLayer::init() {
    engine::Size size = engine::Director::instance().getVisibleSize();
    auto backdrop = flatPicture("demo-backdrop", 8, 8, {32, 48, 72, 255});
    // The 8 by 8 picture is stretched over the visible area: a width of 1024 gives a horizontal
    // scale of 128.
    backdrop->setScale(size.width / 8, size.height / 8);
    backdrop->setPosition(size.width / 2, size.height / 2);
    addChild(backdrop, -1);

    const engine::Color4 colours[] = {{220, 80, 60, 255}, {80, 180, 90, 255}, {70, 120, 220, 255}};
    for (int i = 0; i < 3; ++i) {
        auto square = flatPicture("demo-square-" + std::to_string(i), 120, 120, colours[i]);
        // The centres fall at quarters of the width: 256, 512 and 768 when it is 1024.
        square->setPosition(size.width * (i + 1) / 4, size.height / 2);
        addChild(square, 0, i + 1);
    }
    // Tags are i + 1, so tag 2 is the middle square.
    getChildByTag(2)->runAction(engine::act::repeatForever(engine::act::rotateBy(4, 360)));

    auto marker = flatPicture("demo-marker", 24, 24, {250, 230, 120, 255});
    marker->setVisible(false);
    addChild(marker, 1);
    // The handlers keep a plain pointer, which does not keep the marker alive; it must stay a
    // child of this layer for as long as they can run.
    engine::Node* markerNode = marker.get();
    auto* touch = addTouchListener();
    auto follow = [markerNode](const engine::Touches& t) {
        markerNode->setPosition(t[0].getLocation());
        markerNode->setVisible(true);
    };
    touch->onBegan = follow;
    touch->onMoved = follow;
    touch->onEnded = [markerNode](const engine::Touches&) { markerNode->setVisible(false); };
    addKeyListener()->onReleased = [](engine::KeyCode) { engine::Director::instance().end(); };
    return true;
}

bool DemoApplication::launch() {
    auto scene = engine::Scene::create();
    scene->addChild(engine::create<DemoLayer>());
    engine::Director::instance().runWithScene(scene);
    return true;
}

void DemoApplication::enterBackground() {
    engine::Director::instance().stopAnimation();
    engine::AudioEngine::instance().pauseBackgroundMusic();
    engine::AudioEngine::instance().pauseAllEffects();
}

void DemoApplication::enterForeground() {
    engine::Director::instance().startAnimation();
    engine::AudioEngine::instance().resumeBackgroundMusic();
    engine::AudioEngine::instance().resumeAllEffects();
}

} // namespace desktop
