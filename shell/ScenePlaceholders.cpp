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

std::shared_ptr<engine::Scene> Glass_Candle::createScene() {
    return sceneWithLayer<Glass_Candle>();
}
std::shared_ptr<engine::Scene> Lemon_Bettery::createScene() {
    return sceneWithLayer<Lemon_Bettery>();
}
std::shared_ptr<engine::Scene> Ice_Magic::createScene() {
    return sceneWithLayer<Ice_Magic>();
}
std::shared_ptr<engine::Scene> Pencil_Bettery::createScene() {
    return sceneWithLayer<Pencil_Bettery>();
}
std::shared_ptr<engine::Scene> Megnet_Lamp::createScene() {
    return sceneWithLayer<Megnet_Lamp>();
}
std::shared_ptr<engine::Scene> Mix_OilWater::createScene() {
    return sceneWithLayer<Mix_OilWater>();
}
std::shared_ptr<engine::Scene> Object_Density::createScene() {
    return sceneWithLayer<Object_Density>();
}
std::shared_ptr<engine::Scene> CD_Hovercraft::createScene() {
    return sceneWithLayer<CD_Hovercraft>();
}

std::shared_ptr<engine::Scene> MilkToPalstic::createScene() {
    return sceneWithLayer<MilkToPalstic>();
}
std::shared_ptr<engine::Scene> InvisibleInk::createScene() {
    return sceneWithLayer<InvisibleInk>();
}
std::shared_ptr<engine::Scene> EascapingWater::createScene() {
    return sceneWithLayer<EascapingWater>();
}
std::shared_ptr<engine::Scene> FloatingOrange::createScene() {
    return sceneWithLayer<FloatingOrange>();
}
std::shared_ptr<engine::Scene> TricksWithWater::createScene() {
    return sceneWithLayer<TricksWithWater>();
}
