// Level 13's steps on the work table: prompts, the cap tap, the jug's two pours, the straw
// cap and the final transfer through the straws.
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/fx/Animate.h"
#include "engine/fx/Animation.h"
#include "experiments/sequence/TricksWithWater.h"
#include "shell/SharedFunctions.h"

using namespace engine;

namespace {

// Heard twice, when the cap is tapped off and again as the board comes in.
constexpr const char* kCapSound = "baby_bottle_cap_open.mp3";

void playOnce(const char* file) {
    AudioEngine::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

} // namespace

// The argument is a prompt number, which is not the tool number after the first two: prompt 2
// brings in tools 2 to 4, prompt 3 tool 5 and prompt 4 tool 6. It does not touch currentStep, so
// callers set that themselves.
void TricksWithWater::SequnceSet(int k) {
    switch (k) {
    case 1:
        growTool(1, 0.6f);
        break;
    case 2:
        playNarration(2);
        for (int n = 2; n <= 4; ++n)
            growTool(n, 0.5f);
        // The bottle and beaker 2 come in with beaker 1 but wait their turn.
        tool(3)->setOpacity(waitingOpacity);
        tool(4)->setOpacity(waitingOpacity);
        break;
    case 3:
        playNarration(8);
        growTool(5, 0.6f);
        break;
    case 4:
        playNarration(9);
        growTool(6, 0.6f);
        break;
    default:
        break;
    }
}

// Returns true for touches that belong to the board, the cap tap or the ready bottle, even when
// they hit nothing, and false in the ordinary tool steps. The board is asked first because
// currentStep is -1 while it is open.
bool TricksWithWater::touchBeganPhase() {
    if (popupOpen) {
        pickUpBoardTool();
        return true;
    }
    if (currentStep == kCapTapPhase) {
        if (capTapBox().containsPoint(touchPoint))
            tapCap();
        return true;
    }
    if (currentStep == kBottleStep) {
        if (readyBottle->getBoundingBox().containsPoint(touchPoint))
            pickUpReadyBottle();
        return true;
    }
    return false;
}

bool TricksWithWater::touchMovedPhase() {
    // An open board is not enough: a finger that came down beside the tools has left isDragging
    // false, and boardToolIndex would then still name an earlier tool.
    if (popupOpen && isDragging) {
        boardDrags[static_cast<size_t>(boardToolIndex)]->setPosition(touchPoint);
        return true;
    }
    if (currentStep == kBottleStep && isDragging) {
        readyBottle->setPosition(touchPoint);
        return true;
    }
    return false;
}

bool TricksWithWater::touchEndedPhase() {
    if (popupOpen && isDragging) {
        dropBoardTool();
        return true;
    }
    if (currentStep == kBottleStep && isDragging) {
        dropReadyBottle();
        return true;
    }
    return false;
}

void TricksWithWater::onPickedUp(int k) {
    tool(k)->setRotation(0);
    // The jug pours over everything on the table.
    if (k == 5)
        tool(k)->setLocalZOrder(raisedZ);
}

// Steps move on at different moments. Tools 2 and 3 hand over at once, so after a hit with tool 2
// currentStep is already 3 while tool 2 is still sliding. Tools 1, 4 and 6 wait for
// afterPlacement. The jug sets -1, and pour sets step 6 when it has finished.
void TricksWithWater::onHit(int k) {
    if (k == 4)
        TouchStatus(false);
    placeTool(k);
    if (k == 2 || k == 3) {
        // The next piece is ready at once; the placed one is at placedOpacity meanwhile.
        currentStep = k + 1;
        tool(k + 1)->setOpacity(readyOpacity);
    } else if (k == 5) {
        currentStep = -1;
    }
}

void TricksWithWater::placeTool(int k) {
    placeOnShadow(k, [this, k] { afterPlacement(k); });
}

// Moves a child of a placed tool to the scene above it, at its silhouette, without losing it.
void TricksWithWater::moveToScene(std::shared_ptr<Sprite>& child, Sprite* from, int k) {
    // The child's old position and scale were relative to the tool, so both are set afresh for the
    // scene. The silhouette's position serves even if it has been scaled to 0.
    addChild(child, from->getLocalZOrder() + 4);
    child->setPosition(shadow(k)->getPosition());
    child->setScale(fitScale);
}

void TricksWithWater::afterPlacement(int k) {
    switch (k) {
    case 1:
        currentStep = 2;
        SequnceSet(2);
        break;
    case 2:
        moveToScene(beaker1Front, tool(2), 2);
        playNarration(3);
        break;
    case 3:
        moveToScene(beaker2Front, tool(3), 3);
        playNarration(4);
        break;
    case 4:
        // The bottle's front layer is not moved to the scene here as the beakers' are;
        // openCapBoard does that after the cap has been tapped off.
        currentStep = kCapTapPhase;
        tapHand->setPosition(centred(840, 365));
        tapHand->setVisible(true);
        TouchStatus(true);
        break;
    case 5:
        pour();
        break;
    case 6:
        swapStrawCap();
        break;
    default:
        break;
    }
}

void TricksWithWater::onMiss(int k) {
    if (k != 6) {
        SequenceScene::onMiss(k);
        return;
    }
    // The straw cap lay turned in the tray; it comes back upright.
    TouchOff(missSeconds(k));
    isDragging = false;
    shadow(k)->setScale(0);
    tool(k)->runAction(act::sequence(act::moveTo(0.5, dragStartPos),
                                     act::spawn(act::scaleTo(0.1, dragStartScale), act::rotateTo(0.1, 0))));
}

// --- the cap tap and the board's arrival ---

void TricksWithWater::tapCap() {
    tapHand->setVisible(false);
    // The cap takes 1 s to leave and the board opens after 1.2 s, so the cap is gone before the
    // bottle's front layer changes parent.
    bottleCap->runAction(act::moveBy(1, Vec2(0, 800 * scaleY)));
    playOnce(kCapSound);
    runAction(act::sequence(act::delay(1.2), act::call([this] { openCapBoard(); })));
    // Both are set at once, not when the board arrives, so that a second tap during the 1.2 s wait
    // can't reach tapCap and start another board chain.
    popupOpen = true;
    currentStep = -1;
}

void TricksWithWater::openCapBoard() {
    playOnce(kCapSound);
    moveToScene(bottleFront, tool(4), 4);
    // The board has to end at exactly (0, 0): its tools' boxes and positions are compared with
    // touchPoint without conversion.
    capBoard->runAction(
        act::sequence(act::bounceInOut(act::moveTo(1, Vec2(0, 0))), act::call([this] { playNarration(5); })));
    blackScreen->setScale(scaleX, scaleY);
}

// --- the jug ---

void TricksWithWater::pour() {
    Sprite* jug = tool(5);
    // Both pours share one stream sprite and the jug's picture, so the first must finish before
    // the second begins. A fill takes 2.5 s inside a 3 s wait: the first runs from 0.5 s to 3 s,
    // the second starts at 4.5 s. A longer fade needs a longer wait.
    jug->runAction(act::sequence(
        act::spawn(act::moveTo(0.5, centred(914, 445)), act::rotateTo(0.5, -95)),
        act::call([this] { fillFromJug(bottleWater.get(), nullptr, false); }), act::delay(3),
        act::rotateTo(0.5, 0), act::spawn(act::moveTo(0.5, centred(414, 498)), act::rotateTo(0.5, -95)),
        act::call([this] { fillFromJug(beaker1Water.get(), beaker1WaterFront.get(), true); }), act::delay(3),
        act::rotateTo(0.5, 0), act::spawn(act::moveBy(0.5, Vec2(800 * scaleX, 0)), act::rotateTo(0.5, 0)),
        act::call([this] {
            SequnceSet(4);
            currentStep = 6;
        })));
}

// One pour: the stream runs while the water fades in over 2.5 s. Beaker 1's front layer fills
// with its water, so the beaker looks like beaker 2 once full.
void TricksWithWater::fillFromJug(Sprite* water, Sprite* extra, bool last) {
    Sprite* jug = tool(5);
    jug->setLocalZOrder(1);
    waterStream->setScale(1);
    DelaySound(1);
    jug->setTexture("exp8_water3.png");
    if (extra)
        extra->runAction(act::fadeIn(2.5));
    water->runAction(act::sequence(act::fadeIn(2.5), act::call([this, last] {
                                       Sprite* jug = tool(5);
                                       waterStream->setScale(0);
                                       DelaySound(99);
                                       // Between the pours the jug stays at draw order 1; after
                                       // the second it is raised again before it slides away to
                                       // the right.
                                       if (last)
                                           jug->setLocalZOrder(raisedZ);
                                       jug->setTexture("exp8_water2.png");
                                   })));
}

// --- the straw cap and the bottle on its stand ---

void TricksWithWater::swapStrawCap() {
    // One sprite, readyBottle, takes over from the bottle, its front layer and the straw cap. They
    // are hidden so that a single piece is left to drag, and kBottleStep sends touches to it.
    tool(6)->setVisible(false);
    tool(4)->setVisible(false);
    bottleFront->setVisible(false);
    tray->setVisible(false);
    currentStep = kBottleStep;
    ArrowMove(hands[1].get(), centred(780, 420), 210, 2);
    playNarration(10);
    readyBottle->setScale(fitScale);
    bottleWater->setScale(0);
}

void TricksWithWater::pickUpReadyBottle() {
    // Position and scale are saved before the lines below change them; a missed drop goes back to
    // these values.
    dragStartPos = readyBottle->getPosition();
    dragStartScale = readyBottle->getScale();
    readyBottle->setScale(fitScale);
    isDragging = true;
    hands[1]->setVisible(false);
    readyBottle->setPosition(touchPoint);
    // This does more than show the target: at scale 0 the silhouette's box has no area, and
    // dropReadyBottle tests the bottle against that box.
    standShadow->setScale(fitScale);
    readyBottle->setLocalZOrder(raisedZ);
}

void TricksWithWater::dropReadyBottle() {
    if (!readyBottle->getBoundingBox().intersectsRect(standShadow->getBoundingBox())) {
        TouchOff(missSeconds(kBottleStep));
        isDragging = false;
        hands[1]->setVisible(false);
        standShadow->setScale(0);
        // The hand comes back only after the flight and the scaling, 0.6 s in all, so it points at
        // a bottle that is in its place again.
        readyBottle->runAction(
            act::sequence(act::moveTo(0.5, dragStartPos), act::scaleTo(0.1, dragStartScale),
                          act::call([this] { ArrowMove(hands[1].get(), centred(780, 420), 210, 2); })));
        return;
    }
    PutSound1();
    tray->runAction(act::bounceInOut(act::moveBy(1.5, Vec2(0, 300))));
    SetParticl(this, "ToolCompleteParticle1.plist", standShadow->getPosition(),
               readyBottle->getLocalZOrder() + 5);
    ParticalSound();
    currentStep = -1;
    // A move of zero length puts the bottle on its silhouette at once, and finalTransfer then
    // swaps it for the upside-down one at the same spot.
    readyBottle->runAction(
        act::sequence(act::moveTo(0, standShadow->getPosition()), act::call([this] { finalTransfer(); })));
    isDragging = false;
}

void TricksWithWater::finalTransfer() {
    readyBottle->setScale(0);
    standBottle->setScale(fitScale);
    standShadow->setScale(0);
    tray->runAction(act::bounceInOut(act::moveBy(1.5, Vec2(0, 300))));
    // Four frames of 0.4 s last 1.6 s, which is the delay in fill below: the beakers start to rise
    // when the bottle's animation ends. The two numbers must change together.
    standBottleWater->runAction(
        act::animate(Animation::create({"exp13_bottle1_waterDone.png", "exp13_bottle1_water1Done.png",
                                        "exp13_bottle1_water2Done.png", "exp13_bottle1_water3Done.png"},
                                       0.4f)));
    auto fill = [](const char* pattern, float perFrame) {
        return act::sequence(act::delay(1.6),
                             act::animate(Animation::createWithPattern(pattern, 1, 6, perFrame)));
    };
    beaker1Water->runAction(fill("exp13_beaker_water%d.png", 0.4f));
    beaker1WaterFront->runAction(fill("exp13_beaker_water%d_1.png", 0.4f));
    beaker2Water->setOpacity(readyOpacity);
    beaker2WaterFront->setOpacity(readyOpacity);
    beaker2Water->runAction(fill("exp13_beaker1_water%d.png", 0.8f));
    // Beaker 2 is the slower one, six frames of 0.8 s after the delay, so it ends at 6.4 s against
    // 4 s for beaker 1. DelayTask hangs on this chain because it is among the last to finish.
    beaker2WaterFront->runAction(
        act::sequence(fill("exp13_beaker1_water%d_1.png", 0.8f), act::call([this] { DelayTask(1); })));
}
