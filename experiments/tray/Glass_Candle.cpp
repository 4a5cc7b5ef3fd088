/*
 * Plays a five-step candle experiment, with water, flame and glass animated in layers. onPlaced
 * starts the action chains for the step just put down; they run in parallel on separate nodes and
 * send numbered tasks to levelTask for the picture changes between moves. Most effects are
 * children of the tool picture they belong to, so the stream tilts with the glass and the spark
 * leaves with the lighter. The closing step uses levelCounter to pick the pictures of the rising
 * water.
 */
#include "experiments/tray/Glass_Candle.h"

#include "engine/actions/Actions.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"

using namespace engine;

namespace {

TrayLevelData levelTable() {
    TrayLevelData d;
    // Rows count from 1 and follow the steps, so tool 3 is the water glass poured in step 3. The
    // last row's drop spot, (485, 313), is used again for the two halves of the placed glass.
    d.tools = {
        {"exp1_plate", {318, 668}, {485, 230}, 0.4f, 1, false, false},
        {"exp1_candle", {525, 668}, {483, 295}, 1.0f, 3, false, false},
        {"exp1_glasswater1", {709, 668}, {605, 450}, 0.6f, 4, false, false},
        {"exp10_lighter", {525, 675}, {654, 294}, 0.7f, 5, true, false},
        {"exp1_glass", {508, 672}, {485, 313}, 0.5f, 1, true, false},
    };
    d.tableImage = "table1.png";
    d.firstToolZ = 20;
    d.spareProbeSpot = {113, 346};
    d.spareProbeFitted = true;
    d.narrationFormat = "exp1_%d.mp3";
    d.narrationCounter = NarrationCounter::Step;
    d.pourSound = true;
    return d;
}

} // namespace

std::shared_ptr<Scene> Glass_Candle::createScene() {
    return sceneWith<Glass_Candle>();
}

std::shared_ptr<Glass_Candle> Glass_Candle::create() {
    return engine::create<Glass_Candle>();
}

Glass_Candle::Glass_Candle() : TrayExperiment(levelTable()) {}

void Glass_Candle::addRoomArt() {
    addDripRoom();
}

void Glass_Candle::addLevelPictures() {
    plateWater = Sprite::create("exp1_waterplate.png");
    plateWater->setPosition(centreOf(*shadows[1]));
    // Transparent instead of hidden, because pourWater brings it in with a fade, and a hidden
    // sprite would stay unseen throughout.
    plateWater->setOpacity(0);
    shadows[1]->addChild(plateWater);

    // The placed glass is drawn in two halves, the candle (3) standing between them.
    backGlass = Sprite::create("exp1_backglass.png");
    backGlass->setPosition(fitted(485, 313));
    backGlass->setScale(fitScale);
    backGlass->setVisible(false);
    addChild(backGlass, 2);

    frontGlass = Sprite::create("exp1_frontglass.png");
    frontGlass->setPosition(fitted(485, 313));
    frontGlass->setScale(fitScale);
    frontGlass->setVisible(false);
    addChild(frontGlass, 4);

    waterBehind = Sprite::create("exp1_water1.png");
    waterBehind->setPosition(centreOf(*backGlass));
    waterBehind->setVisible(false);
    backGlass->addChild(waterBehind);

    waterInFront = Sprite::create("exp9_glass_water.png");
    waterInFront->setPosition(centreOf(*frontGlass));
    waterInFront->setVisible(false);
    frontGlass->addChild(waterInFront);

    // Turned against the glass's pouring tilt, so the stream falls upright.
    pourStream = Sprite::create("exp1_water1_1.png");
    pourStream->setPosition(-45, 205);
    pourStream->setScale(0.7f);
    // pourWater tips the glass to -120 degrees, and 120 - 120 leaves 0; a new tilt needs a new
    // value here.
    pourStream->setRotation(120);
    pourStream->setVisible(false);
    shadows[3]->addChild(pourStream);
    pourStream->runAction(act::repeatForever(
        act::animate(Animation::create({"exp8_water_ani1.png", "exp8_water_ani2.png"}, 0.1f))));

    lighterSpark = Sprite::create("exp10_lighter_spark.png");
    lighterSpark->setPosition(2, 111);
    lighterSpark->setOpacity(0);
    shadows[4]->addChild(lighterSpark);

    candleFlame = ParticleSystem::create("lighterFire.plist");
    candleFlame->setPosition(20, 125);
    candleFlame->setScale(0.3f, 0.2f);
    candleFlame->setVisible(false);
    shadows[2]->addChild(candleFlame);
}

void Glass_Candle::onPlaced(StepRef placed) {
    switch (placed.step) {
    case 1:
    case 2:
        readyAfterPut(placed);
        break;
    case 3:
        pourWater();
        break;
    case 4:
        lightCandle();
        break;
    case 5:
        coverCandle();
        break;
    default:
        break;
    }
}

// Plate and candle: the next tool is ready at once, input back 0.3 s later.
void Glass_Candle::readyAfterPut(StepRef placed) {
    readyNextTool(placed);
    runAction(act::sequence(act::delay(0.3), touch(true)));
}

// The stream runs from 0.5 to 3.5 s, the same span in which the plate's water fades in. The glass
// starts back at 3.7 s, is upright at 3.9 s and gone at 4.4 s. Input and tasks 3 and 6 come from
// the stream's chain at 3.5 s, so the lighter can be dropped before task 5 arrives.
void Glass_Candle::pourWater() {
    shadows[3]->runAction(act::sequence(act::rotateTo(0.2, -120), task(4), act::delay(3.5),
                                        act::rotateTo(0.2, 0), task(5),
                                        act::moveTo(0.5, stretched(1709, 668))));
    pourStream->runAction(act::sequence(act::delay(0.5), act::show(), sound(1), act::delay(3), act::hide(),
                                        sound(99), touch(true), task(3), task(6)));
    plateWater->runAction(act::sequence(act::delay(0.5), act::fadeTo(3, 255)));
}

// The spark is brightest at 0.3 s, just when the flame shows and task 4 puts in the lit candle.
// The lighter leaves from 0.4 to 0.9 s. This chain has no touch step of its own: task 6 turns
// input on 0.2 s later, at 1.1 s.
void Glass_Candle::lightCandle() {
    lighterSpark->runAction(act::sequence(act::delay(0.2), act::fadeIn(0.1), act::fadeOut(0.1)));
    candleFlame->runAction(act::sequence(act::delay(0.3), act::show(), task(4)));
    shadows[4]->runAction(
        act::sequence(act::delay(0.4), act::moveTo(0.5, stretched(1525, 675)), task(3), task(6)));
}

// The glass over the candle; no narration, and input stays off until the conclusion board.
void Glass_Candle::coverCandle() {
    shadows[5]->setVisible(false);
    backGlass->setVisible(true);
    frontGlass->setVisible(true);
    tray->runAction(act::moveTo(0.5, stretched(512, 1500)));

    // The closing effects wait 1 s, which leaves the tray its 0.5 s to move away first.
    candleFlame->runAction(act::sequence(act::delay(1), act::fadeTo(0.3, 0), act::hide()));
    // Four water pictures, at 1, 1.08, 1.16 and 1.24 s.
    runAction(act::sequence(act::delay(1), task(7), act::delay(0.08), task(7), act::delay(0.08), task(7),
                            act::delay(0.08), task(7)));
    // The plate's water finishes shrinking at 1.3 s, after the last water picture at 1.24 s, which
    // is why task 1 hangs on this chain. More pictures would need a longer time here.
    plateWater->runAction(act::sequence(act::delay(1), act::scaleTo(0.3, 0.9f), task(1)));
}

// Moves both halves of the water on by one picture, so the files have to come in pairs: a counter
// of 2 gives exp1_water2.png behind and exp1_water2_1.png in front. No upper limit is checked; the
// number of task 7 calls in coverCandle sets the last picture.
void Glass_Candle::showWaterFrame() {
    ++levelCounter;
    waterBehind->setVisible(true);
    waterInFront->setVisible(true);
    waterBehind->setTexture("exp1_water" + std::to_string(levelCounter) + ".png");
    waterInFront->setTexture("exp1_water" + std::to_string(levelCounter) + "_1.png");
}

// Cases 4 to 6 act on the step their chain was built for, so a quick next drop cannot leave
// the glass of water tipped or skip a tool's growing in.
void Glass_Candle::levelTask(int n, StepRef at) {
    switch (n) {
    case 4:
        // Two chains send task 4, the pour in step 3 and the lighting in step 4; the step tells
        // which picture to change.
        if (at.step == 3)
            shadows[3]->setTexture("exp1_glasswater2.png"); // pouring
        if (at.step == 4)
            shadows[2]->setTexture("exp1_candle_on.png");
        break;
    case 5:
        if (at.step == 3)
            shadows[3]->setTexture("exp1_glasswater1.png"); // standing again
        break;
    case 6:
        // The pour brings in the lighter and the lighting brings in the covering glass, each given
        // 0.2 s before input is turned on.
        if (at.step == 3)
            growTool(4);
        if (at.step == 4)
            growTool(5);
        runAction(act::sequence(act::delay(0.2), touch(true)));
        break;
    case 7:
        showWaterFrame();
        break;
    default:
        // Tasks 1 and 3 are not handled above and depend on this call.
        TrayExperiment::levelTask(n, at);
        break;
    }
}
