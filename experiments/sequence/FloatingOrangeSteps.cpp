// Level 12's steps: prompts, the glass placements, the jug's two pours and the two oranges'
// jumps into the glasses, the last of which ends the level.
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "experiments/sequence/FloatingOrange.h"
#include "shell/SharedFunctions.h"

using namespace engine;

namespace {

void playSplash() {
    AudioEngine::instance().playEffect("water_gun_screen_splash.mp3", false, 1.0f, 0.0f, 1.0f);
}

} // namespace

void FloatingOrange::SequnceSet(int k) {
    switch (k) {
    case 1:
        growTool(1, 0.4f);
        growTool(2, 0.4f);
        tool(2)->setOpacity(waitingOpacity);
        break;
    case 2:
        growTool(3, 0.5f);
        playNarration(2);
        break;
    case 3:
        growTool(4, 0.7f);
        growTool(5, 0.7f);
        tool(5)->setOpacity(waitingOpacity);
        playNarration(3);
        break;
    default:
        break;
    }
}

void FloatingOrange::onHit(int k) {
    switch (k) {
    case 1:
    case 2:
        placeGlass(k);
        break;
    case 3:
        placeJug();
        break;
    case 4:
        placeOrange();
        break;
    case 5:
        placePeeledOrange();
        break;
    default:
        break;
    }
}

void FloatingOrange::placeGlass(int k) {
    PutSound1();
    tool(k)->runAction(act::moveTo(0.2, shadow(k)->getPosition()));
    settleTool(k);
    sparkAtShadow(k);
    currentStep = -1;
    if (k == 1) {
        currentStep = 2;
        tool(2)->setOpacity(readyOpacity);
    } else {
        currentStep = 3;
        SequnceSet(2);
    }
}

// Glass 2 first, then glass 1; input stays off from the drop to the jug's exit.
void FloatingOrange::placeJug() {
    Sprite* jug = tool(3);
    PutSound1();
    TouchStatus(false);
    sparkAtShadow(3);
    jug->setOpacity(placedOpacity);
    jug->runAction(act::sequence(act::moveTo(0.2, shadow(3)->getPosition()), act::delay(0.2),
                                 act::call([this] { pourIntoSecondGlass(); })));
    isDragging = false;
}

// A: the outline stays up until the jug sets off to pour.
void FloatingOrange::pourIntoSecondGlass() {
    shadow(3)->setScale(0);
    tool(3)->runAction(
        act::sequence(act::spawn(act::moveTo(0.5, centred2(812, 500)), act::rotateTo(0.5, -65)),
                      act::call([this] { startPour(glassWater2.get(), glassStream2.get()); }),
                      act::delay(2.5), act::call([this] { pourIntoFirstGlass(); })));
}

// C: the jug swings over to glass 1, pours again and leaves to the right.
void FloatingOrange::pourIntoFirstGlass() {
    endPour(glassStream2.get());
    tool(3)->runAction(act::sequence(
        act::spawn(act::moveTo(0.5, stage(506, 494)), act::rotateTo(0.5, 0)),
        act::spawn(act::moveTo(0.5, centred(506, 494)), act::rotateTo(0.5, -65)), act::delay(0.2),
        act::call([this] { startPour(glassWater1.get(), glassStream1.get()); }), act::delay(2.5),
        act::call([this] { endPour(glassStream1.get()); }), act::rotateTo(0.5, 0),
        act::moveBy(1, Vec2(800 * scaleX, 0)), act::call([this] {
            TouchStatus(true);
            currentStep = 4;
            SequnceSet(3);
        })));
}

void FloatingOrange::startPour(Sprite* water, Sprite* stream) {
    tool(3)->setTexture("exp8_water3.png");
    stream->setScale(1);
    DelaySound(1);
    water->runAction(act::fadeIn(1.5));
}

void FloatingOrange::endPour(Sprite* stream) {
    stream->setScale(0);
    DelaySound(99);
    tool(3)->setTexture("exp8_water2.png");
}

void FloatingOrange::placeOrange() {
    Sprite* orange = tool(4);
    placeOnShadow(4);
    orange->runAction(
        act::sequence(act::delay(0.5), act::jumpTo(1.5, stage(382, 455), 150, 1), act::call([this, orange] {
                          // G: the orange in the glass takes over and bobs for the life of the scene.
                          playSplash();
                          orange->setScale(0);
                          orangeInGlass->setScale(1);
                          orangeInGlass->runAction(act::sequence(
                              act::moveTo(1, Vec2(89, 194)), act::delay(0.2), act::moveTo(1, Vec2(89, 174)),
                              act::moveTo(1, Vec2(89, 194)),
                              act::repeatForever(act::sequence(act::moveBy(1.5, Vec2(5, -15)),
                                                               act::moveBy(1.5, Vec2(-5, 15))))));
                          playNarration(4);
                          tool(5)->setOpacity(readyOpacity);
                      })));
    // Already the peeled orange's step; it stays dimmed until the orange has landed.
    currentStep = 5;
}

void FloatingOrange::placePeeledOrange() {
    Sprite* peeled = tool(5);
    tray->runAction(act::bounceInOut(act::moveBy(1.5, Vec2(0, 300 * scaleY))));
    placeOnShadow(5);
    peeled->runAction(act::sequence(act::jumpTo(1.5, stage(687, 447), 150, 1), act::call([this, peeled] {
                                        // H: the peeled orange in the glass sinks to its centre.
                                        playSplash();
                                        peeled->setScale(0);
                                        peeledInGlass->setScale(1);
                                        Vec2 p = peeledInGlass->getPosition();
                                        peeledInGlass->runAction(act::moveTo(1, Vec2(p.x, p.y - 40)));
                                        runAction(act::sequence(
                                            act::delay(1.5), act::call([this] { openConclusionBoard(); })));
                                    })));
    currentStep = -1;
}
