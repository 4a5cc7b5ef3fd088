#include "shell/ScenePlaceholders.h"

namespace {

// A new scene whose only child is a new layer of class T.
template <class T> std::shared_ptr<engine::Scene> sceneWithLayer() {
    auto scene = engine::Scene::create();
    if (auto layer = engine::create<T>())
        scene->addChild(layer);
    return scene;
}

} // namespace

std::shared_ptr<engine::Scene> LastScreen::createScene() {
    return sceneWithLayer<LastScreen>();
}


