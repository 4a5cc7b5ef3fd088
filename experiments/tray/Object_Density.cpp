/*
 * Runs a density level in which each placed tool starts timed action chains whose steps come back
 * through levelTask with the step they were built for. onPlaced sorts a drop into beaker, bottle
 * or object. A bottle shows the stream attached to its silhouette while its liquid layer fades in
 * inside the beaker; an object sinks, then floats up to its target. Steps inside these chains turn
 * input back on, except after the tomato, whose chain ends in the level-done task.
 */
#include "experiments/tray/Object_Density.h"

#include "engine/actions/Actions.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"

using namespace engine;

namespace {

// Tool numbers count the entries of the level table from 1. Bottles (2 to 4) and objects (5 to 7)
// must stay contiguous, because the range tests, loops and picture arrays depend on it; streamOf
// and layerOf repeat the bottle numbers as literals.
constexpr int kBeaker = 1, kFirstBottle = 2, kOil = 4, kFirstObject = 5, kTomato = 7;

TrayLevelData levelTable() {
    TrayLevelData d;
    d.tools = {
        {"exp14_beaker", {296, 672}, {509, 272}, 0.4f, 1, false, false},
        {"exp14_sugar", {457, 672}, {696, 458}, 0.4f, 5, false, false},
        {"exp8_water1", {586, 672}, {696, 458}, 0.4f, 5, false, false},
        {"exp14_oil", {733, 672}, {696, 458}, 0.4f, 5, false, false},
        // The objects' targets are where they come to rest; their outlines wait above the beaker.
        {"exp14_bolt", {319, 667}, {541, 185}, 0.4f, 3, true, false},
        {"exp14_fruit", {508, 667}, {443, 237}, 0.4f, 3, true, false},
        {"exp14_tomato", {699, 667}, {559, 285}, 0.4f, 3, true, false},
    };
    d.tableImage = "table2.png";
    d.firstToolZ = 20;
    d.narrationFormat = "exp14_%d.mp3";
    d.narrationCounter = NarrationCounter::Step;
    d.pourSound = true;
    d.levelDoneDelay = 3;
    return d;
}

// Per bottle (tools 2 to 4): the picture while pouring and the one after.
struct Bottle {
    const char* tilted;
    const char* upright;
};
// Indexed by tool - kFirstBottle, so the oil, tool 4, takes entry 2. The order must follow the
// level table.
constexpr Bottle kBottles[] = {
    {"exp14_sugar2.png", "exp14_sugar1.png"},
    {"exp8_water3.png", "exp8_water2.png"},
    {"exp14_oil2.png", "exp14_oil1.png"},
};

// Per object (tools 5 to 7): the wet picture and how deep it sinks before rising to rest.
struct Sinker {
    const char* wet;
    // A design y, multiplied by scaleY on use. It lies below the object's target y so that the
    // last move goes upwards: 180 against 185 for the bolt, 275 against 285 for the tomato.
    float sinkY;
};
constexpr Sinker kSinkers[] = {
    {"exp14_bolt1.png", 180},
    {"exp14_fruit1.png", 227},
    {"exp14_tomato1.png", 275},
};

bool isBottle(int tool) {
    return tool >= kFirstBottle && tool <= kOil;
}
bool isObject(int tool) {
    return tool >= kFirstObject && tool <= kTomato;
}

} // namespace

std::shared_ptr<Scene> Object_Density::createScene() {
    return sceneWith<Object_Density>();
}

std::shared_ptr<Object_Density> Object_Density::create() {
    return engine::create<Object_Density>();
}

Object_Density::Object_Density() : TrayExperiment(levelTable()) {}

void Object_Density::addRoomArt() {
    addWireRoom();
}

// The position equals the beaker's target in the level table, so walls and layers line up with the
// placed beaker; moving it means changing both places.
std::shared_ptr<Sprite> Object_Density::addBeakerPicture(const char* file, int z) {
    auto picture = Sprite::create(file);
    picture->setPosition(fitted(509, 272));
    picture->setScale(fitScale);
    addChild(picture, z);
    return picture;
}

// As a child of the bottle's silhouette the stream turns with it: its 60 degrees cancel the
// bottle's -60 during pouring, so the liquid falls straight. The frame loop already runs while the
// sprite is hidden; pouring just shows and hides it.
std::shared_ptr<Sprite> Object_Density::addStream(int tool, const char* first, const char* frame1,
                                                  const char* frame2) {
    auto stream = Sprite::create(first);
    stream->setPosition(-26, 183);
    stream->setRotation(60);
    stream->setVisible(false);
    shadows[tool]->addChild(stream);
    stream->runAction(act::repeatForever(act::animate(Animation::create({frame1, frame2}, 0.1f))));
    return stream;
}

void Object_Density::addLevelPictures() {
    // Moves the silhouettes alone. dropObject reads the resting places from toolTarget, not from
    // these positions.
    for (int i = kFirstObject; i <= kTomato; ++i)
        shadows[i]->setPosition(fitted(509, 441));

    // Equal draw orders draw in the order added: back wall, sugar water, water, oil.
    beakerBack = addBeakerPicture("exp14_beaker_back.png", 2);
    beakerBack->setVisible(false);
    // Order 4 leaves 3 free between the liquid layers and the front wall, which is where a pouring
    // bottle goes.
    beakerFront = addBeakerPicture("exp14_beaker_front.png", 4);
    beakerFront->setVisible(false);
    sugarLayer = addBeakerPicture("exp14_beaker_sugar.png", 2);
    // The layers start transparent rather than hidden, because pourBottle reveals them by fading
    // their opacity.
    sugarLayer->setOpacity(0);
    waterLayer = addBeakerPicture("exp14_beaker_water.png", 2);
    waterLayer->setOpacity(0);
    oilLayer = addBeakerPicture("exp14_beaker_oil.png", 2);
    oilLayer->setOpacity(0);

    sugarStream = addStream(2, "sugar_ani1.png", "sugar_ani1.png", "sugar_ani2.png");
    waterStream = addStream(3, "exp1_water1_1.png", "exp8_water_ani1.png", "exp8_water_ani2.png");
    oilStream = addStream(4, "oil1_ani1.png", "oil1_ani1.png", "oil1_ani2.png");
}

// Null for a tool that is not a bottle. pourBottle uses the result unchecked, relying on onPlaced
// to send it bottles only.
Sprite* Object_Density::streamOf(int tool) const {
    switch (tool) {
    case 2:
        return sugarStream.get();
    case 3:
        return waterStream.get();
    case 4:
        return oilStream.get();
    default:
        return nullptr;
    }
}

Sprite* Object_Density::layerOf(int tool) const {
    switch (tool) {
    case 2:
        return sugarLayer.get();
    case 3:
        return waterLayer.get();
    case 4:
        return oilLayer.get();
    default:
        return nullptr;
    }
}

void Object_Density::onPlaced(StepRef placed) {
    if (placed.tool == kBeaker)
        placeBeaker();
    else if (isBottle(placed.tool))
        pourBottle(placed);
    else if (isObject(placed.tool))
        dropObject(placed);
}

void Object_Density::placeBeaker() {
    beakerBack->setVisible(true);
    beakerFront->setVisible(true);
    DelaySound(10);
    tools[2]->setOpacity(readyOpacity);
    runAction(act::sequence(act::delay(0.3), touch(true)));
}

// Three chains run side by side. The bottle is tilted at 0.2 s, starts back at 3.7 s, is upright
// at 3.9 s and gone at 4.4 s; stream and layer both run from 0.5 to 3.5 s. Input therefore returns
// while the bottle is still leaving, and its remaining tasks must use the step they were bound to.
// Changing one delay means adjusting the other chains.
void Object_Density::pourBottle(StepRef placed) {
    Sprite* bottle = shadows[placed.tool].get();
    // The bottle tips behind the beaker's front wall while it pours, then leaves off stage.
    bottle->runAction(act::sequence(act::rotateTo(0.2, -60), task(4), act::delay(3.5), task(7),
                                    act::rotateTo(0.2, 0), task(5), act::moveTo(0.5, stretched(1696, 458))));
    std::vector<ActionPtr> pour;
    pour.push_back(act::delay(0.5));
    pour.push_back(act::show());
    pour.push_back(sound(1));
    pour.push_back(act::delay(3));
    pour.push_back(act::hide());
    pour.push_back(sound(99));
    pour.push_back(touch(true));
    pour.push_back(task(3));
    // The oil is the last bottle, so its chain also brings up the three objects.
    if (placed.tool == kOil)
        pour.push_back(task(6));
    streamOf(placed.tool)->runAction(act::sequenceOf(std::move(pour)));
    layerOf(placed.tool)->runAction(act::sequence(act::delay(0.5), act::fadeTo(3, 255)));
}

void Object_Density::dropObject(StepRef placed) {
    const int tool = placed.tool;
    const Sinker& sinker = kSinkers[tool - kFirstObject];
    const Vec2 rest = toolTarget[tool];
    // The object sinks past its resting height and floats back up to it.
    std::vector<ActionPtr> sink;
    // The first move slants from above the beaker to the resting x, so the second is purely
    // vertical. The bolt goes to y 180, then up to 185, both times scaleY.
    sink.push_back(act::moveTo(1, Vec2(rest.x, scaleY * sinker.sinkY)));
    sink.push_back(act::moveTo(1, rest));
    if (tool == kTomato) {
        // After the last object the level-done task replaces readying another tool, and this chain
        // leaves input alone.
        sink.push_back(task(1));
    } else {
        sink.push_back(task(3));
        sink.push_back(touch(true));
    }
    shadows[tool]->runAction(act::sequenceOf(std::move(sink)));
    // Wets the object and plays the splash 0.3 s into the one-second fall.
    runAction(act::sequence(act::delay(0.3), task(4)));
    if (tool == kTomato)
        tray->runAction(act::moveTo(0.5, stretched(512, 1500)));
}

// Task 3 is not handled here and reaches the base class, which readies the next tool. Numbers with
// a case of their own, including the empty 8, do not reach it.
void Object_Density::levelTask(int n, StepRef at) {
    const int tool = at.tool;
    switch (n) {
    case 4:
        if (isBottle(tool)) {
            // Order 3 puts the bottle in front of the layers (2) but behind the beaker's front
            // wall (4).
            shadows[tool]->setLocalZOrder(3);
            shadows[tool]->setTexture(kBottles[tool - kFirstBottle].tilted);
        } else if (isObject(tool)) {
            playEffect("water_gun_screen_splash.mp3");
            shadows[tool]->setTexture(kSinkers[tool - kFirstObject].wet);
        }
        break;
    case 5:
        if (isBottle(tool)) {
            shadows[tool]->setLocalZOrder(5);
            shadows[tool]->setTexture(kBottles[tool - kFirstBottle].upright);
        }
        break;
    case 6:
        if (tool == kOil)
            for (int i = kFirstObject; i <= kTomato; ++i)
                growTool(i);
        // The 0.2 s matches the time growTool needs.
        runAction(act::sequence(act::delay(0.2), touch(true)));
        break;
    case 7:
        // Comes before the bottle turns back, so it swings up in front of the glass; the upright
        // picture waits for task 5, when the turn is over.
        if (isBottle(tool))
            shadows[tool]->setLocalZOrder(5);
        break;
    case 8:
        break;
    default:
        TrayExperiment::levelTask(n, at);
        break;
    }
}
