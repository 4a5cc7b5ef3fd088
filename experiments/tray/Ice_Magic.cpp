#include "experiments/tray/Ice_Magic.h"

#include "engine/actions/Actions.h"

using namespace engine;

namespace {

TrayLevelData levelTable() {
    TrayLevelData d;
    d.tools = {
        {"exp1_plate", {310, 667}, {393, 241}, 0.5f, 1, false, false},
        {"exp6_ice_bowel", {533, 667}, {785, 263}, 0.7f, 3, false, false},
        {"exp6_thread2", {730, 667}, {520, 268}, 0.6f, 3, false, false},
        {"exp8_salt1", {512, 667}, {475, 449}, 0.8f, 5, true, false},
    };
    d.tableImage = "table1.png";
    d.firstToolZ = 20;
    d.spareProbeSpot = {379, 268}; // the cube's drop spot on the plate
    d.spareProbeFitted = true;
    d.narrationFormat = "exp6_%d.mp3";
    d.narrationCounter = NarrationCounter::Step;
    d.powderSound = true;
    d.readyFirstToolOnBoardClose = false; // the plate is ready from the start
    return d;
}

} // namespace

std::shared_ptr<Scene> Ice_Magic::createScene() {
    return sceneWith<Ice_Magic>();
}

std::shared_ptr<Ice_Magic> Ice_Magic::create() {
    return engine::create<Ice_Magic>();
}

Ice_Magic::Ice_Magic() : TrayExperiment(levelTable()) {}

void Ice_Magic::addRoomArt() {
    addDripRoom();
}

void Ice_Magic::addLevelPictures() {
    tools[1]->setOpacity(readyOpacity); // never dimmed; input stays off until the board closes

    iceCube = Sprite::create("exp6_cube.png");
    iceCube->setScale(fitScale);
    iceCube->setPosition(stretched(3960, 2460)); // parked off screen until the bowl is tapped
    addChild(iceCube, 21);

    saltCrust = Sprite::create("exp6_ice_salt.png");
    saltCrust->setPosition(centreOf(*iceCube));
    saltCrust->setOpacity(0);
    iceCube->addChild(saltCrust);

    saltStream = ParticleSystem::create("sw_salt_d1.plist");
    saltStream->setPosition(46, 139);
    saltStream->setRotation(160);
    saltStream->setVisible(false);
    shadows[4]->addChild(saltStream);

    liftedCube = Sprite::create("exp6_thread-ice.png");
    liftedCube->setScale(fitScale);
    liftedCube->setPosition(stretched(3960, 2460));
    addChild(liftedCube, 21);
}

Vec2 Ice_Magic::handIndicationSpot() {
    return stepCount <= 3 ? fitted(767, 393) : fitted(390, 392);
}

ActionPtr Ice_Magic::handHint() {
    return act::call([this] { HandIndication(); });
}

// The bowl and the thread are handled by a tap on their placed pictures.
void Ice_Magic::onTapAfterPick() {
    Sprite* bowl = shadows[2].get();
    if (bowl->isVisible() && bowl->getTag() != placedTag &&
        bowl->getBoundingBox().containsPoint(touchPoint)) {
        ToolTapCommon();
        isDragging = 1;
        cubeHeld = true;
        bowl->setTexture("exp6_ice_bowel1.png");
        iceCube->setVisible(true);
    }
    Sprite* thread = shadows[3].get();
    const bool onThread = thread->getBoundingBox().containsPoint(touchPoint) ||
                          liftedCube->getBoundingBox().containsPoint(touchPoint);
    if (onThread && thread->isVisible() && stepCount > 3) {
        thread->setVisible(false);
        iceCube->setVisible(false);
        liftedCube->setVisible(true);
        cubeHeld = true;
        isDragging = 1;
        hands[1]->setVisible(false);
    }
}

bool Ice_Magic::onLevelDrag() {
    if (!cubeHeld)
        return false;
    if (stepCount < 3) {
        iceCube->setPosition(touchPoint);
    } else {
        threadLifted = true;
        liftedCube->setPosition(touchPoint);
    }
    return true;
}

bool Ice_Magic::onLevelRelease() {
    // A tool on its own outline is the skeleton's put; a tool anywhere else its miss.
    if (!cubeHeld && selectedTool >= 1 &&
        dropProbe->getBoundingBox().intersectsRect(shadows[selectedTool]->getBoundingBox()))
        return false;
    if (iceCube->getBoundingBox().intersectsRect(spareProbes[1]->getBoundingBox()) &&
        shadows[2]->getTag() != placedTag) {
        putCubeOnPlate();
        return true;
    }
    if (cubeHeld) {
        releaseCube();
        return true;
    }
    return false;
}

void Ice_Magic::putCubeOnPlate() {
    shadows[2]->setTag(placedTag); // the bowl can no longer be tapped
    hands[1]->setVisible(false);
    iceCube->setPosition(fitted(396, 246));
    iceCube->setLocalZOrder(2); // over the plate, under the thread and the shaker
    cubeHeld = false;
    // The tool after the bowl: the live selection may have moved on since the bowl went down.
    readyNextTool(bowlPlaced);
    runAction(act::sequence(act::delay(0.3), touch(true)));
}

void Ice_Magic::releaseCube() {
    cubeHeld = false;
    if (stepCount < 3) {
        // Not on the plate: back into the bowl.
        iceCube->runAction(
            act::sequence(act::moveTo(0.5, shadows[2]->getPosition()), act::hide(), task(6), handHint()));
    } else if (threadLifted) {
        // The lift: the level ends wherever the thread is let go.
        liftedCube->runAction(act::sequence(act::moveTo(0.5, iceCube->getPosition()), act::hide()));
        iceCube->runAction(act::sequence(act::delay(0.5), act::show(), act::delay(1), task(1)));
        shadows[3]->runAction(act::sequence(act::delay(0.5), act::show()));
    } else {
        shadows[3]->setVisible(true);
        iceCube->setVisible(true);
        liftedCube->setVisible(false);
        runAction(act::sequence(handHint()));
    }
}

void Ice_Magic::onPlaced(StepRef placed) {
    switch (placed.step) {
    case 1: // plate
        readyNextTool(placed);
        runAction(act::sequence(act::delay(0.3), touch(true)));
        break;
    case 2: // bowl: the cube is next, shown by the hand
        bowlPlaced = placed;
        runAction(act::sequence(act::delay(0.2), handHint()));
        break;
    case 3: // thread: the shaker grows into the tray
        readyNextTool(placed);
        growTool(placed.tool + 1);
        runAction(act::sequence(act::delay(0.3), touch(true)));
        break;
    case 4:
        saltCube();
        break;
    default:
        break;
    }
}

void Ice_Magic::saltCube() {
    TouchStatus(false);
    tray->runAction(act::moveTo(0.5, stretched(512, 1500)));
    shadows[4]->runAction(act::sequence(
        act::rotateTo(0.2, -130), task(4), act::jumpTo(1, fitted(475, 449), 20, 2), act::delay(2.2),
        act::rotateTo(0.2, 0), task(5), act::moveTo(0.5, stretched(1475, 449)), handHint()));
    saltStream->runAction(
        act::sequence(act::delay(0.5), act::show(), sound(2), act::delay(2), act::hide(), sound(99)));
    saltCrust->runAction(act::sequence(act::delay(0.5), act::fadeTo(2, 255)));
}

void Ice_Magic::levelTask(int n, StepRef at) {
    switch (n) {
    case 4:
        if (at.step == 4)
            shadows[4]->setTexture("exp8_salt3.png"); // shaking
        break;
    case 5:
        if (at.step == 4)
            shadows[4]->setTexture("exp8_salt2.png");
        break;
    case 6:
        shadows[2]->setTexture("exp6_ice_bowel.png");
        break; // the cube back in the bowl
    default:
        TrayExperiment::levelTask(n, at);
        break;
    }
}
