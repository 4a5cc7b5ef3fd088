// Level 11's steps: prompts, the fold phase, the spoon drags, the placements and their chains
// (beaker fronts, the two pours, the colour drops and stirs) and the colour climb at the end.
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"
#include "engine/platform/Log.h"
#include "experiments/sequence/EascapingWater.h"
#include "shell/SharedFunctions.h"

using namespace engine;

namespace {

void playDropSound() {
    AudioEngine::instance().playEffect("Water_drop.mp3", false, 1.0f, 0.0f, 1.0f);
}

// Numbers 0 to 6 are seven frames of 0.4 seconds, 2.8 in all, the same time the bands take to fade
// in during climb.
ActionPtr climbFrames(const char* pattern, int first, int last) {
    return act::animate(Animation::createWithPattern(pattern, first, last, 0.4f));
}

} // namespace

// k counts prompts, not steps, and the two agree only for 1 and 2. Prompt 3 goes with step 5,
// prompt 4 with step 6, prompt 5 with step 8 and prompt 6 with step 10. The callers set
// currentStep themselves, so a new prompt needs both changes.
void EascapingWater::SequnceSet(int k) {
    switch (k) {
    case 1:
        growTool(1, 0.4f);
        break;
    case 2:
        playNarration(2);
        for (int beaker = 2; beaker <= 4; ++beaker)
            growTool(beaker, 0.5f);
        // All three beakers appear at once, but only the first is ready. placeBeaker gives each of
        // the others readyOpacity when its turn comes.
        tool(3)->setOpacity(waitingOpacity);
        tool(4)->setOpacity(waitingOpacity);
        break;
    case 3:
        playNarration(3);
        growTool(5, 0.5f);
        break;
    case 4:
        playNarration(4);
        growTool(6, 0.8f);
        growTool(7, 0.8f);
        // The spoon appears together with its colour but has to wait; dropColour makes it ready
        // once the bottle has left.
        tool(7)->setOpacity(waitingOpacity);
        break;
    case 5:
        // This prompt plays no narration, which is why prompt 6 below plays number 5.
        growTool(8, 0.8f);
        growTool(9, 0.8f);
        tool(9)->setOpacity(waitingOpacity);
        break;
    case 6:
        playNarration(5);
        growTool(10, 0.5f);
        growTool(11, 0.5f);
        tool(11)->setOpacity(waitingOpacity);
        break;
    default:
        break;
    }
}

// --- touches ---

bool EascapingWater::touchBeganPhase() {
    // kFoldPhase is 101, outside the steps 1 to 11, so no tool is the current one while the tissue
    // is being folded. The fold and spoon phases return true even when the touch changes nothing;
    // other steps return false and leave the touch to the base.
    if (currentStep == kFoldPhase) {
        // The fixed fold box is tested against the tissue, not the touch: a tap anywhere folds.
        if (foldCount < 2 && tool(1)->getBoundingBox().intersectsRect(foldBox()))
            foldTap();
        return true;
    }
    if (isSpoonStep(currentStep)) {
        if (canPickUp(currentStep))
            pickUpSpoon(currentStep);
        return true;
    }
    return false;
}

// The first tap swaps the picture and moves the hand; the second swaps it again, sends the tissue
// away and opens step 2. The caller's limit of two folds matches the two textures used here.
void EascapingWater::foldTap() {
    Sprite* tissue = tool(1);
    TapSound();
    ++foldCount;
    tapHand->setVisible(false);
    if (foldCount == 1) {
        tissue->setTexture("exp11_tissue2.png");
        // foldCount is 1 here, so the hand goes to row 130 + 188 = 318.
        tapHand->setPosition(stage(432, static_cast<float>(foldCount) * 130 + 188));
        tapHand->setVisible(true);
        return;
    }
    tissue->setTexture("exp11_tissue3.png");
    tissue->runAction(act::sequence(act::delay(0.5), act::moveBy(1, Vec2(-800 * scaleX, 0))));
    // Step 2 starts at once, while the tissue is still waiting out its half second before sliding
    // off.
    currentStep = 2;
    SequnceSet(2);
}

// The tray spoon stays behind, hidden; the stirring spoon is what the finger carries.
void EascapingWater::pickUpSpoon(int k) {
    Sprite* spoon = tool(k);
    TapSound();
    // Order 10 lifts the spoon over the beakers and waters while it is carried; stir lowers it to
    // 1 again.
    stirSpoon->setLocalZOrder(10);
    // The tray spoon's spot is saved because onMiss sends the stirring spoon back there.
    dragStartPos = spoon->getPosition();
    dragStartScale = spoon->getScale();
    spoon->setScale(fitScale);
    // The silhouette must have its full size during the drag, since dropHits tests against its
    // bounding box and onMiss sets it back to zero.
    shadow(k)->setScale(fitScale);
    spoon->setVisible(false);
    stirSpoon->setPosition(touchPoint);
    stirSpoon->setVisible(true);
    isDragging = true;
}

bool EascapingWater::touchMovedPhase() {
    if (!isSpoonStep(currentStep))
        return false;
    // A move without a pick-up changes nothing but still counts as handled, so the base does not
    // act on the hidden tray spoon.
    if (isDragging)
        stirSpoon->setPosition(touchPoint);
    return true;
}

// Raises the carried piece over the scene; fill, dropColour and placeBand lower it to 1 when it is
// used. The beakers are left out because joinFront derives the front's order from the back's.
void EascapingWater::onPickedUp(int k) {
    if (k == 5 || k == 6 || k == 8 || k == 10 || k == 11)
        tool(k)->setLocalZOrder(10);
}

bool EascapingWater::dropHits(int k) {
    if (!isSpoonStep(k))
        return SequenceScene::dropHits(k);
    // The tray spoon stays hidden in its place during the drag, so the box that counts is that of
    // stirSpoon.
    return stirSpoon->getBoundingBox().intersectsRect(shadow(k)->getBoundingBox());
}

void EascapingWater::onMiss(int k) {
    if (!isSpoonStep(k)) {
        SequenceScene::onMiss(k);
        return;
    }
    // The 0.6 outlasts the 0.5-second glide home. The call at the end of that glide hides
    // stirSpoon, so a new pick-up before then would lose its spoon.
    TouchOff(0.6f);
    isDragging = false;
    shadow(k)->setScale(0);
    // The tray spoon comes back at its pick-up size, not its tray size.
    stirSpoon->runAction(act::sequence(act::moveTo(0.5, dragStartPos), act::call([this, k] {
                                           stirSpoon->setVisible(false);
                                           if (auto* spoon = tool(k))
                                               spoon->setVisible(true);
                                       })));
}

// --- placements ---

void EascapingWater::onHit(int k) {
    switch (k) {
    case 1: {
        placeOnShadow(1);
        // The tissue keeps the level in the fold phase until foldTap has counted two taps; step 2
        // is set there, not here.
        currentStep = kFoldPhase;
        tapHand->setPosition(stage(432, static_cast<float>(foldCount) * 150 + 188));
        tapHand->setVisible(true);
        break;
    }
    case 2:
    case 3:
    case 4:
        placeBeaker(k);
        break;
    case 5:
        placeOnShadow(5, [this] { pour(); });
        // No step has the number -1, so nothing can be picked up during the pour. The last call in
        // pour sets step 6.
        currentStep = -1;
        break;
    case 6:
    case 8:
        // The matching TouchStatus(true) is the last thing dropColour does, after it has set the
        // next step. A change to that chain must still reach it, or touches stay off.
        TouchStatus(false);
        placeOnShadow(k, [this, k] { dropColour(k); });
        break;
    case 7:
    case 9:
        sparkAtShadow(k);
        PutSound1();
        TouchStatus(false);
        // Spoon steps do not use placeOnShadow: the tool itself is hidden, and the visible
        // stirSpoon gets its path from stir, which also turns touches on again.
        stir(k);
        settleTool(k);
        break;
    case 10:
    case 11:
        placeBand(k);
        break;
    default:
        break;
    }
}

void EascapingWater::placeBeaker(int k) {
    // Only the last beaker blocks touches, because step 5 is set in its callback after the
    // 0.2-second slide. Beakers 2 and 3 move currentStep on right away, below.
    if (k == 4)
        TouchStatus(false);
    if (k != 2)
        PutSound1();
    sparkAtShadow(k);
    if (k == 2)
        PutSound1();
    tool(k)->runAction(act::sequence(act::moveTo(0.2, shadow(k)->getPosition()), act::call([this, k] {
                                         joinFront(k);
                                         if (k == 4) {
                                             SequnceSet(3);
                                             currentStep = 5;
                                             TouchStatus(true);
                                         }
                                     })));
    settleTool(k);
    // The next beaker can be taken while this one is still sliding home.
    if (k < 4) {
        currentStep = k + 1;
        tool(k + 1)->setOpacity(readyOpacity);
    }
}

// The front glass leaves the back and stands on the scene above it, so water and bands added
// or raised later are drawn between the two.
void EascapingWater::joinFront(int k) {
    std::shared_ptr<Sprite> front = k == 2 ? leftBeakerFront : k == 3 ? middleBeakerFront : rightBeakerFront;
    Sprite* back = tool(k);
    if (!front || !back)
        return;
    // Two above the back leaves one order free between them: with the back at 0 the front gets 2,
    // and the jug, bottles, spoon and bands work at 1.
    addChild(front, back->getLocalZOrder() + 2);
    // Until now the position and scale were relative to the back; on the scene they have to be
    // given in its own terms.
    front->setPosition(shadow(k)->getPosition());
    front->setScale(fitScale);
}

void EascapingWater::placeBand(int k) {
    // The second band is the last piece taken from the tray, so the tray moves up by 300 units.
    if (k == 11)
        tray->runAction(act::bounceInOut(act::moveBy(1.5, Vec2(0, 300 * scaleY))));
    // Drops the band from its dragging order 10 to 1, behind the beaker fronts and the "Over"
    // pictures.
    if (Sprite* band = tool(k))
        band->setLocalZOrder(1);
    placeOnShadow(k);
    if (k == 10) {
        currentStep = 11;
        tool(11)->setOpacity(readyOpacity);
        return;
    }
    TouchStatus(false);
    // The coloured waters at the same spots finished fading in during stir, so the plain water can
    // go before their frames start to change.
    waterLeft->setOpacity(0);
    waterRight->setOpacity(0);
    // The delay equals the tray's 1.5-second move, so the climb starts when the tray has gone.
    runAction(act::sequence(act::delay(1.5), act::call([this] { climb(); })));
    currentStep = -1;
}

// --- chains ---

void EascapingWater::pour() {
    Sprite* jug = tool(5);
    // The jug serves the right beaker, then the left, then leaves; the whole run takes 8.5
    // seconds. Each 3-second delay must outlast the 2.5-second fade in fill, otherwise the jug
    // would straighten up with the stream still showing.
    jug->runAction(act::sequence(
        act::spawn(act::moveTo(0.5, centred2(845, 520)), act::rotateTo(0.5, -95)),
        act::call([this] { fill(waterRight.get(), false); }), act::delay(3), act::rotateTo(0.5, 0),
        act::spawn(act::moveTo(0.5, centred(448, 521)), act::rotateTo(0.5, -95)),
        act::call([this] { fill(waterLeft.get(), true); }), act::delay(3), act::rotateTo(0.5, 0),
        act::spawn(act::moveBy(0.5, Vec2(800 * scaleX, 0)), act::rotateTo(0.5, 0)), act::call([this] {
            SequnceSet(4);
            currentStep = 6;
        })));
}

void EascapingWater::fill(Sprite* water, bool last) {
    Sprite* jug = tool(5);
    // At order 1 the jug pours from behind the beaker fronts. After the last fill it returns to 10
    // for its way out.
    jug->setLocalZOrder(1);
    pourStream->setScale(1);
    DelaySound(1);
    jug->setTexture("exp8_water3.png");
    water->runAction(act::sequence(act::fadeIn(2.5), act::call([this, last] {
                                       Sprite* j = tool(5);
                                       pourStream->setScale(0);
                                       DelaySound(99);
                                       if (last)
                                           j->setLocalZOrder(10);
                                       j->setTexture("exp8_water2.png");
                                   })));
}

// Tilts the bottle, lets two drops fall half a second apart and then sends the bottle away. The
// second drop lands last, about a second after the first appears, so its callback is the one that
// finishes the step.
void EascapingWater::dropColour(int k) {
    const bool red = k == 6;
    Sprite* bottle = tool(k);
    bottle->setLocalZOrder(1);
    const Vec2 pourAt = red ? centred(222, 530) : centred2(781, 526);
    const Vec2 fallTo = red ? centred(292, 373) : centred(691, 371);
    const float away = (red ? -800 : 800) * scaleX;
    // Each spoon follows its bottle: 6 leads to 7 and 8 to 9. Inside the callbacks the bottle is
    // therefore tool(spoon - 1).
    const int spoon = k + 1;
    bottle->runAction(act::sequence(
        act::spawn(act::rotateTo(0.5, red ? 95 : -95), act::moveTo(0.5, pourAt)), act::delay(1),
        act::call([this, red, fallTo, away, spoon] {
            Sprite* first = red ? redDrop1.get() : greenDrop1.get();
            Sprite* second = red ? redDrop2.get() : greenDrop2.get();
            // Builds a new action on each call, because the green bottle runs it twice.
            auto leave = [away] {
                return act::spawn(act::rotateTo(0.5, 0), act::moveBy(0.5, Vec2(away, 0)));
            };
            playDropSound();
            // At 0.01 seconds the scaling is in effect an instant pop from zero to full size.
            first->runAction(act::sequence(act::bounceIn(act::scaleTo(0.01, fitScale)),
                                           act::moveTo(0.5, fallTo), act::call([this, red, first, leave] {
                                               first->setTexture(red ? "exp11_beaker_red_liquid.png"
                                                                     : "exp11_beaker_green_liquid.png");
                                               // The green bottle sets off already here and moves on once
                                               // more below.
                                               if (!red)
                                                   tool(8)->runAction(leave());
                                           })));
            second->runAction(act::sequence(
                act::delay(0.5), act::call([] { playDropSound(); }),
                act::bounceIn(act::scaleTo(0.01, fitScale)), act::moveTo(0.5, fallTo),
                act::call([this, red, first, second, spoon, leave] {
                    // The first drop, now showing the liquid picture, stays as the patch of colour
                    // and grows a little; the second vanishes into it. stir later fades the first
                    // one out.
                    first->setScale((red ? 1.1f : 1.2f) * fitScale);
                    second->setScale(0);
                    tool(spoon - 1)->runAction(act::sequence(leave(), act::call([this, spoon] {
                                                                 tool(spoon)->setOpacity(readyOpacity);
                                                                 // The step is set before touches come back, so the
                                                                 // first touch already meets the spoon step.
                                                                 currentStep = spoon;
                                                                 TouchStatus(true);
                                                             })));
                })));
        })));
}

void EascapingWater::stir(int k) {
    const bool red = k == 7;
    Sprite* drop = red ? redDrop1.get() : greenDrop1.get();
    Sprite* water = red ? redWater.get() : greenWater.get();
    Sprite* over = red ? redWaterOver.get() : greenWaterOver.get();
    drop->runAction(act::fadeOut(1.5));
    water->runAction(act::fadeIn(4));
    // The slowest fade, 6.5 seconds, ends within the spoon's run: red takes three rounds of 2
    // seconds plus 1 second to leave, 7 in all, and green three of 2.2 plus 1, or 7.6.
    over->runAction(act::fadeIn(6.5));

    stirSpoon->setLocalZOrder(1);
    stirSpoon->setTexture("exp9_spoon_1.png");
    // Both paths begin at the spoon silhouette's design spot. The green one has a fifth move that
    // closes the loop on its starting point.
    ActionPtr path =
        red ? act::sequence(act::moveTo(0.5, centred(346, 412)), act::moveTo(0.5, centred(317, 408)),
                            act::moveTo(0.5, centred(264, 413)), act::moveTo(0.5, centred(310, 421)))
            : act::sequence(act::moveTo(0.2, centred2(749, 431)), act::moveTo(0.5, centred2(711, 423)),
                            act::moveTo(0.5, centred2(662, 433)), act::moveTo(0.5, centred2(708, 443)),
                            act::moveTo(0.5, centred2(749, 431)));
    // The spoon leaves upwards and then to the left and is not hidden. For step 9, pickUpSpoon
    // puts it under the finger again.
    stirSpoon->runAction(act::sequence(
        act::repeat(std::move(path), 3), act::call([this] { stirSpoon->setTexture("exp9_spoon.png"); }),
        act::moveBy(0.5, Vec2(0, 500 * scaleY)), act::moveBy(0.5, Vec2(-500 * scaleX, 0)),
        act::call([this, red] {
            if (red) {
                // Swaps in frame 0 of the climb, so that the animation later starts from the
                // picture already on show.
                redWater->setTexture("exp11_beaker_red0.png");
                SequnceSet(5);
                currentStep = 8;
            } else {
                greenWater->setTexture(Animation::formatFrameName("exp11_beaker_green%d.png", 0));
                SequnceSet(6);
                currentStep = 10;
            }
            TouchStatus(true);
        })));
}

void EascapingWater::climb() {
    redWater->runAction(climbFrames("exp11_beaker_red%d.png", 0, 6));
    redWaterOver->runAction(climbFrames("exp11_beaker_red%d_1.png", 0, 6));
    // The mix pictures have not been faded in by any step, unlike the red and green ones, so they
    // need their opacity set here.
    mixWater->setOpacity(255);
    mixWater->runAction(climbFrames("exp11_beaker_mix%d.png", 1, 6));
    mixWaterOver->setOpacity(255);
    mixWaterOver->runAction(climbFrames("exp11_beaker_mix%d_1.png", 1, 6));
    greenWater->runAction(climbFrames("exp11_beaker_green%d.png", 0, 6));
    greenWaterOver->runAction(climbFrames("exp11_beaker_green%d_1.png", 0, 6));
    // The closing board opens after 2.8 + 2.2 = 5 seconds, when the 2.8-second frame runs are
    // over. Only the red band carries this call, so the board is opened once.
    bandRed->runAction(act::sequence(act::fadeIn(2.8), act::delay(2.2), act::call([this] {
                                         logPrint(LogPriority::Debug, "game", "View Done");
                                         openConclusionBoard();
                                     })));
    bandGreen->runAction(act::fadeIn(2.8));
}
