// Level 5's steps: the knob taps, the placements, the milk and vinegar pours, the stirring,
// the pan poured through the strainer, the mould filled and the final tap.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/actions/Actions.h"
#include "experiments/sequence/MilkToPalstic.h"
#include "shell/SharedFunctions.h"

using namespace engine;

namespace {

// These numbers index the tool and silhouette slots and also serve as currentStep values, so a
// tool is in turn when currentStep equals its number. kStove shares the value 1 with kKnobStep,
// while steps 10, 20, 70 and -1 stand for no slot.
constexpr int kStove = 1;
constexpr int kPan = 2;
constexpr int kMilk = 3;
constexpr int kVinegar = 4;
constexpr int kSpoon = 5;
constexpr int kBowl = 6;
constexpr int kStrainer = 7;
constexpr int kPlate = 8;
constexpr int kMould = 9;

} // namespace

// The coordinates are design units that stage converts, so callers must not scale them first.
// ArrowMove also makes the hand visible again, which undoes the setVisible(false) calls in the tap
// and pour methods.
void MilkToPalstic::pointAt(float x, float y) {
    ArrowMove(hands[1].get(), stage(x, y), 210, 2);
}

// Here k names a set of supplies, not a currentStep value: 2 follows the first knob tap, 3 the
// second, 4 the stirring and 5 the pan pour. The callers set currentStep themselves.
void MilkToPalstic::SequnceSet(int k) {
    switch (k) {
    case 2:
        growTool(kPan, 0.6f);
        growTool(kMilk, 0.5f);
        playNarration(2);
        break;
    case 3:
        growTool(kVinegar, 0.6f);
        growTool(kSpoon, 0.6f);
        // The spoon appears together with the vinegar but keeps waitingOpacity until pourVinegar
        // ends and raises it to readyOpacity. The strainer waits for the bowl and the mould for
        // the plate in the same way, through onHit.
        tool(kSpoon)->setOpacity(waitingOpacity);
        playNarration(4);
        break;
    case 4:
        growTool(kBowl, 0.6f);
        growTool(kStrainer, 0.6f);
        tool(kStrainer)->setOpacity(waitingOpacity);
        break;
    case 5:
        growTool(kPlate, 0.5f);
        growTool(kMould, 0.6f);
        tool(kMould)->setOpacity(waitingOpacity);
        break;
    default:
        break;
    }
}

// --- touches ---

bool MilkToPalstic::touchBeganPhase() {
    // The result tells whether one of this level's own steps is current, not whether the touch hit
    // something: a touch beside the knob still returns true. The tool steps 2 to 9 and the idle
    // value -1 return false.
    switch (currentStep) {
    case kKnobStep:
        tapKnob();
        return true;
    case kPanPourStep:
        pickAgain(kPan, 628, 470);
        return true;
    case kMouldFillStep:
        pickAgain(kStrainer, 340, 379);
        return true;
    case kMouldTapStep:
        if (moldFront->getBoundingBox().containsPoint(touchPoint))
            tapMould();
        return true;
    default:
        return false;
    }
}

// Serves both visits to kKnobStep, told apart by the knob's tag. The first tap lights the flame,
// sets the tag and moves on to step 2. pourMilk later returns to step 1, and the next tap finds
// the tag, puts the flame out and moves on to step 4.
void MilkToPalstic::tapKnob() {
    // The knob's box is measured in the stove's coordinates, so the touch goes through world space
    // into the stove's space before the test.
    const Vec2 p = tool(kStove)->convertToNodeSpace(convertToWorldSpace(touchPoint));
    if (!stoveKnob->getBoundingBox().containsPoint(p) || stoveKnob->getOpacity() != readyOpacity)
        return;
    TapSound();
    hands[1]->setVisible(false);
    if (stoveKnob->getTag() != kKnobOnTag) {
        stoveKnob->setTexture("btn_on.png");
        stoveFlame->runAction(act::fadeIn(0.2));
        currentStep = 2;
        stoveKnob->setTag(kKnobOnTag);
        SequnceSet(2);
        return;
    }
    stoveKnob->setOpacity(placedOpacity);
    stoveKnob->setTexture("btn_off.png");
    stoveFlame->runAction(act::fadeOut(0.2));
    // The steam shrinks over 2.5 s, long after the 0.2 s fade of the flame. The pointer is tested
    // because the emitter may be null.
    if (steamEmitter)
        steamEmitter->runAction(act::scaleTo(2.5, 0));
    SequnceSet(3);
    currentStep = kVinegar;
}

// The pan (step 20) or the strainer (step 70), already placed, is taken again with no opacity
// test and carried above the rest.
void MilkToPalstic::pickAgain(int k, float handX, float handY) {
    Sprite* t = tool(k);
    if (!t->getBoundingBox().containsPoint(touchPoint))
        return;
    TapSound();
    // touchEndedPhase uses this position and scale to put the tool back after a miss, so both must
    // be read before the scale changes below.
    dragStartPos = t->getPosition();
    dragStartScale = t->getScale();
    // pourPan later gives the pan this z-order and puts the strainer one above it.
    if (k == kPan)
        savedShadowZ = shadow(kPan)->getLocalZOrder();
    t->setScale(fitScale);
    t->setLocalZOrder(10);
    shadow(k)->setScale(0);
    pointAt(handX, handY);
    isDragging = true;
}

void MilkToPalstic::onPickedUp(int k) {
    // The spoon's outline lies in the pan, which already carries the fit scale.
    if (k == kSpoon)
        shadow(kSpoon)->setScale(1);
}

// Returns true in the two carrying steps even when nothing is held, which happens when the touch
// began outside the tool and pickAgain left isDragging false.
bool MilkToPalstic::touchMovedPhase() {
    if (currentStep != kPanPourStep && currentStep != kMouldFillStep)
        return false;
    if (isDragging)
        tool(currentStep == kPanPourStep ? kPan : kStrainer)->setPosition(touchPoint);
    return true;
}

// Ends the carrying begun by pickAgain. When the tool's box meets the circle of the current step,
// pourPan or fillMould takes over; otherwise the tool glides back to its saved place and scale,
// and the hand asks for it again.
bool MilkToPalstic::touchEndedPhase() {
    if (currentStep != kPanPourStep && currentStep != kMouldFillStep)
        return false;
    if (!isDragging)
        return true;
    isDragging = false;
    const bool pan = currentStep == kPanPourStep;
    Sprite* t = tool(pan ? kPan : kStrainer);
    if (boxMeetsCircle(t, circleOf(currentStep))) {
        if (pan)
            pourPan();
        else
            fillMould();
        return true;
    }
    // The way back lasts 0.6 s, 0.5 s of movement and 0.1 s of scaling. A pick-up within that time
    // would save a halfway position as the new dragStartPos.
    TouchOff(0.6f);
    if (pan) {
        // The hand is hidden while the pan travels, and pointAt shows it again once the pan is
        // home.
        hands[1]->setVisible(false);
        shadow(kPan)->setScale(0);
        t->runAction(act::sequence(act::moveTo(0.5, dragStartPos), act::scaleTo(0.1, dragStartScale),
                                   act::call([this] { pointAt(321, 524); })));
    } else {
        pointAt(710, 466);
        shadow(kStrainer)->setScale(0);
        t->runAction(act::sequence(act::moveTo(0.5, dragStartPos), act::scaleTo(0.1, dragStartScale)));
    }
    return true;
}

// Any overlap counts, so the tool's centre need not reach the circle: a box whose nearest edge is
// 25 points from c hits, one at 35 points misses.
bool MilkToPalstic::boxMeetsCircle(Sprite* t, Vec2 c) const {
    return t->getBoundingBox().intersectsCircle(c, kCircleRadius);
}

// The spoon's outline belongs to the pan, so the spoon is tested against a circle given in scene
// coordinates. The other tools keep the base test.
bool MilkToPalstic::dropHits(int k) {
    if (k == kSpoon)
        return boxMeetsCircle(tool(kSpoon), circleOf(kSpoon));
    return SequenceScene::dropHits(k);
}

// --- hits ---

void MilkToPalstic::onHit(int k) {
    // The drag ends here whatever was placed. The simple placements then pass the turn on by
    // changing currentStep and, where a waiting tool follows, raising its opacity. Milk, vinegar
    // and spoon leave that to their own methods, which run longer animations.
    isDragging = false;
    Sprite* t = tool(k);
    switch (k) {
    case kPan:
        t->runAction(act::moveTo(0.2, shadow(kPan)->getPosition()));
        t->setOpacity(placedOpacity);
        shadow(kPan)->setScale(0);
        PutSound1();
        currentStep = kMilk;
        tool(kMilk)->setOpacity(readyOpacity);
        playNarration(3);
        break;
    case kMilk:
        pourMilk();
        break;
    case kVinegar:
        pourVinegar();
        break;
    case kSpoon:
        stir();
        break;
    case kBowl:
        PutSound1();
        t->runAction(act::sequence(act::moveTo(0.2, shadow(kBowl)->getPosition()),
                                   act::call([this] { shadow(kBowl)->setVisible(false); })));
        t->setOpacity(placedOpacity);
        currentStep = kStrainer;
        tool(kStrainer)->setOpacity(readyOpacity);
        break;
    case kStrainer:
        // The strainer stays takeable: it is carried again over the mould later.
        PutSound1();
        t->runAction(act::moveTo(0.2, shadow(kStrainer)->getPosition()));
        t->setOpacity(placedOpacity);
        t->setOpacity(readyOpacity);
        // The next touch concerns the pan again, which has been at placedOpacity since it went on
        // the stove. Step 20 therefore leads to pickAgain, which looks only at the pan's box.
        currentStep = kPanPourStep;
        pointAt(321, 524);
        playNarration(5);
        break;
    case kPlate:
        PutSound1();
        t->runAction(act::moveTo(0.2, shadow(kPlate)->getPosition()));
        t->setOpacity(placedOpacity);
        currentStep = kMould;
        tool(kMould)->setOpacity(readyOpacity);
        break;
    case kMould:
        PutSound1();
        // The hand and the narration wait for the 0.2 s slide, although currentStep below changes
        // at once.
        t->runAction(act::sequence(act::moveTo(0.2, shadow(kMould)->getPosition()), act::call([this] {
                                       shadow(kMould)->setVisible(false);
                                       pointAt(710, 466);
                                       playNarration(6);
                                   })));
        t->setOpacity(placedOpacity);
        // The front of the mould is a sprite of its own. fillMould and tapMould have to move it
        // together with the mould, or the two would come apart.
        moldFront->setScale(fitScale);
        currentStep = kMouldFillStep;
        break;
    default:
        break;
    }
}

// Takes 4.9 s with input off: 0.2 s to the silhouette, 0.2 s of rest, 0.5 s of tilting, 2.5 s of
// pouring, 0.5 s back upright and 1 s off to the right. currentStep returns to kKnobStep at once,
// but the knob takes no tap until the last callback turns input on.
void MilkToPalstic::pourMilk() {
    Sprite* milk = tool(kMilk);
    TouchStatus(false);
    PutSound1();
    milk->setOpacity(placedOpacity);
    milk->runAction(act::sequence(act::moveTo(0.2, shadow(kMilk)->getPosition()), act::delay(0.2),
                                  act::call([this] { shadow(kMilk)->setScale(0); }),
                                  act::spawn(act::moveTo(0.5, centred(455, 494)), act::rotateTo(0.5, -60)),
                                  act::call([this, milk] {
                                      milk->setTexture("exp5_milk1.png");
                                      milkStream->setScale(1);
                                      // This starts a looping effect, so the DelaySound(99) after
                                      // the pour has to run or the pouring would go on sounding.
                                      DelaySound(1);
                                      panMilk->runAction(act::fadeIn(1.5));
                                  }),
                                  act::delay(2.5), act::call([this, milk] {
                                      milkStream->setScale(0);
                                      DelaySound(99);
                                      milk->setTexture("exp5_milk2.png");
                                  }),
                                  act::spawn(act::moveTo(0.5, stage(455, 494)), act::rotateTo(0.5, 0)),
                                  act::moveBy(1, Vec2(800 * scaleX, 0)), act::call([this] {
                                      TouchStatus(true);
                                      if (steamEmitter)
                                          steamEmitter->resetSystem();
                                      pointAt(308, 226);
                                  })));
    currentStep = kKnobStep;
}

// Follows the same 4.9 s course as pourMilk, with the curd fading in over 1.5 s, inside the 2.5 s
// pour. currentStep is kSpoon from the start, but the spoon turns ready only in the last callback,
// when input returns.
void MilkToPalstic::pourVinegar() {
    Sprite* vinegar = tool(kVinegar);
    TouchStatus(false);
    PutSound1();
    vinegar->setOpacity(placedOpacity);
    vinegar->runAction(act::sequence(act::moveTo(0.2, shadow(kVinegar)->getPosition()), act::delay(0.2),
                                     act::call([this] { shadow(kVinegar)->setScale(0); }),
                                     act::spawn(act::moveTo(0.5, centred(427, 542)), act::rotateTo(0.5, -55)),
                                     act::call([this, vinegar] {
                                         vinegar->setTexture("exp5_vinegar1.png");
                                         vinegarStream->setScale(1);
                                         DelaySound(1);
                                         panMilk->runAction(act::fadeIn(0.5));
                                         panCurd->runAction(act::fadeIn(1.5));
                                     }),
                                     act::delay(2.5), act::call([this, vinegar] {
                                         vinegarStream->setScale(0);
                                         DelaySound(99);
                                         vinegar->setTexture("exp5_vinegar2.png");
                                     }),
                                     act::spawn(act::moveTo(0.5, stage(455, 494)), act::rotateTo(0.5, 0)),
                                     act::moveBy(1, Vec2(800 * scaleX, 0)), act::call([this] {
                                         TouchStatus(true);
                                         tool(kSpoon)->setOpacity(readyOpacity);
                                     })));
    currentStep = kSpoon;
}

// Keeps input off for about 8.2 s: a 0.5 s jump into the pan, 5 s of stirring and 2.7 s for the
// spoon to wait, rise and leave. Only then do bowl and strainer grow and the turn pass to the
// bowl.
void MilkToPalstic::stir() {
    Sprite* spoon = tool(kSpoon);
    TouchStatus(false);
    PutSound1();
    spoon->runAction(act::sequence(
        act::jumpTo(0.5, stage(381, 425), 150, 1), act::call([this, spoon] {
            spoon->setScale(0);
            shadow(kSpoon)->setScale(0);
            panSpoon->setScale(1);
            // Five moves of 0.5 s make a round of 2.5 s, and two rounds last 5 s, as long as the
            // five one-second stages of the curd. A change to one timing needs the same change to
            // the other.
            panSpoon->runAction(
                act::repeat(act::sequence(act::moveTo(0.5, Vec2(150, 143)), act::moveTo(0.5, Vec2(103, 170)),
                                          act::moveTo(0.5, Vec2(129, 182)), act::moveTo(0.5, Vec2(205, 165)),
                                          act::moveTo(0.5, Vec2(193, 140))),
                            2));
            // The curd thickens once a second while the spoon stirs.
            std::vector<ActionPtr> curdling;
            for (int i = 1; i <= 4; ++i) {
                curdling.push_back(act::delay(1));
                curdling.push_back(act::call(
                    [this, i] { panCurd->setTexture("exp5_pan_ani" + std::to_string(i) + ".png"); }));
            }
            // The fifth stage stands outside the loop because its callback also starts the spoon's
            // exit.
            curdling.push_back(act::delay(1));
            curdling.push_back(act::call([this] {
                panCurd->setTexture("exp5_pan_ani5.png");
                panSpoon->setTexture("exp5_spoon.png");
                // The one-second wait keeps the lift clear of the stirring moves, which end at
                // about the moment this callback runs. Without it both could act on the spoon's
                // position at once.
                panSpoon->runAction(act::sequence(act::delay(1), act::moveBy(0.5, Vec2(0, 200)),
                                                  act::delay(0.2), act::moveBy(1, Vec2(-800, 0)),
                                                  act::call([this] {
                                                      panSpoon->setScale(0);
                                                      TouchStatus(true);
                                                      SequnceSet(4);
                                                      currentStep = kBowl;
                                                  })));
            }));
            runAction(act::sequenceOf(std::move(curdling)));
        })));
}

// Keeps input off for about 7 s: 0.5 s of tilting, 4.5 s of pouring and settling, and 2 s for the
// pan to come upright and leave. The stove then slides away, and SequnceSet(5) brings plate and
// mould once it is gone.
void MilkToPalstic::pourPan() {
    Sprite* pan = tool(kPan);
    PutSound1();
    pan->setOpacity(placedOpacity);
    currentStep = -1;
    TouchStatus(false);
    hands[1]->setVisible(false);
    pan->runAction(act::sequence(
        act::spawn(act::moveTo(0.5, centred2(602, 521)), act::rotateTo(0.5, 45)), act::call([this, pan] {
            DelaySound(1);
            // The strainer is drawn over the tilted pan.
            pan->setLocalZOrder(savedShadowZ);
            tool(kStrainer)->setLocalZOrder(savedShadowZ + 1);
            strainerPlastic->setOpacity(255);
            for (int i = 1; i <= kDrops; ++i)
                bowlDrops[static_cast<size_t>(i)]->setScale(0.6f);
            strainerMilk->runAction(act::fadeIn(3.5));
            panCurd->runAction(act::fadeOut(3.5));
            panMilk->runAction(act::fadeOut(2.5));
            // Seconds each drop takes to return to its start; slot 0 is filler because the drops
            // count from 1. Unequal times keep the drops out of step: a round lasts 0.4 s for drop
            // 1 and 0.6 s for drop 4, so their three rounds end after 1.2 s and 1.8 s.
            constexpr std::array<double, kDrops + 1> back{0, 0.2, 0.2, 0.3, 0.4, 0.3, 0.4, 0.3};
            for (int i = 1; i <= kDrops; ++i) {
                const double t = back[static_cast<size_t>(i)];
                // The return is an absolute move to kDropAt, so the 50-point falls do not add up
                // over the rounds.
                bowlDrops[static_cast<size_t>(i)]->runAction(
                    act::repeat(act::sequence(act::spawn(act::fadeOut(0.2), act::moveBy(0.2, Vec2(0, -50))),
                                              act::spawn(act::fadeIn(t),
                                                         act::moveTo(t, kDropAt[static_cast<size_t>(i)]))),
                                3));
            }
            // This sequence times the end of the pour. Its 2.5 s and 2 s make 4.5 s, which
            // outlasts the 3.5 s fades in strainer and pan, so those are complete when the drops
            // and the sound stop.
            bowlMilk->runAction(act::sequence(
                act::fadeIn(2.5), act::delay(2), act::call([this, pan] {
                    for (int i = 1; i <= kDrops; ++i)
                        bowlDrops[static_cast<size_t>(i)]->setScale(0);
                    strainerPlastic->setOpacity(0);
                    DelaySound(99);
                    pan->runAction(act::sequence(act::moveTo(0.5, stage(602, 521)), act::rotateTo(0.5, 0),
                                                 act::moveBy(1, Vec2(800 * scaleX, 0)), act::call([this] {
                                                     TouchStatus(true);
                                                     currentStep = kPlate;
                                                     const Vec2 away(-800 * scaleX, 0);
                                                     tool(kStove)->runAction(act::moveBy(0.5, away));
                                                     shadow(kStove)->runAction(
                                                         act::sequence(act::moveBy(0.5, away),
                                                                       act::call([this] { SequnceSet(5); })));
                                                 })));
                })));
        })));
}

// Keeps input off for about 6.5 s: 0.5 s of tilting, 1 s for the contents to slide out, 0.5 s to
// clear the table and 4.5 s for the caption to show and fade. The mould can be tapped after that.
void MilkToPalstic::fillMould() {
    Sprite* strainer = tool(kStrainer);
    PutSound1();
    strainer->setOpacity(placedOpacity);
    currentStep = -1;
    TouchStatus(false);
    hands[1]->setVisible(false);
    strainer->runAction(act::sequence(
        act::spawn(act::moveTo(0.5, stage(430, 410)), act::rotateTo(0.5, -70)), act::call([this, strainer] {
            strainerMilk->runAction(act::sequence(
                act::moveTo(0.5, Vec2(91, 148)), act::moveTo(0.5, Vec2(-5, 172)), act::call([this, strainer] {
                    // The strainer's contents vanish and the plastic in the mould appears in the
                    // same callback, so the material seems to pass from one to the other.
                    strainerMilk->setScale(0);
                    moldPlastic->setScale(fitScale);
                    const Vec2 left(-800 * scaleX, 0), right(800 * scaleX, 0), along(240 * scaleX, 0);
                    strainer->runAction(act::moveBy(0.5, left));
                    shadow(kBowl)->runAction(act::moveBy(0.5, right));
                    tool(kBowl)->runAction(act::moveBy(0.5, right));
                    // Plate, mould, plastic and their silhouettes are separate sprites, so each
                    // needs the same shift to stay lined up. moldFront makes that move below and
                    // also carries the callback that shows the caption.
                    for (Sprite* p :
                         {shadow(kPlate), tool(kPlate), shadow(kMould), tool(kMould), moldPlastic.get()})
                        p->runAction(act::moveBy(0.5, along));
                    moldFront->runAction(act::sequence(
                        act::moveBy(0.5, along), act::call([this] {
                            captionShade->setScale(scaleX, scaleY);
                            captionText->runAction(act::sequence(act::delay(3), act::fadeOut(1.5)));
                            captionShade->runAction(
                                act::sequence(act::delay(3), act::fadeOut(1.5), act::call([this] {
                                                  currentStep = kMouldTapStep;
                                                  TouchStatus(true);
                                                  pointAt(503, 417);
                                              })));
                        })));
                })));
        })));
}

// Slides the mould and its front away but leaves moldPlastic where it is, which uncovers the
// finished shape. The board opens after 1.5 s, about 1 s after the mould has gone.
void MilkToPalstic::tapMould() {
    hands[1]->setVisible(false);
    TapSound();
    const Vec2 away(-800 * scaleX, 0);
    tool(kMould)->runAction(act::moveBy(0.5, away));
    moldFront->runAction(act::moveBy(0.5, away));
    runAction(act::sequence(act::delay(1.5), act::call([this] { openConclusionBoard(); })));
    // With -1 no case in touchBeganPhase matches, so a second tap cannot start the ending again.
    currentStep = -1;
}
