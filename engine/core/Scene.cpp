/*
 * Gives scenes and layers a lower-left anchor and the director's visible size as read at
 * construction, and takes a scene's trace name from its children.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene::Scene() {
    setAnchorPoint(Vec2(0, 0));
    setContentSize(Director::instance().getVisibleSize());
}

std::shared_ptr<Scene> Scene::create() {
    return engine::create<Scene>();
}

std::string Scene::sceneName() const {
    for (const auto& child : getChildren())
        if (dynamic_cast<Layer*>(child.get()))
            return child->className();
    // Without a layer, the earliest-added child gives the name; only a childless scene uses its
    // own class.
    return getChildren().empty() ? className() : getChildren().front()->className();
}

Layer::Layer() {
    setAnchorPoint(Vec2(0, 0));
    setContentSize(Director::instance().getVisibleSize());
}

std::shared_ptr<Layer> Layer::create() {
    return engine::create<Layer>();
}

} // namespace engine
