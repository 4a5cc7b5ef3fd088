/*
 * Builds two room backdrops out of stretched pictures on one layer and starts their endless
 * actions. Every picture goes through fullScreen, which centres and scales it; the drip is then
 * moved to its own spot. The sprites are kept in the members of the base, so a level can reach
 * them after the build.
 */
#include "experiments/RoomArt.h"

#include "engine/actions/Actions.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"

using namespace engine;

namespace {
std::shared_ptr<Sprite> fullScreen(Node& layer, const std::string& file, float scaleX, float scaleY) {
    auto picture = Sprite::create(file);
    picture->setPosition(scaleX * 512, scaleY * 384);
    picture->setScale(scaleX, scaleY);
    layer.addChild(picture, 0);
    return picture;
}

std::shared_ptr<Sprite> loopingPicture(Node& layer, const std::string& pattern, int last, float perFrame,
                                       float scaleX, float scaleY) {
    // Frame 1 serves as the still picture that the looping animation then runs on.
    auto picture = fullScreen(layer, Animation::formatFrameName(pattern, 1), scaleX, scaleY);
    picture->runAction(
        act::repeatForever(act::animate(Animation::createWithPattern(pattern, 1, last, perFrame))));
    return picture;
}
} // namespace

void ExperimentRoom::buildDripRoom(Node& layer, float scaleX, float scaleY) {
    background = fullScreen(layer, "bg1.png", scaleX, scaleY);
    Vec2 dripTop(scaleX * 145, scaleY * 575);
    roomDrip = fullScreen(layer, "bg1_drop.png", scaleX, scaleY);
    roomDrip->setPosition(dripTop);
    // One round takes 3 seconds: a 1-second move from 575 to 570, then 2 seconds hidden. The jump
    // back to the top comes after hide, so it is not seen.
    roomDrip->runAction(
        act::repeatForever(act::sequence(act::show(), act::moveTo(1, Vec2(scaleX * 145, scaleY * 570)),
                                         act::hide(), act::place(dripTop), act::delay(2))));
    roomLayer1 = fullScreen(layer, "bg1_1.png", scaleX, scaleY);
    roomLayer2 = fullScreen(layer, "bg1_2.png", scaleX, scaleY);
    roomLight = fullScreen(layer, "bg1_light.png", scaleX, scaleY);
    // Hidden to match the loop's first 2-second delay; after that it is lit and dark for 2 seconds
    // each.
    roomLight->setVisible(false);
    roomLight->runAction(
        act::repeatForever(act::sequence(act::delay(2), act::show(), act::delay(2), act::hide())));
}

void ExperimentRoom::buildWireRoom(Node& layer, float scaleX, float scaleY) {
    background = fullScreen(layer, "bg2.png", scaleX, scaleY);
    roomLoop = loopingPicture(layer, "bg2_%d.png", 4, 0.4f, scaleX, scaleY);
    wireLoop1 = loopingPicture(layer, "bg2_wire1_%d.png", 7, 0.3f, scaleX, scaleY);
    wireLoop2 = loopingPicture(layer, "bg2_wire2_%d.png", 6, 0.3f, scaleX, scaleY);
}
