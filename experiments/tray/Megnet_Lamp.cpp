#include "experiments/tray/Megnet_Lamp.h"

#include "engine/actions/Actions.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"

using namespace engine;

namespace {

TrayLevelData levelTable() {
    TrayLevelData d;
    // Rows count from 1 and their numbers are used throughout: each magnet (5 and 7) is followed
    // by its wire (6 and 8), then come the switch, the bulb holder and the bulb as 9-11.
    d.tools = {
        {"exp8_glass", {320, 666}, {313, 292}, 0.5f, 1, false, false},
        {"exp8_water1", {525, 666}, {488, 406}, 0.5f, 2, false, false},
        {"exp8_salt1", {717, 666}, {462, 400}, 0.8f, 2, false, false},
        {"exp8_spoon_2", {524, 664}, {340, 327}, 1.0f, 2, true, false},
        {"exp8_magnet", {332, 669}, {442, 318}, 1.0f, 6, true, false},
        {"exp8_black_wire", {615, 669}, {596, 322}, 1.0f, 6, true, false},
        {"exp8_magnet", {332, 669}, {444, 242}, 1.0f, 6, true, false},
        {"exp8_red_wire", {615, 669}, {597, 242}, 1.0f, 6, true, false},
        {"exp7_switch", {285, 666}, {517, 238}, 1.0f, 7, true, false},
        {"exp8_red_bulb1", {503, 666}, {640, 222}, 1.0f, 2, true, false},
        {"exp8_bulb", {716, 666}, {762, 346}, 0.5f, 8, true, false},
    };
    d.tableImage = "table1.png";
    d.firstToolZ = 20;
    d.spareProbeSpot = {320, 371};
    d.spareProbeFitted = true;
    d.narrationFormat = "exp8_%d.mp3";
    d.narrationCounter = NarrationCounter::Level;
    d.pourSound = true;
    d.powderSound = true;
    d.levelDoneDelay = 5;
    d.inputOnAfterPlacement = true;
    return d;
}

ActionPtr twoFrames(const std::string& first, const std::string& second) {
    return act::repeatForever(act::animate(Animation::create({first, second}, 0.1f)));
}

} // namespace

std::shared_ptr<Scene> Megnet_Lamp::createScene() {
    return sceneWith<Megnet_Lamp>();
}

std::shared_ptr<Megnet_Lamp> Megnet_Lamp::create() {
    return engine::create<Megnet_Lamp>();
}

Megnet_Lamp::Megnet_Lamp() : TrayExperiment(levelTable()) {}

void Megnet_Lamp::addRoomArt() {
    addDripRoom();
}

void Megnet_Lamp::addPicturesBeforeBar() {
    tapHand = Sprite::create("Indication_Hand_Anim_1.png");
    // Close to the first wire end's tap spot at (661, 312); tapWireEnds later moves the hand to
    // (720, 220) for the second end at (715, 217).
    tapHand->setPosition(fitted(666, 310));
    tapHand->setScale(fitScale * 0.8f);
    tapHand->setVisible(false);
    addChild(tapHand, 15);
    tapHand->runAction(twoFrames("Indication_Hand_Anim_1.png", "Indication_Hand_Anim_2.png"));
}

void Megnet_Lamp::addLevelPictures() {
    glassBack = Sprite::create("exp8_glass_back.png");
    glassBack->setPosition(fitted(313, 292));
    glassBack->setScale(fitScale);
    glassBack->setVisible(false);
    // The back at z 1 and the front at z 3 leave z 2 for the two magnet pictures, which are drawn
    // between the walls of the glass.
    addChild(glassBack, 1);

    glassFront = Sprite::create("exp8_glass_front.png");
    glassFront->setPosition(fitted(313, 292));
    glassFront->setScale(fitScale);
    glassFront->setVisible(false);
    addChild(glassFront, 3);

    glassWater = Sprite::create("exp8_glass_water1.png");
    // Water and salt are children of glassBack, so they take its scale and stay unseen until
    // pourWater shows it. Opacity 0 then hides each one until its own fade.
    glassWater->setPosition(centreOf(*glassBack));
    glassWater->setOpacity(0);
    glassBack->addChild(glassWater);

    glassSalt = Sprite::create("exp8_glass_salt.png");
    glassSalt->setPosition(centreOf(*glassBack));
    glassSalt->setOpacity(0);
    glassBack->addChild(glassSalt);

    waterStream = Sprite::create("exp8_water_ani1.png");
    waterStream->setPosition(-26, 183);
    // The turn of 60 cancels the bottle's -60 in pourWater, so the stream is upright on screen
    // while the bottle is tipped.
    waterStream->setRotation(60);
    waterStream->setVisible(false);
    shadows[2]->addChild(waterStream);
    waterStream->runAction(twoFrames("exp8_water_ani1.png", "exp8_water_ani2.png"));

    saltStream = ParticleSystem::create("sw_salt_d1.plist");
    if (saltStream) {
        saltStream->setPosition(46, 139);
        saltStream->setRotation(160);
        saltStream->setVisible(false);
        shadows[3]->addChild(saltStream);
    }

    blackMagnet = Sprite::create("exp8_black_magnet1.png");
    blackMagnet->setPosition(fitted(498, 308));
    blackMagnet->setScale(fitScale);
    blackMagnet->setVisible(false);
    addChild(blackMagnet, 2);

    redMagnet = Sprite::create("exp8_magnet_red.png");
    redMagnet->setPosition(fitted(415, 301));
    redMagnet->setScale(fitScale);
    redMagnet->setVisible(false);
    addChild(redMagnet, 2);
}

Vec2 Megnet_Lamp::toolTapSpot() {
    return fitted(315, 451);
}

Vec2 Megnet_Lamp::handIndicationSpot() {
    return fitted(589, 371);
}

Node* Megnet_Lamp::sparkTarget(StepRef placed) {
    // Step 4 places the spoon, which onPlaced sets moving at once; the spark goes to the glass,
    // which stays put.
    if (placed.step == 4)
        return glassFront.get();
    if (placed.step < 1 || placed.step > shadowCount())
        return nullptr;
    return shadows[placed.step].get();
}

// ---- Placements ----

void Megnet_Lamp::onPlaced(StepRef placed) {
    switch (placed.step) {
    case 1:
        tools[2]->setOpacity(readyOpacity);
        ++levelCounter;
        DelaySound(10);
        break;
    case 2:
        pourWater();
        break;
    case 3:
        pourSalt();
        break;
    case 4:
        stir();
        break;
    case 5:
        tools[6]->setOpacity(readyOpacity);
        break;
    case 6:
        tools[7]->setOpacity(readyOpacity);
        // Task 6 sees step 6 here and grows tools 7 and 8, the second magnet and its wire.
        DelayTask(6, placed);
        // Shadow 6 alone remains as the piece that pickWire later drags; step 8 does the same with
        // shadows 7 and 8.
        shadows[5]->setVisible(false);
        shadows[6]->setTexture("exp8_black.png");
        break;
    case 7:
        tools[8]->setOpacity(readyOpacity);
        break;
    case 8:
        ++levelCounter;
        DelaySound(10);
        tools[9]->setOpacity(readyOpacity); // stays at scale 0 until the red wire connects
        shadows[7]->setVisible(false);
        shadows[8]->setTexture("exp8_red.png");
        runAction(act::sequence(act::delay(0.2), act::call([this] { HandIndication(); })));
        break;
    case 9:
        tools[10]->setOpacity(readyOpacity);
        break;
    case 10:
        tools[11]->setOpacity(readyOpacity);
        ++levelCounter;
        DelaySound(10);
        break;
    case 11:
        tapHand->setVisible(true);
        tray->runAction(act::moveTo(0.5, stretched(512, 1500)));
        break;
    default:
        break;
    }
}

// Three chains share one clock. The bottle is tipped at 0.2 s and begins to right itself at 3.4 s;
// the stream shows from 0.5 to 3.5 s, the same span in which the water fades in. Touch returns at
// 3.5 s, while the bottle is still on its way out until 4.1 s. Changing one delay means changing
// the others.
void Megnet_Lamp::pourWater() {
    TouchStatus(false);
    shadows[1]->setVisible(false);
    glassBack->setVisible(true);
    glassFront->setVisible(true);
    shadows[2]->runAction(act::sequence(
        act::spawn(act::moveTo(0.2, fitted(443, 421)), act::rotateTo(0.2, -60)), task(4), act::delay(3.2),
        act::rotateTo(0.2, 0), task(5), act::moveTo(0.5, stretched(1488, 406))));
    waterStream->runAction(act::sequence(act::delay(0.5), act::show(), sound(1), act::delay(3), act::hide(),
                                         sound(99), touch(true), task(3)));
    glassWater->runAction(act::sequence(act::delay(0.5), act::fadeTo(3, 255)));
}

void Megnet_Lamp::pourSalt() {
    TouchStatus(false);
    const Vec2 over = fitted(385, 484);
    // The jump ends where it began, so its two hops of height 20 shake the shaker above the glass.
    shadows[3]->runAction(act::sequence(act::spawn(act::moveTo(0.2, over), act::rotateTo(0.2, -130)), task(4),
                                        act::jumpTo(1, over, 20, 2), act::delay(2.2), act::rotateTo(0.2, 0),
                                        task(5), act::moveTo(0.5, stretched(1462, 400))));
    // Salt falls from 0.5 to 2.5 s, in step with the fade of glassSalt. Task 3 then readies the
    // spoon, but task 5 grows it only at 3.6 s, when the shaker is upright again.
    if (saltStream)
        saltStream->runAction(act::sequence(act::delay(0.5), act::show(), sound(2), act::delay(2),
                                            act::hide(), sound(99), touch(true), task(3)));
    glassSalt->runAction(act::sequence(act::delay(0.5), act::fadeTo(2, 255)));
}

void Megnet_Lamp::stir() {
    TouchStatus(false);
    Sprite* spoon = shadows[4].get();
    spoon->setTexture("exp8_spoon_1.png");
    // Each call builds a fresh lap of three 0.3 s moves. Task 4 therefore clouds the water at 0.9
    // s and task 5 hands over to liftSpoon at 1.8 s; touch stays off through both laps.
    auto round = [this] {
        return act::sequence(act::moveTo(0.3, fitted(308, 327)), act::moveTo(0.3, fitted(328, 345)),
                             act::moveTo(0.3, fitted(348, 327)));
    };
    spoon->runAction(act::sequence(round(), task(4), round(), task(5)));
}

void Megnet_Lamp::liftSpoon(StepRef at) {
    glassWater->setTexture("exp8_glass_water3.png");
    glassSalt->runAction(act::fadeTo(0.2, 0));
    Sprite* spoon = shadows[4].get();
    spoon->setTexture("exp8_spoon.png");
    // Passing at on keeps step 4 with the later tasks: task 7 changes the water picture halfway
    // up, task 3 narrates and readies the next tool, and task 6 grows tools 5 and 6.
    spoon->runAction(act::sequence(act::moveTo(0.2, fitted(348, 427)), task(7, at),
                                   act::moveTo(0.2, fitted(348, 1427)), touch(true), task(3, at),
                                   task(6, at)));
}

// ---- Deferred steps ----

void Megnet_Lamp::onLevelDone(StepRef) {
    shadows[11]->setTexture("exp8_bulb1.png");
    // The bulb picture changes whatever the count, but the level ends only when the switch has
    // been tapped on, off and on again.
    if (switchTaps == 3)
        finishLevel();
}

void Megnet_Lamp::levelTask(int n, StepRef at) {
    switch (n) {
    case 3: // the next tool, with a narration only after the pour and the stir
        if (at.step == 2 || at.step == 4) {
            ++levelCounter;
            DelaySound(10);
        }
        readyToolAfter(at.tool);
        break;
    case 4: // the bottle and the shaker tip; the stir clouds the water
        if (at.step == 2)
            shadows[2]->setTexture("exp8_water3.png");
        if (at.step == 3)
            shadows[3]->setTexture("exp8_salt3.png");
        if (at.step == 4) {
            glassWater->setTexture("exp8_glass_water2.png");
            glassSalt->runAction(act::fadeTo(0.2, 150));
        }
        break;
    case 5:
        if (at.step == 2)
            shadows[2]->setTexture("exp8_water2.png");
        if (at.step == 3) {
            shadows[3]->setTexture("exp8_salt2.png");
            growTool(4);
        }
        if (at.step == 4)
            liftSpoon(at);
        break;
    case 6:
        if (at.step == 4 || at.step == 6) {
            growTool(at.step + 1);
            growTool(at.step + 2);
        }
        break;
    case 7:
        glassWater->setTexture("exp8_glass_water1.png");
        break;
    case 8:
        pointAtSwitch();
        break;
    default:
        break;
    }
}

void Megnet_Lamp::pointAtSwitch() {
    ArrowMove(hands[1].get(), fitted(514, 320), 210, 2);
}

// ---- Wires, wire ends and the switch ----

void Megnet_Lamp::onTapAfterPick() {
    pickWire();
    tapWireEnds();
    tapSwitch();
}

bool Megnet_Lamp::pickWire() {
    // Wires are dragged in the pause after the red wire's placement; the switch, tool 9, has not
    // grown yet at that point.
    if (stepCount != 8)
        return false;
    auto takes = [this](int n) {
        Sprite* wire = shadows[n].get();
        return wire->getBoundingBox().containsPoint(touchPoint) && wire->isVisible() &&
               wire->getTag() != placedTag;
    };
    if (takes(6)) {
        ToolTapCommon();
        draggedWire = 6;
        return true;
    }
    // The black wire goes first: the tag that dropWire gives it unlocks the red one.
    if (takes(8) && shadows[6]->getTag() == placedTag) {
        ToolTapCommon();
        draggedWire = 8;
        return true;
    }
    return false;
}

void Megnet_Lamp::tapWireEnds() {
    if (stepCount != 11)
        return;
    auto tapped = [this](int n) {
        Sprite* probe = wireProbes[n].get();
        return probe->getBoundingBox().containsPoint(touchPoint) && probe->getTag() != placedTag;
    };
    if (tapped(1)) {
        wireProbes[1]->setTag(placedTag);
        blackMagnet->setTexture("exp8_black_magnet2.png");
        tapHand->setVisible(false);
        tapHand->setPosition(fitted(720, 220));
        tapHand->setVisible(true);
    }
    // The second end counts only once the first is tagged, the same order in which the hand points
    // them out.
    if (tapped(2) && wireProbes[1]->getTag() == placedTag) {
        wireProbes[2]->setTag(placedTag);
        tapHand->setVisible(false);
        shadows[10]->setTexture("exp8_red_bulb2.png");
        hands[1]->setVisible(false);
        pointAtSwitch();
    }
}

void Megnet_Lamp::tapSwitch() {
    Sprite* sw = shadows[9].get();
    if (!sw->getBoundingBox().containsPoint(touchPoint) || !sw->isVisible())
        return;
    if (wireProbes[2]->getTag() != placedTag || sw->getTag() == placedTag)
        return;
    tapLampSwitch(sw, switchTaps, 8, shadows[11].get(), "exp8_bulb.png");
}

bool Megnet_Lamp::onLevelDrag() {
    // Zero means that no wire is held, and false reports the drag as not handled here;
    // onLevelRelease follows the same rule.
    if (draggedWire == 0)
        return false;
    shadows[draggedWire]->setPosition(touchPoint);
    return true;
}

bool Megnet_Lamp::onLevelRelease() {
    if (draggedWire == 0)
        return false;
    dropWire();
    return true;
}

void Megnet_Lamp::dropWire() {
    // The box is copied before the red branch moves this probe. Overlapping boxes are enough for a
    // hit, so the wire need not be centred on the spot.
    const Rect spot = wireProbes[1]->getBoundingBox();
    Sprite* black = shadows[6].get();
    Sprite* red = shadows[8].get();
    if (draggedWire == 6 && black->getBoundingBox().intersectsRect(spot)) {
        hands[1]->setVisible(false);
        black->setTag(placedTag);
        black->setVisible(false);
        blackMagnet->setVisible(true);
        runAction(act::sequence(act::delay(0.2), act::call([this] { HandIndication(); })));
    } else if (draggedWire == 8 && red->getBoundingBox().intersectsRect(spot)) {
        hands[1]->setVisible(false);
        // Cleared so that later drags and releases are no longer taken for a wire.
        draggedWire = 0;
        red->setTag(placedTag);
        red->setVisible(false);
        redMagnet->setVisible(true);
        ++levelCounter;
        DelaySound(10);
        tools[9]->setOpacity(readyOpacity);
        TouchStatus(true);
        // Growing the switch, the holder and the bulb here holds them back until both wires are
        // connected.
        for (int n = 9; n <= 11; ++n)
            growTool(n);
        // The probes change their role from drop spot to the two tap spots that tapWireEnds tests.
        wireProbes[1]->setPosition(fitted(661, 312));
        wireProbes[2]->setPosition(fitted(715, 217));
    } else {
        const int wire = draggedWire;
        // On a miss the wire glides back to its place on the table in 0.5 s, and touch returns
        // only when it has arrived.
        shadows[wire]->runAction(act::sequence(act::moveTo(0.5, toolTarget[wire]), touch(true),
                                               act::call([this] { HandIndication(); })));
    }
}
