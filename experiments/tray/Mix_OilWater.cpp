/*
 * Runs the oil and water level as a series of pours and stirs in one glass, whose back picture
 * carries six layers that start transparent. Steps 2, 5 and 7 share pour, and steps 4, 6 and 8
 * share stir; the StepRef handed along tells the shared code and the levelTask cases which step
 * they serve. After the oil is stirred it settles for three seconds and a card explains it with
 * touch off, and then the detergent and the last spoon appear. Stirring the detergent leads to the
 * closing task.
 */
#include "experiments/tray/Mix_OilWater.h"

#include "engine/actions/Actions.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"
#include "shell/GameState.h"

using namespace engine;

namespace {

TrayLevelData levelTable() {
    TrayLevelData d;
    // Rows count from 1. The same spoon picture serves tools 4, 6 and 8, one for each stir, so
    // code must tell them apart by number.
    d.tools = {
        {"exp9_glass", {320, 666}, {313, 292}, 0.5f, 1, false, false},
        {"exp8_water1", {525, 666}, {488, 406}, 0.5f, 2, false, false},
        {"exp9_color", {717, 666}, {462, 400}, 0.8f, 2, false, false},
        {"exp8_spoon_2", {524, 664}, {340, 327}, 1.0f, 2, true, false},
        {"exp9_oil", {346, 664}, {488, 406}, 0.8f, 2, true, false},
        {"exp8_spoon_2", {605, 664}, {340, 327}, 1.0f, 2, true, false},
        {"exp9_detergent", {346, 664}, {488, 406}, 0.6f, 2, true, false},
        {"exp8_spoon_2", {605, 664}, {340, 327}, 1.0f, 2, true, false},
    };
    d.tableImage = "table1.png";
    d.firstToolZ = 20;
    // The skeleton's spare probes are not used here: both stay off the stage.
    d.spareProbeSpot = {2000, 250};
    d.spareProbeFitted = false;
    d.narrationFormat = "exp9_%d.mp3";
    d.narrationCounter = NarrationCounter::Level;
    d.pourSound = true;
    d.powderSound = true;
    d.levelDoneDelay = 5;
    d.inputOnAfterPlacement = true;
    d.stripOnlyWithAds = true;
    return d;
}

ActionPtr twoFrames(const std::string& first, const std::string& second) {
    return act::repeatForever(act::animate(Animation::create({first, second}, 0.1f)));
}

// How a bottle is held over the glass. changesBottle is false for the detergent, which keeps one
// picture while it is tipped.
struct Pour {
    Vec2 place; // fitted
    float angle;
    bool changesBottle;
};

} // namespace

std::shared_ptr<Scene> Mix_OilWater::createScene() {
    return sceneWith<Mix_OilWater>();
}

std::shared_ptr<Mix_OilWater> Mix_OilWater::create() {
    return engine::create<Mix_OilWater>();
}

Mix_OilWater::Mix_OilWater() : TrayExperiment(levelTable()) {}

void Mix_OilWater::addRoomArt() {
    addDripRoom();

    blackScreen = Sprite::create("black_screen.png");
    blackScreen->setPosition(stretched(512, 384));
    blackScreen->setScale(scaleX, scaleY);
    blackScreen->setOpacity(150);
    blackScreen->setVisible(false);
    addChild(blackScreen, 21);

    explanationCard = Sprite::create("exp9_alert.png");
    // Parked above the stage; explain slides the card down to y 384 and back up again.
    explanationCard->setPosition(stretched(512, 1500));
    explanationCard->setScale(scaleX, scaleY);
    addChild(explanationCard, 21);
}

void Mix_OilWater::addLevelPictures() {
    glassBack = Sprite::create("exp9_glass_back.png");
    glassBack->setPosition(fitted(313, 292));
    glassBack->setScale(fitScale);
    glassBack->setVisible(false);
    addChild(glassBack, 1);

    glassFront = Sprite::create("exp9_glass_front.png");
    glassFront->setPosition(fitted(313, 292));
    glassFront->setScale(fitScale);
    glassFront->setVisible(false);
    addChild(glassFront, 3);

    // The table holds the addresses of the members, so the loop fills the members themselves.
    const std::pair<std::shared_ptr<Sprite>*, const char*> layers[] = {
        {&waterLayer, "exp9_glass_water.png"},    {&stirredLayer, "exp9_glass_water3.png"},
        {&settledLayer, "exp9_glass_water8.png"}, {&colourLayer, "exp9_glass_drop.png"},
        {&oilLayer, "exp9_glass_water4.png"},     {&detergentLayer, "exp9_glass_water9.png"},
    };
    for (const auto& [layer, file] : layers) {
        *layer = Sprite::create(file);
        (*layer)->setPosition(centreOf(*glassBack));
        (*layer)->setOpacity(0);
        glassBack->addChild(*layer);
    }

    // A stream is a child of its tool's shadow and so moves and tips with it. Its two-frame loop
    // runs from the start, and pour only has to show and hide it.
    auto stream = [this](int parent, const char* first, const char* second, Vec2 at, float turn) {
        auto picture = Sprite::create(first);
        picture->setPosition(at);
        picture->setRotation(turn);
        picture->setVisible(false);
        shadows[parent]->addChild(picture);
        picture->runAction(twoFrames(first, second));
        return picture;
    };
    // The turns undo the tilt that pour gives each bottle: 60 against -60 for water, 55 against
    // -60 for oil, 120 against -120 for detergent.
    waterStream = stream(2, "exp8_water_ani1.png", "exp8_water_ani2.png", {-26, 183}, 60);
    oilStream = stream(5, "oil_ani1.png", "oil_ani2.png", {-73, 96}, 55);
    detergentStream = stream(7, "detergent_ani1.png", "detergent_ani2.png", {-28, 263}, 120);

    for (int k = 1; k <= 3; ++k) {
        colourDrops[k] = Sprite::create("exp9_drop.png");
        colourDrops[k]->setPosition(20, 159);
        colourDrops[k]->setRotation(120);
        colourDrops[k]->setVisible(false);
        shadows[3]->addChild(colourDrops[k]);
    }
}

// Makes an action that lifts a tool above the glass front (z 3) before it swings away. The StepRef
// is captured by value, so the right tool is raised even if the level has moved on, and the range
// check guards the index.
ActionPtr Mix_OilWater::raise(StepRef at) {
    return act::call([this, at] {
        if (at.tool >= 1 && at.tool <= shadowCount())
            shadows[at.tool]->setLocalZOrder(50);
    });
}

Node* Mix_OilWater::sparkTarget(StepRef placed) {
    // Steps 4, 6 and 8 place a spoon that starts stirring at once, so the spark goes to the glass
    // instead.
    if (placed.step == 4 || placed.step == 6 || placed.step == 8)
        return glassFront.get();
    if (placed.step < 1 || placed.step > shadowCount())
        return nullptr;
    return shadows[placed.step].get();
}

void Mix_OilWater::levelSound(int n) {
    // Number 3 is the spoken part of the card, which explain asks for with sound(3).
    if (n == 3)
        playEffect("exp9_6.mp3");
    else
        TrayExperiment::levelSound(n);
}

// ---- Placements ----

void Mix_OilWater::onPlaced(StepRef placed) {
    switch (placed.step) {
    case 1:
        ++levelCounter;
        readyNextTool(placed);
        break;
    case 2:
    case 5:
    case 7:
        pour(placed);
        break;
    case 3:
        addColour(placed);
        break;
    case 4:
    case 6:
    case 8:
        stir(placed);
        break;
    default:
        break;
    }
}

// The bottle is tipped at 0.2 s, upright again at 3.9 s and gone at 4.4 s; the stream and the
// layer's fade both run from 0.5 to 3.5 s. Touch returns at 3.5 s with the bottle still moving, so
// the tasks carry at rather than rely on the current step.
void Mix_OilWater::pour(StepRef at) {
    TouchStatus(false);
    if (at.step == 2) {
        // The first pour swaps the placed glass for its back and front pictures, which stay for
        // the later steps.
        shadows[1]->setVisible(false);
        glassBack->setVisible(true);
        glassFront->setVisible(true);
    }
    const Pour how = at.step == 2   ? Pour{{443, 441}, -60, true}
                     : at.step == 5 ? Pour{{423, 461}, -60, true}
                                    : Pour{{413, 465}, -120, false};
    Sprite* stream = at.step == 2   ? waterStream.get()
                     : at.step == 5 ? oilStream.get()
                                    : detergentStream.get();
    Sprite* layer = at.step == 2 ? waterLayer.get() : at.step == 5 ? oilLayer.get() : detergentLayer.get();

    std::vector<ActionPtr> bottle;
    bottle.push_back(
        act::spawn(act::moveTo(0.2, fitted(how.place.x, how.place.y)), act::rotateTo(0.2, how.angle)));
    if (how.changesBottle)
        bottle.push_back(task(11, at));
    bottle.push_back(act::delay(3.5));
    bottle.push_back(raise(at));
    bottle.push_back(act::rotateTo(0.2, 0));
    if (how.changesBottle)
        bottle.push_back(task(12, at));
    bottle.push_back(act::moveTo(0.5, stretched(1488, 406)));
    shadows[at.tool]->runAction(act::sequenceOf(std::move(bottle)));

    stream->runAction(act::sequence(act::delay(0.5), act::show(), sound(1), act::delay(3), act::hide(),
                                    sound(99), touch(true), task(3, at)));
    layer->runAction(act::sequence(act::delay(0.5), act::fadeTo(3, 255)));
}

void Mix_OilWater::addColour(StepRef at) {
    TouchStatus(false);
    shadows[at.tool]->runAction(act::sequence(
        act::spawn(act::moveTo(0.2, fitted(382, 449)), act::rotateTo(0.2, -120)), act::delay(3.2), raise(at),
        act::rotateTo(0.2, 0), act::moveTo(0.5, stretched(1462, 400)), task(7, at)));
    // Drops start at 0.5, 1 and 1.5 s, and the last has faded at 2.8 s, before the bottle rights
    // itself at 3.4 s. The target is in the bottle's own coordinates: with the bottle turned by
    // -120, going from (20, 159) to (-67, 210) is straight down on screen.
    for (int k = 1; k <= 3; ++k)
        colourDrops[k]->runAction(act::sequence(act::delay(0.5 * k), act::show(),
                                                act::moveTo(1, Vec2(-67, 210)), act::fadeTo(0.3, 0)));
    // The colour deepens in three steps, reaching 150, 200 and 255 at 1, 2 and 3 s, half a second
    // after each drop's fall ends.
    colourLayer->runAction(act::sequence(act::delay(0.5), act::fadeTo(0.5, 150), act::delay(0.5),
                                         act::fadeTo(0.5, 200), act::delay(0.5), act::fadeTo(0.5, 255)));
}

void Mix_OilWater::stir(StepRef at) {
    TouchStatus(false);
    Sprite* spoon = shadows[at.tool].get();
    spoon->setTexture("exp8_spoon_1.png");
    auto round = [this] {
        return act::sequence(act::moveTo(0.3, fitted(308, 327)), act::moveTo(0.3, fitted(328, 345)),
                             act::moveTo(0.3, fitted(348, 327)));
    };
    // Each lap takes 0.9 s, so the picture changes come at 0.9, 1.8 and 2 s; task 6 also lifts the
    // spoon out.
    spoon->runAction(act::sequence(round(), task(4, at), round(), task(5, at), act::delay(0.2), task(6, at)));
    // The last spoon is in use, so the tray is no longer needed.
    if (at.step == 8)
        tray->runAction(act::moveTo(0.5, stretched(512, 1500)));
    if (at.step == 4) {
        // The colour fades out while the stirred layer fades in; both take 1.9 s and so finish
        // just before the spoon is lifted at 2 s.
        colourLayer->runAction(act::sequence(act::fadeTo(0.5, 200), act::delay(0.2), act::fadeTo(0.5, 150),
                                             act::delay(0.2), act::fadeTo(0.5, 0)));
        stirredLayer->runAction(act::sequence(act::fadeTo(0.5, 150), act::delay(0.2), act::fadeTo(0.5, 200),
                                              act::delay(0.2), act::fadeTo(0.5, 255)));
    }
}

void Mix_OilWater::liftSpoon(StepRef at) {
    std::vector<ActionPtr> lift;
    lift.push_back(act::moveTo(0.2, fitted(348, 427)));
    lift.push_back(act::moveTo(0.2, fitted(348, 1427)));
    // The end of the chain depends on the step. After step 4 the next tools come at once and touch
    // returns; after step 6 touch stays off while the oil settles; after step 8 the closing task
    // is queued.
    if (at.step == 4) {
        lift.push_back(task(3, at));
        lift.push_back(task(8, at));
        lift.push_back(touch(true));
    } else if (at.step == 6) {
        lift.push_back(task(9, at));
    } else if (at.step == 8) {
        lift.push_back(task(1, at));
    }
    Sprite* spoon = shadows[at.tool].get();
    spoon->setTexture("exp8_spoon.png");
    spoon->runAction(act::sequenceOf(std::move(lift)));
}

void Mix_OilWater::explain(StepRef at) {
    explanationCard->runAction(act::sequence(act::moveTo(0.5, stretched(512, 384)), sound(3),
                                             act::delay(11.5), act::moveTo(0.5, stretched(512, 1500))));
    // The 12.5 s match the card's 0.5 s in, 11.5 s wait and 0.5 s out, so these numbers must
    // change together. Touch returns last, when the detergent is ready and growing.
    blackScreen->runAction(act::sequence(act::show(), act::delay(12.5), act::hide(), sound(10), task(3, at),
                                         task(8, at), touch(true)));
}

// ---- Deferred steps ----

void Mix_OilWater::levelTask(int n, StepRef at) {
    switch (n) {
    case 3: // the next tool; a narration only after the water, the colour and the first stir
        if (at.step == 2 || at.step == 3 || at.step == 4) {
            ++levelCounter;
            DelaySound(10);
        }
        readyToolAfter(at.tool);
        break;
    case 4: // stir frames
        if (at.step == 4)
            waterLayer->setTexture("exp9_glass_water1.png");
        // From this stir on, the oil layer's pictures take over from the water layer; step 8
        // replaces the oil layer with the detergent's in the same way.
        if (at.step == 6) {
            waterLayer->setVisible(false);
            oilLayer->setTexture("exp9_glass_water5.png");
        }
        if (at.step == 8) {
            oilLayer->setVisible(false);
            detergentLayer->setTexture("exp9_glass_water10.png");
        }
        break;
    case 5:
        if (at.step == 4)
            waterLayer->setTexture("exp9_glass_water2.png");
        if (at.step == 6)
            oilLayer->setTexture("exp9_glass_water6.png");
        if (at.step == 8)
            detergentLayer->setTexture("exp9_glass_water11.png");
        break;
    case 6:
        if (at.step == 4)
            waterLayer->setTexture("exp9_glass_water3.png");
        if (at.step == 6)
            oilLayer->setTexture("exp9_glass_water7.png");
        if (at.step == 8)
            detergentLayer->setTexture("exp9_glass_water12.png");
        liftSpoon(at);
        break;
    case 7:
        // Queued at the end of addColour, when the bottle has left at 4.1 s; the spoon is made
        // ready and grown together.
        tools[4]->setOpacity(readyOpacity);
        growTool(4);
        break;
    case 8:
        if (at.step == 4 || at.step == 6) {
            // Step 4 brings up the oil and spoon 6, step 6 the detergent and spoon 8.
            growTool(at.step + 1);
            growTool(at.step + 2);
        }
        break;
    case 9: // the oil settles above the water
        oilLayer->runAction(act::fadeTo(3, 0));
        settledLayer->runAction(act::fadeTo(3, 255));
        // The wait equals the two 3 s fades, so the card comes only when the settled picture is
        // fully shown.
        runAction(act::sequence(act::delay(3), task(10, at)));
        break;
    case 10:
        // Raised here because task 3 skips the counter for step 6; the sound(10) at the end of
        // explain comes after this raise.
        ++levelCounter;
        TouchStatus(false);
        runAction(task(13, at));
        break;
    case 11: // the bottle tips
        if (at.step == 2)
            shadows[at.tool]->setTexture("exp8_water3.png");
        if (at.step == 5)
            shadows[at.tool]->setTexture("exp9_oil2.png");
        break;
    case 12: // and stands up again
        if (at.step == 2)
            shadows[at.tool]->setTexture("exp8_water2.png");
        if (at.step == 5)
            shadows[at.tool]->setTexture("exp9_oil1.png");
        break;
    case 13:
        explain(at);
        break;
    default:
        break;
    }
}
